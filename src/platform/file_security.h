#ifndef VELMORA_PLATFORM_FILE_SECURITY_H_
#define VELMORA_PLATFORM_FILE_SECURITY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::platform {

// One entry of an object's access list, as far as telling who may change the object needs it.
struct AccessEntry {
  std::string trustee;        // the account or group, as a SID string ("S-1-5-32-544")
  bool allows = true;         // false: the entry denies
  std::uint32_t rights = 0;   // the access mask as stored (generic bits not mapped)
  bool inherit_only = false;  // applies only to objects created below, not to this one
};

// Who owns a file or folder and who may do what with it.
struct ObjectSecurity {
  std::string owner;            // SID string
  bool has_access_list = true;  // false: no access list at all, so anyone may do anything
  std::vector<AccessEntry> access_list;
};

// Reads the security of files and folders.
class FileSecurity {
 public:
  virtual ~FileSecurity() = default;

  // The owner and access list of the file or folder at path ("C:\" for a drive's root);
  // nothing when they cannot be read.
  virtual std::optional<ObjectSecurity> Read(const std::string& path) = 0;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FILE_SECURITY_H_
