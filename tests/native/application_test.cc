/*
 * Exercises Application over HeadlessBackend. The tests cover which form becomes the main one, how
 * errors from handlers and guarded calls are shown without stopping the program, and when show
 * events fire. They also cover what each close action does to the main form and to other forms,
 * the order of minimizing, how watched handles are signalled and stopped, and what Terminate
 * called before Run does. Each assertion reads the backend's records: realized forms, shown
 * errors, loops run, posted quit, minimize count and wait handles.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/headless_backend.h"

namespace velmora::ui {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  HeadlessBackend backend_;
  // Declared after backend_ so that the backend is already built when the application takes it.
  Application app_{backend_};
};

TEST_F(ApplicationTest, FirstFormCreatedIsTheMainForm) {
  Form first("First", "TFirst");
  Form second("Second", "TSecond");
  app_.CreateForm(first);
  app_.CreateForm(second);
  // Only the first CreateForm sets the main form; both forms are realized, in creation order.
  EXPECT_EQ(app_.main_form(), &first);
  EXPECT_EQ(backend_.realized_forms(), (std::vector<Form*>{&first, &second}));
}

TEST_F(ApplicationTest, CreationErrorIsShownAndTheFormStillComesUp) {
  Form form("Main", "TMain");
  bool shown = false;
  // The message thrown from on_create is shown as an error; Run still shows the form and enters
  // the loop once.
  form.on_create = [](Form&) { throw std::runtime_error("Failed to set data for 'X'"); };
  form.on_show = [&shown](Form&) { shown = true; };
  app_.CreateForm(form);
  app_.Run();
  EXPECT_EQ(backend_.shown_errors(), std::vector<std::string>{"Failed to set data for 'X'"});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(backend_.loops_run(), 1);
}

TEST_F(ApplicationTest, GuardShowsEveryKindOfErrorAndCarriesOn) {
  app_.Guard([] { throw std::out_of_range("List index out of bounds (3)"); });
  // A throw of something that is not an exception object is shown as "Unknown error". Guard
  // contains both failures, so the third call still runs.
  app_.Guard([] { throw 42; });
  int after = 0;
  app_.Guard([&after] { ++after; });
  EXPECT_EQ(backend_.shown_errors(),
            (std::vector<std::string>{"List index out of bounds (3)", "Unknown error"}));
  EXPECT_EQ(after, 1);
}

TEST_F(ApplicationTest, ShowEventFiresOnEachTransitionToVisible) {
  Form form("Main", "TMain");
  int shows = 0;
  form.on_show = [&shows](Form&) { ++shows; };
  app_.CreateForm(form);
  form.Show();
  form.Show();  // already visible: no second event
  // Hiding makes the next Show a new transition, so three Show calls give two events.
  form.Hide();
  form.Show();
  EXPECT_EQ(shows, 2);
}

// One row of the close table: which form closes, whether on_close changes the action and to what,
// and the visibility and termination expected afterwards.
struct CloseCase {
  const char* name;
  bool is_main;
  bool change_action;
  CloseAction new_action;
  bool expect_visible;
  bool expect_terminated;
};

class CloseFormTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseFormTest, CloseActionDecidesWhatHappens) {
  const CloseCase& c = GetParam();
  HeadlessBackend backend;
  Application app(backend);
  Form main("Main", "TMain");
  Form other("Other", "TOther");
  app.CreateForm(main);
  app.CreateForm(other);
  Form& target = c.is_main ? main : other;
  target.Show();
  if (c.change_action) {
    target.on_close = [&c](Form&, CloseAction& action) { action = c.new_action; };
  }
  app.CloseForm(target);
  EXPECT_EQ(target.visible(), c.expect_visible);
  EXPECT_EQ(app.terminated(), c.expect_terminated);
  // A quit message is expected to be posted exactly when the application reports itself
  // terminated.
  EXPECT_EQ(backend.quit_posted(), c.expect_terminated);
}

// Without an override, closing the main form ends the program and leaves it visible, while closing
// another form hides it. kFree on another form also just hides it.
INSTANTIATE_TEST_SUITE_P(
    Actions, CloseFormTest,
    ::testing::Values(
        CloseCase{"MainDefaultEndsTheProgram", true, false, CloseAction::kNone, true, true},
        CloseCase{"MainRefusedStaysAsItIs", true, true, CloseAction::kNone, true, false},
        CloseCase{"MainHidden", true, true, CloseAction::kHide, false, false},
        CloseCase{"OtherDefaultHides", false, false, CloseAction::kNone, false, false},
        CloseCase{"OtherFreedOnlyHides", false, true, CloseAction::kFree, false, false}),
    [](const ::testing::TestParamInfo<CloseCase>& param_info) {
      // The case name becomes part of the test name, so each name must be unique and usable as an
      // identifier.
      return std::string(param_info.param.name);
    });

TEST_F(ApplicationTest, MinimizeMinimizesThenRaisesTheEventWithTheApplicationAsSender) {
  void* sender = nullptr;
  int count_at_event = -1;
  app_.on_minimize = [&](void* s) {
    sender = s;
    // Read inside the handler, to show that the backend had already minimized when the event
    // fired.
    count_at_event = backend_.minimize_count();
  };
  app_.Minimize();
  EXPECT_EQ(sender, &app_);
  EXPECT_EQ(count_at_event, 1);
}

// The loop's waits: a watched handle runs its callback when signalled, inside Guard, until
// the watch stops; a callback may stop its own watch.
TEST_F(ApplicationTest, WatchedHandlesRunTheirCallbackUntilTheWatchStops) {
  int a = 0;
  int b = 0;
  void* const first = reinterpret_cast<void*>(0x10);
  void* const second = reinterpret_cast<void*>(0x20);
  app_.Watch(first, [&] {
    ++a;
    throw std::runtime_error("Failed to set data for 'W'");
  });
  app_.Watch(second, [&] {
    ++b;
    app_.StopWatching(second);
  });
  // A null handle is never passed to the backend, so this callback can never be signalled.
  app_.Watch(nullptr, [] { FAIL() << "no handle is never waited on"; });
  EXPECT_EQ(backend_.wait_handles(), (std::vector<WaitHandle>{first, second}));

  EXPECT_TRUE(backend_.Signal(first));
  EXPECT_TRUE(backend_.Signal(second));
  // The second callback stopped its own watch, so signalling that handle again finds no watcher.
  EXPECT_FALSE(backend_.Signal(second));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // The first callback's throw is caught and shown, and its watch stays in place.
  EXPECT_EQ(backend_.shown_errors(), std::vector<std::string>{"Failed to set data for 'W'"});
  EXPECT_EQ(backend_.wait_handles(), std::vector<WaitHandle>{first});
  app_.StopWatching(first);
  EXPECT_TRUE(backend_.wait_handles().empty());
}

TEST_F(ApplicationTest, TerminatedBeforeRunNeverShowsOrLoops) {
  Form form("Main", "TMain");
  app_.CreateForm(form);
  app_.Terminate();
  app_.Run();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(backend_.loops_run(), 0);
}

}  // namespace
}  // namespace velmora::ui
