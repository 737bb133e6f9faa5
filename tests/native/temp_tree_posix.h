/*
 * Test helpers for POSIX file trees. TempTree makes a unique directory under the temporary
 * directory with mkdtemp, creates files, directories and symbolic links beneath it by relative
 * path, and deletes everything under it when destroyed. WithoutReadOverride, while it is in scope,
 * clears the effective CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH bits of a root process so that
 * permission bits apply to it, then restores the saved sets. SetDosAttrib writes the
 * user.DOSATTRIB extended attribute on a path.
 */
#ifndef VELMORA_TESTS_NATIVE_TEMP_TREE_POSIX_H_
#define VELMORA_TESTS_NATIVE_TEMP_TREE_POSIX_H_

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// A fresh directory under the system's temporary directory, removed with all it holds.
class TempTree {
 public:
  TempTree() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/velmora-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. If it fails, root_ stays empty, the destructor removes
    // nothing, and the helpers build paths from the relative part alone.
    root_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~TempTree() {
    if (root_.empty()) return;
    // The tree is emptied through a descriptor of the root rather than by path, and only then is
    // the root itself removed.
    const int parent = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
      RemoveEntriesOf(parent);
      ::close(parent);
    }
    ::rmdir(root_.c_str());
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // The mode is applied again with chmod because open's mode is reduced by the umask and is
  // ignored for a file that already exists. A failed open is reported with EXPECT and does not
  // stop the test.
  std::string File(const std::string& relative, mode_t mode = 0644) const {
    const std::string path = root_ + relative;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
    EXPECT_GE(fd, 0) << path;
    ::close(fd);
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string Directory(const std::string& relative) const {
    const std::string path = root_ + relative;
    EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
    return path;
  }
  std::string Link(const std::string& relative, const std::string& target) const {
    const std::string path = root_ + relative;
    EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    return path;
  }

 private:
  // Relative to each folder's handle, so trees deeper than any path may be are removed too;
  // links are removed, never followed.
  static void RemoveEntriesOf(int directory) {
    // Reopening "." gives fdopendir a descriptor of its own, because closedir closes the
    // descriptor it owns while the caller still needs `directory` for the *at calls.
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) return;
    // Names are collected first and removed only after the listing is closed, so unlinking never
    // changes the directory while readdir is reading it.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
      struct stat status;
      // AT_SYMLINK_NOFOLLOW makes a link to a directory count as a non-directory, so the link is
      // unlinked rather than descended into.
      if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(status.st_mode)) {
        ::fchmodat(directory, name.c_str(), 0755, 0);
        // O_NOFOLLOW keeps this open from following a link if the entry changed after fstatat.
        const int child =
            ::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
          RemoveEntriesOf(child);
          ::close(child);
        }
        ::unlinkat(directory, name.c_str(), AT_REMOVEDIR);
      } else {
        ::unlinkat(directory, name.c_str(), 0);
      }
    }
  }

  std::string root_;
};

// Takes away the superuser's right to read any directory, for as long as it lives.
class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    // Only a process whose effective user is root is changed. For any other process, or if reading
    // the current capabilities fails, dropped_ stays false and the destructor restores nothing.
    if (::geteuid() != 0) return;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    // Version 3 uses two data words. Both bits lie below 32, so only the first word's effective
    // mask is cleared, and the permitted and inheritable sets are kept for the restore.
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutReadOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

 private:
  // A pid of 0 in the header addresses the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

inline bool SetDosAttrib(const std::string& path, std::string_view value) {
  // Flags 0 create the attribute or replace it. The result is true only when setxattr succeeds, so
  // it is false where the file system refuses user attributes.
  return ::setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

}  // namespace velmora::platform

#endif  // VELMORA_TESTS_NATIVE_TEMP_TREE_POSIX_H_
