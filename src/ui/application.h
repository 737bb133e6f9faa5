#ifndef VELMORA_UI_APPLICATION_H_
#define VELMORA_UI_APPLICATION_H_

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/form.h"

namespace velmora::ui {

// Owns the message loop and knows the forms. The first form created is the main form.
class Application {
 public:
  // The minimise event; the sender is whoever asked for the minimise.
  using MinimizeEvent = std::function<void(void* sender)>;

  explicit Application(Backend& backend) : backend_(backend) {}
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Backend& backend() const { return backend_; }

  // Builds the form's platform window, then runs its creation handler; an error there is
  // shown and the form still comes up.
  void CreateForm(Form& form);
  Form* main_form() const { return main_form_; }

  // Makes the main form visible in its initial state, then dispatches messages until
  // Terminate.
  void Run();
  void Terminate();
  bool terminated() const { return terminated_; }

  void Minimize();
  MinimizeEvent on_minimize;

  // Runs `on_signaled` from the message loop, between messages, each time `handle` is
  // signalled, until StopWatching; it runs inside Guard. The handle must stay valid meanwhile,
  // and the callback must reset what it waits on, or it runs again at once.
  void Watch(WaitHandle handle, std::function<void()> on_signaled);
  void StopWatching(WaitHandle handle);

  // Whether Run shows the main form; cleared when the application starts hidden in the tray.
  bool show_main_form() const { return show_main_form_; }
  void SetShowMainForm(bool show) { show_main_form_ = show; }

  // What becomes of a form the user asked to close.
  void CloseForm(Form& form);

  // The standard error display, used wherever a handler's exception reaches the platform.
  void HandleException(const std::exception& error);
  void HandleUnknownException();

  // Long work on the GUI thread (a whole-volume scan) runs while a Busy object lives. No handler
  // runs meanwhile: what the user does stays queued, and a device-change broadcast is put off
  // until the loop takes it after the work, in the order it came. The work calls KeepAlive
  // often: when its chance has come, the windows repaint and the system's liveness checks are
  // answered, so the platform never shows the window as not responding.
  class Busy {
   public:
    explicit Busy(Application& app) : app_(app) { ++app_.busy_depth_; }
    ~Busy() { --app_.busy_depth_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    Application& app_;
  };
  bool busy() const { return busy_depth_ > 0; }
  // Whether the work's next chance to keep the windows alive has come (about ten times a
  // second); cheap enough to ask for every entry.
  bool KeepAliveDue() const { return busy() && backend_.KeepAliveDue(); }
  void KeepAlive() { backend_.KeepAlive(); }
  // Messages of the program's own: told, or asked with a Yes or No answer.
  void ShowMessage(const std::string& title, const std::string& text) {
    backend_.ShowMessage(title, text);
  }
  bool Ask(const std::string& title, const std::string& text, bool yes_by_default) {
    return backend_.Ask(title, text, yes_by_default);
  }

  // Runs an event handler and shows any error it throws; the caller then carries on.
  template <typename F>
  void Guard(F&& handler) noexcept {
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    } catch (...) {
      HandleUnknownException();
    }
  }

 private:
  Backend& backend_;
  Form* main_form_ = nullptr;
  bool terminated_ = false;
  bool show_main_form_ = true;
  int busy_depth_ = 0;
  std::map<WaitHandle, std::function<void()>> watches_;

  void HandleSignaled(WaitHandle handle);
  void PassWatchesToBackend();
};

}  // namespace velmora::ui

#endif  // VELMORA_UI_APPLICATION_H_
