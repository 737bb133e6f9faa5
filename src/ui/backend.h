#ifndef VELMORA_UI_BACKEND_H_
#define VELMORA_UI_BACKEND_H_

#include <functional>
#include <string>
#include <vector>

namespace velmora::ui {

class Application;
class Form;

// A kernel object the message loop can wait on together with messages (an event); null is none.
using WaitHandle = void*;

// What the application object needs of a platform: window creation for a form and all its
// components, the message loop, and the few application-wide operations.
class Backend {
 public:
  virtual ~Backend() = default;
  // Creates the platform window of the form and a peer for each of its components.
  virtual void Realize(Application& app, Form& form) = 0;
  virtual void RunMessageLoop() = 0;
  // From now on the loop also wakes when one of these objects is signalled and calls
  // `signaled` with it, between messages. Replaces the set given before.
  virtual void SetWaitHandles(std::vector<WaitHandle> handles,
                              std::function<void(WaitHandle)> signaled) = 0;
  virtual void PostQuit() = 0;
  // Minimises the whole application to its taskbar button.
  virtual void MinimizeApplication() = 0;
  // The standard error display: a message box with the text.
  virtual void ShowError(const std::string& text) = 0;

  // Long work on the GUI thread: whether its next chance to let the windows repaint and
  // answer the system has come (the platform's "not responding" check waits five seconds),
  // and taking it. Nothing the user does is handled meanwhile: input stays queued.
  virtual bool KeepAliveDue() { return false; }
  virtual void KeepAlive() {}
  // A message box in front of whatever the user is doing, the main window's own while it is
  // shown: a sentence to acknowledge, or a question answered Yes (true) or No.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  virtual bool Ask(const std::string& title, const std::string& text, bool yes_by_default) = 0;
};

}  // namespace velmora::ui

#endif  // VELMORA_UI_BACKEND_H_
