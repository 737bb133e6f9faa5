/*
 * Builds the start-up inventory by walking the Run keys in the order RunKeys gives, with one entry
 * per value, and then the Active Setup components that carry a StubPath. Everything is read
 * through the backend by stored names, without creating keys. A value whose data cannot be read as
 * text stops the whole listing, so components_listed stays false. Deletion walks the same RunKeys
 * list and opens each key with creation allowed: either through a Registry object, by display
 * name, or through the backend, by the exact stored name.
 */
#include "registry/auto_start_inventory.h"

#include <string>
#include <vector>

#include "registry/registry.h"

namespace velmora::registry {
namespace {

using platform::RegistryView;
using platform::RootKey;

constexpr char kMachineText[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Sets the root, then the view only when the key names one, then opens the key.
// DeleteAutoStartValue makes a fresh Registry for each key before calling this.
void OpenRunKey(Registry& registry, const RunKey& key, bool can_create) {
  registry.SetRootKey(key.root);
  if (key.view) registry.SetView(*key.view);
  registry.OpenKey(key.path, can_create);
}

// With no view this is the backend's plain OpenKey; with one it is OpenKeyInView, as RunKeys chose
// for that key.
std::unique_ptr<platform::RegistryKey> OpenRunKey(platform::RegistryBackend& backend,
                                                  const RunKey& key, bool can_create) {
  return key.view ? backend.OpenKeyInView(key.root, key.path, can_create, *key.view)
                  : backend.OpenKey(key.root, key.path, can_create);
}

std::string InvalidType(const std::string& name) { return "Invalid data type for '" + name + "'"; }

// False when a value's data ended the listing; the entry being read keeps its name only.
bool ListRunKey(platform::RegistryBackend& backend, const RunKey& key,
                AutoStartInventory& inventory) {
  const auto opened = OpenRunKey(backend, key, /*can_create=*/false);
  // A missing Run key is not an error: it adds no entries and the listing goes on.
  if (!opened) return true;
  for (const platform::RegistryName& name : opened->StoredValueNames()) {
    const std::optional<std::string> command =
        TextOfStoredValue(backend, opened->ReadStoredValue(name.stored));
    // The entry is pushed before the check, so the failing value still appears with its name and
    // no command.
    inventory.entries.push_back({name.ansi, name.stored, command, key.text});
    if (!command) {
      inventory.error = InvalidType(name.ansi);
      return false;
    }
  }
  return true;
}

void ListActiveX(platform::RegistryBackend& backend, AutoStartInventory& inventory) {
  // Set before Active Setup is opened, so it is true even when that key is missing or a StubPath
  // ends the loop with an error.
  inventory.components_listed = true;
  const auto setup = backend.OpenKey(RootKey::kLocalMachine, kActiveSetupPath, /*create=*/false);
  if (!setup) return;
  for (const platform::RegistryName& component : setup->StoredSubkeyNames()) {
    const auto opened = setup->OpenStoredSubkey(component.stored);
    if (!opened) continue;
    const auto value = opened->ReadStoredValue(u"StubPath");
    // A component without a StubPath is skipped; one whose StubPath reads as empty text is read
    // but not listed.
    if (!value) continue;
    const std::optional<std::string> stub_path = TextOfStoredValue(backend, value);
    if (!stub_path) {
      inventory.error = InvalidType("StubPath");
      return;
    }
    if (!stub_path->empty()) inventory.components.push_back({component.ansi, *stub_path});
  }
}

}  // namespace

std::vector<RunKey> RunKeys(const platform::RegistryBackend& backend) {
  std::vector<RunKey> keys = {
      {RootKey::kCurrentUser, kRunKeyPath, std::nullopt,
       "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"}};
  // On 32-bit Windows there is one machine key and no view. On 64-bit Windows there are three
  // keys: the user's, the machine's 64-bit view, then its 32-bit view.
  if (!backend.Is64BitWindows()) {
    keys.push_back({RootKey::kLocalMachine, kMachineRunKeyPath, std::nullopt, kMachineText});
    return keys;
  }
  keys.push_back({RootKey::kLocalMachine, kMachineRunKeyPath, RegistryView::k64Bit, kMachineText});
  keys.push_back(
      {RootKey::kLocalMachine, kMachineRunKeyPath, RegistryView::k32Bit,
       "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"});
  return keys;
}

AutoStartInventory LoadAutoStartInventory(platform::RegistryBackend& backend) {
  AutoStartInventory inventory;
  for (const RunKey& key : RunKeys(backend)) {
    // Stops at the first key that fails; later keys and Active Setup are not read.
    if (!ListRunKey(backend, key, inventory)) return inventory;
  }
  ListActiveX(backend, inventory);
  return inventory;
}

void DeleteAutoStartValue(platform::RegistryBackend& backend, const std::string& name) {
  for (const RunKey& key : RunKeys(backend)) {
    Registry registry(backend);
    OpenRunKey(registry, key, /*can_create=*/true);
    registry.DeleteValue(name);
  }
}

void DeleteStoredAutoStartValue(platform::RegistryBackend& backend, const std::u16string& name) {
  for (const RunKey& key : RunKeys(backend)) {
    if (const auto opened = OpenRunKey(backend, key, /*can_create=*/true)) {
      opened->DeleteStoredValue(name);
    }
  }
}

}  // namespace velmora::registry
