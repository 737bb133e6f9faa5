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

void OpenRunKey(Registry& registry, const RunKey& key, bool can_create) {
  registry.SetRootKey(key.root);
  if (key.view) registry.SetView(*key.view);
  registry.OpenKey(key.path, can_create);
}

// False when a value's data ended the listing; the entry being read keeps its name only.
bool ListRunKey(platform::RegistryBackend& backend, const RunKey& key,
                AutoStartInventory& inventory) {
  Registry registry(backend);
  OpenRunKey(registry, key, /*can_create=*/false);
  for (const std::string& name : registry.GetValueNames()) {
    try {
      inventory.entries.push_back({name, registry.ReadString(name), key.text});
    } catch (const RegistryError& error) {
      inventory.entries.push_back({name, std::nullopt, key.text});
      inventory.error = error.what();
      return false;
    }
  }
  return true;
}

void ListActiveX(platform::RegistryBackend& backend, AutoStartInventory& inventory) {
  Registry registry(backend);
  registry.SetRootKey(RootKey::kLocalMachine);
  registry.OpenKey(kActiveSetupPath, /*can_create=*/true);
  const std::vector<std::string> components = registry.GetKeyNames();
  registry.CloseKey();

  inventory.components_listed = true;
  for (const std::string& component : components) {
    registry.OpenKey(std::string(kActiveSetupPath) + "\\" + component, /*can_create=*/true);
    if (!registry.ValueExists("StubPath")) continue;
    std::string stub_path;
    try {
      stub_path = registry.ReadString("StubPath");
    } catch (const RegistryError& error) {
      inventory.error = error.what();
      return;
    }
    if (!stub_path.empty()) inventory.components.push_back({component, stub_path});
  }
}

}  // namespace

std::vector<RunKey> RunKeys(const platform::RegistryBackend& backend) {
  std::vector<RunKey> keys = {
      {RootKey::kCurrentUser, kRunKeyPath, std::nullopt,
       "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"}};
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

}  // namespace velmora::registry
