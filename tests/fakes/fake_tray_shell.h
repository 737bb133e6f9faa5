/*
 * A tray shell that does nothing real and records what the tray asks of it. Each call adds a short
 * entry to `log`. Notify calls, balloons and posted messages also go into their own lists. Icons
 * are plain numbers with an origin text and a live set, so a test can see which icon went where
 * and whether DestroyIcon freed each one. Posted messages wait in `posted` until DeliverPosted
 * hands them to the client that CreateUtilityWindow registered, so a test decides when the message
 * loop runs.
 */
#ifndef VELMORA_TESTS_FAKES_FAKE_TRAY_SHELL_H_
#define VELMORA_TESTS_FAKES_FAKE_TRAY_SHELL_H_

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tray/tray_shell.h"

namespace velmora::fakes {

// A shell that records what the tray asked of it, in order, and keeps icons as numbers so a
// test sees which icon went where and that every one was freed.
class FakeTrayShell : public tray::TrayShell {
 public:
  struct NotifyCall {
    tray::NotifyCommand command;
    tray::NotifyIconRecord record;
  };
  struct Posted {
    tray::WindowHandle window;
    std::uint32_t msg;
  };

  // The only window handle this shell hands out; every CreateUtilityWindow returns it.
  static constexpr tray::WindowHandle kUtilityWindow = 0x5150;
  // What DefaultWindowProc answers for any message, so a test can tell that the default handling
  // was reached.
  static constexpr std::intptr_t kDefaultAnswer = 0xDEF;

  tray::WindowHandle CreateUtilityWindow(tray::TrayWindowClient& client) override {
    // Kept so DeliverPosted can call this client's TrayWndProc. DestroyUtilityWindow clears it,
    // and queued messages then stay queued.
    client_ = &client;
    Log("create-window");
    return kUtilityWindow;
  }
  void DestroyUtilityWindow(tray::WindowHandle /*window*/) override {
    client_ = nullptr;
    Log("destroy-window");
  }
  std::uint32_t RegisterMessage(const std::string& name) override {
    const auto found = registered_.find(name);
    if (found != registered_.end()) return found->second;
    // Ids start at 0xC000 and grow by one for each new name: the first name gets 0xC000, the
    // second 0xC001. Asking again for a known name returns its first id.
    const std::uint32_t id = 0xC000 + static_cast<std::uint32_t>(registered_.size());
    registered_[name] = id;
    return id;
  }
  void AllowMessageFromShell(tray::WindowHandle window, std::uint32_t msg) override {
    allowed_from_shell.insert({window, msg});
    Log("allow:" + std::to_string(msg));
  }
  std::intptr_t DefaultWindowProc(tray::WindowHandle /*window*/, std::uint32_t msg,
                                  std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/) override {
    Log("default:" + std::to_string(msg));
    return kDefaultAnswer;
  }
  bool NotifyIcon(tray::NotifyCommand command, const tray::NotifyIconRecord& record) override {
    notify_calls.push_back({command, record});
    // The name is picked by the command's numeric value: 0 logs "notify:add", 1 "notify:modify", 2
    // "notify:delete".
    static const char* const kNames[] = {"add", "modify", "delete"};
    Log(std::string("notify:") + kNames[static_cast<int>(command)]);
    // The call is recorded even when notify_result makes it fail.
    return notify_result;
  }
  struct Balloon {
    tray::NotifyIconRecord record;
    std::string title;
    std::string text;
  };
  bool ShowBalloon(const tray::NotifyIconRecord& record, const std::string& title,
                   const std::string& text) override {
    balloons.push_back({record, title, text});
    Log("balloon");
    // Balloons share notify_result with NotifyIcon, so one switch makes both fail.
    return notify_result;
  }
  bool PostMessage(tray::WindowHandle window, std::uint32_t msg, std::uintptr_t /*wparam*/,
                   std::intptr_t /*lparam*/) override {
    posted.push_back({window, msg});
    Log("post:" + std::to_string(msg));
    return true;
  }
  ui::Point CursorPosition() override {
    Log("cursor");
    return cursor;
  }
  std::intptr_t SendToOwner(std::uint32_t msg, std::uintptr_t /*wparam*/,
                            std::intptr_t /*lparam*/) override {
    Log("send-owner:" + std::to_string(msg));
    return owner_answer;
  }
  void HideApplicationWindow() override { Log("hide-app"); }
  void RestoreApplicationWindow() override { Log("restore-app"); }
  void BringApplicationToFront() override { Log("front"); }
  tray::IconHandle ApplicationIcon() override { return NewIcon("application"); }
  tray::IconHandle CopyIcon(tray::IconHandle icon) override {
    // map::at throws for a handle this shell never made, so copying such an icon ends in an
    // exception.
    return NewIcon("copy of " + origin_.at(icon));
  }
  // The origin is kept after destruction, so a freed icon can still be named. Destroying an
  // unknown or already destroyed handle changes nothing.
  void DestroyIcon(tray::IconHandle icon) override { live_icons_.erase(icon); }
  tray::IconHandle IconFromImageList(const ui::ImageList& /*images*/, int index) override {
    return NewIcon("frame " + std::to_string(index));
  }
  void StartTimer(tray::WindowHandle /*window*/, int interval_ms) override {
    Log("timer-start:" + std::to_string(interval_ms));
  }
  void StopTimer(tray::WindowHandle /*window*/) override { Log("timer-stop"); }

  // Hands the posted messages to the utility window, as the message loop would.
  void DeliverPosted() {
    // A message posted while another is being handled is appended and delivered in the same loop.
    // The loop stops as soon as a handler destroys the window.
    while (!posted.empty() && client_ != nullptr) {
      // Only the message number is kept when posting; wparam and lparam reach the client as 0.
      tray::TrayMessage message{posted.front().msg, 0, 0, 0};
      posted.pop_front();
      client_->TrayWndProc(message);
    }
  }
  // Where an icon came from ("application", "copy of frame 2" ...); empty for none.
  std::string Origin(tray::IconHandle icon) const {
    const auto found = origin_.find(icon);
    return found == origin_.end() ? std::string() : found->second;
  }
  std::size_t live_icon_count() const { return live_icons_.size(); }
  std::uint32_t Registered(const std::string& name) const { return registered_.at(name); }
  // Only the log and the notify calls are cleared; balloons, queued messages and icons stay.
  void ClearLog() {
    log.clear();
    notify_calls.clear();
  }

  std::vector<std::string> log;
  std::vector<NotifyCall> notify_calls;
  std::vector<Balloon> balloons;
  std::deque<Posted> posted;
  // The (window, message) pairs let through from processes with fewer rights.
  std::set<std::pair<tray::WindowHandle, std::uint32_t>> allowed_from_shell;
  bool notify_result = true;
  ui::Point cursor{0, 0};
  std::intptr_t owner_answer = 0;

 private:
  tray::IconHandle NewIcon(const std::string& origin) {
    // Handles count up from 100 and are never reused, so a freed icon's number cannot come back as
    // a new icon.
    const tray::IconHandle icon = next_icon_++;
    origin_[icon] = origin;
    live_icons_.insert(icon);
    return icon;
  }
  void Log(const std::string& entry) { log.push_back(entry); }

  tray::TrayWindowClient* client_ = nullptr;
  std::map<std::string, std::uint32_t> registered_;
  tray::IconHandle next_icon_ = 100;
  std::map<tray::IconHandle, std::string> origin_;
  std::set<tray::IconHandle> live_icons_;
};

}  // namespace velmora::fakes

#endif  // VELMORA_TESTS_FAKES_FAKE_TRAY_SHELL_H_
