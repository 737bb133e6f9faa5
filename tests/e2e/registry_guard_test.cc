// The registry guards in the real guard: Run values added behind its back at each protection
// level, the Denied Software list, the notifications (screenshots of each), and the Task
// Manager box keeping its policy away.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "guard_test_fixture.h"
#include "probe.h"
#include "registry_values.h"

namespace velmora::probe {
namespace {

constexpr char kWorm[] = "VelmoraE2E Worm";
constexpr char kSystemPolicies[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// The texts of a message box of the guard's: its caption, then its children's texts.
std::string BoxTexts(HWND box) {
  std::string texts = "[" + WindowText(box).value_or("?") + "]";
  for (HWND child : DescendantWindows(box)) texts += "[" + WindowText(child).value_or("?") + "]";
  return texts;
}

// A balloon of the notification area shown now, whoever shows it (the shell, under Wine its
// explorer): a visible tooltip window with the balloon style.
BOOL CALLBACK FindBalloon(HWND window, LPARAM found) {
  if (WindowClassName(window) == TOOLTIPS_CLASSA && ::IsWindowVisible(window) &&
      (::GetWindowLongA(window, GWL_STYLE) & TTS_BALLOON) != 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND ShownBalloon() {
  HWND found = nullptr;
  ::EnumWindows(FindBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

class RegistryGuardTest : public GuardTest {
 protected:
  void SetUp() override {
    GuardTest::SetUp();
    ASSERT_TRUE(ShowPage(window_, 2)) << LastError();
    ASSERT_TRUE(ShowRegistryTab(window_, 3, "LevelSecure")) << LastError();
    slider_ = WaitForControl(window_, "LevelSecure");
    ASSERT_NE(slider_, nullptr) << LastError();
  }
  void TearDown() override {
    for (const Key* key : {&kUser, &kMachine}) DeleteValue(*key, kWorm);
  }

  // Down from the top to the level, as the keyboard moves the slider.
  void ChooseLevel(int position) {
    for (int i = 0; i < position; ++i) {
      const LPARAM lparam = 1 | static_cast<LPARAM>(::MapVirtualKeyA(VK_DOWN, MAPVK_VK_TO_VSC))
                                    << 16;
      ASSERT_TRUE(Post(slider_, WM_KEYDOWN, VK_DOWN, lparam));
    }
    ASSERT_TRUE(WaitUntil([&] { return Send(slider_, TBM_GETPOS).value_or(-1) == position; }));
    // The level is read when a change comes: let the move reach the handler first.
    ::Sleep(300);
  }

  static void DeleteValue(const Key& key, const std::string& name) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(key.hive, key.path, 0, KEY_SET_VALUE | key.view, &opened) ==
        ERROR_SUCCESS) {
      ::RegDeleteValueA(opened, name.c_str());
      ::RegCloseKey(opened);
    }
  }
  static bool SetValue(const Key& key, const std::string& name, DWORD type,
                       const std::string& data) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(key.hive, key.path, 0, nullptr, 0, KEY_SET_VALUE | key.view, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const bool ok =
        ::RegSetValueExA(opened, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    ::RegCloseKey(opened);
    return ok;
  }

  // Waits for the guard's message box that says `part`; screenshots it as `name`.
  HWND WaitForBox(const std::string& part, const std::string& name) {
    HWND found = nullptr;
    std::string texts;
    WaitUntil(
        [&] {
          for (HWND window : TopLevelWindows(guard_.pid())) {
            if (WindowClassName(window) != "#32770" || !IsShown(window)) continue;
            texts = BoxTexts(window);
            if (texts.find(part) != std::string::npos) {
              found = window;
              return true;
            }
          }
          return false;
        },
        Duration{15000});
    EXPECT_NE(found, nullptr) << "no box saying \"" << part << "\"; last seen: " << texts;
    if (found != nullptr) {
      ::Sleep(500);  // drawn
      EXPECT_TRUE(SaveScreenshot(found, name).has_value()) << LastError();
    }
    return found;
  }

  std::vector<std::string> Captions(const char* list_name) {
    HWND list = WaitForControl(window_, list_name);
    std::vector<std::string> captions;
    for (const auto& row : ListViewRows(list).value_or(std::vector<std::vector<std::string>>{})) {
      captions.push_back(row.empty() ? "" : row[0]);
    }
    return captions;
  }
  bool Lists(const char* list_name, const std::string& caption) {
    const auto captions = Captions(list_name);
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
  }

  HWND slider_ = nullptr;
};

const std::string kWormCommand("%SystemRoot%\\worm.exe /silent\0", 31);

TEST_F(RegistryGuardTest, HighLevelRemovesANewRunValueAtOnceAndPutsItBackExactlyOnRequest) {
  ASSERT_TRUE(SetValue(kUser, kWorm, REG_EXPAND_SZ, kWormCommand));
  HWND box = WaitForBox("New start-up program removed", "guard_high_removed");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(BoxTexts(box).find("Put it back?"), std::string::npos);
  EXPECT_FALSE(ValueExists(kUser, kWorm));
  EXPECT_TRUE(WaitUntil([&] { return Lists("LstDeniedSoft", kWorm); }));
  ASSERT_TRUE(Post(box, WM_COMMAND, IDNO));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_FALSE(ValueExists(kUser, kWorm));

  // Back again: removed as a denied name; this time the answer is Yes.
  ASSERT_TRUE(SetValue(kMachine, kWorm, REG_EXPAND_SZ, kWormCommand));
  box = WaitForBox("Denied program removed again", "guard_denied_removed_again");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(ValueExists(kMachine, kWorm));
  ASSERT_TRUE(Post(box, WM_COMMAND, IDYES));
  EXPECT_TRUE(WaitUntil([&] { return ValueExists(kMachine, kWorm); }));
  const auto value = RawValue(kMachine, kWorm);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->first, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(value->second, kWormCommand);
  EXPECT_TRUE(WaitUntil([&] { return !Lists("LstDeniedSoft", kWorm); }));
  EXPECT_TRUE(WaitUntil([&] { return Lists("LstPrgsStart", kWorm); }));
}

TEST_F(RegistryGuardTest, MediumLevelAsksAndDeleteListsTheNameAsDenied) {
  ASSERT_NO_FATAL_FAILURE(ChooseLevel(1));
  ASSERT_TRUE(SetValue(kUser, kWorm, REG_SZ, std::string("C:\\worm.exe\0", 12)));
  HWND box = WaitForBox("Keep it?", "guard_medium_question");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ValueExists(kUser, kWorm)) << "nothing goes before the answer";
  ASSERT_TRUE(Post(box, WM_COMMAND, IDNO));
  EXPECT_TRUE(WaitUntil([&] { return !ValueExists(kUser, kWorm); }));
  EXPECT_TRUE(WaitUntil([&] { return Lists("LstDeniedSoft", kWorm); }));
  EXPECT_FALSE(Lists("LstPrgsStart", kWorm));
}

TEST_F(RegistryGuardTest, NormalLevelTellsAndKeepsTheValue) {
  ASSERT_NO_FATAL_FAILURE(ChooseLevel(2));
  ASSERT_TRUE(SetValue(kUser, kWorm, REG_SZ, std::string("C:\\tool.exe\0", 12)));
  HWND box = WaitForBox("will start with Windows", "guard_normal_told");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(BoxTexts(box).find("C:\\tool.exe"), std::string::npos);
  ASSERT_TRUE(Post(box, WM_COMMAND, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(ValueExists(kUser, kWorm));
  EXPECT_FALSE(Lists("LstDeniedSoft", kWorm));
}

// Hidden in the tray, the guard tells by a balloon from its icon; Wine draws it as a tooltip
// window of its shell.
TEST_F(RegistryGuardTest, HiddenInTheTrayANewValueIsTold) {
  ASSERT_NO_FATAL_FAILURE(ChooseLevel(2));
  ASSERT_TRUE(Post(window_, WM_CLOSE));
  ASSERT_TRUE(WaitUntil([&] { return !IsShown(window_); }));
  ASSERT_TRUE(WaitUntil([&] {
    return NotifyIconShown(FindTopLevelWindow(guard_.pid(), {"TTrayIconWindow", ""}));
  }));
  ASSERT_TRUE(SetValue(kUser, kWorm, REG_SZ, std::string("C:\\tray.exe\0", 12)));
  EXPECT_FALSE(WaitUntil(
      [&] {
        return FindTopLevelWindow(guard_.pid(), {"#32770", ""}) != nullptr;
      },
      Duration{3000}))
      << "a box came up instead of the balloon";
  HWND balloon = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (balloon = ShownBalloon()) != nullptr; }))
      << "no balloon came up";
  RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  const auto shot = CaptureScreen(screen);
  ASSERT_TRUE(shot.has_value()) << LastError();
  const std::string dir = GetEnv("VELMORA_SCREENSHOT_DIR");
  if (!dir.empty()) {
    EXPECT_TRUE(WritePng(*shot, dir + "/guard_balloon.png"));
  }
  EXPECT_TRUE(ValueExists(kUser, kWorm));

  // Choosing it brings the window up on the registry page, at the start-up programs. Wine's
  // shell sends nothing when its balloon is clicked; the test sends what Windows' shell sends.
  HWND tray = FindTopLevelWindow(guard_.pid(), {"TTrayIconWindow", ""});
  ASSERT_NE(tray, nullptr) << LastError();
  ASSERT_TRUE(Post(tray, ::RegisterWindowMessageA("WM_TOOLTRAYICON"), 0, NIN_BALLOONUSERCLICK));
  EXPECT_TRUE(WaitUntil([&] { return IsShown(window_); })) << "the window stayed hidden";
  HWND list = WaitForControl(window_, "LstPrgsStart");
  EXPECT_TRUE(WaitUntil([&] { return IsShown(list); }));
}

TEST_F(RegistryGuardTest, TheTaskManagerBoxRemovesDisableTaskMgrWhenItIsSet) {
  HWND box = WaitForControl(window_, "ChCkAntiDesableTaskManager");
  ASSERT_NE(box, nullptr) << LastError();
  ASSERT_TRUE(Send(box, BM_CLICK).has_value());
  ASSERT_EQ(Send(box, BM_GETCHECK).value_or(-1), BST_CHECKED);
  const Key policies{HKEY_CURRENT_USER, kSystemPolicies, 0};
  ASSERT_TRUE(SetValue(policies, "DisableTaskMgr", REG_DWORD, std::string("\x01\0\0\0", 4)));
  HWND told = WaitForBox("DisableTaskMgr", "guard_task_manager_restored");
  EXPECT_TRUE(WaitUntil([&] { return !ValueExists(policies, "DisableTaskMgr"); }));
  if (told != nullptr) {
    ASSERT_TRUE(Post(told, WM_COMMAND, IDOK));
  }

  // Cleared: the guard stops.
  ASSERT_TRUE(WaitUntil([&] { return told == nullptr || !IsWindow(told); }));
  ASSERT_TRUE(Send(box, BM_CLICK).has_value());
  ASSERT_TRUE(SetValue(policies, "DisableTaskMgr", REG_DWORD, std::string("\x01\0\0\0", 4)));
  ::Sleep(1000);
  EXPECT_TRUE(ValueExists(policies, "DisableTaskMgr"));
  DeleteValue(policies, "DisableTaskMgr");
}

}  // namespace
}  // namespace velmora::probe
