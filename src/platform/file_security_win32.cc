/*
 * Reads a file or folder's owner and access list with GetNamedSecurityInfoA and turns them into
 * SID strings and plain entries. Any call that fails, including a SID that cannot be converted,
 * yields nothing rather than a partial reading. Access entries of other types become entries
 * granting everything to no one known.
 */
#include "platform/file_security_win32.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace velmora::platform {
namespace {

// Frees the buffers that ConvertSidToStringSidA and GetNamedSecurityInfoA allocate with
// LocalAlloc.
struct LocalFreeDeleter {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

// Empty when the SID is null or cannot be converted; the text is copied before its buffer is
// freed.
std::optional<std::string> SidText(PSID sid) {
  char* text = nullptr;
  if (sid == nullptr || !::ConvertSidToStringSidA(sid, &text)) return std::nullopt;
  const std::unique_ptr<char, LocalFreeDeleter> owned(text);
  return std::string(text);
}

// An entry this reading cannot interpret counts as granting everything to someone unknown,
// so that it can only make a location look less safe than it is.
AccessEntry UnknownEntry() { return {"", true, 0xFFFFFFFF, false}; }

}  // namespace

std::optional<ObjectSecurity> Win32FileSecurity::Read(const std::string& path) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The owner and access-list pointers point into this descriptor, so it must outlive every read
  // below.
  const std::unique_ptr<void, LocalFreeDeleter> owned(descriptor);
  ObjectSecurity security;
  const std::optional<std::string> owner_text = SidText(owner);
  if (!owner_text) return std::nullopt;
  security.owner = *owner_text;
  security.has_access_list = dacl != nullptr;
  // A null list is kept apart from an empty one: null grants everyone everything, empty grants
  // nothing.
  if (dacl == nullptr) return security;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    // An entry that cannot be fetched makes the whole reading fail.
    if (!::GetAce(dacl, i, &ace)) return std::nullopt;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    const bool inherit_only = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    switch (header->AceType) {
      case ACCESS_ALLOWED_ACE_TYPE:
      case ACCESS_DENIED_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
      case ACCESS_DENIED_CALLBACK_ACE_TYPE: {
        // These share one layout: header, mask, then the trustee's SID.
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        const std::optional<std::string> trustee = SidText(&entry->SidStart);
        if (!trustee) return std::nullopt;
        const bool allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE ||
                            header->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE;
        security.access_list.push_back({*trustee, allows, entry->Mask, inherit_only});
        break;
      }
      default:
        security.access_list.push_back(UnknownEntry());
        break;
    }
  }
  return security;
}

}  // namespace velmora::platform
