#ifndef VELMORA_PLATFORM_REGULAR_FILE_POSIX_H_
#define VELMORA_PLATFORM_REGULAR_FILE_POSIX_H_

#include <cstddef>
#include <optional>
#include <string>

namespace velmora::platform {

// ReadRegularFileHead for the entry `name` of the open directory `directory_fd` (AT_FDCWD:
// `name` is a path): the same checks, with the name resolved in that directory alone.
std::optional<std::string> ReadRegularFileHeadAt(int directory_fd, const char* name,
                                                 std::size_t limit);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_REGULAR_FILE_POSIX_H_
