#include "platform/regular_file_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"
#include "platform/unique_fd_posix.h"

namespace velmora::platform {

std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit) {
  return ReadRegularFileHeadAt(AT_FDCWD, path.c_str(), limit);
}

std::optional<std::string> ReadRegularFileHeadAt(int directory_fd, const char* name,
                                                 std::size_t limit) {
  // The type is looked at before the open, so no device or pipe is opened at all, and again
  // on the open file, which may have been swapped in between.
  struct stat named;
  if (::fstatat(directory_fd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) {
    return std::nullopt;
  }
  const UniqueFd file(
      ::openat(directory_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat opened;
  if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return std::nullopt;
  }
  std::string bytes(limit, '\0');
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t read = ::read(file.get(), bytes.data() + done, limit - done);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    done += static_cast<std::size_t>(read);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace velmora::platform
