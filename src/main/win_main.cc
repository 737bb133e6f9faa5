// The program entry: one guard per session, then the two windows and the message loop.
#include <windows.h>

#include <exception>
#include <string>

#include "actions/file_threat_actions.h"
#include "autostart/logon_task.h"
#include "main/frmain.h"
#include "main/program_state.h"
#include "platform/clock_win32.h"
#include "platform/file_security_win32.h"
#include "platform/file_system_win32.h"
#include "platform/files_win32.h"
#include "platform/number_format_win32.h"
#include "platform/process_win32.h"
#include "platform/registry_backend_win32.h"
#include "platform/regular_file.h"
#include "platform/shell_win32.h"
#include "platform/task_scheduler_win32.h"
#include "platform/volumes_win32.h"
#include "quarantine/quarantine_store.h"
#include "search/shortcut_file.h"
#include "splash/splash_screen.h"
#include "tray/tray_shell_win32.h"
#include "ui/application.h"
#include "ui/win32/backend_win32.h"

namespace {

// Marks a running copy; a second copy ends at once, silently.
constexpr char kRunningMarker[] = "Kestrine";

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  using namespace velmora;
  // Held until the process ends, which releases the marker.
  static platform::Win32Process process;
  // When the marker cannot be created, as for a second copy, the program returns 0 before any
  // window exists.
  if (!process.CreateRunningMarker(kRunningMarker)) return 0;
  // Every object below lives in this block and is destroyed in reverse order when Run returns or
  // an exception leaves; a std::exception from setup or the loop becomes an error box.
  try {
    ui::Win32Backend backend(instance);
    ui::Application app(backend);
    platform::Win32RegistryBackend registry;
    platform::Win32Shell shell;
    tray::Win32TrayShell tray_shell(instance, app);
    platform::Win32FileSystem file_system;
    platform::Win32Clock clock;
    platform::Win32Volumes volumes;
    platform::Win32NumberFormat number_format;
    platform::Win32Files files;
    quarantine::QuarantineStore quarantine_store(
        files, quarantine::StoreFolder(platform::LocalApplicationDataFolder()),
        platform::SystemTimeTicks);
    // threat_actions keeps the store's address; the store is declared first, so it outlives it.
    actions::FileThreatActions threat_actions(files, &quarantine_store);
    platform::Win32TaskScheduler task_scheduler;
    platform::Win32FileSecurity file_security;
    autostart::LogonTaskRegistrar logon_tasks(task_scheduler, file_security);
    main::ProgramState state;
    // The services are passed in one braced bundle; each is declared above, so all outlive the
    // window.
    main::TFrmain main_window(
        app,
        {registry, process, shell, tray_shell, file_system, clock, volumes, number_format,
         [](const std::string& path) {
           // Reads the head of a regular file, with the shortcut reader's size limit.
           return platform::ReadRegularFileHead(path, search::kShortcutReadLimit);
         }},
        state, &logon_tasks);
    splash::TFrmSplashScreen splash(app);
    // The splash and the threat actions are handed over by pointer after the window is built and
    // before the loop starts.
    main_window.SetSplash(&splash);
    main_window.SetThreatActions(&threat_actions);
    app.Run();
  } catch (const std::exception& error) {
    ::MessageBoxA(nullptr, error.what(), "Velmora", MB_OK | MB_ICONERROR);
  }
  // Every path ends with 0: a second copy, an error, or a normal end of the loop.
  return 0;
}
