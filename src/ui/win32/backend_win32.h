#ifndef VELMORA_UI_WIN32_BACKEND_WIN32_H_
#define VELMORA_UI_WIN32_BACKEND_WIN32_H_

#include <windows.h>

#include <functional>
#include <vector>

#include "ui/backend.h"

namespace velmora::ui {

// Real windows of the platform's own classes, driven by the thread's message loop.
class Win32Backend : public Backend {
 public:
  explicit Win32Backend(HINSTANCE instance);

  void Realize(Application& app, Form& form) override;
  void RunMessageLoop() override;
  void SetWaitHandles(std::vector<WaitHandle> handles,
                      std::function<void(WaitHandle)> signaled) override;
  void PostQuit() override;
  void MinimizeApplication() override;
  void ShowError(const std::string& text) override;
  bool KeepAliveDue() override;
  void KeepAlive() override;
  void ShowMessage(const std::string& title, const std::string& text) override;
  bool Ask(const std::string& title, const std::string& text, bool yes_by_default) override;

  // The main window, once the first form is realized.
  HWND main_window() const { return main_window_; }

 private:
  HINSTANCE instance_;
  // The main window while it is shown, else none: a box then stands on its own.
  HWND MessageOwner() const;

  HWND main_window_ = nullptr;
  ULONGLONG last_kept_alive_ = 0;
  std::vector<HANDLE> wait_handles_;
  std::function<void(WaitHandle)> signaled_;
};

// The top-level window of a realized form.
HWND WindowOf(const Form& form);

}  // namespace velmora::ui

#endif  // VELMORA_UI_WIN32_BACKEND_WIN32_H_
