// A scan of a large stick runs inside the arrival's handler, yet the guard's window stays alive
// while it runs: it answers the system's liveness checks, shows the entries found so far, and
// serves what came in meanwhile (another arrival, a tray click) only after the scan, in order.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "guard_test_fixture.h"
#include "probe.h"
#include "stick_folder.h"

namespace velmora::probe {
namespace {

class LongScanTest : public GuardTest {};

TEST_F(LongScanTest, WindowStaysAliveAndWhatCameMeanwhileIsServedAfterTheScan) {
  // 200,000 plain files in 200 folders, and two threats in the root, which is listed first.
  const std::string large = GetEnv("VELMORA_LARGE_STICK");
  ASSERT_FALSE(large.empty()) << "VELMORA_LARGE_STICK is not set";
  StickFolder small("velmora-small");
  small.AddFile("zz.inf");
  ASSERT_TRUE(small.ok());
  HWND list = WaitForControl(window_, "LstScan");
  HWND tray = guard_.WaitForWindow({"TTrayIconWindow", ""});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(tray, nullptr);
  ASSERT_TRUE(DefineUnixDrive('L', large, DRIVE_REMOVABLE)) << LastError();
  ASSERT_TRUE(DefineUnixDrive('M', small.unix_path(), DRIVE_REMOVABLE)) << LastError();

  // The broadcast returns only when the handler has, after the whole scan.
  std::atomic<bool> scanned{false};
  std::thread arrival([&] {
    EXPECT_TRUE(BroadcastVolumeChange('L', true)) << LastError();
    scanned = true;
  });

  int polls = 0;
  int unanswered = 0;
  double slowest_answer = 0;
  int hung = 0;
  int entries_seen_during_scan = 0;
  bool second_arrival_sent = false;
  bool second_arrival_answered_during_scan = false;
  bool menu_opened_during_scan = false;
  const auto started = std::chrono::steady_clock::now();
  while (!scanned) {
    ++polls;
    const auto asked = std::chrono::steady_clock::now();
    if (!Send(window_, WM_NULL, 0, 0, Duration{1000})) ++unanswered;
    slowest_answer =
        std::max(slowest_answer,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    if (::IsHungAppWindow(window_)) ++hung;
    if (const auto count = Send(list, LVM_GETITEMCOUNT, 0, 0, Duration{1000}); count && !scanned) {
      entries_seen_during_scan = std::max(entries_seen_during_scan, static_cast<int>(*count));
    }
    if (entries_seen_during_scan > 0 && !second_arrival_sent) {
      // Another stick and a tray click while the first is being scanned.
      second_arrival_sent = true;
      ASSERT_TRUE(BroadcastVolumeChange('M', true)) << LastError();
      second_arrival_answered_during_scan = !scanned;
      ASSERT_TRUE(Post(tray, ::RegisterWindowMessageA("WM_TOOLTRAYICON"), 0, WM_RBUTTONUP));
    }
    if (second_arrival_sent && !scanned && WaitForPopupMenu(guard_.pid(), Duration{0}) != nullptr) {
      menu_opened_during_scan = true;
    }
    ::Sleep(100);
  }
  arrival.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("scan_seconds", std::to_string(seconds));

  // Long enough for a window that takes no message to answer late.
  ASSERT_GE(seconds, 1.0) << "the stick was scanned too fast to tell anything";
  EXPECT_EQ(unanswered, 0) << "of " << polls << " polls";
  EXPECT_LT(slowest_answer, 0.5) << "seconds for the window to answer";
  EXPECT_EQ(hung, 0) << "of " << polls << " polls";
  EXPECT_GT(entries_seen_during_scan, 0) << "the list showed nothing until the scan ended";
  ASSERT_TRUE(second_arrival_sent);
  EXPECT_TRUE(second_arrival_answered_during_scan) << "the second broadcast waited for the scan";
  EXPECT_FALSE(menu_opened_during_scan);

  // The second stick was scanned after the first, never inside it; then the tray menu opened.
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = ListViewRows(list);
    return rows && !rows->empty() && rows->back()[0] == "M:\\zz.inf";
  })) << "the second stick was not scanned after the first";
  const auto rows = ListViewRows(list).value_or(std::vector<std::vector<std::string>>{});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].substr(0, 3), "L:\\");
  EXPECT_EQ(rows[1][0].substr(0, 3), "L:\\");
  HWND menu = WaitForPopupMenu(guard_.pid());
  ASSERT_NE(menu, nullptr) << "the tray click was lost";
  ASSERT_TRUE(ChoosePopupMenuItem(menu, 1)) << LastError();  // "Restore Application"
  EXPECT_TRUE(UndefineDrive('M'));
  EXPECT_TRUE(UndefineDrive('L'));
}

}  // namespace
}  // namespace velmora::probe
