// The check boxes' guards over the registry fake: what "malware" sets is undone, once told.
#include "registry/policy_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_registry_backend.h"
#include "inventory_views.h"

namespace velmora::registry {
namespace {

using fakes::FakeRegistryBackend;
using platform::RegistryValue;
using platform::RootKey;
using platform::ValueType;
using testing::kMachine;
using testing::kUser;

// kSystem holds both DisableRegistryTools and DisableTaskMgr, and the cases look for them under
// the user root and the machine root alike; kExplorer holds only NoFolderOptions here.
constexpr char kSystem[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr char kExplorer[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr char kAdvanced[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
// The tests read kShowAll and kStandardProfile only under kMachine, and the first test starts both
// of their values at 1.
constexpr char kShowAll[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Folder\\Hidden\\SHOWALL";
constexpr char kStandardProfile[] =
    "\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
    "StandardProfile";

// Builds a kDword value as four little-endian bytes from the low 16 bits of number, with the top
// two bytes always zero: Dword(2) is {2, 0, 0, 0}, and Dword(0x0102) would be {2, 1, 0, 0}.
RegistryValue Dword(std::uint32_t number) {
  return {ValueType::kDword,
          {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8), 0, 0}};
}

// Serves the signalled watches of one guard as the message loop would.
std::vector<GuardNotice> Deliver(FakeRegistryBackend& registry, PolicyGuard& guard) {
  // Each signalled handle goes to Rearm before Enforce runs, and the notices of every Enforce are
  // gathered in order; a guard with no signalled watch gives an empty vector.
  std::vector<GuardNotice> notices;
  for (void* handle : registry.SignaledWatches()) {
    guard.Rearm(handle);
    for (const GuardNotice& notice : guard.Enforce()) notices.push_back(notice);
  }
  return notices;
}

// Each box × a value "malware" sets while it is ticked: the value as it is left afterwards.
TEST(PolicyGuardTest, EachGuardUndoesWhatMalwareSetsWhileItRuns) {
  // left is nullopt where the guard deletes the value outright, or the kDword it writes back where
  // it restores a setting.
  struct Case {
    const char* label;
    PolicyGuardKind kind;
    RootKey root;
    const char* path;
    const char* name;
    RegistryValue set;
    std::optional<RegistryValue> left;
  };
  const Case cases[] = {
      {"regedit, user", PolicyGuardKind::kRegistryTools, kUser, kSystem, "DisableRegistryTools",
       Dword(1), std::nullopt},
      {"regedit, machine", PolicyGuardKind::kRegistryTools, kMachine, kSystem,
       "DisableRegistryTools", Dword(2), std::nullopt},
      {"task manager, user", PolicyGuardKind::kTaskManager, kUser, kSystem, "DisableTaskMgr",
       Dword(1), std::nullopt},
      {"task manager, machine", PolicyGuardKind::kTaskManager, kMachine, kSystem, "DisableTaskMgr",
       Dword(1), std::nullopt},
      {"folder options", PolicyGuardKind::kFolderOptions, kUser, kExplorer, "NoFolderOptions",
       Dword(1), std::nullopt},
      {"show-all check value", PolicyGuardKind::kFolderOptions, kMachine, kShowAll, "CheckedValue",
       Dword(0), Dword(1)},
      {"show-all check value as text",
       PolicyGuardKind::kFolderOptions,
       kMachine,
       kShowAll,
       "CheckedValue",
       {ValueType::kString, {'1', 0}},
       Dword(1)},
      {"hidden files hidden", PolicyGuardKind::kFolderOptions, kUser, kAdvanced, "Hidden", Dword(2),
       Dword(1)},
      {"firewall off", PolicyGuardKind::kFirewall, kMachine, kStandardProfile, "EnableFirewall",
       Dword(0), Dword(1)},
  };
  // Each case gets a fresh fake and a fresh guard, so no value or watch from an earlier row
  // carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeRegistryBackend registry;
    // How a user's machine is before: hidden files shown, the firewall on.
    registry.SetDword(kUser, kAdvanced, "Hidden", 1);
    registry.SetDword(kMachine, kShowAll, "CheckedValue", 1);
    registry.SetDword(kMachine, kStandardProfile, "EnableFirewall", 1);
    PolicyGuard guard(registry, c.kind);
    // The setup already matches what every guard wants, so the first Enforce finds nothing to
    // change and reports nothing.
    EXPECT_TRUE(guard.Enforce().empty()) << "nothing to restore at the tick";

    // Writing the value signals the guard's watch in the fake; Deliver then lets the guard answer
    // as its loop would.
    registry.SetValue(c.root, c.path, c.name, c.set);
    std::vector<GuardNotice> notices = Deliver(registry, guard);
    // The text row shows that the type counts too: a kString "1" under CheckedValue is replaced by
    // a kDword 1.
    EXPECT_EQ(registry.Value(c.root, c.path, c.name), c.left);
    // The first restore gives exactly one notice, and that notice names the value.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find(c.name), std::string::npos) << notices[0].text;

    // Set again: restored again, and not told a second time.
    registry.SetValue(c.root, c.path, c.name, c.set);
    notices = Deliver(registry, guard);
    EXPECT_EQ(registry.Value(c.root, c.path, c.name), c.left);
    // The second restore is silent: the guard tells of a value once and then goes on undoing it
    // without a notice.
    EXPECT_TRUE(notices.empty());
  }
}

TEST(PolicyGuardTest, TickingRestoresWhatIsOffAlreadyAndCreatesNoSettingKey) {
  FakeRegistryBackend registry;
  // Both values start in the state the boxes undo, before any guard exists.
  registry.SetDword(kUser, kSystem, "DisableTaskMgr", 1);
  registry.SetDword(kMachine, kStandardProfile, "EnableFirewall", 0);
  {
    PolicyGuard guard(registry, PolicyGuardKind::kTaskManager);
    // The first Enforce restores at once with one notice, and it deletes DisableTaskMgr rather
    // than writing 0.
    EXPECT_EQ(guard.Enforce().size(), 1u);
    EXPECT_FALSE(registry.Value(kUser, kSystem, "DisableTaskMgr"));
  }
  PolicyGuard firewall(registry, PolicyGuardKind::kFirewall);
  EXPECT_EQ(firewall.Enforce().size(), 1u);
  EXPECT_EQ(registry.DwordValue(kMachine, kStandardProfile, "EnableFirewall"), 1u);
  // Neither kShowAll nor kAdvanced exists in this fake, so the folder-options guard has nothing to
  // restore there.
  PolicyGuard folders(registry, PolicyGuardKind::kFolderOptions);
  folders.Enforce();
  // Enforce must not create a key just to write the wanted value, and its result is not checked.
  EXPECT_FALSE(registry.KeyExists(kMachine, kShowAll));
  EXPECT_FALSE(registry.KeyExists(kUser, kAdvanced));
}

TEST(PolicyGuardTest, AGuardThatIsGoneLeavesWhatIsSetAfterwards) {
  FakeRegistryBackend registry;
  {
    PolicyGuard guard(registry, PolicyGuardKind::kRegistryTools);
    // A registry-tools guard holds two watches while it lives.
    EXPECT_EQ(registry.watch_count(), 2);
  }
  // Destroying the guard removes every watch, so a later write signals nothing and stays as
  // written.
  EXPECT_EQ(registry.watch_count(), 0);
  registry.SetDword(kUser, kSystem, "DisableRegistryTools", 1);
  EXPECT_TRUE(registry.SignaledWatches().empty());
  EXPECT_EQ(registry.DwordValue(kUser, kSystem, "DisableRegistryTools"), 1u);
}

}  // namespace
}  // namespace velmora::registry
