#ifndef VELMORA_REGISTRY_POLICY_GUARD_H_
#define VELMORA_REGISTRY_POLICY_GUARD_H_

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/registry_backend.h"
#include "registry/guard_notice.h"

namespace velmora::registry {

// What each check box of the protection panel keeps from being switched off.
enum class PolicyGuardKind { kRegistryTools, kTaskManager, kFolderOptions, kFirewall };

// Keeps the settings of one kind the way Windows ships them while it lives: a policy that
// switches a tool off is deleted, a hidden-files setting forced by something else is put back,
// a firewall profile switched off is switched on again. Nothing is created: a key that is not
// there holds nothing to restore.
class PolicyGuard {
 public:
  // Reads what it guards as it is now (what "Hidden" is kept at) and watches the keys.
  PolicyGuard(platform::RegistryBackend& backend, PolicyGuardKind kind);

  // The handles of the notifications on the keys concerned, for the message loop.
  std::vector<void*> handles() const;
  // Re-arms the notification of that handle, if it is one of these.
  void Rearm(void* handle);
  // Restores whatever is off; one notice for each value restored the first time.
  std::vector<GuardNotice> Enforce();

  // One guarded value: where, and what is wrong with it.
  struct Value;

 private:
  platform::RegistryBackend& backend_;
  std::vector<Value> values_;
  std::vector<std::unique_ptr<platform::RegistryWatch>> watches_;
  std::set<std::string> told_;
};

struct PolicyGuard::Value {
  enum class Rule {
    kAbsent,        // deleted wherever it appears
    kDwordOne,      // anything but the number 1 is set back to 1 (the key must exist)
    kNotZero,       // the number 0 is set back to 1
    kAsWhenTicked,  // kept as it was when the guard started
  };
  platform::RootKey root;
  std::string path;
  std::string name;
  Rule rule;
  std::string what;                             // what the value switches off, for the notice
  std::optional<platform::RegistryValue> kept;  // kAsWhenTicked: the value at the start
};

}  // namespace velmora::registry

#endif  // VELMORA_REGISTRY_POLICY_GUARD_H_
