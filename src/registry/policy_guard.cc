/*
 * Builds, for each guard kind, the registry values to keep and the keys to watch, then enforces
 * them on demand. The constructor records the starting data of kAsWhenTicked values and opens one
 * watch per watched key. The message loop waits on handles(), calls Rearm for the handle that
 * fired, and then calls Enforce. Enforce reopens every value's key, checks the data against its
 * rule, and deletes or rewrites it. told_ keeps the full path of each value ever restored, so a
 * value yields a notice only the first time.
 */
#include "registry/policy_guard.h"

#include <string>
#include <vector>

namespace velmora::registry {
namespace {

using platform::RegistryValue;
using platform::RootKey;
using platform::ValueType;
using Rule = PolicyGuard::Value::Rule;

constexpr char kPolicies[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies";
constexpr char kAdvanced[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
constexpr char kShowAll[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Folder\\Hidden\\SHOWALL";
constexpr char kFirewallPolicy[] =
    "\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy";

// Policy values are guarded in both hives, the current user's first.
const RootKey kBothHives[] = {RootKey::kCurrentUser, RootKey::kLocalMachine};

std::string HiveText(RootKey root) {
  return root == RootKey::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// A key to watch: where, whether the keys below it count, and whether it may be made.
struct Watched {
  RootKey root;
  std::string path;
  bool subtree;
  bool create;
};

// Example: subkey "System" and name "DisableTaskMgr" give two kAbsent values, under
// ...\Policies\System in HKEY_CURRENT_USER and in HKEY_LOCAL_MACHINE.
void AddPolicy(std::vector<PolicyGuard::Value>& values, const char* subkey, const char* name,
               const char* what) {
  for (RootKey root : kBothHives) {
    values.push_back(
        {root, std::string(kPolicies) + "\\" + subkey, name, Rule::kAbsent, what, std::nullopt});
  }
}

std::vector<PolicyGuard::Value> ValuesOf(PolicyGuardKind kind) {
  std::vector<PolicyGuard::Value> values;
  switch (kind) {
    case PolicyGuardKind::kRegistryTools:
      AddPolicy(values, "System", "DisableRegistryTools", "the Registry Editor");
      break;
    case PolicyGuardKind::kTaskManager:
      AddPolicy(values, "System", "DisableTaskMgr", "Task Manager");
      break;
    case PolicyGuardKind::kFolderOptions:
      AddPolicy(values, "Explorer", "NoFolderOptions", "Folder Options");
      // SHOWALL is listed only in the machine hive. Enforce opens it without creating it, so
      // kDwordOne acts only while the key exists.
      values.push_back({RootKey::kLocalMachine, kShowAll, "CheckedValue", Rule::kDwordOne,
                        "the choice to show hidden files", std::nullopt});
      values.push_back({RootKey::kCurrentUser, kAdvanced, "Hidden", Rule::kAsWhenTicked,
                        "the choice to show hidden files", std::nullopt});
      break;
    case PolicyGuardKind::kFirewall:
      // One EnableFirewall value per profile key, all in the machine hive.
      for (const char* profile : {"DomainProfile", "StandardProfile", "PublicProfile"}) {
        values.push_back({RootKey::kLocalMachine, std::string(kFirewallPolicy) + "\\" + profile,
                          "EnableFirewall", Rule::kNotZero, "the firewall", std::nullopt});
      }
      break;
  }
  return values;
}

std::vector<Watched> WatchedKeysOf(PolicyGuardKind kind) {
  switch (kind) {
    case PolicyGuardKind::kRegistryTools:
    case PolicyGuardKind::kTaskManager:
      // The policy keys below may not be there yet: the one above them is watched, and made
      // if missing, as the AutoRun switch does.
      return {{RootKey::kCurrentUser, kPolicies, true, true},
              {RootKey::kLocalMachine, kPolicies, true, true}};
    // SHOWALL and Advanced are watched by themselves, without subtree, and never made. The
    // Policies keys are made if missing, so their watch can start before the Explorer subkey
    // exists.
    case PolicyGuardKind::kFolderOptions:
      return {{RootKey::kCurrentUser, kPolicies, true, true},
              {RootKey::kLocalMachine, kPolicies, true, true},
              {RootKey::kLocalMachine, kShowAll, false, false},
              {RootKey::kCurrentUser, kAdvanced, false, false}};
    case PolicyGuardKind::kFirewall:
      // The subtree watch covers every profile key under FirewallPolicy; the key is not made if
      // missing.
      return {{RootKey::kLocalMachine, kFirewallPolicy, true, false}};
  }
  // Reached only for a value outside the enum, which watches nothing.
  return {};
}

// Reads a DWORD as little-endian: bytes 01 00 00 00 give 1. Any other type, or a length other than
// 4, gives none. kDwordOne treats none as wrong and rewrites it; kNotZero leaves it alone.
std::optional<std::uint32_t> NumberOf(const std::optional<RegistryValue>& value) {
  if (!value || value->type != ValueType::kDword || value->data.size() != 4) return std::nullopt;
  std::uint32_t number = 0;
  for (int i = 3; i >= 0; --i) number = number << 8 | value->data[static_cast<std::size_t>(i)];
  return number;
}

// The two parts are joined without a separator because value.path already starts with a backslash,
// so the result reads as one key path.
std::string NoticeText(const PolicyGuard::Value& value) {
  const std::string where = HiveText(value.root) + value.path;
  switch (value.rule) {
    case Rule::kAbsent:
      return "Something set " + value.name + " in " + where + ", which switches off " + value.what +
             ". Velmora removed it.";
    case Rule::kDwordOne:
      return "Something changed " + value.name + " in " + where + ", which takes away " +
             value.what + ". Velmora set it back to 1.";
    case Rule::kNotZero:
      return "Something set " + value.name + " to 0 in " + where + ", which switches off " +
             value.what + ". Velmora switched it back on.";
    case Rule::kAsWhenTicked:
      return "Something changed " + value.name + " in " + where + ", " + value.what +
             ". Velmora put back the setting it had.";
  }
  return {};
}

}  // namespace

PolicyGuard::PolicyGuard(platform::RegistryBackend& backend, PolicyGuardKind kind)
    : backend_(backend), values_(ValuesOf(kind)) {
  // The machine's policies are the ones Windows reads: its own view on 64-bit Windows.
  const std::optional<platform::RegistryView> machine_view =
      backend_.Is64BitWindows() ? std::optional(platform::RegistryView::k64Bit) : std::nullopt;
  // Only kAsWhenTicked values record their start, read through the default view without create. A
  // missing key or value leaves kept empty, so Enforce later deletes any value that appears there.
  for (Value& value : values_) {
    if (value.rule != Rule::kAsWhenTicked) continue;
    if (auto key = backend_.OpenKey(value.root, value.path, /*create=*/false)) {
      value.kept = key->ReadValue(value.name);
    }
  }
  for (const Watched& watched : WatchedKeysOf(kind)) {
    auto watch =
        backend_.WatchKey(watched.root, watched.path,
                          watched.root == RootKey::kLocalMachine ? machine_view : std::nullopt,
                          watched.create, watched.subtree);
    // A watch the backend cannot set up is dropped. Enforce still checks every value, whichever
    // watch fired.
    if (watch) watches_.push_back(std::move(watch));
  }
}

std::vector<void*> PolicyGuard::handles() const {
  std::vector<void*> handles;
  for (const auto& watch : watches_) handles.push_back(watch->handle());
  return handles;
}

// Compares raw handles: an unknown handle re-arms nothing, and every watch with that handle is
// re-armed.
void PolicyGuard::Rearm(void* handle) {
  for (const auto& watch : watches_) {
    if (watch->handle() == handle) watch->Rearm();
  }
}

std::vector<GuardNotice> PolicyGuard::Enforce() {
  std::vector<GuardNotice> notices;
  for (const Value& value : values_) {
    // Uses the same view choice as the watches: machine values go through the 64-bit view on
    // 64-bit Windows, all others through the default.
    const auto key = value.root == RootKey::kLocalMachine && backend_.Is64BitWindows()
                         ? backend_.OpenKeyInView(value.root, value.path, /*create=*/false,
                                                  platform::RegistryView::k64Bit)
                         : backend_.OpenKey(value.root, value.path, /*create=*/false);
    // No key means nothing to restore; Enforce never creates one.
    if (!key) continue;
    const std::optional<RegistryValue> now = key->ReadValue(value.name);
    bool restored = false;
    switch (value.rule) {
      case Rule::kAbsent:
        // restored is true only when a change was needed and the call reported success. A value
        // already right, or a failed write, gives no notice.
        restored = now && key->DeleteValue(value.name);
        break;
      case Rule::kDwordOne:
        restored = NumberOf(now) != 1u && key->WriteValue(value.name, RegistryValue::Dword(1));
        break;
      case Rule::kNotZero:
        restored = NumberOf(now) == 0u && key->WriteValue(value.name, RegistryValue::Dword(1));
        break;
      case Rule::kAsWhenTicked:
        // Unchanged when both are empty or both hold values that compare equal; otherwise the
        // start is written back, or deleted if there was none.
        if (now == value.kept) break;
        restored =
            value.kept ? key->WriteValue(value.name, *value.kept) : key->DeleteValue(value.name);
        break;
    }
    const std::string told = HiveText(value.root) + value.path + "\\" + value.name;
    // insert(...).second is false once the path was told, so a value that is rewritten again and
    // again gives one notice for the guard's life.
    if (restored && told_.insert(told).second) {
      notices.push_back({"Windows setting restored", NoticeText(value), std::nullopt,
                         GuardNotice::Tab::kProtection});
    }
  }
  return notices;
}

}  // namespace velmora::registry
