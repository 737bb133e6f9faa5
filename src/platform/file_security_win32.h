#ifndef VELMORA_PLATFORM_FILE_SECURITY_WIN32_H_
#define VELMORA_PLATFORM_FILE_SECURITY_WIN32_H_

#include <windows.h>

#include "platform/file_security.h"

namespace velmora::platform {

// Owners and access lists of files and folders, read with GetNamedSecurityInfoA.
class Win32FileSecurity : public FileSecurity {
 public:
  std::optional<ObjectSecurity> Read(const std::string& path) override;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FILE_SECURITY_WIN32_H_
