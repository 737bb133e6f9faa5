#ifndef VELMORA_UI_HEADLESS_BACKEND_H_
#define VELMORA_UI_HEADLESS_BACKEND_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"

namespace velmora::ui {

// Keeps state only: no windows, no loop. Tests raise events through the components' own
// entry points and read what the application asked of the platform here.
class HeadlessBackend : public Backend {
 public:
  void Realize(Application& app, Form& form) override;
  void RunMessageLoop() override { ++loops_run_; }
  void SetWaitHandles(std::vector<WaitHandle> handles,
                      std::function<void(WaitHandle)> signaled) override {
    wait_handles_ = std::move(handles);
    signaled_ = std::move(signaled);
  }
  void PostQuit() override { quit_posted_ = true; }
  void MinimizeApplication() override { ++minimize_count_; }
  void ShowError(const std::string& text) override { shown_errors_.push_back(text); }
  bool KeepAliveDue() override { return keep_alive_due_; }
  void KeepAlive() override {
    ++keep_alive_count_;
    if (on_keep_alive) on_keep_alive();
  }

  // Whether long work is told its chance to keep the windows alive has come; never by default.
  void set_keep_alive_due(bool due) { keep_alive_due_ = due; }
  int keep_alive_count() const { return keep_alive_count_; }
  // Runs at each KeepAlive, to look at what the screen would show then.
  std::function<void()> on_keep_alive;
  void ShowMessage(const std::string& title, const std::string& text) override {
    shown_messages_.push_back({title, text, false});
  }
  // Answered from `answers`, in order; the default answer once they run out.
  bool Ask(const std::string& title, const std::string& text, bool yes_by_default) override {
    shown_messages_.push_back({title, text, true});
    if (answers.empty()) return yes_by_default;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }

  const std::vector<Form*>& realized_forms() const { return realized_forms_; }
  int loops_run() const { return loops_run_; }
  bool quit_posted() const { return quit_posted_; }
  int minimize_count() const { return minimize_count_; }
  const std::vector<std::string>& shown_errors() const { return shown_errors_; }
  struct Message {
    std::string title;
    std::string text;
    bool question;
  };
  const std::vector<Message>& shown_messages() const { return shown_messages_; }
  std::vector<bool> answers;
  const std::vector<WaitHandle>& wait_handles() const { return wait_handles_; }
  // What the loop does when a handle it waits on is signalled; false if it does not wait on it.
  bool Signal(WaitHandle handle) {
    for (WaitHandle waited : wait_handles_) {
      if (waited == handle) {
        signaled_(handle);
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<Form*> realized_forms_;
  int loops_run_ = 0;
  bool quit_posted_ = false;
  int minimize_count_ = 0;
  std::vector<std::string> shown_errors_;
  bool keep_alive_due_ = false;
  int keep_alive_count_ = 0;
  std::vector<Message> shown_messages_;
  std::vector<WaitHandle> wait_handles_;
  std::function<void(WaitHandle)> signaled_;
};

}  // namespace velmora::ui

#endif  // VELMORA_UI_HEADLESS_BACKEND_H_
