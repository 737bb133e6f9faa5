// velmora-scan over the POSIX adapter: a mounted stick or any folder on Linux.
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "platform/attribute_writer_posix.h"
#include "platform/file_system_posix.h"
#include "scan_cli/scan_command.h"
#include "scan_cli/walk_control_posix.h"
#include "search/shortcut_file.h"

namespace {

// The width of the terminal on standard error, else what COLUMNS says, else 80.
std::size_t TerminalColumns() {
  struct winsize size;
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = ::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  std::ios::sync_with_stdio(false);
  platform::PosixFileSystem files;
  // Unhiding writes only through the folders the walk holds open, inside the PATH.
  platform::PosixAttributeWriter attribute_writer(files);
  scan_cli::PosixWalkControl walk(files);
  scan_cli::ScanEnvironment environment{files, attribute_writer, std::cout, std::cerr};
  environment.errors_is_terminal = ::isatty(STDERR_FILENO) == 1;
  environment.terminal_columns = TerminalColumns;
  environment.in = &std::cin;
  environment.walk = &walk;
  // Shortcuts are read through the walk's open folders too, at any depth.
  environment.read_file_head = [&files](const std::string& path) {
    return files.ReadRegularFileHead(path, search::kShortcutReadLimit);
  };
  // No quarantine here: the guard's store lives in a Windows user's profile.
  return scan_cli::RunScanCommand(std::vector<std::string>(argv + 1, argv + argc), environment);
}
