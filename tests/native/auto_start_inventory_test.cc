/*
 * Checks LoadAutoStartInventory and the delete helpers against FakeRegistryBackend. Entries come
 * out in this order: the current user's Run key, then the machine's Run key, then on 64-bit
 * Windows its 32-bit view. Active Setup components that have a non-empty StubPath follow. The
 * tests cover how each value type becomes text or stops the listing with an error, keys that
 * cannot be opened, names the ANSI code page cannot hold, and values removed between listing and
 * reading. Most tests end by checking that every key opened was closed again and that listing
 * created no key.
 */
#include "registry/auto_start_inventory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/fake_registry_backend.h"
#include "inventory_views.h"
#include "registry/registry.h"

namespace velmora::registry {
namespace {

using fakes::FakeRegistryBackend;
using platform::RegistryValue;
using platform::RootKey;
using platform::ValueType;
using testing::kMachine;
using testing::kMachineText;
using testing::kUser;
using testing::kUserText;
using testing::kWowText;
using testing::Rows;

// Where the 32-bit view of the machine's Run key is stored on 64-bit Windows.
constexpr char kWowRunKey[] = "\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

// Builds a value of any type from raw bytes, such as text without a NUL or types the seeding
// helpers cannot make.
RegistryValue Raw(ValueType type, std::vector<std::uint8_t> data) { return {type, data}; }

// Each entry as its name, then its command and key text when it has a command.
Rows RowsOf(const AutoStartInventory& inventory) {
  Rows rows;
  for (const StartUpEntry& entry : inventory.entries) {
    // An entry without a command gives a one-cell row, unlike an entry whose command is the empty
    // text. The listing leaves the command out only when it stops at that value.
    rows.push_back(entry.command
                       ? std::vector<std::string>{entry.name, *entry.command, entry.key_text}
                       : std::vector<std::string>{entry.name});
  }
  return rows;
}

// Each component as its name and start-up command.
Rows ComponentsOf(const AutoStartInventory& inventory) {
  Rows rows;
  for (const ActiveXComponent& component : inventory.components) {
    rows.push_back({component.name, component.stub_path});
  }
  return rows;
}

class InventoryTest : public ::testing::Test {
 protected:
  // Replaces any earlier result with a fresh load from the fake.
  void Load() { inventory_ = LoadAutoStartInventory(registry_); }
  std::string LoadError() {
    Load();
    // An empty error text here means the load succeeded.
    return inventory_.error.value_or("");
  }

  // The StubPath lives in a subkey of the Active Setup key named after the component; seeding
  // creates that subkey.
  void SetStubPath(const std::string& component, const RegistryValue& value) {
    registry_.SetValue(kMachine, std::string(kActiveSetupPath) + "\\" + component, "StubPath",
                       value);
  }
  void SetStubPath(const std::string& component, const std::string& text) {
    registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\" + component, "StubPath",
                        text);
  }

  FakeRegistryBackend registry_;
  AutoStartInventory inventory_;
};

TEST_F(InventoryTest, ListsBothRunKeysInOrderThenTheComponentsWithAStartCommand) {
  registry_.SetString(kUser, kRunKeyPath, "Zeta", "z.exe /quiet");
  // The empty name is the key's default value. It is listed like any other name, in the order it
  // was added.
  registry_.SetString(kUser, kRunKeyPath, "", "default.exe");
  registry_.SetString(kUser, kRunKeyPath, "Both", "user.exe");
  // The user's "Both" does not hide the machine's "Both"; each key lists its own.
  registry_.SetString(kMachine, kMachineRunKeyPath, "Both", "machine.exe");
  SetStubPath("{B}", "b.exe");
  // {NoStub} has no StubPath and {Empty} has an empty one, so neither is listed. {B} and {A} keep
  // the order they were added in, not sorted order.
  registry_.CreateKey(kMachine, std::string(kActiveSetupPath) + "\\{NoStub}");
  SetStubPath("{Empty}", "");
  SetStubPath("{A}", "rundll32 a.dll");

  Load();

  EXPECT_EQ(RowsOf(inventory_), (Rows{{"Zeta", "z.exe /quiet", kUserText},
                                      {"", "default.exe", kUserText},
                                      {"Both", "user.exe", kUserText},
                                      {"Both", "machine.exe", kMachineText}}));
  EXPECT_TRUE(inventory_.components_listed);
  EXPECT_EQ(ComponentsOf(inventory_), (Rows{{"{B}", "b.exe"}, {"{A}", "rundll32 a.dll"}}));
  EXPECT_EQ(inventory_.error, std::nullopt);
}

TEST_F(InventoryTest, ComponentsWithoutAStartCommandAreLeftOut) {
  registry_.CreateKey(kMachine, std::string(kActiveSetupPath) + "\\{NoStub}");
  SetStubPath("{Empty}", "");
  SetStubPath("{EmptyBinary}", Raw(ValueType::kBinary, {}));
  Load();
  EXPECT_TRUE(inventory_.components_listed);
  EXPECT_TRUE(inventory_.components.empty());
}

// Listing creates nothing, not even the Active Setup key.
TEST_F(InventoryTest, MissingKeysListNothingAndNothingIsCreated) {
  EXPECT_EQ(LoadError(), "");
  EXPECT_TRUE(inventory_.entries.empty());
  EXPECT_TRUE(inventory_.components_listed);
  EXPECT_TRUE(inventory_.components.empty());
  EXPECT_FALSE(registry_.KeyExists(kUser, kRunKeyPath));
  EXPECT_FALSE(registry_.KeyExists(kMachine, kMachineRunKeyPath));
  EXPECT_FALSE(registry_.KeyExists(kMachine, kActiveSetupPath));
  // Every key the loader opened has been destroyed again.
  EXPECT_EQ(registry_.open_key_count(), 0);
}

// Names the ANSI code page cannot hold: listed as the list can show them, with the data read
// by the stored name, and no "{??}" key made beside the real component.
TEST_F(InventoryTest, NamesTheCodePageCannotHoldAreReadByTheirStoredNames) {
  registry_.SetString(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E", "C:\\\u65E5\\x.exe");
  const std::string component = std::string(kActiveSetupPath) + "\\{\u65E5\u672C}";
  registry_.SetString(kMachine, component, "StubPath", "stub.exe");
  Load();
  // The fake's code page is Latin-1, so each character beyond it shows as one "?" in both the name
  // and the data.
  EXPECT_EQ(RowsOf(inventory_), (Rows{{"Uni???", "C:\\?\\x.exe", kUserText}}));
  // The stored name keeps the original characters as UTF-16, which is what the delete needs to
  // match the real value.
  EXPECT_EQ(inventory_.entries[0].stored_name, u"Uni\u65E5\u672C\u8A9E");
  EXPECT_EQ(ComponentsOf(inventory_), (Rows{{"{??}", "stub.exe"}}));
  EXPECT_FALSE(registry_.KeyExists(kMachine, std::string(kActiveSetupPath) + "\\{??}"));

  DeleteStoredAutoStartValue(registry_, inventory_.entries[0].stored_name);
  EXPECT_FALSE(registry_.Value(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E"));
}

TEST_F(InventoryTest, AKeyThatCannotBeOpenedIsSkippedSilently) {
  registry_.SetString(kUser, kRunKeyPath, "Hidden", "h.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Shown", "s.exe");
  // The user Run key and the {A} subkey are skipped without an error, while the machine key is
  // still listed.
  registry_.SetUnopenable(kUser, kRunKeyPath);
  SetStubPath("{A}", "a.exe");
  registry_.SetUnopenable(kMachine, std::string(kActiveSetupPath) + "\\{A}");
  EXPECT_EQ(LoadError(), "");
  EXPECT_EQ(RowsOf(inventory_), (Rows{{"Shown", "s.exe", kMachineText}}));
  EXPECT_TRUE(inventory_.components.empty());
}

// Every kind of data a Run value or a start command can hold: text is read up to its first
// NUL and left unexpanded, empty data of any type is the empty text, anything else stops the
// listing right at that value.
TEST_F(InventoryTest, ValueTypesReadAsTextOrStopTheListingAtThatValue) {
  struct Case {
    const char* label;
    RegistryValue value;
    const char* text;  // nullptr: the listing stops with an error
  };
  // Text types keep their bytes up to the first NUL, and empty data of any type reads as "". Every
  // other case stops the listing.
  const Case cases[] = {
      {"string without NUL", Raw(ValueType::kString, {'a', 'b', 'c'}), "abc"},
      {"embedded NUL", Raw(ValueType::kString, {'a', 0, 'b', 0}), "a"},
      {"empty string", Raw(ValueType::kString, {}), ""},
      {"expandable", Raw(ValueType::kExpandString, {'%', 'T', '%', '\\', 'x', 0}), "%T%\\x"},
      {"multi-string", Raw(ValueType::kMultiString, {'a', 0, 'b', 0, 0}), nullptr},
      {"dword", Raw(ValueType::kDword, {1, 0, 0, 0}), nullptr},
      {"qword", Raw(ValueType::kQword, {1, 0, 0, 0, 0, 0, 0, 0}), nullptr},
      {"binary", Raw(ValueType::kBinary, {0xA5}), nullptr},
      {"empty binary", Raw(ValueType::kBinary, {}), ""},
      {"none, empty", Raw(ValueType::kNone, {}), ""},
      {"none, with data", Raw(ValueType::kNone, {7}), nullptr},
      {"other type", Raw(ValueType::kOther, {0, 0, 0, 1}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      SCOPED_TRACE("in a Run key");
      FakeRegistryBackend registry;
      registry.SetString(kUser, kRunKeyPath, "Before", "b.exe");
      // "Odd" sits between two good values, so the test can see whether the listing goes past it.
      registry.SetValue(kUser, kRunKeyPath, "Odd", c.value);
      registry.SetString(kUser, kRunKeyPath, "After", "a.exe");
      registry.SetString(kMachine, kMachineRunKeyPath, "Machine", "m.exe");
      registry.SetString(kMachine, std::string(kActiveSetupPath) + "\\{C}", "StubPath", "c.exe");
      const AutoStartInventory inventory = LoadAutoStartInventory(registry);
      if (c.text != nullptr) {
        EXPECT_EQ(inventory.error, std::nullopt);
        EXPECT_EQ(RowsOf(inventory), (Rows{{"Before", "b.exe", kUserText},
                                           {"Odd", c.text, kUserText},
                                           {"After", "a.exe", kUserText},
                                           {"Machine", "m.exe", kMachineText}}));
        EXPECT_EQ(ComponentsOf(inventory), (Rows{{"{C}", "c.exe"}}));
      } else {
        EXPECT_EQ(inventory.error, "Invalid data type for 'Odd'");
        // On an error the listing keeps the rows before the bad value and the bad value's name
        // without a command. It reaches neither the machine key nor the components.
        EXPECT_EQ(RowsOf(inventory), (Rows{{"Before", "b.exe", kUserText}, {"Odd"}}));
        EXPECT_FALSE(inventory.components_listed);
        EXPECT_TRUE(inventory.components.empty());
      }
      // Stopping early still closes every key it opened.
      EXPECT_EQ(registry.open_key_count(), 0);
    }
    {
      SCOPED_TRACE("as a start command");
      FakeRegistryBackend registry;
      registry.SetString(kMachine, std::string(kActiveSetupPath) + "\\{1}", "StubPath", "1.exe");
      registry.SetValue(kMachine, std::string(kActiveSetupPath) + "\\{2}", "StubPath", c.value);
      registry.SetString(kMachine, std::string(kActiveSetupPath) + "\\{3}", "StubPath", "3.exe");
      const AutoStartInventory inventory = LoadAutoStartInventory(registry);
      if (c.text == nullptr) {
        EXPECT_EQ(inventory.error, "Invalid data type for 'StubPath'");
        // After a bad StubPath the listing stops, so {3} is never reached.
        EXPECT_EQ(ComponentsOf(inventory), (Rows{{"{1}", "1.exe"}}));
      } else if (*c.text == '\0') {
        // An empty command drops the component, just as a missing StubPath does.
        EXPECT_EQ(ComponentsOf(inventory), (Rows{{"{1}", "1.exe"}, {"{3}", "3.exe"}}));
      } else {
        EXPECT_EQ(ComponentsOf(inventory),
                  (Rows{{"{1}", "1.exe"}, {"{2}", c.text}, {"{3}", "3.exe"}}));
      }
      EXPECT_EQ(registry.open_key_count(), 0);
    }
  }
}

TEST_F(InventoryTest, AValueGoneBetweenListingAndReadingIsEmpty) {
  registry_.SetString(kUser, kRunKeyPath, "Gone", "g.exe");
  registry_.SetString(kUser, kRunKeyPath, "Stays", "s.exe");
  // Runs after each name listing, so both values disappear between the enumeration and the reads
  // that follow it.
  registry_.SetAfterListing([this] {
    registry_.RemoveValue(kUser, kRunKeyPath, "Gone");
    registry_.RemoveValue(kMachine, std::string(kActiveSetupPath) + "\\{A}", "StubPath");
  });
  SetStubPath("{A}", "a.exe");
  EXPECT_EQ(LoadError(), "");
  // A value gone after listing is still listed, with an empty command and no error. The component
  // whose StubPath vanished is left out.
  EXPECT_EQ(RowsOf(inventory_), (Rows{{"Gone", "", kUserText}, {"Stays", "s.exe", kUserText}}));
  EXPECT_TRUE(inventory_.components.empty());
}

// On 64-bit Windows the machine's Run key has a 32-bit view too, and both builds list it
// after the 64-bit one; the current user's key is one key in either view.
TEST(InventoryViewTest, EverySystemListsEachViewOfTheMachinesRunKeyOnce) {
  using System = FakeRegistryBackend::System;
  struct Case {
    const char* label;
    System system;
    Rows rows;
  };
  // On 32-bit Windows the view asked for is ignored, so the Wow6432Node key is an ordinary key and
  // is not listed. On 64-bit Windows both builds list the native view first, then the 32-bit one.
  const Case cases[] = {
      {"32-bit Windows",
       System::k32BitWindows,
       {{"User", "u.exe", kUserText}, {"Native", "n.exe", kMachineText}}},
      {"64-bit program",
       System::k64BitProgram,
       {{"User", "u.exe", kUserText},
        {"Native", "n.exe", kMachineText},
        {"Wow", "w.exe", kWowText}}},
      {"32-bit program on 64-bit Windows",
       System::k32BitProgramOn64BitWindows,
       {{"User", "u.exe", kUserText},
        {"Native", "n.exe", kMachineText},
        {"Wow", "w.exe", kWowText}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeRegistryBackend registry;
    registry.SetSystem(c.system);
    registry.SetString(kUser, kRunKeyPath, "User", "u.exe");
    registry.SetString(kMachine, kMachineRunKeyPath, "Native", "n.exe");
    // Seeded straight at the stored path; it counts as the machine's Run key only where a 32-bit
    // view exists.
    registry.SetString(kMachine, kWowRunKey, "Wow", "w.exe");
    EXPECT_EQ(RowsOf(LoadAutoStartInventory(registry)), c.rows);
  }
}

TEST(InventoryViewTest, DeletingANameRemovesItFromEveryListedKey) {
  using System = FakeRegistryBackend::System;
  for (System system :
       {System::k32BitWindows, System::k64BitProgram, System::k32BitProgramOn64BitWindows}) {
    SCOPED_TRACE(static_cast<int>(system));
    FakeRegistryBackend registry;
    registry.SetSystem(system);
    for (RootKey root : {kUser, kMachine}) {
      registry.SetString(root, kRunKeyPath, "Twin", "t.exe");
      registry.SetString(root, kRunKeyPath, "Other", "o.exe");
    }
    // Seeded as "twin" and deleted as "TWIN": names match without regard to case.
    registry.SetString(kMachine, kWowRunKey, "twin", "t32.exe");
    DeleteAutoStartValue(registry, "TWIN");
    EXPECT_FALSE(registry.Value(kUser, kRunKeyPath, "Twin"));
    EXPECT_FALSE(registry.Value(kMachine, kRunKeyPath, "Twin"));
    // On 32-bit Windows that key is an ordinary one that nothing starts from.
    EXPECT_EQ(registry.Value(kMachine, kWowRunKey, "Twin").has_value(),
              system == System::k32BitWindows);
    // Other names in the same keys must survive the delete.
    EXPECT_TRUE(registry.Value(kUser, kRunKeyPath, "Other"));
    EXPECT_TRUE(registry.Value(kMachine, kRunKeyPath, "Other"));
    EXPECT_EQ(registry.open_key_count(), 0);
  }
}

}  // namespace
}  // namespace velmora::registry
