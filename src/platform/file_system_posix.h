#ifndef VELMORA_PLATFORM_FILE_SYSTEM_POSIX_H_
#define VELMORA_PLATFORM_FILE_SYSTEM_POSIX_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/unique_fd_posix.h"

namespace velmora::platform {

// What a walk over this adapter may do beyond the guard's own rules of descent.
struct PosixWalkOptions {
  // Enter symbolic links to directories, as their targets' words tell. Even then no directory
  // already on the way down is entered again (a loop), and the walk never leaves its start's
  // device, by a link or a mount point. Without it a link is an entry of its own, never
  // entered.
  bool follow_links = false;
  // With follow_links: leave the start's device too, by a link or a mount point (loops are
  // still never entered).
  bool cross_devices = false;
  // Never enter a directory on another file system than the start's.
  bool one_file_system = false;
  // The deepest level whose entries are examined: the start's own entries are level 1, so a
  // directory at this level is examined but not entered. None: no limit.
  std::optional<std::size_t> max_depth;
  // Patterns (fnmatch, on the name alone) of entries passed over entirely: `exclude` for
  // entries that are not directories, `exclude_dir` for directories, which are then not
  // entered either.
  std::vector<std::string> exclude;
  std::vector<std::string> exclude_dir;
};

// The file systems of a POSIX machine (a mounted stick, say), searched the way the platform's
// own search works: every entry with its attribute word (see ReadDosAttributesAt), "." and
// ".." first in every directory but the root of a mounted file system, the wildcard matched by
// MatchesWildcard.
//
// The walk goes by directory handles. The adapter keeps the open directories of the current
// descent, from the start down (the start and the deepest kOpenLevels levels; one closed on
// the way down is opened again on the way up, from its child's ".." and checked to be the
// same directory); a directory asked for is opened by its name relative to its
// parent's handle (never following a link unless the options say so), and every entry is
// looked up by its name in its own directory. The paths the engine passes are only labels:
// the kernel never resolves one whole, so the depth of a tree is bounded by the file system
// alone, and nothing swapped for a link half-way down can lead the walk elsewhere. The descent
// is the chain of directories searched so far whose paths lead to the one asked for, so a
// depth-first walk needs to tell this class nothing; BeginWalk says where a new start begins.
//
// A directory the walk is not to enter (a link, a loop, another device, too deep, another
// start) fails to start a search without a reason; one that cannot be opened fails with the
// platform's reason; an entry that cannot be examined comes with a failure (DirectoryEntry).
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  explicit PosixFileSystem(PosixWalkOptions options) : options_(std::move(options)) {}
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  void set_options(PosixWalkOptions options) { options_ = std::move(options); }
  const PosixWalkOptions& options() const { return options_; }

  // The directories a scan starts at, each walked on its own: no walk enters another start
  // (it is or was walked by itself), and a start met again (the same directory by another
  // name) is not walked twice. The paths are resolved as given, following links.
  void SetStarts(const std::vector<std::string>& starts);
  // The next search asked for begins a new walk at its directory.
  void BeginWalk() { descent_.clear(); }

  const PathSyntax& path_syntax() const override { return kPosixPathSyntax; }
  std::unique_ptr<DirectorySearch> StartSearch(const std::string& directory,
                                               const std::string& wildcard,
                                               std::uint32_t mask) override;
  // Reading a word costs a status query and an extended-attribute read per entry, several
  // times what listing it costs, so plain files (as the listing's type tells) are spared.
  std::unique_ptr<DirectorySearch> StartSparingSearch(const std::string& directory,
                                                      const std::string& wildcard,
                                                      std::uint32_t mask,
                                                      NameFilter wanted) override;
  // A path inside the current descent is looked up from the deepest open directory on its
  // way, component by component (links followed only as the options say); any other path
  // as a whole.
  std::uint32_t QueryAttributes(const std::string& path) override;
  std::string SearchFailureReason(const std::string& directory) override;

  // The first `limit` bytes of the regular file at `path`, looked up like QueryAttributes
  // and read only when it is a regular file (see ReadRegularFileHead).
  std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit);

  // The open handle of `directory`, a directory of the current descent, when it really lies
  // inside the start of the walk (its ".." chain leads there, whatever links the walk took on
  // its way); -1 otherwise. What is written to a tree is written through this handle.
  int DescentDirectoryInsideStart(const std::string& directory);

 private:
  struct Level {
    std::size_t label_length;  // of descent_label_: the directory's path as searched
    UniqueFd fd;               // closed for levels far above the deepest
    dev_t device;
    ino_t inode;
  };
  struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity& other) const {
      return device == other.device && inode == other.inode;
    }
  };

  // How many levels below the start keep their directories open.
  static constexpr std::size_t kOpenLevels = 64;

  // Leaves the deepest level, opening its parent again if it was closed.
  void PopLevel();
  // The name of the directory of level `index` (not the start) in its parent.
  std::string NameOfLevel(std::size_t index) const;
  // The level of `directory`, entered or reused; null when it is not to be searched.
  const Level* Descend(const std::string& directory);
  const Level* EnterStart(const std::string& directory);
  const Level* EnterChild(const std::string& name, const std::string& directory);
  const Level* Decline(const std::string& directory);
  const Level* Fail(const std::string& directory, const std::string& reason);
  // The open directory holding the last component of `path` (owned when it had to be opened
  // for the purpose; fd -1 when it cannot be), and where that component starts.
  struct ParentHandle {
    UniqueFd owned;
    int fd = -1;
    std::size_t name_start = 0;
  };
  ParentHandle OpenParentOf(const std::string& path);
  std::unique_ptr<DirectorySearch> Start(const std::string& directory, const std::string& wildcard,
                                         std::uint32_t mask, bool sparing, NameFilter wanted);

  PosixWalkOptions options_;
  std::vector<Level> descent_;
  // Levels from this one down are open, and the start; those between are closed.
  std::size_t lowest_open_ = 1;
  std::string descent_label_;  // the deepest level's path; every level's is a prefix of it
  std::vector<Identity> starts_;
  std::vector<Identity> walked_starts_;
  // Why the last search that failed to start did so ("" when on purpose or for an empty
  // directory), for SearchFailureReason.
  std::string failed_directory_;
  std::string failed_reason_;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FILE_SYSTEM_POSIX_H_
