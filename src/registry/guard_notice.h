#ifndef VELMORA_REGISTRY_GUARD_NOTICE_H_
#define VELMORA_REGISTRY_GUARD_NOTICE_H_

#include <optional>
#include <string>

#include "platform/registry_backend.h"
#include "registry/auto_start_inventory.h"

namespace velmora::registry {

// A value found in a Run key, with its data exactly as stored.
struct RunValue {
  RunKey key;
  std::string name;              // as the lists show it
  std::u16string stored_name;    // exactly as stored
  std::string command;           // the data as the start-up list shows it
  platform::RegistryValue data;  // exactly as stored (string data in UTF-16)
};

// What the guards tell the user: a title, a sentence or two, and for a removed start-up value
// the value itself, so that it can be put back.
struct GuardNotice {
  std::string title;
  std::string text;
  std::optional<RunValue> removed;
  // Which tab of the registry page shows what the notice is about.
  enum class Tab {
    kStartUpPrograms = 0,
    kDeniedSoftware = 2,
    kProtection = 3
  } tab = Tab::kStartUpPrograms;
};

}  // namespace velmora::registry

#endif  // VELMORA_REGISTRY_GUARD_NOTICE_H_
