/*
 * Drives the tray icon component against a fake tray shell and a headless application whose main
 * form the fixture creates and shows. The fake shell logs each notify call, posted message, timer
 * and window action, and keeps the icon record sent with each notify call. Each test builds a
 * TTrayIcon from the application, an owner address and the shell, then changes a property or feeds
 * a message to TrayWndProc. It then checks the logged calls, their order and the records.
 * Activation, minimising and restoring, balloons, mouse callbacks, shell restarts and animation
 * frames are covered in turn.
 */
#include "tray/tray_icon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_tray_shell.h"
#include "ui/headless_backend.h"
#include "ui/image_list.h"
#include "ui/popup_menu.h"

namespace velmora::tray {
namespace {

using fakes::FakeTrayShell;
using Log = std::vector<std::string>;

class TrayIconTest : public ::testing::Test {
 protected:
  // The main form exists and is visible from the start, so hiding and restoring the application
  // show up in main_.visible().
  TrayIconTest() {
    app_.CreateForm(main_);
    main_.Show();
  }

  // Builds the log entry the fake writes for a message posted under a registered name, using the
  // number the shell gave that name.
  std::string Post(const char* name) { return "post:" + std::to_string(shell_.Registered(name)); }

  ui::HeadlessBackend backend_;
  ui::Application app_{backend_};
  ui::Form main_{"Frmain", "TFrmain"};
  FakeTrayShell shell_;
  // Only its address is used: it is handed to each icon as owner and comes back as the sender seen
  // by an earlier minimise handler.
  int owner_ = 0;
};

// A balloon needs the icon in the tray; it goes to the same icon and leaves the icon's own
// record as it was, and its click is an event of its own.
TEST_F(TrayIconTest, ABalloonShowsOnlyOverAShownIconAndItsClickIsReported) {
  TTrayIcon icon(app_, &owner_, shell_);
  // Before activation the balloon is refused and nothing reaches the shell.
  EXPECT_FALSE(icon.ShowBalloon("Title", "Text"));
  EXPECT_TRUE(shell_.balloons.empty());

  icon.SetActive(true);
  const NotifyIconRecord before = icon.IconData();
  EXPECT_TRUE(icon.ShowBalloon("Title", "Text"));
  ASSERT_EQ(shell_.balloons.size(), 1u);
  EXPECT_EQ(shell_.balloons[0].record.window, FakeTrayShell::kUtilityWindow);
  EXPECT_EQ(shell_.balloons[0].record.id, 0u);
  EXPECT_EQ(shell_.balloons[0].title, "Title");
  EXPECT_EQ(shell_.balloons[0].text, "Text");
  // Showing a balloon leaves the flags of the icon's own record as they were.
  EXPECT_EQ(icon.IconData().flags, before.flags);

  int clicks = 0;
  icon.OnBalloonClick = [&](TTrayIcon&) { ++clicks; };
  // The callback message is the number registered under WM_TOOLTRAYICON, with kBalloonUserClick in
  // the third field as the event.
  TrayMessage message{shell_.Registered("WM_TOOLTRAYICON"), 0, kBalloonUserClick, 0};
  icon.TrayWndProc(message);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(message.result, 0);
}

TEST_F(TrayIconTest, ActivatingShowsACopyOfTheApplicationIconThenResetsTheEmptyTip) {
  TTrayIcon icon(app_, &owner_, shell_);
  // With no animation running, switching it off leaves the icon empty, 0, so activation below must
  // fill it from the application.
  icon.SetAnimate(false);  // what loading the window's description writes first
  EXPECT_EQ(icon.Icon(), 0u);
  shell_.ClearLog();

  icon.SetActive(true);
  // Activation modifies first, then adds the record, then posts WM_RESETTOOLTIP. Delivering that
  // post later sends one more modify carrying icon and tip but not the message flag.
  EXPECT_EQ(shell_.log, (Log{"notify:modify", "notify:add", Post("WM_RESETTOOLTIP")}));
  const NotifyIconRecord& added = shell_.notify_calls[1].record;
  EXPECT_EQ(added.window, FakeTrayShell::kUtilityWindow);
  EXPECT_EQ(added.id, 0u);
  EXPECT_EQ(added.flags, kNifMessage | kNifIcon | kNifTip);
  EXPECT_EQ(added.callback_message, shell_.Registered("WM_TOOLTRAYICON"));
  EXPECT_EQ(shell_.Origin(added.icon), "application");
  EXPECT_STREQ(added.tip, "");

  shell_.ClearLog();
  shell_.DeliverPosted();
  ASSERT_EQ(shell_.log, Log{"notify:modify"});
  EXPECT_EQ(shell_.notify_calls[0].record.flags, kNifIcon | kNifTip);
  // The follow-up modify reuses the icon handle of the add.
  EXPECT_EQ(shell_.notify_calls[0].record.icon, added.icon);
  EXPECT_STREQ(shell_.notify_calls[0].record.tip, "");
}

TEST_F(TrayIconTest, ToolTipKeepsSixtyTwoCharactersAndTheirTerminator) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  const std::string long_tip(70, 'x');
  icon.SetToolTip(long_tip);
  // Of 70 characters only the first 62 are kept, and index 62 of the record's tip holds the
  // terminator.
  EXPECT_EQ(icon.ToolTip(), long_tip.substr(0, 62));
  const NotifyIconRecord& record = shell_.notify_calls.back().record;
  EXPECT_EQ(std::string(record.tip), long_tip.substr(0, 62));
  EXPECT_EQ(record.tip[62], '\0');
  // A short tip after a long one leaves nothing of the old one behind.
  icon.SetToolTip("Velmora");
  EXPECT_STREQ(shell_.notify_calls.back().record.tip, "Velmora");
}

TEST_F(TrayIconTest, WritesWhileInactiveTouchNoIcon) {
  TTrayIcon icon(app_, &owner_, shell_);
  shell_.ClearLog();
  icon.SetToolTip("tip");
  icon.SetIcon(0);
  // While inactive, neither a tip nor an icon change makes any notify call.
  EXPECT_TRUE(shell_.notify_calls.empty());
}

TEST_F(TrayIconTest, MinimizeAndRestoreHideAndBringBackTheApplication) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  shell_.ClearLog();

  shell_.notify_result = false;  // the shell refuses a second add of a shown icon
  // Even with the add refused, the icon stays active and the application counts as hidden. Hiding
  // the application is logged before the add.
  icon.MinimizeToTray();
  EXPECT_FALSE(main_.visible());
  EXPECT_TRUE(icon.AppHidden());
  EXPECT_TRUE(icon.Active());
  EXPECT_EQ(shell_.log, (Log{"hide-app", "notify:add", Post("WM_RESETTOOLTIP")}));

  shell_.notify_result = true;
  const NotifyIconRecord last = shell_.notify_calls.back().record;
  shell_.ClearLog();
  icon.RestoreFromTray();
  EXPECT_EQ(shell_.log, (Log{"notify:delete", "restore-app", "front"}));
  EXPECT_EQ(shell_.notify_calls[0].record.icon, last.icon);  // not refilled
  EXPECT_TRUE(main_.visible());
  EXPECT_FALSE(icon.AppHidden());
  // Restoring removes the icon from the tray, so it is no longer active.
  EXPECT_FALSE(icon.Active());

  // The next minimise shows the icon again.
  shell_.ClearLog();
  icon.MinimizeToTray();
  EXPECT_EQ(shell_.notify_calls.front().command, NotifyCommand::kAdd);
}

TEST_F(TrayIconTest, DeactivatingWhileHiddenRemovesTheIconAndRestores) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  icon.MinimizeToTray();
  shell_.ClearLog();
  icon.SetActive(false);
  // Deactivating while hidden deletes the icon. The restore that follows deletes it once more
  // before bringing the application back and to the front.
  EXPECT_EQ(shell_.log, (Log{"notify:delete", "notify:delete", "restore-app", "front"}));
  EXPECT_TRUE(main_.visible());
}

TEST_F(TrayIconTest, ActivatingWithMinimizeAppRunsThePreviousHandlerWithTheOwnerThenHides) {
  std::vector<void*> previous_senders;
  // Whatever on_minimize held before the icon existed is kept and called first.
  app_.on_minimize = [&previous_senders](void* sender) { previous_senders.push_back(sender); };
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetMinimizeApp(true);
  icon.SetActive(true);
  // Activating with MinimizeApp set calls that earlier handler once, with the owner as sender,
  // then hides the application.
  EXPECT_EQ(previous_senders, std::vector<void*>{&owner_});
  EXPECT_TRUE(icon.AppHidden());
  EXPECT_FALSE(main_.visible());

  // The application's own minimise goes through the hook too, with itself as sender.
  icon.RestoreFromTray();
  // From now on the application's own minimise reaches the icon's hook. The hook passes the
  // application itself to the earlier handler and hides the application again.
  app_.Minimize();
  EXPECT_EQ(previous_senders, (std::vector<void*>{&owner_, &app_}));
  EXPECT_TRUE(icon.AppHidden());
}

TEST_F(TrayIconTest, DestructionRemovesTheIconFreesIconsAndUnhooksMinimize) {
  int previous_calls = 0;
  app_.on_minimize = [&previous_calls](void*) { ++previous_calls; };
  {
    TTrayIcon icon(app_, &owner_, shell_);
    icon.SetActive(true);
    shell_.ClearLog();
  }
  // Destroying an active icon deletes it from the tray before destroying its window, and no icon
  // handle it made is left alive.
  EXPECT_EQ(shell_.log, (Log{"notify:delete", "destroy-window"}));
  EXPECT_EQ(shell_.live_icon_count(), 0u);
  app_.Minimize();  // must not reach the destroyed component
  // The single call shows the earlier handler went back into on_minimize and the destroyed icon
  // was not reached.
  EXPECT_EQ(previous_calls, 1);
}

TEST_F(TrayIconTest, MinimizeWithoutAMainFormKeepsTheMainFormFromShowing) {
  ui::HeadlessBackend backend;
  ui::Application app(backend);
  TTrayIcon icon(app, &owner_, shell_);
  // Without a main form, minimising clears show_main_form.
  icon.MinimizeToTray();
  EXPECT_FALSE(app.show_main_form());
  icon.RestoreFromTray();  // nothing to show: no crash
  EXPECT_FALSE(icon.AppHidden());
}

// A mouse message placed in the callback, and the events it must raise, in order.
struct MouseCase {
  std::intptr_t mouse_message;
  Log events;
};

class TrayMouseTest : public TrayIconTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(TrayMouseTest, CallbackMessageBecomesTheRightEvent) {
  TTrayIcon icon(app_, &owner_, shell_);
  Log events;
  icon.OnClick = [&events](TTrayIcon&) { events.push_back("click"); };
  icon.OnDblClick = [&events](TTrayIcon&) { events.push_back("dblclick"); };
  icon.OnRightClick = [&events](TTrayIcon&, ui::MouseButton button, ShiftState, int x, int y) {
    events.push_back("right " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) +
                     "," + std::to_string(y));
  };
  // The reported position comes from the shell's cursor at the time of the message; the message
  // itself carries only the mouse message and 99.
  shell_.cursor = {640, 790};
  TrayMessage message{shell_.Registered("WM_TOOLTRAYICON"), 0, GetParam().mouse_message, 99};
  icon.TrayWndProc(message);
  EXPECT_EQ(events, GetParam().events);
  EXPECT_EQ(message.result, 0);
}

// 514, 515 and 517 raise click, double-click and right-click. 513, 516 and 512 raise nothing. The
// right-click reports button 1 at the shell's cursor position.
INSTANTIATE_TEST_SUITE_P(Messages, TrayMouseTest,
                         ::testing::Values(MouseCase{514, {"click"}}, MouseCase{515, {"dblclick"}},
                                           MouseCase{517, {"right 1 640,790"}}, MouseCase{513, {}},
                                           MouseCase{516, {}}, MouseCase{512, {}}));

TEST_F(TrayIconTest, RightClickPopsTheMenuFirstThenRaisesTheEvent) {
  TTrayIcon icon(app_, &owner_, shell_);
  ui::PopupMenu menu("Mn");
  icon.SetPopupMenu(&menu);
  int popups_at_event = -1;
  icon.OnRightClick = [&](TTrayIcon&, ui::MouseButton, ShiftState, int, int) {
    // Counting popups inside the handler shows the menu was already shown when the event fired.
    popups_at_event = menu.popup_count();
  };
  shell_.cursor = {10, 20};
  icon.DoRightClick();
  EXPECT_EQ(popups_at_event, 1);
  // The menu pops up at the shell's cursor position.
  EXPECT_EQ(menu.last_popup_point().x, 10);
  EXPECT_EQ(menu.last_popup_point().y, 20);
}

TEST_F(TrayIconTest, DoubleClickRestoresByDefault) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  icon.MinimizeToTray();
  TrayMessage message{shell_.Registered("WM_TOOLTRAYICON"), 0, 515, 0};
  // With no OnDblClick handler, 515 restores the application and removes the icon.
  icon.TrayWndProc(message);
  EXPECT_TRUE(main_.visible());
  EXPECT_FALSE(icon.Active());
}

TEST_F(TrayIconTest, EndSessionQueryIsAnsweredByTheOwnerOtherMessagesByDefault) {
  TTrayIcon icon(app_, &owner_, shell_);
  shell_.owner_answer = 1;
  TrayMessage query{17, 0, 0, 0};
  // The query goes to the owner by a send, and the owner's answer, 1, set in the fake shell,
  // becomes its result.
  icon.TrayWndProc(query);
  EXPECT_EQ(query.result, 1);
  EXPECT_EQ(shell_.log.back(), "send-owner:17");
  TrayMessage other{0x0400, 0, 0, 0};
  // A message the icon does not handle gets the fake shell's default answer.
  icon.TrayWndProc(other);
  EXPECT_EQ(other.result, FakeTrayShell::kDefaultAnswer);
}

TEST_F(TrayIconTest, ShellRestartAddsAnActiveIconAgain) {
  TTrayIcon icon(app_, &owner_, shell_);
  // An inactive icon ignores a shell restart.
  icon.ShellRestarted();
  EXPECT_TRUE(shell_.notify_calls.empty());
  icon.SetActive(true);
  shell_.ClearLog();
  icon.ShellRestarted();
  ASSERT_FALSE(shell_.notify_calls.empty());
  // An active icon is added again rather than modified.
  EXPECT_EQ(shell_.notify_calls[0].command, NotifyCommand::kAdd);
}

// An elevated program hears the restarted shell only on a window that lets its message in:
// the very window the message arrives at, which is the one the icon belongs to.
TEST_F(TrayIconTest, ShellRestartMessageIsLetIntoTheIconsWindowAndAddsTheIconAgain) {
  TTrayIcon icon(app_, &owner_, shell_);
  const std::uint32_t restarted = shell_.Registered("TaskbarCreated");
  // Exactly one pair is let in from the shell: the icon's window with the number registered as
  // TaskbarCreated.
  EXPECT_EQ(
      shell_.allowed_from_shell,
      (std::set<std::pair<WindowHandle, std::uint32_t>>{{icon.WindowHandleOfTray(), restarted}}));
  EXPECT_EQ(icon.WindowHandleOfTray(), FakeTrayShell::kUtilityWindow);

  icon.SetActive(true);
  shell_.ClearLog();
  // Receiving that number as a message adds the active icon again on the same utility window and
  // answers 0.
  TrayMessage message{restarted, 0, 0, 7};
  icon.TrayWndProc(message);
  EXPECT_EQ(message.result, 0);
  ASSERT_EQ(shell_.notify_calls.size(), 1u);
  EXPECT_EQ(shell_.notify_calls[0].command, NotifyCommand::kAdd);
  EXPECT_EQ(shell_.notify_calls[0].record.window, FakeTrayShell::kUtilityWindow);
}

class TrayAnimationTest : public TrayIconTest {
 protected:
  // Three frames named A, B and C, each 16 by 16.
  ui::ImageList frames_{"ImgFrames", 16, 16, {"A", "B", "C"}};
};

TEST_F(TrayAnimationTest, RefusedWithoutImagesOrWhileInactive) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetAnimate(true);
  EXPECT_FALSE(icon.Animate());  // no images, inactive
  icon.SetImages(&frames_);
  icon.SetAnimate(true);
  EXPECT_FALSE(icon.Animate());  // inactive
  // An empty image list is refused too, even while active.
  ui::ImageList empty("ImgEmpty", 16, 16, {});
  icon.SetActive(true);
  icon.SetImages(&empty);
  icon.SetAnimate(true);
  EXPECT_FALSE(icon.Animate());
}

TEST_F(TrayAnimationTest, CyclesFromTheSecondFrameAndPutsTheSavedIconBack) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  icon.SetImages(&frames_);
  icon.SetAnimateInterval(0);  // ignored
  icon.SetAnimateInterval(250);
  const IconHandle before = icon.Icon();
  shell_.ClearLog();
  // Starting the animation starts the timer with the interval 250 and saves a copy of the icon
  // shown before.
  icon.SetAnimate(true);
  EXPECT_EQ(shell_.log, Log{"timer-start:250"});
  EXPECT_EQ(shell_.Origin(icon.SavedIcon()), "copy of " + shell_.Origin(before));
  Log shown;
  for (int i = 0; i < 4; ++i) {
    // Each tick shows a copy of the next frame, starting from frame 1 and wrapping from frame 2
    // back to frame 0.
    icon.AnimateTick();
    shown.push_back(shell_.Origin(icon.Icon()));
  }
  EXPECT_EQ(shown,
            (Log{"copy of frame 1", "copy of frame 2", "copy of frame 0", "copy of frame 1"}));
  EXPECT_EQ(shell_.live_icon_count(), 2u);  // the shown icon and the saved one; frames freed

  icon.SetAnimate(false);
  // Stopping sends one modify and puts back a copy of the saved copy, so the origin reads copy of
  // copy of application.
  EXPECT_EQ(shell_.log.back(), "notify:modify");
  EXPECT_EQ(shell_.Origin(icon.Icon()), "copy of copy of application");
}

TEST_F(TrayAnimationTest, RemovingTheImagesStopsTheAnimation) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  icon.SetImages(&frames_);
  icon.SetAnimate(true);
  ui::ImageList other("Other", 16, 16, {"X"});
  // A removal notice for a different image list leaves the animation running.
  icon.Notification(&other, ComponentOperation::kRemove);
  EXPECT_TRUE(icon.Animate());
  // Removal of its own image list clears Images, stops the animation and modifies the icon back.
  icon.Notification(&frames_, ComponentOperation::kRemove);
  EXPECT_FALSE(icon.Animate());
  EXPECT_EQ(icon.Images(), nullptr);
  EXPECT_EQ(shell_.log.back(), "notify:modify");
}

TEST_F(TrayIconTest, StoppingAnAnimationThatNeverRanEmptiesTheIcon) {
  TTrayIcon icon(app_, &owner_, shell_);
  icon.SetActive(true);
  ASSERT_NE(icon.Icon(), 0u);
  // With no saved icon to restore, stopping leaves the icon empty.
  icon.SetAnimate(false);
  EXPECT_EQ(icon.Icon(), 0u);
}

}  // namespace
}  // namespace velmora::tray
