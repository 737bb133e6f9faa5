#ifndef VELMORA_SEARCH_WORM_LAYOUT_H_
#define VELMORA_SEARCH_WORM_LAYOUT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "search/shortcut_file.h"

namespace velmora::search {

// The rules of the layouts shortcut worms leave behind, as reported.
inline constexpr char kShortcutMirrorsHiddenFolder[] = "shortcut-mirrors-hidden-folder";
inline constexpr char kRootOfShortcutsOverHiddenFolders[] = "root-of-shortcuts-over-hidden-folders";
inline constexpr char kShortcutRunsFromStick[] = "shortcut-runs-from-stick";

struct LayoutFinding {
  std::string rule;
  std::string path;
  std::uint32_t attributes = 0;
  std::string related;
};

// What one directory's listing shows.
struct LayoutVerdict {
  std::vector<LayoutFinding> findings;
  // Hidden or system folders that the worm hid from their owner (not links, not the system's
  // own folders, not a folder that holds what the shortcuts run), as full paths with their
  // words.
  std::vector<platform::DirectoryEntry> hidden_user_folders;
  // What a threat list shows of the findings: the decoy shortcuts, then the programs and
  // scripts they start, each path once, in the order found. Payloads carry their names as
  // stored, whatever case the shortcut wrote them in.
  std::vector<std::string> threat_paths;
};

// The first bytes of a file (up to a limit), or nothing when it cannot be read.
using ReadFileHead = std::function<std::optional<std::string>(const std::string& path)>;

// Judges the entries of `directory` ("." and ".." are passed over, every word read) under the
// tree that starts at `root`:
//  - a visible shortcut named like a hidden or system folder beside it;
//  - a root whose only visible entries are shortcuts while at least one of the user's folders
//    (not the platform's System Volume Information, $RECYCLE.BIN, RECYCLER, RECYCLED) is
//    hidden: every visible shortcut there is a decoy;
//  - a shortcut whose target, arguments or working directory start a program or script that
//    lies on the same stick (looked up through `files`): a script it targets, any file
//    handed to rundll32, regsvr32, mshta, msiexec, powershell or to wscript/cscript with an
//    //e: engine, a program or script named in its arguments, or a program it targets that
//    is hidden or lies in a hidden folder (a visible portable program is its owner's).
// The guard's rules are not asked: these layouts are reported beside them.
LayoutVerdict CheckWormLayout(const std::string& directory, const std::string& root,
                              const std::vector<platform::DirectoryEntry>& entries,
                              platform::FileSystem& files, const ReadFileHead& read);

// The name of the hidden folder beside a visible shortcut that the shortcut stands in for,
// among `siblings` (the entries of the shortcut's folder, with their words): the hidden or
// system folder named like the shortcut; else one its command names; else, when `in_root`
// and the root's only visible entries are shortcuts, the one hidden user folder there. Never
// a link, never one of the platform's own folders. Nothing for a hidden shortcut.
std::optional<std::string> MirroredFolder(const platform::DirectoryEntry& shortcut,
                                          const std::optional<Shortcut>& parsed,
                                          const std::vector<platform::DirectoryEntry>& siblings,
                                          bool in_root);

}  // namespace velmora::search

#endif  // VELMORA_SEARCH_WORM_LAYOUT_H_
