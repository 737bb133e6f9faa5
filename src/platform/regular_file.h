#ifndef VELMORA_PLATFORM_REGULAR_FILE_H_
#define VELMORA_PLATFORM_REGULAR_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

namespace velmora::platform {

// The first `limit` bytes (or fewer) of the regular file at `path`, a path in the 8-bit form
// the file-system port uses. Nothing when it cannot be read or is anything but a regular file:
// a link (never followed), a directory, a device, a pipe, a socket, whatever its name. A file
// on a stick may be any of them, and opening a pipe to read waits for a writer for ever.
std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_REGULAR_FILE_H_
