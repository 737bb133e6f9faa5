#ifndef VELMORA_REGISTRY_START_UP_WATCHDOG_H_
#define VELMORA_REGISTRY_START_UP_WATCHDOG_H_

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry_backend.h"
#include "registry/auto_start_inventory.h"
#include "registry/guard_notice.h"

namespace velmora::registry {

// The slider's positions, top to bottom.
enum class ProtectionLevel { kHigh = 0, kMedium = 1, kNormal = 2 };

// What the watchdog needs of the person at the screen and of the window.
class WatchdogUser {
 public:
  virtual ~WatchdogUser() = default;
  virtual void Tell(const GuardNotice& notice) = 0;
  // Medium level: true keeps the new value, false deletes it.
  virtual bool KeepNewProgram(const RunValue& value) = 0;
  // The value's name goes into the Denied Software list.
  virtual void ListDenied(const RunValue& value) = 0;
  // The watchdog changed a Run key: the inventory on screen is out of date.
  virtual void RunKeysChanged() = 0;
};

// Watches the Run keys the inventory lists. A value whose name was not there at the last
// listing is new; the level decides what becomes of it. A name on the denied list is removed
// whenever it comes back, at any level. Removed values are kept, with their key and exact
// data, until the program ends, so that they can be put back.
class StartUpWatchdog {
 public:
  // The value the guard writes for itself, never new.
  static constexpr char kOwnValue[] = "Velmora Protection";

  explicit StartUpWatchdog(platform::RegistryBackend& backend) : backend_(backend) {}

  // Takes the names now in the Run keys as the known ones: what the inventory lists.
  void Remember();
  bool remembered() const { return remembered_; }
  // Opens a change notification on each Run key that can be opened; their handles, for the
  // message loop to wait on.
  std::vector<void*> Watch();
  // A watched key changed: re-arms its notification, then deals with every new value.
  void Changed(void* handle, ProtectionLevel level, WatchdogUser& user);
  // Everything the Run keys hold now, as Changed would find it.
  void CheckNow(ProtectionLevel level, WatchdogUser& user);

  // The user denies a name as the list shows it (compared as the registry compares names: A-Z
  // without case). A value the watchdog removes is denied by its stored name.
  void Deny(const std::string& caption);
  bool IsDenied(const RunValue& value) const;

  // Writes a removed value back exactly as it was, and takes its name off the denied names.
  // False when it cannot be written.
  bool PutBack(const RunValue& value);

 private:
  using Known = std::tuple<platform::RootKey, int, std::u16string>;  // key, view, folded name
  static Known KnownOf(const RunKey& key, const std::u16string& stored_name);
  bool Remove(const RunValue& value);

  platform::RegistryBackend& backend_;
  bool remembered_ = false;
  std::set<Known> known_;
  std::set<std::string> denied_captions_;  // folded
  std::set<std::u16string> denied_names_;  // folded
  std::vector<std::unique_ptr<platform::RegistryWatch>> watches_;
};

}  // namespace velmora::registry

#endif  // VELMORA_REGISTRY_START_UP_WATCHDOG_H_
