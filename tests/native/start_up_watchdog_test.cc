// The start-up watchdog over the registry fake: what each level does with a value that was not
// there at the last listing, and what it leaves alone.
#include "registry/start_up_watchdog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_registry_backend.h"
#include "inventory_views.h"

namespace velmora::registry {
namespace {

using fakes::FakeRegistryBackend;
using platform::RegistryValue;
using platform::ValueType;
using testing::kMachine;
using testing::kUser;

constexpr char kWowRunKey[] = "\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

// Records what the watchdog told, asked and listed; answers the Medium question as told.
class RecordingUser : public WatchdogUser {
 public:
  void Tell(const GuardNotice& notice) override { told.push_back(notice); }
  bool KeepNewProgram(const RunValue& value) override {
    asked.push_back(value.name);
    return keep;
  }
  void ListDenied(const RunValue& value) override { denied.push_back(value.name); }
  void RunKeysChanged() override { ++refreshes; }

  bool keep = true;
  std::vector<GuardNotice> told;
  std::vector<std::string> asked;
  std::vector<std::string> denied;
  int refreshes = 0;
};

class WatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.SetString(kUser, kRunKeyPath, "Known", "known.exe");
    registry_.SetString(kMachine, kMachineRunKeyPath, "Tray", "tray.exe");
    watchdog_.Remember();
    handles_ = watchdog_.Watch();
  }
  // What the message loop does: serves every signalled watch, as long as any is signalled.
  void Deliver(ProtectionLevel level) {
    for (int round = 0; round < 5; ++round) {
      const std::vector<void*> signaled = registry_.SignaledWatches();
      if (signaled.empty()) return;
      for (void* handle : signaled) watchdog_.Changed(handle, level, user_);
    }
    FAIL() << "a watch stays signalled: it was not re-armed";
  }
  bool Present(platform::RootKey root, const char* path, const std::string& name) {
    return registry_.Value(root, path, name).has_value();
  }

  FakeRegistryBackend registry_;
  StartUpWatchdog watchdog_{registry_};
  RecordingUser user_;
  std::vector<void*> handles_;
};

// Level × what appeared: whether the value is still there, and what the user saw.
TEST_F(WatchdogTest, EachLevelDealsWithWhatAppearedAsItsDescriptionSays) {
  enum class Change { kNewValue, kDeniedNameBack, kOwnValue, kChangedNotNew };
  struct Case {
    const char* label;
    ProtectionLevel level;
    Change change;
    bool stays;
    int told;
    int asked;
    std::vector<std::string> listed_denied;
  };
  const Case cases[] = {
      {"normal, new", ProtectionLevel::kNormal, Change::kNewValue, true, 1, 0, {}},
      {"medium, new, kept", ProtectionLevel::kMedium, Change::kNewValue, true, 0, 1, {}},
      {"high, new", ProtectionLevel::kHigh, Change::kNewValue, false, 1, 0, {"Worm"}},
      {"normal, denied back", ProtectionLevel::kNormal, Change::kDeniedNameBack, false, 1, 0, {}},
      {"medium, denied back", ProtectionLevel::kMedium, Change::kDeniedNameBack, false, 1, 0, {}},
      {"high, denied back", ProtectionLevel::kHigh, Change::kDeniedNameBack, false, 1, 0, {}},
      {"normal, own", ProtectionLevel::kNormal, Change::kOwnValue, true, 0, 0, {}},
      {"high, own", ProtectionLevel::kHigh, Change::kOwnValue, true, 0, 0, {}},
      {"normal, changed", ProtectionLevel::kNormal, Change::kChangedNotNew, true, 0, 0, {}},
      {"high, changed", ProtectionLevel::kHigh, Change::kChangedNotNew, true, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeRegistryBackend registry;
    registry.SetString(kUser, kRunKeyPath, "Known", "known.exe");
    StartUpWatchdog watchdog(registry);
    watchdog.Remember();
    watchdog.Watch();
    RecordingUser user;
    std::string name;
    switch (c.change) {
      case Change::kNewValue:
        name = "Worm";
        break;
      case Change::kDeniedNameBack:
        name = "WORM";  // names match as the registry matches them
        watchdog.Deny("worm");
        break;
      case Change::kOwnValue:
        name = StartUpWatchdog::kOwnValue;
        break;
      case Change::kChangedNotNew:
        name = "Known";
        break;
    }
    registry.SetString(kUser, kRunKeyPath, name, "C:\\worm.exe");
    // Its own removal wakes the re-armed watch again, and finds nothing more to do.
    for (int round = 0; round < 3; ++round) {
      for (void* handle : registry.SignaledWatches()) watchdog.Changed(handle, c.level, user);
    }

    EXPECT_EQ(registry.Value(kUser, kRunKeyPath, name).has_value(), c.stays);
    EXPECT_EQ(static_cast<int>(user.told.size()), c.told);
    EXPECT_EQ(static_cast<int>(user.asked.size()), c.asked);
    EXPECT_EQ(user.denied, c.listed_denied);
    EXPECT_EQ(user.refreshes, c.stays ? 0 : 1) << "the view follows each change it makes";
    if (c.told == 1) {
      const GuardNotice& notice = user.told[0];
      EXPECT_NE(notice.text.find("\"" + name + "\""), std::string::npos) << notice.text;
      EXPECT_NE(notice.text.find("C:\\worm.exe"), std::string::npos) << notice.text;
      EXPECT_NE(notice.text.find(testing::kUserText), std::string::npos) << notice.text;
      EXPECT_EQ(notice.removed.has_value(), !c.stays);
    }
    EXPECT_TRUE(registry.SignaledWatches().empty());
  }
}

TEST_F(WatchdogTest, AMediumLevelDeleteRemovesTheValueAndListsItAsDenied) {
  user_.keep = false;
  registry_.SetString(kMachine, kMachineRunKeyPath, "Worm", "w.exe");
  Deliver(ProtectionLevel::kMedium);
  EXPECT_EQ(user_.asked, std::vector<std::string>{"Worm"});
  EXPECT_FALSE(Present(kMachine, kMachineRunKeyPath, "Worm"));
  EXPECT_EQ(user_.denied, std::vector<std::string>{"Worm"});
  // Back again later, at a level that would only tell: removed as a denied name.
  registry_.SetString(kMachine, kMachineRunKeyPath, "Worm", "w.exe");
  Deliver(ProtectionLevel::kNormal);
  EXPECT_FALSE(Present(kMachine, kMachineRunKeyPath, "Worm"));
  ASSERT_EQ(user_.told.size(), 1u);
  EXPECT_EQ(user_.told[0].title, "Denied program removed again");
}

// Every value found new is dealt with once: told values are known from then on, and so is
// what a later change finds beside them.
TEST_F(WatchdogTest, EachNewValueIsToldOnceAndEveryChangeIsSeenAfterReArming) {
  registry_.SetString(kUser, kRunKeyPath, "One", "1.exe");
  Deliver(ProtectionLevel::kNormal);
  registry_.SetString(kUser, kRunKeyPath, "Two", "2.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Three", "3.exe");
  Deliver(ProtectionLevel::kNormal);
  registry_.SetString(kUser, kRunKeyPath, "One", "changed.exe");
  Deliver(ProtectionLevel::kNormal);
  ASSERT_EQ(user_.told.size(), 3u);
  EXPECT_NE(user_.told[0].text.find("\"One\""), std::string::npos);
  EXPECT_NE(user_.told[1].text.find("\"Two\""), std::string::npos);
  EXPECT_NE(user_.told[2].text.find("\"Three\""), std::string::npos);
  // A new listing makes what is there now the known names.
  registry_.SetString(kUser, kRunKeyPath, "Four", "4.exe");
  watchdog_.Remember();
  Deliver(ProtectionLevel::kHigh);
  EXPECT_TRUE(Present(kUser, kRunKeyPath, "Four"));
}

TEST_F(WatchdogTest, PutBackWritesTheExactTypeAndDataAndTheNameIsNoLongerDenied) {
  const RegistryValue expandable{
      ValueType::kExpandString,
      {'%', 'A', 'P', 'P', 'D', 'A', 'T', 'A', '%', '\\', 'w', 0, 'x', 0}};
  const RegistryValue binary{ValueType::kBinary, {0, 1, 2}};  // not even text
  registry_.SetSystem(FakeRegistryBackend::System::k64BitProgram);
  watchdog_.Remember();
  handles_ = watchdog_.Watch();
  registry_.SetValue(kMachine, kWowRunKey, "Wow", expandable);
  registry_.SetValue(kUser, kRunKeyPath, "Bin", binary);
  Deliver(ProtectionLevel::kHigh);
  ASSERT_EQ(user_.told.size(), 2u);
  EXPECT_FALSE(Present(kMachine, kWowRunKey, "Wow"));
  EXPECT_FALSE(Present(kUser, kRunKeyPath, "Bin"));

  for (const GuardNotice& notice : user_.told) {
    ASSERT_TRUE(notice.removed.has_value());
    EXPECT_TRUE(watchdog_.PutBack(*notice.removed));
    EXPECT_FALSE(watchdog_.IsDenied(*notice.removed));
  }
  EXPECT_EQ(registry_.Value(kMachine, kWowRunKey, "Wow"), expandable);
  EXPECT_EQ(registry_.Value(kUser, kRunKeyPath, "Bin"), binary);
  EXPECT_FALSE(Present(kMachine, kMachineRunKeyPath, "Wow")) << "written to its own view only";
  // The write wakes the watch; what was put back is not new.
  Deliver(ProtectionLevel::kHigh);
  EXPECT_EQ(user_.told.size(), 2u);
  EXPECT_TRUE(Present(kMachine, kWowRunKey, "Wow"));
}

// A name the ANSI code page cannot hold is read, removed and put back by its stored name.
TEST_F(WatchdogTest, ANameTheCodePageCannotHoldIsRemovedAndPutBackByItsStoredName) {
  registry_.SetString(kUser, kRunKeyPath, "Uni???", "decoy.exe");  // what the list shows
  watchdog_.Remember();
  registry_.SetString(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E", "C:\\\u65E5\\w.exe");
  Deliver(ProtectionLevel::kHigh);
  ASSERT_EQ(user_.told.size(), 1u);
  const GuardNotice& notice = user_.told[0];
  EXPECT_EQ(notice.removed->name, "Uni???");
  EXPECT_EQ(notice.removed->command, "C:\\?\\w.exe");
  EXPECT_FALSE(Present(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E"));
  EXPECT_EQ(registry_.StringValue(kUser, kRunKeyPath, "Uni???"), "decoy.exe");

  ASSERT_TRUE(watchdog_.PutBack(*notice.removed));
  EXPECT_EQ(registry_.StringValue(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E"),
            "C:\\\u65E5\\w.exe");
}

TEST_F(WatchdogTest, AValueThatCannotBeRemovedIsToldAsNew) {
  registry_.SetReadOnly(kMachine, kMachineRunKeyPath);
  registry_.SetString(kMachine, kMachineRunKeyPath, "Stuck", "s.exe");
  Deliver(ProtectionLevel::kHigh);
  EXPECT_TRUE(Present(kMachine, kMachineRunKeyPath, "Stuck"));
  ASSERT_EQ(user_.told.size(), 1u);
  EXPECT_EQ(user_.told[0].title, "New start-up program");
  EXPECT_TRUE(user_.denied.empty());
}

}  // namespace
}  // namespace velmora::registry
