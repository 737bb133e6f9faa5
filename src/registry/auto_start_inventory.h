#ifndef VELMORA_REGISTRY_AUTO_START_INVENTORY_H_
#define VELMORA_REGISTRY_AUTO_START_INVENTORY_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/registry_backend.h"

namespace velmora::registry {

inline constexpr char kRunKeyPath[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kMachineRunKeyPath[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kActiveSetupPath[] =
    "\\SOFTWARE\\Microsoft\\Active Setup\\Installed Components";

// One Run key as the start-up list shows it.
struct RunKey {
  platform::RootKey root;
  const char* path;
  // None: the program's own view. The current user's key is shared by both views.
  std::optional<platform::RegistryView> view;
  // The "System Key" column of its entries.
  const char* text;
};

// The Run keys in listing order: the current user's, then the machine's. On 64-bit Windows
// the machine's key exists once per view, and 32-bit programs, most of what a stick plants,
// start from the 32-bit one: both are listed, the 64-bit view first, whichever build runs.
std::vector<RunKey> RunKeys(const platform::RegistryBackend& backend);

// One value of a Run key.
struct StartUpEntry {
  // As the list can show it (a name the ANSI code page cannot hold has "?" in it) ...
  std::string name;
  // ... and exactly as stored, which is how it is deleted.
  std::u16string stored_name;
  // The value's data read as text; none for the entry whose reading ended the listing.
  std::optional<std::string> command;
  // The "System Key" text of the key it was listed from.
  std::string key_text;
};

// An Active Setup component with a start-up command.
struct ActiveXComponent {
  std::string name;
  std::string stub_path;
};

// What Windows starts automatically, in listing order, as far as the listing got.
struct AutoStartInventory {
  std::vector<StartUpEntry> entries;
  // False when the listing ended before it reached the Active Setup components.
  bool components_listed = false;
  std::vector<ActiveXComponent> components;
  // The registry error that ended the listing ("Invalid data type for '<name>'"), if any;
  // everything above is what was listed until then.
  std::optional<std::string> error;
};

// Lists one entry per Run value, then the Active Setup components with a start-up command.
// A value that is neither empty nor text ends the listing there, with its error. Values and
// components are read by their stored names, and no key is created.
AutoStartInventory LoadAutoStartInventory(platform::RegistryBackend& backend);

// Deletes the value `name` from every Run key that is listed, whichever it was listed from.
// Failures are silent: a new listing shows what is left.
void DeleteAutoStartValue(platform::RegistryBackend& backend, const std::string& name);
// The same for a name exactly as stored.
void DeleteStoredAutoStartValue(platform::RegistryBackend& backend, const std::u16string& name);

}  // namespace velmora::registry

#endif  // VELMORA_REGISTRY_AUTO_START_INVENTORY_H_
