/*
 * Runs the program's forms around the backend's message loop. The first form created becomes the
 * main form, and closing it ends the loop. Form creation handlers and watch callbacks run inside
 * Guard, so a throw is shown instead of passed up. Wait-handle watches are kept in a map, and the
 * whole set goes to the backend after each change.
 */
#include "ui/application.h"

#include <utility>

namespace velmora::ui {

void Application::CreateForm(Form& form) {
  if (main_form_ == nullptr) main_form_ = &form;
  backend_.Realize(*this, form);
  Guard([&form] { form.Created(); });
}

void Application::Run() {
  if (main_form_ != nullptr && show_main_form_ && !terminated_) {
    Guard([this] { main_form_->Show(); });
  }
  if (!terminated_) backend_.RunMessageLoop();
}

void Application::Terminate() {
  terminated_ = true;
  backend_.PostQuit();
}

void Application::Minimize() {
  backend_.MinimizeApplication();
  // The sender is this application, and the handler runs after the backend has minimised.
  if (on_minimize) on_minimize(this);
}

void Application::Watch(WaitHandle handle, std::function<void()> on_signaled) {
  if (handle == nullptr) return;
  // Watching a handle again replaces its callback.
  watches_[handle] = std::move(on_signaled);
  PassWatchesToBackend();
}

void Application::StopWatching(WaitHandle handle) {
  if (watches_.erase(handle) != 0) PassWatchesToBackend();
}

void Application::PassWatchesToBackend() {
  std::vector<WaitHandle> handles;
  for (const auto& watch : watches_) handles.push_back(watch.first);
  backend_.SetWaitHandles(std::move(handles),
                          [this](WaitHandle handle) { HandleSignaled(handle); });
}

void Application::HandleSignaled(WaitHandle handle) {
  const auto found = watches_.find(handle);
  if (found == watches_.end()) return;
  // A copy: the callback may stop this very watch.
  const std::function<void()> on_signaled = found->second;
  Guard(on_signaled);
}

void Application::CloseForm(Form& form) {
  // The main form defaults to being freed and any other form to being hidden; the form may change
  // that. Freeing any form other than the main one only hides it.
  const CloseAction initial = &form == main_form_ ? CloseAction::kFree : CloseAction::kHide;
  switch (form.CloseRequested(initial)) {
    case CloseAction::kNone:
      break;
    case CloseAction::kHide:
      form.Hide();
      break;
    case CloseAction::kFree:
      if (&form == main_form_) {
        Terminate();
      } else {
        form.Hide();
      }
      break;
  }
}

void Application::HandleException(const std::exception& error) { backend_.ShowError(error.what()); }

void Application::HandleUnknownException() { backend_.ShowError("Unknown error"); }

}  // namespace velmora::ui
