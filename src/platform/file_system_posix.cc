#include "platform/file_system_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/dos_attributes_posix.h"
#include "platform/regular_file_posix.h"
#include "platform/wildcard.h"

namespace velmora::platform {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

std::string Reason(int error) { return std::strerror(error); }

// The root of a mounted file system (or of the whole tree) has no "." and ".." on the platform.
bool IsFileSystemRoot(int directory_fd, const struct stat& self) {
  struct stat parent;
  if (::fstatat(directory_fd, "..", &parent, 0) != 0) return true;
  return parent.st_dev != self.st_dev || parent.st_ino == self.st_ino;
}

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view name) {
  if (patterns.empty()) return false;
  const std::string terminated(name);
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return ::fnmatch(pattern.c_str(), terminated.c_str(), 0) == 0;
  });
}

LinkReading LinksOf(const PosixWalkOptions& options) {
  return options.follow_links ? LinkReading::kTargetWord : LinkReading::kOwnWord;
}

class PosixDirectorySearch : public DirectorySearch {
 public:
  // A sparing search reads the words of plain files only where `wanted` accepts the name.
  PosixDirectorySearch(UniqueDir dir, std::string directory, std::string wildcard,
                       std::uint32_t mask, bool dot_entries, bool sparing, NameFilter wanted,
                       const PosixWalkOptions& options)
      : dir_(std::move(dir)),
        directory_(std::move(directory)),
        wildcard_(std::move(wildcard)),
        mask_(mask),
        sparing_(sparing && MaskExcludesNothing(mask)),
        wanted_(wanted),
        dots_left_(dot_entries ? 2 : 0),
        options_(options) {}
  PosixDirectorySearch(const PosixDirectorySearch&) = delete;
  PosixDirectorySearch& operator=(const PosixDirectorySearch&) = delete;

  // Looks ahead once, so that a search whose every entry is passed over fails to start.
  bool Start() {
    pending_.emplace();
    if (!Fetch(*pending_)) pending_.reset();
    return pending_.has_value();
  }

  bool Next(DirectoryEntry& entry) override {
    if (pending_) {
      entry = std::move(*pending_);
      pending_.reset();
      return true;
    }
    return Fetch(entry);
  }

 private:
  bool Fetch(DirectoryEntry& entry) {
    while (dots_left_ > 0) {
      const char* name = dots_left_-- == 2 ? "." : "..";
      if (Yield(name, DT_DIR, entry)) return true;
    }
    if (ended_) return false;
    for (;;) {
      errno = 0;
      const struct dirent* found = ::readdir(dir_.get());
      if (found == nullptr) break;
      const std::string_view name = found->d_name;
      if (name == "." || name == "..") continue;  // yielded first, where the platform has them
      if (Yield(name, found->d_type, entry)) return true;
    }
    ended_ = true;
    if (errno == 0) return false;
    // The rest of the listing is out of reach: the directory itself stands for it.
    entry = DirectoryEntry{};
    entry.attributes_read = false;
    entry.failure = "listing ended early: " + Reason(errno);
    return true;
  }

  // Regular files, devices, pipes and sockets; links and unknown types may be directories.
  static bool SurelyNoDirectory(unsigned char type) {
    return type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN;
  }

  bool Yield(std::string_view name, unsigned char type, DirectoryEntry& entry) {
    if (!MatchesWildcard(wildcard_, name)) return false;
    // "." and ".." are this directory and the one above, never entered again nor judged by a
    // rule: two lookups per directory that a sparing walk saves.
    if (sparing_ && (name == "." || name == "..")) {
      entry.name.assign(name);
      entry.attributes = kAttributeDirectory;
      entry.attributes_read = false;
      entry.failure.clear();
      return true;
    }
    if (sparing_ && SurelyNoDirectory(type) && (wanted_ == nullptr || !wanted_(name))) {
      if (MatchesAny(options_.exclude, name)) return false;
      entry.name.assign(name);
      entry.attributes = 0;
      entry.attributes_read = false;
      entry.failure.clear();
      return true;
    }
    // The path is only a label here (for a dot-named entry's hidden bit): the entry is looked
    // up by its name in this directory.
    path_.assign(directory_).append(name);
    int error = 0;
    const std::uint32_t attributes = ReadDosAttributesAt(
        ::dirfd(dir_.get()), path_.c_str() + directory_.size(), path_, LinksOf(options_), &error);
    entry.name.assign(name);
    if (attributes == kInvalidAttributes) {
      if (error == ENOENT) return false;  // gone since it was listed
      // Of unknown type: a name the user excluded either way is no concern of theirs.
      if (MatchesAny(options_.exclude, name) || MatchesAny(options_.exclude_dir, name)) {
        return false;
      }
      entry.attributes = 0;
      entry.attributes_read = false;
      entry.failure = "cannot be examined: " + Reason(error);
      return true;
    }
    const bool directory = (attributes & kAttributeDirectory) != 0;
    if (MatchesAny(directory ? options_.exclude_dir : options_.exclude, name)) return false;
    if (ExcludedBySearchMask(attributes, mask_)) return false;
    entry.attributes = attributes;
    entry.attributes_read = true;
    // Judged by what is known, and reported: a hidden bit it could not read may be missing.
    entry.failure = error == 0 ? std::string() : "attributes cannot be read: " + Reason(error);
    return true;
  }

  UniqueDir dir_;
  const std::string directory_;
  const std::string wildcard_;
  const std::uint32_t mask_;
  const bool sparing_;
  const NameFilter wanted_;
  int dots_left_;
  bool ended_ = false;
  std::optional<DirectoryEntry> pending_;
  std::string path_;
  const PosixWalkOptions& options_;
};

}  // namespace

void PosixFileSystem::SetStarts(const std::vector<std::string>& starts) {
  starts_.clear();
  walked_starts_.clear();
  for (const std::string& start : starts) {
    struct stat status;
    if (::stat(start.empty() ? "." : start.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      starts_.push_back({status.st_dev, status.st_ino});
    }
  }
}

const PosixFileSystem::Level* PosixFileSystem::Decline(const std::string& directory) {
  return Fail(directory, {});
}

const PosixFileSystem::Level* PosixFileSystem::Fail(const std::string& directory,
                                                    const std::string& reason) {
  failed_directory_ = directory;
  failed_reason_ = reason;
  return nullptr;
}

const PosixFileSystem::Level* PosixFileSystem::Descend(const std::string& directory) {
  // Directories whose paths do not lead here were left by the walk.
  const auto leads_here = [&](const Level& level) {
    return directory.size() >= level.label_length &&
           directory.compare(0, level.label_length, descent_label_, 0, level.label_length) == 0;
  };
  while (!descent_.empty() && !leads_here(descent_.back())) PopLevel();
  if (descent_.empty()) return EnterStart(directory);
  const Level& top = descent_.back();
  if (!top.fd) return Fail(directory, "its folder changed while it was being scanned");
  if (directory.size() == top.label_length) return &top;  // searched again
  // A subdirectory of the deepest level, "name/"; anything else begins a walk of its own.
  std::string name = directory.substr(top.label_length);
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    descent_.clear();
    return EnterStart(directory);
  }
  return EnterChild(name, directory);
}

const PosixFileSystem::Level* PosixFileSystem::EnterStart(const std::string& directory) {
  // A start is the user's own choice: a link to it is followed, as its trailing separator says.
  UniqueFd fd(::open(directory.empty() ? "." : directory.c_str(), kDirectoryFlags));
  struct stat status;
  if (!fd || ::fstat(fd.get(), &status) != 0) return Fail(directory, Reason(errno));
  // One of the starts SetStarts named is walked once, under whichever of its names comes
  // first; any other directory as often as it is asked for (the guard scans a drive anew).
  const Identity identity{status.st_dev, status.st_ino};
  if (std::find(walked_starts_.begin(), walked_starts_.end(), identity) != walked_starts_.end()) {
    return Decline(directory);
  }
  if (std::find(starts_.begin(), starts_.end(), identity) != starts_.end()) {
    walked_starts_.push_back(identity);
  }
  if (options_.max_depth == std::size_t{0}) return Decline(directory);  // not even its entries
  lowest_open_ = 1;
  descent_.push_back({directory.size(), std::move(fd), status.st_dev, status.st_ino});
  descent_label_ = directory;
  return &descent_.back();
}

const PosixFileSystem::Level* PosixFileSystem::EnterChild(const std::string& name,
                                                          const std::string& directory) {
  if (options_.max_depth && descent_.size() >= *options_.max_depth) return Decline(directory);
  const int parent = descent_.back().fd.get();
  // Opened as itself first: whatever the name is by then, a link is never gone through here.
  UniqueFd fd(::openat(parent, name.c_str(), kDirectoryFlags | O_NOFOLLOW));
  if (!fd) {
    const int error = errno;
    struct stat named;
    if (::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      return Fail(directory, Reason(errno));
    }
    if (!S_ISLNK(named.st_mode)) return Fail(directory, Reason(error));
    if (!options_.follow_links) return Decline(directory);  // an entry, not a way in
    fd = UniqueFd(::openat(parent, name.c_str(), kDirectoryFlags));
    if (!fd) return Fail(directory, Reason(errno));
  }
  struct stat opened;
  if (::fstat(fd.get(), &opened) != 0) return Fail(directory, Reason(errno));
  // A walk that follows links stays on its start's device unless told otherwise: a link to
  // "/" must not lead it into /proc or onto every other mounted drive.
  const dev_t start_device = descent_.front().device;
  if (((options_.follow_links && !options_.cross_devices) || options_.one_file_system) &&
      opened.st_dev != start_device) {
    return Decline(directory);
  }
  const Identity identity{opened.st_dev, opened.st_ino};
  const auto same = [&](const Level& level) {
    return identity == Identity{level.device, level.inode};
  };
  if (std::any_of(descent_.begin(), descent_.end(), same)) return Decline(directory);  // a loop
  if (std::find(starts_.begin(), starts_.end(), identity) != starts_.end()) {
    return Decline(directory);  // walked as a start of its own
  }
  descent_.push_back({directory.size(), std::move(fd), opened.st_dev, opened.st_ino});
  descent_label_ = directory;
  // Only the deepest levels stay open (and the start): a tree thousands of levels deep must
  // not run out of descriptors. A level closed here is opened again on the way back up.
  if (descent_.size() - lowest_open_ > kOpenLevels) descent_[lowest_open_++].fd = UniqueFd();
  return &descent_.back();
}

std::string PosixFileSystem::NameOfLevel(std::size_t index) const {
  const std::size_t begin = descent_[index - 1].label_length;
  return descent_label_.substr(begin, descent_[index].label_length - begin - 1);
}

void PosixFileSystem::PopLevel() {
  const Level child = std::move(descent_.back());
  descent_.pop_back();
  if (descent_.empty() || descent_.back().fd) return;
  // The parent was closed on the way down: its ".." is the quickest way back, when it leads
  // to the very directory (not where a followed link came from).
  const std::size_t index = descent_.size() - 1;
  Level& parent = descent_.back();
  lowest_open_ = std::max<std::size_t>(index, 1);
  if (child.fd) {
    UniqueFd up(::openat(child.fd.get(), "..", kDirectoryFlags));
    struct stat status;
    if (up && ::fstat(up.get(), &status) == 0 && status.st_dev == parent.device &&
        status.st_ino == parent.inode) {
      parent.fd = std::move(up);
      return;
    }
  }
  // Else down again from the deepest open level above it, name by name, each checked to be
  // the directory it was; a tree changed meanwhile leaves the level closed.
  std::size_t open = index;
  while (open > 0 && !descent_[open].fd) --open;
  UniqueFd fd;
  int at = descent_[open].fd.get();
  for (std::size_t level = open + 1; level <= index; ++level) {
    UniqueFd next(::openat(at, NameOfLevel(level).c_str(),
                           kDirectoryFlags | (options_.follow_links ? 0 : O_NOFOLLOW)));
    struct stat status;
    if (!next || ::fstat(next.get(), &status) != 0 || status.st_dev != descent_[level].device ||
        status.st_ino != descent_[level].inode) {
      return;
    }
    fd = std::move(next);
    at = fd.get();
  }
  parent.fd = std::move(fd);
}

std::unique_ptr<DirectorySearch> PosixFileSystem::StartSearch(const std::string& directory,
                                                              const std::string& wildcard,
                                                              std::uint32_t mask) {
  return Start(directory, wildcard, mask, false, nullptr);
}

std::unique_ptr<DirectorySearch> PosixFileSystem::StartSparingSearch(const std::string& directory,
                                                                     const std::string& wildcard,
                                                                     std::uint32_t mask,
                                                                     NameFilter wanted) {
  return Start(directory, wildcard, mask, true, wanted);
}

std::unique_ptr<DirectorySearch> PosixFileSystem::Start(const std::string& directory,
                                                        const std::string& wildcard,
                                                        std::uint32_t mask, bool sparing,
                                                        NameFilter wanted) {
  const Level* level = Descend(directory);
  if (level == nullptr) return nullptr;
  // Each search reads through a handle of its own, so one left open while a subdirectory is
  // searched keeps its place.
  UniqueFd own(::openat(level->fd.get(), ".", kDirectoryFlags));
  if (!own) {
    Fail(directory, Reason(errno));
    return nullptr;
  }
  // The level was checked when it was opened; "." of its handle is that very directory. One
  // entered by its name from the level above, never through a link, is the root of a file
  // system only where it lies on another device.
  bool file_system_root;
  if (descent_.size() >= 2 && level == &descent_.back() && !options_.follow_links) {
    file_system_root = level->device != descent_[descent_.size() - 2].device;
  } else {
    struct stat self {};
    self.st_dev = level->device;
    self.st_ino = level->inode;
    file_system_root = IsFileSystemRoot(own.get(), self);
  }
  const bool dot_entries = !file_system_root;
  UniqueDir dir(::fdopendir(own.get()));
  if (!dir) {
    Fail(directory, Reason(errno));
    return nullptr;
  }
  own.release();
  auto search = std::make_unique<PosixDirectorySearch>(std::move(dir), directory, wildcard, mask,
                                                       dot_entries, sparing, wanted, options_);
  if (!search->Start()) {
    Decline(directory);  // nothing in it to yield
    return nullptr;
  }
  return search;
}

PosixFileSystem::ParentHandle PosixFileSystem::OpenParentOf(const std::string& path) {
  // The deepest open directory on the path's way, then each further folder by its name.
  for (auto level = descent_.rbegin(); level != descent_.rend(); ++level) {
    const std::size_t length = level->label_length;
    if (!level->fd || path.size() <= length ||
        path.compare(0, length, descent_label_, 0, length) != 0) {
      continue;
    }
    ParentHandle parent{UniqueFd(), level->fd.get(), length};
    for (std::size_t slash; (slash = path.find('/', parent.name_start)) != std::string::npos;) {
      const std::string name = path.substr(parent.name_start, slash - parent.name_start);
      parent.name_start = slash + 1;
      if (name.empty() || name == ".") continue;
      parent.owned = UniqueFd(::openat(parent.fd, name.c_str(),
                                       kDirectoryFlags | (options_.follow_links ? 0 : O_NOFOLLOW)));
      parent.fd = parent.owned.get();
      if (parent.fd < 0) break;
    }
    return parent;
  }
  // Not below the walk: by the whole path.
  const std::size_t slash = path.find_last_of('/');
  ParentHandle parent;
  parent.owned = UniqueFd(::open(
      slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(), kDirectoryFlags));
  parent.fd = parent.owned.get();
  parent.name_start = slash == std::string::npos ? 0 : slash + 1;
  return parent;
}

std::uint32_t PosixFileSystem::QueryAttributes(const std::string& path) {
  // A directory of the descent itself, as the layout check asks for its root.
  for (const Level& level : descent_) {
    if (level.fd && path.size() == level.label_length &&
        path.compare(0, level.label_length, descent_label_, 0, level.label_length) == 0) {
      return ReadDosAttributesAt(level.fd.get(), ".", path, LinksOf(options_));
    }
  }
  const ParentHandle parent = OpenParentOf(path);
  if (parent.fd < 0 || parent.name_start >= path.size()) return kInvalidAttributes;
  return ReadDosAttributesAt(parent.fd, path.c_str() + parent.name_start, path, LinksOf(options_));
}

std::optional<std::string> PosixFileSystem::ReadRegularFileHead(const std::string& path,
                                                                std::size_t limit) {
  const ParentHandle parent = OpenParentOf(path);
  if (parent.fd < 0 || parent.name_start >= path.size()) return std::nullopt;
  return ReadRegularFileHeadAt(parent.fd, path.c_str() + parent.name_start, limit);
}

int PosixFileSystem::DescentDirectoryInsideStart(const std::string& directory) {
  const auto level = std::find_if(descent_.begin(), descent_.end(), [&](const Level& l) {
    return directory.size() == l.label_length &&
           directory.compare(0, l.label_length, descent_label_, 0, l.label_length) == 0;
  });
  if (level == descent_.end() || !level->fd) return -1;
  // Climb from the directory itself, not from its label: with links followed the walk may
  // have reached it from anywhere on the start's device.
  const Identity start{descent_.front().device, descent_.front().inode};
  UniqueFd climber(::openat(level->fd.get(), ".", kDirectoryFlags));
  for (Identity previous{0, 0}; climber;) {
    struct stat status;
    if (::fstat(climber.get(), &status) != 0) return -1;
    const Identity here{status.st_dev, status.st_ino};
    if (here == start) return level->fd.get();
    if (here == previous) return -1;  // the top of the whole tree: outside the start
    previous = here;
    climber = UniqueFd(::openat(climber.get(), "..", kDirectoryFlags));
  }
  return -1;
}

std::string PosixFileSystem::SearchFailureReason(const std::string& directory) {
  if (directory == failed_directory_) return failed_reason_;
  UniqueDir dir(::opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir) return Reason(errno);
  return {};
}

}  // namespace velmora::platform
