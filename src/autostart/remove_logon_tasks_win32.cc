// velmora-remove-logon-tasks.exe: what the uninstaller runs to take away the logon tasks of
// every user, and their folder. Reads no command line, shows nothing; exits 0 when none is
// left, 1 otherwise.
#include <windows.h>

#include "autostart/logon_task.h"
#include "platform/task_scheduler_win32.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  velmora::platform::Win32TaskScheduler scheduler;
  return scheduler.RemoveFolder(velmora::autostart::kLogonTaskFolder) ? 0 : 1;
}
