/*
 * Carries out delete, rename and quarantine on the one entry a threat list names by its listed
 * path. Apply resolves the listed path to a native path. Quarantine then goes to the store with
 * that path. Delete and Rename instead get the entry held open, so they act on the handle and not
 * on the name. Before a shortcut is removed, Delete checks whether it is a decoy for a hidden
 * folder beside it, and afterwards it makes that folder visible. A failure comes back as an
 * outcome whose message names the listed path, and every success returns a default-built outcome.
 */
#include "actions/file_threat_actions.h"

#include <optional>
#include <vector>

#include "actions/listed_path.h"
#include "platform/entry_removal.h"
#include "platform/file_attributes.h"
#include "search/shortcut_file.h"
#include "search/worm_layout.h"

namespace velmora::actions {
namespace {

using platform::kAttributeHidden;
using platform::kAttributeSystem;
using platform::NativePath;

ActionOutcome Failed(const std::string& what, const std::string& listed_path,
                     const std::string& reason) {
  // Example: "Could not rename E:\a.exe: it is no longer there."
  return {false, "Could not " + what + " " + listed_path + ": " + reason + "."};
}

// Why the entry could not be held, for the user: a link on the way by its listed form.
std::string HoldFailureText(const std::string& listed_path, const platform::HoldFailure& failure) {
  return failure.link.empty() ? failure.reason
                              : LinkOnTheWay(ListedPrefix(listed_path, failure.link));
}

bool EndsWithLnk(const NativePath& name) {
  // Needs more than four characters, so a bare ".lnk" does not count. Setting bit 0x20 folds case,
  // so "L" (0x4C) becomes "l" (0x6C) and "A.LNK" matches.
  if (name.size() <= 4) return false;
  const NativePath ending = name.substr(name.size() - 4);
  return ending[0] == u'.' && (ending[1] | 0x20) == u'l' && (ending[2] | 0x20) == u'n' &&
         (ending[3] | 0x20) == u'k';
}

// The folder that `entry`, a visible shortcut at `path`, stands in for: a hidden folder beside
// it, as the worm-layout check decides from what its folder holds now and what it starts.
// Nothing when it is no such decoy, or when several entries list alike under that name.
std::optional<platform::FolderEntry> MirroredFolder(platform::Files& files, const NativePath& path,
                                                    platform::HeldEntry& entry) {
  const platform::FileFacts& facts = entry.facts();
  constexpr std::uint32_t kNotAFile = platform::kAttributeDirectory |
                                      platform::kAttributeReparsePoint | kAttributeHidden |
                                      kAttributeSystem;
  // Only a plain, visible, non-system file ending in .lnk can be a decoy. Anything else returns
  // nothing before the folder is listed.
  if ((facts.attributes & kNotAFile) != 0 || !EndsWithLnk(NameOf(path))) return std::nullopt;
  std::vector<platform::FolderEntry> entries;
  // If the folder cannot be listed there is no decoy, and Delete removes the shortcut alone.
  if (!files.ListFolder(FolderOf(path), entries).empty()) return std::nullopt;
  std::vector<platform::DirectoryEntry> siblings;
  platform::DirectoryEntry shortcut{"", facts.attributes, true};
  for (const platform::FolderEntry& sibling : entries) {
    siblings.push_back({sibling.listed_name, sibling.attributes, true});
    // The shortcut's listed name is taken from the sibling with its stored name. It stays empty if
    // no sibling has that name.
    if (sibling.name == NameOf(path)) shortcut.name = sibling.listed_name;
  }
  std::optional<search::Shortcut> parsed;
  std::string bytes;
  // The shortcut is read only when its size is within the read limit and the read succeeds.
  // Otherwise the layout check gets no parsed shortcut.
  if (facts.size <= search::kShortcutReadLimit && entry.Read(bytes).empty()) {
    parsed = search::ParseShortcut(bytes);
  }
  // The last argument is true when the folder is a drive's root, because "E:\" has three
  // characters.
  const std::optional<std::string> name =
      search::MirroredFolder(shortcut, parsed, siblings, FolderOf(path).size() == 3);
  if (!name) return std::nullopt;
  std::optional<platform::FolderEntry> folder;
  for (const platform::FolderEntry& sibling : entries) {
    if (sibling.listed_name != *name) continue;
    // The folder is found by its listed name. A second match drops the result, since it cannot be
    // told which folder the decoy mirrors.
    if (folder) return std::nullopt;
    folder = sibling;
  }
  return folder;
}

}  // namespace

std::string RenamedEnding(int attempt) {
  // Attempt 1 gives ".velmora", attempt 2 gives ".velmora2" and attempt 100 gives ".velmora100".
  return attempt > 1 ? ".velmora" + std::to_string(attempt) : ".velmora";
}

std::u16string RenamedName(const std::u16string& name, int attempt) {
  const std::string ending = RenamedEnding(attempt);
  // Each char of the ASCII ending is widened to char16_t unchanged.
  return name + std::u16string(ending.begin(), ending.end());
}

ActionOutcome FileThreatActions::Apply(ThreatAction action, const std::string& listed_path) {
  if (action == ThreatAction::kIgnore) return {};
  static constexpr const char* kVerbs[] = {"delete", "rename", "quarantine"};
  // The table is indexed by the action's value, so kDelete, kRename and kQuarantine must be 0, 1
  // and 2. Ignore returns before this line.
  const char* verb = kVerbs[static_cast<int>(action)];
  const ResolvedPath resolved = ResolveListedPath(files_, listed_path);
  // A path that does not resolve to exactly one entry fails before anything on disk is touched.
  if (!resolved.error.empty()) return Failed(verb, listed_path, resolved.error);
  if (action == ThreatAction::kQuarantine) {
    return Quarantine(listed_path, resolved.path, resolved.attributes);
  }
  // From here on the entry is held: what the stick does meanwhile cannot redirect the action.
  platform::HoldFailure failure;
  const std::unique_ptr<platform::HeldEntry> entry = files_.Hold(resolved.path, failure);
  if (!entry) return Failed(verb, listed_path, HoldFailureText(listed_path, failure));
  return action == ThreatAction::kDelete ? Delete(listed_path, resolved.path, *entry)
                                         : Rename(listed_path, resolved.path, *entry);
}

ActionOutcome FileThreatActions::Delete(const std::string& listed_path, const NativePath& path,
                                        platform::HeldEntry& entry) {
  // Decided before the shortcut goes: what it starts is read from it.
  const std::optional<platform::FolderEntry> mirrored = MirroredFolder(files_, path, entry);
  // A failed removal returns before the folder is touched, so the decoy's folder stays hidden
  // while the shortcut remains.
  if (std::string reason = platform::RemoveEntry(entry, entry.facts().attributes);
      !reason.empty()) {
    return Failed("delete", listed_path, reason);
  }
  if (!mirrored) return {};
  const std::string listed_folder =
      listed_path.substr(0, listed_path.find_last_of('\\') + 1) + mirrored->listed_name;
  // Once the shortcut is gone, each later failure still reports that the delete happened and names
  // the folder left hidden.
  const auto not_unhidden = [&](const std::string& reason) -> ActionOutcome {
    return {false, "Deleted " + listed_path + ", but could not make the folder " + listed_folder +
                       " visible again: " + reason + "."};
  };
  // Held like any entry acted on: the folder itself, never what it holds, and never through a
  // link, even one put in its place since the shortcut was judged.
  platform::HoldFailure failure;
  const std::unique_ptr<platform::HeldEntry> folder =
      files_.Hold(FolderOf(path) + mirrored->name, failure);
  if (!folder) return not_unhidden(HoldFailureText(listed_folder, failure));
  const std::uint32_t attributes = folder->facts().attributes;
  // Checked again on the held folder: if a link or a file now has that name, it is left as it is
  // and reported.
  if ((attributes & platform::kAttributeReparsePoint) != 0 ||
      (attributes & platform::kAttributeDirectory) == 0) {
    return not_unhidden("it is no longer a folder of the stick");
  }
  // Only hidden and system are cleared; every other attribute is written back as it was.
  if (std::string reason =
          folder->SetAttributes(attributes & ~(kAttributeHidden | kAttributeSystem));
      !reason.empty()) {
    return not_unhidden(reason);
  }
  return {};
}

ActionOutcome FileThreatActions::Rename(const std::string& listed_path, const NativePath& path,
                                        platform::HeldEntry& entry) {
  const NativePath folder = FolderOf(path);
  const NativePath name = NameOf(path);
  const std::uint32_t attributes = entry.facts().attributes;
  // At most kRenameTries names are checked, from ".velmora" through ".velmora100".
  for (int attempt = 1; attempt <= kRenameTries; ++attempt) {
    const NativePath renamed = RenamedName(name, attempt);
    platform::FileFacts facts;
    // An empty result from Inspect means an entry with that name exists, so the next ending is
    // tried.
    if (files_.Inspect(folder + renamed, facts).empty()) continue;  // taken
    if (std::string reason = entry.RenameInFolder(renamed); !reason.empty()) {
      return Failed("rename", listed_path, reason);
    }
    // These are the attributes read when the entry was held.
    if (attributes & (kAttributeHidden | kAttributeSystem)) {
      const std::uint32_t visible = attributes & ~(kAttributeHidden | kAttributeSystem);
      if (std::string reason = entry.SetAttributes(visible); !reason.empty()) {
        // The ending is ASCII, so the new name lists as the old one with it.
        return {false, "Renamed " + listed_path + " to " + listed_path + RenamedEnding(attempt) +
                           ", but could not make it visible: " + reason + "."};
      }
    }
    return {};
  }
  // Every name was taken, so the message names the last one tried, e.g. "virus.exe.velmora100".
  const std::string listed_name = listed_path.substr(listed_path.find_last_of('\\') + 1);
  return Failed("rename", listed_path,
                "every name up to \"" + listed_name + RenamedEnding(kRenameTries) + "\" is taken");
}

ActionOutcome FileThreatActions::Quarantine(const std::string& listed_path, const NativePath& path,
                                            std::uint32_t attributes) {
  if (attributes & platform::kAttributeDirectory) {
    // Uses the attributes found during resolution, so a folder is refused before the store is
    // asked.
    return Failed("quarantine", listed_path, "it is a folder, and only files are quarantined");
  }
  if (store_ == nullptr) return Failed("quarantine", listed_path, "there is no quarantine");
  const quarantine::StoredItem stored = store_->Add(path);
  // A link reported by the store is named by its listed prefix and is checked before the store's
  // general error.
  if (!stored.link.empty()) {
    return Failed("quarantine", listed_path, LinkOnTheWay(ListedPrefix(listed_path, stored.link)));
  }
  if (!stored.error.empty()) return Failed("quarantine", listed_path, stored.error);
  return {};
}

}  // namespace velmora::actions
