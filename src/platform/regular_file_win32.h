#ifndef VELMORA_PLATFORM_REGULAR_FILE_WIN32_H_
#define VELMORA_PLATFORM_REGULAR_FILE_WIN32_H_

#include <windows.h>

#include <string>

namespace velmora::platform {

// Why an open file is no regular file on a disk (a directory, a link, a device, a pipe, a
// console), or empty when it is one: only such a file is read from a stick.
std::string NotRegularFile(HANDLE file);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_REGULAR_FILE_WIN32_H_
