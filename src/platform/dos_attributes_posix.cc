#include "platform/dos_attributes_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

#include "platform/file_attributes.h"

namespace velmora::platform {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";

// The name the entry goes by: "dir/sub/." is sub, "dir/sub/.." is dir.
std::string_view EffectiveName(std::string_view path) {
  int skip = 0;
  while (!path.empty()) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      ++skip;
      continue;
    }
    if (skip == 0) return name;
    --skip;
  }
  return {};
}

// getxattrat(2), Linux 6.13 and later: an extended attribute of a name in an open directory.
// Its number is the same on every architecture; older C headers do not know it yet.
#if defined(__linux__) && !defined(SYS_getxattrat)
#define SYS_getxattrat 464
#endif

#ifdef SYS_getxattrat
struct XattrArgs {  // struct xattr_args of <linux/xattr.h>
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

// Cleared on the first kernel that does not have the call; every later read takes the path.
std::atomic<bool> relative_xattr_reads{true};
#endif

// Follows a link, as getxattr does.
ssize_t GetDosAttrib(int directory_fd, const char* name, const std::string& path, char* value,
                     std::size_t size) {
#ifdef SYS_getxattrat
  if (directory_fd != AT_FDCWD && relative_xattr_reads.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
    const long length =
        ::syscall(SYS_getxattrat, directory_fd, name, 0, kDosAttribName, &args, sizeof args);
    if (length >= 0 || (errno != ENOSYS && errno != EPERM)) return length;
    // ENOSYS: an older kernel; EPERM: a sandbox that filters calls it does not know.
    relative_xattr_reads.store(false, std::memory_order_relaxed);
  }
#endif
  if (directory_fd != AT_FDCWD) {
    // Without the call, through the entry itself: a path may be longer than the kernel takes.
    // Only a directory or a regular file is opened, never a device or a pipe.
    struct stat status;
    if (::fstatat(directory_fd, name, &status, 0) != 0) return -1;
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
      errno = ENODATA;
      return -1;
    }
    const int fd = ::openat(directory_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t length = ::fgetxattr(fd, kDosAttribName, value, size);
    const int error = errno;
    ::close(fd);
    errno = error;
    return length;
  }
  static_cast<void>(name);
  return ::getxattr(path.c_str(), kDosAttribName, value, size);
}

// What was stored for the entry. `unsupported` tells whether the file system keeps no extended
// attributes at all; `error` is set when the value is there but cannot be read.
std::optional<std::uint32_t> StoredInExtendedAttribute(int directory_fd, const char* name,
                                                       const std::string& path, bool& unsupported,
                                                       int& error) {
  // Samba's record is well under this; a longer value is not one we could read anyway.
  char value[1024];
  const ssize_t length = GetDosAttrib(directory_fd, name, path, value, sizeof value);
  if (length < 0) {
    unsupported = errno == ENOTSUP;
    if (errno != ENOTSUP && errno != ENODATA && errno != ERANGE) error = errno;
    return std::nullopt;
  }
  return ParseDosAttribValue(std::string_view(value, static_cast<std::size_t>(length)));
}

// The word a FAT file system keeps on disk, through the entry itself: only a directory or a
// regular file is opened.
std::optional<std::uint32_t> StoredOnFat(int directory_fd, const char* name,
                                         const struct stat& status) {
  if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) return std::nullopt;
  const int fd = ::openat(directory_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint32_t> word;
  struct statfs file_system;
  std::uint32_t attributes = 0;
  if (::fstatfs(fd, &file_system) == 0 && file_system.f_type == MSDOS_SUPER_MAGIC &&
      ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0) {
    word = attributes;
  }
  ::close(fd);
  return word;
}

// The word as the platform's own query gives it for a file Wine or Samba marked: the type and
// the write permission decide directory, archive and read-only, as for every file; the stored
// value adds hidden and system. A FAT file system's own word is taken whole.
std::uint32_t ReadWord(int directory_fd, const char* name, const std::string& path,
                       LinkReading links, int& error) {
  struct stat status;
  if (::fstatat(directory_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return kInvalidAttributes;
  }
  const bool link = S_ISLNK(status.st_mode);
  const std::string_view effective_name = EffectiveName(path);
  const bool dot_named = !effective_name.empty() && effective_name[0] == '.';
  if (link) {
    struct stat target;
    const bool resolves = ::fstatat(directory_fd, name, &target, 0) == 0;
    if (links == LinkReading::kOwnWord || !resolves) {
      // A link keeps no attributes of its own here: a directory link is a directory, as one
      // made on the platform is, and it is never read through. A dangling one is a file.
      std::uint32_t own =
          resolves && S_ISDIR(target.st_mode) ? kAttributeDirectory : kAttributeArchive;
      if (dot_named) own |= kAttributeHidden;
      return own | kAttributeReparsePoint;
    }
    status = target;
  }
  const bool directory = S_ISDIR(status.st_mode);

  std::uint32_t word = directory ? kAttributeDirectory : kAttributeArchive;
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) word |= kAttributeReadOnly;
  if (dot_named) word |= kAttributeHidden;

  bool unsupported = false;
  // When the value cannot be read (no read permission, say) the word is what the entry's
  // type tells, and `error` says that part is missing.
  const std::optional<std::uint32_t> stored =
      StoredInExtendedAttribute(directory_fd, name, path, unsupported, error);
  if (stored) {
    word |= *stored & (kAttributeHidden | kAttributeSystem);
  } else if (unsupported && !(link && links == LinkReading::kOwnWord)) {
    if (const std::optional<std::uint32_t> on_fat = StoredOnFat(directory_fd, name, status)) {
      word = (*on_fat & ~(kAttributeDirectory | kAttributeReparsePoint)) |
             (directory ? kAttributeDirectory : 0);
    }
  }
  if (link) word |= kAttributeReparsePoint;
  return word;
}

}  // namespace

std::optional<std::uint32_t> ParseDosAttribValue(std::string_view value) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  std::uint32_t word = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i < value.size() && digits < 8; ++i, ++digits) {
    const char c = value[i];
    int nibble;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else {
      break;
    }
    word = (word << 4) | static_cast<std::uint32_t>(nibble);
  }
  if (digits == 0) return std::nullopt;
  return word;
}

std::uint32_t ReadDosAttributes(const std::string& path) {
  return ReadDosAttributesAt(AT_FDCWD, path.c_str(), path);
}

std::uint32_t ReadDosAttributesAt(int directory_fd, const char* name, const std::string& path,
                                  LinkReading links, int* error) {
  int failure = 0;
  const std::uint32_t word = ReadWord(directory_fd, name, path, links, failure);
  if (error != nullptr) *error = failure;
  return word;
}

}  // namespace velmora::platform
