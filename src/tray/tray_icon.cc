/*
 * Shows the application as an icon in the shell's notification area, with every platform call made
 * through a TrayShell. A utility window receives the tray's callbacks and three registered
 * messages in TrayWndProc, which turns them into clicks, balloon clicks and re-adding the icon.
 * Setters keep the flags active_, animate_ and app_hidden_ and push changes through FillIconData
 * and NotifyIcon. OwnedIcon destroys whatever handle it holds. Outside design mode the component
 * hooks the application's minimise event and hands it back on destruction.
 */
#include "tray/tray_icon.h"

#include <cstring>

#include "ui/image_list.h"
#include "ui/popup_menu.h"

namespace velmora::tray {
namespace {

constexpr std::uint32_t kWmQueryEndSession = 17;

bool Has(NotifyParts parts, NotifyPart part) {
  return (parts & static_cast<NotifyParts>(part)) != 0;
}

}  // namespace

// Stores a copy, so the caller may destroy its own handle afterwards; 0 just clears.
void OwnedIcon::Assign(IconHandle icon) { Adopt(icon != 0 ? shell_.CopyIcon(icon) : 0); }

// Takes the handle as is, without copying, and destroys it later.
void OwnedIcon::Adopt(IconHandle icon) {
  Clear();
  handle_ = icon;
}

void OwnedIcon::Clear() {
  if (handle_ != 0) shell_.DestroyIcon(handle_);
  handle_ = 0;
}

TTrayIcon::TTrayIcon(ui::Application& app, void* owner, TrayShell& shell, bool designing)
    : app_(app),
      owner_(owner),
      shell_(shell),
      designing_(designing),
      icon_(shell),
      saved_icon_(shell) {
  window_handle_ = shell_.CreateUtilityWindow(*this);
  tray_callback_message_ = shell_.RegisterMessage("WM_TOOLTRAYICON");
  reset_tooltip_message_ = shell_.RegisterMessage("WM_RESETTOOLTIP");
  // A restarted shell announces itself with this message; an elevated program must let it in.
  shell_restarted_message_ = shell_.RegisterMessage(kShellRestartedMessage);
  shell_.AllowMessageFromShell(window_handle_, shell_restarted_message_);
  animate_interval_ = 100;
  if (!designing_) {
    OnDblClick = [this](TTrayIcon& sender) { DefaultDblClick(sender); };
    // The earlier handler is kept so ApplicationMinimize can call it first.
    previous_on_minimize_ = app_.on_minimize;
    app_.on_minimize = [this](void* sender) { ApplicationMinimize(sender); };
  }
}

TTrayIcon::~TTrayIcon() {
  // The icon is on show in either mode only under these flags, so only then is it deleted.
  if ((!designing_ && active_) || (designing_ && show_designing_)) DeleteIcon();
  if (timer_enabled_) shell_.StopTimer(window_handle_);
  saved_icon_.Clear();
  icon_.Clear();
  shell_.DestroyUtilityWindow(window_handle_);
  // The application outlives this component; its minimise event must not call into it.
  if (!designing_) app_.on_minimize = previous_on_minimize_;
}

void TTrayIcon::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  // In design mode only the flag changes; SetShowDesigning alone puts the icon on show.
  if (designing_) return;
  if (value) {
    AddIcon();
    if (!app_hidden_ && minimize_app_) ApplicationMinimize(owner_);
  } else {
    DeleteIcon();
    if (app_hidden_) RestoreFromTray();
  }
}

void TTrayIcon::SetAnimate(bool value) {
  // Turning animation on needs frames and an active icon; turning it off is always taken.
  if (value && (images_ == nullptr || images_->count() == 0 || !active_)) return;
  animate_ = value;
  if (value) {
    // A copy of the current icon is kept so that stopping can put it back.
    saved_icon_.Assign(icon_.handle());
    frame_index_ = 0;
  }
  SyncTimer();
  if (!value) SetIcon(saved_icon_.handle());
}

void TTrayIcon::SyncTimer() {
  if (animate_ && !timer_enabled_) {
    shell_.StartTimer(window_handle_, animate_interval_);
  } else if (!animate_ && timer_enabled_) {
    shell_.StopTimer(window_handle_);
  }
  // timer_enabled_ mirrors animate_ after every call, so each timer start pairs with one stop.
  timer_enabled_ = animate_;
}

void TTrayIcon::SetAnimateInterval(int value) {
  if (value <= 0) return;
  animate_interval_ = value;
  if (timer_enabled_) shell_.StartTimer(window_handle_, animate_interval_);
}

void TTrayIcon::SetShowDesigning(bool value) {
  if (!designing_ || value == show_designing_) return;
  show_designing_ = value;
  if (value) {
    AddIcon();
  } else {
    DeleteIcon();
  }
}

void TTrayIcon::SetIcon(IconHandle icon) {
  // Writing the component's own icon back changes nothing.
  if (icon != 0 && icon == icon_.handle()) return;
  icon_.Assign(icon);
  ModifyIcon(static_cast<NotifyParts>(NotifyPart::kIcon));
}

void TTrayIcon::SetToolTip(const std::string& value) {
  // Any text past kMaxToolTip is dropped, so the copy into the tip field in FillIconData cannot
  // overrun it.
  tool_tip_ = value.substr(0, kMaxToolTip);
  ModifyIcon(NotifyPart::kIcon | NotifyPart::kTip);
}

void TTrayIcon::Notification(const ui::Component* component, ComponentOperation operation) {
  // Animation stops before the pointer is dropped, which also puts the saved icon back.
  if (operation == ComponentOperation::kRemove && component != nullptr && component == images_) {
    SetAnimate(false);
    images_ = nullptr;
  }
}

// Only the requested parts are flagged and filled; the rest keep their last values and are not
// sent.
void TTrayIcon::FillIconData(NotifyParts parts) {
  icon_data_.window = window_handle_;
  icon_data_.id = 0;
  icon_data_.flags = 0;
  if (Has(parts, NotifyPart::kMessage)) {
    icon_data_.flags |= kNifMessage;
    icon_data_.callback_message = tray_callback_message_;
  }
  if (Has(parts, NotifyPart::kIcon)) {
    icon_data_.flags |= kNifIcon;
    icon_data_.icon = icon_.handle();
  }
  if (Has(parts, NotifyPart::kTip)) {
    icon_data_.flags |= kNifTip;
    // At most 62 characters and the NUL: always fits the 64-byte field.
    std::memset(icon_data_.tip, 0, sizeof icon_data_.tip);
    std::memcpy(icon_data_.tip, tool_tip_.data(), tool_tip_.size());
  }
}

bool TTrayIcon::AddIcon() {
  // Without an icon of its own the component shows the application's icon.
  if (icon_.empty()) {
    icon_.Adopt(shell_.ApplicationIcon());
    ModifyIcon(static_cast<NotifyParts>(NotifyPart::kIcon));
  }
  FillIconData(NotifyPart::kMessage | NotifyPart::kIcon | NotifyPart::kTip);
  const bool added = shell_.NotifyIcon(NotifyCommand::kAdd, icon_data_);
  // With no tip, the posted message later calls SetToolTip, which sends the icon and the empty tip
  // again.
  if (tool_tip_.empty()) shell_.PostMessage(window_handle_, reset_tooltip_message_, 0, 0);
  return added;
}

bool TTrayIcon::ModifyIcon(NotifyParts parts) {
  // While inactive nothing is sent; the stored icon and tip reach the shell on the next AddIcon.
  if (!active_) return true;
  FillIconData(parts);
  return shell_.NotifyIcon(NotifyCommand::kModify, icon_data_);
}

bool TTrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
  if (!active_) return false;
  // The balloon goes to the icon named by the data of the last fill.
  return shell_.ShowBalloon(icon_data_, title, text);
}

bool TTrayIcon::DeleteIcon() { return shell_.NotifyIcon(NotifyCommand::kDelete, icon_data_); }

void TTrayIcon::TrayWndProc(TrayMessage& message) {
  message.result = 0;
  if (message.msg == shell_restarted_message_) {
    ShellRestarted();
  } else if (message.msg == reset_tooltip_message_) {
    SetToolTip(tool_tip_);
  } else if (message.msg == tray_callback_message_) {
    switch (message.lparam) {
      case kMouseLeftButtonUp:
        DoClick();
        break;
      case kMouseLeftButtonDoubleClick:
        DoDblClick();
        break;
      case kMouseRightButtonUp:
        DoRightClick();
        break;
      case kBalloonUserClick:
        if (OnBalloonClick) OnBalloonClick(*this);
        break;
      default:
        break;
    }
  } else if (message.msg == kWmQueryEndSession) {
    // The owner's answer becomes this window's result.
    message.result = shell_.SendToOwner(message.msg, message.wparam, message.lparam);
  } else {
    message.result =
        shell_.DefaultWindowProc(window_handle_, message.msg, message.wparam, message.lparam);
  }
}

void TTrayIcon::ShellRestarted() {
  // A new shell has no icons; one that should show must be added again.
  if (active_) AddIcon();
}

void TTrayIcon::DoClick() {
  if (OnClick) OnClick(*this);
}

void TTrayIcon::DoDblClick() {
  if (OnDblClick) OnDblClick(*this);
}

void TTrayIcon::DoRightClick() {
  const ui::Point at = shell_.CursorPosition();
  if (popup_menu_ != nullptr) popup_menu_->Popup(at);
  if (OnRightClick) OnRightClick(*this, ui::MouseButton::kRight, ShiftState::kNone, at.x, at.y);
}

void TTrayIcon::AnimateTick() {
  if (images_ == nullptr) return;
  OwnedIcon frame(shell_);
  // Frames cycle through the image list: with 3 images the index runs 0, 1, 2, 0; the first tick
  // after SetAnimate shows frame 1.
  frame_index_ = frame_index_ == images_->count() - 1 ? 0 : frame_index_ + 1;
  frame.Adopt(shell_.IconFromImageList(*images_, frame_index_));
  // SetIcon stores a copy, so destroying frame at the end of scope leaves the shown icon intact.
  SetIcon(frame.handle());
}

void TTrayIcon::ApplicationMinimize(void* sender) {
  if (previous_on_minimize_) previous_on_minimize_(sender);
  if (minimize_app_) MinimizeToTray();
}

void TTrayIcon::MinimizeToTray() {
  if (!app_hidden_) {
    if (ui::Form* main = app_.main_form()) {
      main->Hide();
    } else {
      app_.SetShowMainForm(false);
    }
    shell_.HideApplicationWindow();
    app_hidden_ = true;
  }
  // The flag is set directly, not through SetActive, so minimising does not call itself again.
  active_ = true;
  AddIcon();
}

void TTrayIcon::RestoreFromTray() {
  // Set directly so that SetActive's own call to this method is not repeated.
  active_ = false;
  DeleteIcon();
  if (app_hidden_) {
    shell_.RestoreApplicationWindow();
    // Without a main form there is nothing to show; the application window is back.
    if (ui::Form* main = app_.main_form()) main->Show();
    shell_.BringApplicationToFront();
    app_hidden_ = false;
  }
}

// Installed by the constructor outside design mode: a double click brings the application back.
void TTrayIcon::DefaultDblClick(TTrayIcon& /*sender*/) { RestoreFromTray(); }

}  // namespace velmora::tray
