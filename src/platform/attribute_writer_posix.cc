/*
 * Sets DOS attribute bits on one entry named within an open directory: it checks the name without
 * following links, opens it, confirms the open entry is the one checked, then writes the FAT ioctl
 * word or the user.DOSATTRIB extended attribute. SetAttributes splits a path into folder and name
 * and takes the folder's descriptor from the walk or opens it. Every function returns an empty
 * string on success and a reason otherwise.
 */
#include "platform/attribute_writer_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/dos_attributes_posix.h"
#include "platform/file_attributes.h"
#include "platform/file_system_posix.h"
#include "platform/unique_fd_posix.h"

namespace velmora::platform {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";
constexpr std::uint32_t kSettable =
    kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeArchive;

std::string Reason(int error) { return std::strerror(error); }

constexpr std::uint32_t kHiding = kAttributeHidden | kAttributeSystem;

std::string SetOnFat(int fd, std::uint32_t attributes) {
  std::uint32_t word = 0;
  if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &word) != 0) return Reason(errno);
  // Bits outside kSettable keep what the ioctl read; the four settable bits take their values from
  // attributes.
  word = (word & ~kSettable) | (attributes & kSettable);
  if (::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &word) != 0) return Reason(errno);
  return {};
}

// Whether a stored value is nothing but the hexadecimal word (Wine's form, maybe with a NUL).
bool IsPlainWord(std::string_view value) {
  if (!ParseDosAttribValue(value)) return false;
  std::size_t end = 2;
  while (end < value.size() && std::isxdigit(static_cast<unsigned char>(value[end]))) ++end;
  // For example "0x20" followed by one NUL passes, as end stops at the NUL, the last byte; "0x20"
  // followed by a space fails.
  return end == value.size() || (end + 1 == value.size() && value[end] == '\0');
}

}  // namespace

std::string SetDosAttributesAt(int directory_fd, const char* name, std::uint32_t attributes) {
  struct stat named;
  if (::fstatat(directory_fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return Reason(errno);
  if (S_ISLNK(named.st_mode)) return "a symbolic link is not changed";
  if (!S_ISDIR(named.st_mode) && !S_ISREG(named.st_mode)) {
    return "only files and folders are changed";
  }
  // O_NOFOLLOW makes the open fail on a link put there after the fstatat; O_NONBLOCK and O_NOCTTY
  // keep it from blocking or taking a terminal.
  const UniqueFd entry(::openat(directory_fd, name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                    (S_ISDIR(named.st_mode) ? O_DIRECTORY : 0)));
  struct stat opened;
  if (!entry || ::fstat(entry.get(), &opened) != 0) return Reason(errno);
  // Device and inode must match the fstatat result, so the write goes only to the entry that was
  // checked.
  if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return "it changed while it was being written";
  }

  char value[1024];
  const ssize_t length = ::fgetxattr(entry.get(), kDosAttribName, value, sizeof value);
  // ENOTSUP means no extended attributes here, so only a vfat file system, through its ioctl, can
  // take the bits.
  if (length < 0 && errno == ENOTSUP) {
    struct statfs file_system;
    if (::fstatfs(entry.get(), &file_system) == 0 && file_system.f_type == MSDOS_SUPER_MAGIC) {
      return SetOnFat(entry.get(), attributes);
    }
    return "this file system keeps no DOS attributes";
  }
  // ENODATA means nothing is stored yet: kept stays 0 and a fresh value is written.
  if (length < 0 && errno != ENODATA) return Reason(errno);
  std::uint32_t kept = 0;
  if (length >= 0) {
    const std::string_view stored(value, static_cast<std::size_t>(length));
    if (!IsPlainWord(stored))
      return "its attributes are kept in a record this tool does not rewrite";
    kept = *ParseDosAttribValue(stored) & ~kHiding;
  }
  char word[16];
  // Lowercase hex, stored without a NUL: with nothing kept and no hiding bit set, the three bytes
  // "0x0" are written.
  const int written = std::snprintf(word, sizeof word, "0x%x", kept | (attributes & kHiding));
  if (::fsetxattr(entry.get(), kDosAttribName, word, static_cast<std::size_t>(written), 0) != 0) {
    return Reason(errno);
  }
  return {};
}

std::string PosixAttributeWriter::SetAttributes(const std::string& path, std::uint32_t attributes) {
  const std::size_t slash = path.find_last_of('/');
  // For "a/b/c" the folder is "a/b/" and the name "c"; for "c" the folder is empty; "a/b/" leaves
  // an empty name and is refused.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  if (name.empty() || name == "." || name == "..") return "names no entry of a folder";
  if (walk_ != nullptr) {
    // The walk's descriptor is used as it is and not closed here.
    const int folder_fd = walk_->DescentDirectoryInsideStart(folder);
    if (folder_fd < 0) return "it does not lie inside the PATH being scanned";
    return SetDosAttributesAt(folder_fd, name.c_str(), attributes);
  }
  const UniqueFd folder_fd(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd) return Reason(errno);
  return SetDosAttributesAt(folder_fd.get(), name.c_str(), attributes);
}

}  // namespace velmora::platform
