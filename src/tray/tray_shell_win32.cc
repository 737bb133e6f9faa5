/*
 * Puts the tray's platform calls onto Win32. A hidden tool window, created with this object as its
 * message target, passes animation timer ticks and every other message to the tray client.
 * Shell_NotifyIconA carries the icon records, and the application's main form stands in for the
 * application's window and the owner's. CreateUtilityWindow must run before any call that takes
 * the window handle.
 */
#include "tray/tray_shell_win32.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

#include "ui/image_list.h"
#include "ui/win32/backend_win32.h"
#include "ui/win32/peers_win32.h"
#include "ui/win32/window_class_win32.h"

namespace velmora::tray {
namespace {

constexpr char kUtilityWindowClass[] = "TTrayIconWindow";
// The utility window's only timer; OnMessage tells animation ticks apart from other timer messages
// by this id.
constexpr UINT_PTR kAnimateTimerId = 1;
// How long a balloon asks to stay; the shell keeps it within its own bounds.
constexpr UINT kBalloonTimeoutMs = 15000;

// The tray icon compares the callback's low parameter against the portable constant, so it must
// equal the value the shell sends.
static_assert(kBalloonUserClick == NIN_BALLOONUSERCLICK, "balloon click code");

#if defined(__i386__)
// The record the shell of every Windows version understands; its 32-bit layout is 88 bytes.
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "first notify-icon record must be 88 bytes");
#endif

HWND ToWindow(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }
HICON ToIcon(IconHandle handle) { return reinterpret_cast<HICON>(handle); }
IconHandle FromIcon(HICON icon) { return reinterpret_cast<IconHandle>(icon); }

}  // namespace

HWND Win32TrayShell::MainWindow() const {
  return app_.main_form() != nullptr ? ui::WindowOf(*app_.main_form()) : nullptr;
}

WindowHandle Win32TrayShell::CreateUtilityWindow(TrayWindowClient& client) {
  ui::win32::RegisterWindowClass(instance_, {kUtilityWindowClass, 0});
  client_ = &client;
  // The client is set before the window exists, so creation messages already reach OnMessage,
  // which hands them to the default procedure. A failed creation leaves a null window, and 0 is
  // returned.
  utility_window_.reset(::CreateWindowExA(WS_EX_TOOLWINDOW, kUtilityWindowClass, "", WS_POPUP, 0, 0,
                                          0, 0, nullptr, nullptr, instance_,
                                          static_cast<ui::win32::MessageTarget*>(this)));
  return reinterpret_cast<WindowHandle>(utility_window_.get());
}

void Win32TrayShell::DestroyUtilityWindow(WindowHandle window) {
  // A zero handle, or any handle this object did not create, is ignored.
  if (window == 0 || ToWindow(window) != utility_window_.get()) return;
  ui::win32::UnbindWindow(utility_window_.get());
  utility_window_.reset();
  client_ = nullptr;
}

LRESULT Win32TrayShell::OnMessage(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // The default procedure answers until a client is set, and always answers the two creation
  // messages; WM_NCCREATE needs its default answer for creation to go on.
  if (client_ == nullptr || message == WM_NCCREATE || message == WM_CREATE) {
    return ::DefWindowProcA(hwnd, message, w, l);
  }
  if (message == WM_TIMER && w == kAnimateTimerId) {
    client_->AnimateTick();
    return 0;
  }
  TrayMessage tray_message{message, w, l, 0};
  client_->TrayWndProc(tray_message);
  // The client's handler sets the answer in result, which stays 0 if it sets nothing.
  return tray_message.result;
}

void Win32TrayShell::OnWindowGone() { utility_window_.release(); }

std::uint32_t Win32TrayShell::RegisterMessage(const std::string& name) {
  return ::RegisterWindowMessageA(name.c_str());
}

void Win32TrayShell::AllowMessageFromShell(WindowHandle window, std::uint32_t msg) {
  // Windows 7 and later filter per window; Vista only for the whole process; older systems
  // do not filter at all. Looked up at run time, so the program starts on each of them.
  HMODULE user32 = ::GetModuleHandleA("user32.dll");
  if (user32 == nullptr) return;
  using PerWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using PerProcess = BOOL(WINAPI*)(UINT, DWORD);
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW and MSGFLT_ADD
  // Tries the per-window filter first, then the per-process one; when neither exists, the system
  // does not filter and nothing is done.
  if (auto per_window = reinterpret_cast<PerWindow>(
          reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")))) {
    per_window(ToWindow(window), msg, kAllow, nullptr);
  } else if (auto per_process = reinterpret_cast<PerProcess>(
                 reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilter")))) {
    per_process(msg, kAllow);
  }
}

std::intptr_t Win32TrayShell::DefaultWindowProc(WindowHandle window, std::uint32_t msg,
                                                std::uintptr_t wparam, std::intptr_t lparam) {
  return ::DefWindowProcA(ToWindow(window), msg, wparam, lparam);
}

bool Win32TrayShell::NotifyIcon(NotifyCommand command, const NotifyIconRecord& record) {
  NOTIFYICONDATAA data{};
  // With the version-one size the shell reads only the first record's fields. The command values
  // 0, 1 and 2 match NIM_ADD, NIM_MODIFY and NIM_DELETE, so the cast passes them through
  // unchanged.
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = ToWindow(record.window);
  data.uID = record.id;
  data.uFlags = record.flags;
  data.uCallbackMessage = record.callback_message;
  data.hIcon = ToIcon(record.icon);
  static_assert(sizeof data.szTip >= sizeof record.tip, "tip field too small");
  // The whole tip buffer is copied as the caller filled it, so its terminator must already be
  // inside.
  std::memcpy(data.szTip, record.tip, sizeof record.tip);
  return ::Shell_NotifyIconA(static_cast<DWORD>(command), &data) != FALSE;
}

bool Win32TrayShell::ShowBalloon(const NotifyIconRecord& record, const std::string& title,
                                 const std::string& text) {
  NOTIFYICONDATAA data{};
  // The second-version size is the smallest that holds the balloon fields. Only NIF_INFO is set,
  // so the icon, tip and callback the shell holds stay as they are; NIM_MODIFY fails if the icon
  // was never added.
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = ToWindow(record.window);
  data.uID = record.id;
  data.uFlags = NIF_INFO;
  // Cut to the fields, each keeping its terminating NUL.
  std::strncpy(data.szInfo, text.c_str(), sizeof data.szInfo - 1);
  std::strncpy(data.szInfoTitle, title.c_str(), sizeof data.szInfoTitle - 1);
  data.uTimeout = kBalloonTimeoutMs;
  data.dwInfoFlags = NIIF_WARNING;
  return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool Win32TrayShell::PostMessage(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
  return ::PostMessageA(ToWindow(window), msg, wparam, lparam) != FALSE;
}

ui::Point Win32TrayShell::CursorPosition() {
  POINT at{};
  ::GetCursorPos(&at);
  return {at.x, at.y};
}

std::intptr_t Win32TrayShell::SendToOwner(std::uint32_t msg, std::uintptr_t wparam,
                                          std::intptr_t lparam) {
  HWND main = MainWindow();
  // Without a main form nothing is sent, and the answer is 0.
  return main != nullptr ? ::SendMessageA(main, msg, wparam, lparam) : 0;
}

void Win32TrayShell::HideApplicationWindow() {
  if (HWND main = MainWindow()) ::ShowWindow(main, SW_HIDE);
}

void Win32TrayShell::RestoreApplicationWindow() {
  // The main window is the application's window here: restoring it from a minimise is all
  // that is left to do, as showing it again is the form's own business.
  HWND main = MainWindow();
  // Only a minimised window is restored; a hidden or normal one is left as it is.
  if (main != nullptr && ::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
}

void Win32TrayShell::BringApplicationToFront() {
  if (HWND main = MainWindow()) ::SetForegroundWindow(main);
}

IconHandle Win32TrayShell::ApplicationIcon() {
  // Loads the MAINICON resource at the system's small-icon size; a missing resource gives 0.
  return FromIcon(static_cast<HICON>(::LoadImageA(instance_, "MAINICON", IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXSMICON),
                                                  ::GetSystemMetrics(SM_CYSMICON), 0)));
}

IconHandle Win32TrayShell::CopyIcon(IconHandle icon) { return FromIcon(::CopyIcon(ToIcon(icon))); }

// The portable side owns its icons (OwnedIcon); this is their release.
void Win32TrayShell::DestroyIcon(IconHandle icon) { platform::IconTraits::Close(ToIcon(icon)); }

IconHandle Win32TrayShell::IconFromImageList(const ui::ImageList& images, int index) {
  HIMAGELIST native = ui::win32::NativeImageList(&images);
  // An image list without a native list, or an index the list lacks, gives 0.
  return native != nullptr ? FromIcon(::ImageList_GetIcon(native, index, ILD_NORMAL)) : 0;
}

// Calling again with the same id replaces the running timer, so a new interval takes effect at
// once.
void Win32TrayShell::StartTimer(WindowHandle window, int interval_ms) {
  ::SetTimer(ToWindow(window), kAnimateTimerId, static_cast<UINT>(interval_ms), nullptr);
}

void Win32TrayShell::StopTimer(WindowHandle window) {
  ::KillTimer(ToWindow(window), kAnimateTimerId);
}

}  // namespace velmora::tray
