#ifndef VELMORA_AUTOSTART_PROTECTED_LOCATION_H_
#define VELMORA_AUTOSTART_PROTECTED_LOCATION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_security.h"

namespace velmora::autostart {

// Access rights of files and folders that matter here (the platform's values).
inline constexpr std::uint32_t kWriteData = 0x2;     // a folder: add a file
inline constexpr std::uint32_t kAppendData = 0x4;    // a folder: add a subfolder
inline constexpr std::uint32_t kDeleteChild = 0x40;  // a folder: delete any entry in it
inline constexpr std::uint32_t kDelete = 0x10000;    // delete or rename the object
inline constexpr std::uint32_t kWriteAccessList = 0x40000;
inline constexpr std::uint32_t kWriteOwner = 0x80000;
inline constexpr std::uint32_t kGenericAll = 0x10000000;
inline constexpr std::uint32_t kGenericWrite = 0x40000000;

// The accounts trusted to change what an elevated program runs: the system itself, the
// administrators' group and the installer service that owns the system's own files.
bool IsAdministrativeAccount(const std::string& sid);

// True when no one but an administrative account can take over the object, or do any of the
// given rights to it: the owner is one of them (an owner may always rewrite the access list),
// there is an access list, and every entry that grants one of those rights to this object
// names one of them. Entries that deny, and those for objects created below only, are not
// counted: a deny entry can only narrow what the grants give.
bool OnlyAdministratorsMay(const platform::ObjectSecurity& security, std::uint32_t rights);

// The objects a program's file depends on, innermost first: the file, its folder, then every
// folder up to the drive's root ("C:\"). Empty for anything but a plain absolute path on a
// drive letter (network paths, device paths, "." and ".." and empty components).
std::vector<std::string> PathChain(const std::string& executable_path);

// True when only administrators can change the program at that path: nobody else may change
// the file, put a file beside it (a library it would load), or rename or replace it or any
// folder above it. Decided from each object's security as read, never from names; whatever
// cannot be read counts as changeable.
bool OnlyAdministratorsCanChange(const std::string& executable_path,
                                 platform::FileSecurity& security);

}  // namespace velmora::autostart

#endif  // VELMORA_AUTOSTART_PROTECTED_LOCATION_H_
