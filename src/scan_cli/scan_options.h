#ifndef VELMORA_SCAN_CLI_SCAN_OPTIONS_H_
#define VELMORA_SCAN_CLI_SCAN_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora::scan_cli {

// What the command line asks for. Each action takes its own arguments; only kScan takes paths.
enum class Action { kScan, kHelp, kVersion, kQuarantineList, kRestore };

struct ScanOptions {
  Action action = Action::kScan;
  std::vector<std::string> paths;
  // Files that list more paths ("-" for standard input): one a line, or ended by NUL with
  // print0.
  std::vector<std::string> path_lists;
  std::string restore_id;  // kRestore
  bool json = false;
  bool heuristics = false;
  bool unhide = false;
  bool print0 = false;  // finding paths only, each ended by NUL
  bool quiet = false;   // no summary, no progress line
  bool no_progress = false;
  // What the walk does beyond the guard's rules (see WalkSettings).
  bool follow_links = false;
  bool cross_devices = false;  // with follow_links: onto other devices too
  bool one_file_system = false;
  std::optional<std::size_t> max_depth;
  std::vector<std::string> exclude;
  std::vector<std::string> exclude_dir;

  // Whether anything asks the walk for more than the guard's own rules.
  bool ShapesTheWalk() const {
    return follow_links || cross_devices || one_file_system || max_depth || !exclude.empty() ||
           !exclude_dir.empty();
  }
};

struct ParsedCommandLine {
  ScanOptions options;
  // Why the command line cannot be used; empty when it can.
  std::string error;
};

// Reads the arguments after the program name. "--" ends the options; a lone "-" before it
// reads the paths from standard input. Options with a value take the next argument or what
// follows "=" (--restore ID, --max-depth N, --exclude GLOB, --exclude-dir GLOB,
// --files-from FILE). An empty PATH is refused: it is what an unset variable gives.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
std::string UsageText();

}  // namespace velmora::scan_cli

#endif  // VELMORA_SCAN_CLI_SCAN_OPTIONS_H_
