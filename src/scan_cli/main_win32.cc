// velmora-scan.exe over the win32 adapter: drives and folders as the guard sees them, and the
// user's quarantine that the guard fills.
#include <windows.h>
#include <io.h>
#include <stdio.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "platform/attribute_writer_win32.h"
#include "platform/file_system_win32.h"
#include "platform/files_win32.h"
#include "quarantine/quarantine_record.h"
#include "quarantine/quarantine_store.h"
#include "scan_cli/filtered_walk.h"
#include "scan_cli/scan_command.h"

namespace {

// The width of the console window standard error writes to; 80 when there is none.
std::size_t ConsoleColumns() {
  CONSOLE_SCREEN_BUFFER_INFO console;
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &console)) {
    const int columns = console.srWindow.Right - console.srWindow.Left + 1;
    if (columns > 0) return static_cast<std::size_t>(columns);
  }
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  std::ios::sync_with_stdio(false);
  platform::Win32FileSystem files;
  platform::Win32AttributeWriter attribute_writer;
  platform::Win32Files quarantine_files;
  quarantine::QuarantineStore store(quarantine_files,
                                    quarantine::StoreFolder(platform::LocalApplicationDataFolder()),
                                    platform::SystemTimeTicks);
  // The win32 searches follow junctions like any folder; velmora-scan keeps out of them.
  scan_cli::FilteredWalk walk(files);
  scan_cli::ScanEnvironment environment{walk, attribute_writer, std::cout, std::cerr};
  environment.walk = &walk;
  environment.errors_is_terminal = ::_isatty(::_fileno(stderr)) != 0;
  environment.terminal_columns = ConsoleColumns;
  environment.in = &std::cin;
  environment.quarantine.list = [&store] { return store.List(); };
  environment.quarantine.restore = [&store](const std::string& id) { return store.Restore(id); };
  environment.quarantine.folder = quarantine::EscapePath(store.folder());
  return scan_cli::RunScanCommand(std::vector<std::string>(argv + 1, argv + argc), environment);
}
