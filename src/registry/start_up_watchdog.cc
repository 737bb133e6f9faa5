/*
 * Detects and handles values added to the keys RunKeys lists. Remember records each value present
 * as a Known tuple of root, view and folded stored name. Watch opens one notification per key, and
 * Changed re-arms the signalled one before CheckNow scans. CheckNow gathers the unknown values
 * first and then applies denial or the protection level to each, so deletions never happen while a
 * key's names are being walked. Remove and PutBack keep known_ in step with what was deleted or
 * written, and the two denied sets make a denied value go again whenever it reappears.
 */
#include "registry/start_up_watchdog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "registry/registry.h"
#include "text/ascii_case.h"

namespace velmora::registry {
namespace {

using platform::RegistryValue;
using platform::ValueType;

std::unique_ptr<platform::RegistryKey> OpenRunKey(platform::RegistryBackend& backend,
                                                  const RunKey& key) {
  // Never creates: a missing key yields null, which every caller skips.
  return key.view ? backend.OpenKeyInView(key.root, key.path, /*create=*/false, *key.view)
                  : backend.OpenKey(key.root, key.path, /*create=*/false);
}

// Registry names match without case, A to Z only.
std::u16string Folded(std::u16string name) {
  for (char16_t& c : name) {
    // Only ASCII letters are folded; every other unit is compared exactly.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return name;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

GuardNotice NewProgramNotice(const RunValue& value) {
  // This notice carries no RunValue, unlike the two removal notices below, which carry the value
  // and point to the Denied Software tab.
  return {"New start-up program",
          Quoted(value.name) + " was added to " + value.key.text +
              " and will start with Windows:\n" + value.command,
          std::nullopt, GuardNotice::Tab::kStartUpPrograms};
}

GuardNotice RemovedNotice(const RunValue& value) {
  return {"New start-up program removed",
          "Velmora removed " + Quoted(value.name) + " from " + value.key.text +
              ". It would have started:\n" + value.command +
              "\nIt is listed under Denied Software; you can put it back.",
          value, GuardNotice::Tab::kDeniedSoftware};
}

GuardNotice RemovedAgainNotice(const RunValue& value) {
  return {"Denied program removed again",
          Quoted(value.name) + " is on your Denied Software list and was added to " +
              value.key.text + " again. Velmora removed it. It would have started:\n" +
              value.command,
          value, GuardNotice::Tab::kDeniedSoftware};
}

std::u16string OwnValue() {
  // Each char becomes one char16_t, which is exact for this ASCII constant.
  const std::string own = StartUpWatchdog::kOwnValue;
  return Folded(std::u16string(own.begin(), own.end()));
}

}  // namespace

StartUpWatchdog::Known StartUpWatchdog::KnownOf(const RunKey& key,
                                                const std::u16string& stored_name) {
  // -1 marks a key with no view set.
  return {key.root, key.view ? static_cast<int>(*key.view) : -1, Folded(stored_name)};
}

void StartUpWatchdog::Remember() {
  known_.clear();
  // Set even when no key opens, so remembered() reports that a listing was taken, not that it
  // found anything.
  remembered_ = true;
  for (const RunKey& key : RunKeys(backend_)) {
    const auto opened = OpenRunKey(backend_, key);
    if (!opened) continue;
    for (const platform::RegistryName& name : opened->StoredValueNames()) {
      known_.insert(KnownOf(key, name.stored));
    }
  }
}

std::vector<void*> StartUpWatchdog::Watch() {
  watches_.clear();
  std::vector<void*> handles;
  for (const RunKey& key : RunKeys(backend_)) {
    // The current user's key is where the guard registers itself: it is made if missing.
    auto watch = backend_.WatchKey(key.root, key.path, key.view,
                                   /*create=*/key.root == platform::RootKey::kCurrentUser,
                                   /*subtree=*/false);
    // Handles and watches_ stay in the same order, since both skip the same keys.
    if (!watch) continue;
    handles.push_back(watch->handle());
    watches_.push_back(std::move(watch));
  }
  return handles;
}

void StartUpWatchdog::Changed(void* handle, ProtectionLevel level, WatchdogUser& user) {
  // Armed again before reading, so that a change made while this runs is not missed.
  for (const auto& watch : watches_) {
    // An unknown handle re-arms nothing, but the check below still runs.
    if (watch->handle() == handle) watch->Rearm();
  }
  CheckNow(level, user);
}

void StartUpWatchdog::CheckNow(ProtectionLevel level, WatchdogUser& user) {
  std::vector<RunValue> found;
  for (const RunKey& key : RunKeys(backend_)) {
    const auto opened = OpenRunKey(backend_, key);
    if (!opened) continue;
    for (const platform::RegistryName& name : opened->StoredValueNames()) {
      if (known_.count(KnownOf(key, name.stored)) != 0) continue;
      // The guard's own value counts only under the current user's root; it is marked known so it
      // is not read again.
      if (key.root == platform::RootKey::kCurrentUser && Folded(name.stored) == OwnValue()) {
        known_.insert(KnownOf(key, name.stored));
        continue;
      }
      const auto data = opened->ReadStoredValue(name.stored);
      if (!data) continue;  // gone again already
      // A non-string value gets an empty command, but its exact data is kept for PutBack.
      found.push_back({key, name.ansi, name.stored,
                       TextOfStoredValue(backend_, data).value_or(std::string()), *data});
    }
  }
  bool changed = false;
  for (const RunValue& value : found) {
    // Denial is checked before the level. A denied value that cannot be removed is never marked
    // known, so the next check tries again.
    if (IsDenied(value)) {
      if (Remove(value)) {
        changed = true;
        user.Tell(RemovedAgainNotice(value));
      }
      continue;
    }
    switch (level) {
      case ProtectionLevel::kNormal:
        known_.insert(KnownOf(value.key, value.stored_name));
        user.Tell(NewProgramNotice(value));
        break;
      case ProtectionLevel::kMedium:
        // Marked known before asking; if the value is then removed, Remove erases that mark again.
        known_.insert(KnownOf(value.key, value.stored_name));
        if (!user.KeepNewProgram(value) && Remove(value)) {
          denied_names_.insert(Folded(value.stored_name));
          user.ListDenied(value);
          changed = true;
        }
        break;
      case ProtectionLevel::kHigh:
        // No question at this level: removal is tried at once.
        if (Remove(value)) {
          denied_names_.insert(Folded(value.stored_name));
          user.ListDenied(value);
          user.Tell(RemovedNotice(value));
          changed = true;
        } else {
          // It could not be removed (no rights): it is there, and the user must know.
          known_.insert(KnownOf(value.key, value.stored_name));
          user.Tell(NewProgramNotice(value));
        }
        break;
    }
  }
  // Called once, after all values, and only when some deletion succeeded.
  if (changed) user.RunKeysChanged();
}

bool StartUpWatchdog::Remove(const RunValue& value) {
  const auto opened = OpenRunKey(backend_, value.key);
  if (!opened || !opened->DeleteStoredValue(value.stored_name)) return false;
  // Forgotten, so a later reappearance counts as new unless it is denied.
  known_.erase(KnownOf(value.key, value.stored_name));
  return true;
}

void StartUpWatchdog::Deny(const std::string& caption) {
  denied_captions_.insert(text::FoldAsciiLetters(caption));
}

bool StartUpWatchdog::IsDenied(const RunValue& value) const {
  // Either a stored-name match or a caption match is enough.
  return denied_names_.count(Folded(value.stored_name)) != 0 ||
         denied_captions_.count(text::FoldAsciiLetters(value.name)) != 0;
}

bool StartUpWatchdog::PutBack(const RunValue& value) {
  const auto opened = OpenRunKey(backend_, value.key);
  // Known first: the write wakes the watch, and the value must not count as new then.
  known_.insert(KnownOf(value.key, value.stored_name));
  if (!opened || !opened->WriteStoredValue(value.stored_name, value.data)) {
    // The mark is undone, so a later appearance of the value still counts as new.
    known_.erase(KnownOf(value.key, value.stored_name));
    return false;
  }
  // Both denials are lifted, by stored name and by caption, so the next check does not remove the
  // value again.
  denied_names_.erase(Folded(value.stored_name));
  denied_captions_.erase(text::FoldAsciiLetters(value.name));
  return true;
}

}  // namespace velmora::registry
