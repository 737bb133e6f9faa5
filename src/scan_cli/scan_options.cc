/*
 * Turns the arguments after the program name into a ParsedCommandLine: scan options, the action to
 * run, and at most one error message. Arguments are read left to right. Plain words become PATHs
 * and "-" a path list, "--" ends the options, value options take the next argument or a "=value"
 * suffix, and flags set fields of ScanOptions through member pointers. After the loop, --help or
 * --version clears any error. Otherwise the combination rules are checked in a fixed order, and
 * the first one broken becomes the error.
 */
#include "scan_cli/scan_options.h"

namespace velmora::scan_cli {
namespace {

// The flags of a scan, by their long and short names.
struct Flag {
  const char* long_name;
  // Null for a flag that has only a long name.
  const char* short_name;
  // The bool member the flag sets, which lets one loop handle every flag.
  bool ScanOptions::*field;
};
constexpr Flag kScanFlags[] = {
    {"--json", nullptr, &ScanOptions::json},
    {"--heuristics", nullptr, &ScanOptions::heuristics},
    {"--unhide", nullptr, &ScanOptions::unhide},
    {"--print0", "-0", &ScanOptions::print0},
    {"--quiet", "-q", &ScanOptions::quiet},
    {"--no-progress", nullptr, &ScanOptions::no_progress},
    {"--follow", "-L", &ScanOptions::follow_links},
    {"--cross-devices", nullptr, &ScanOptions::cross_devices},
    {"--one-file-system", nullptr, &ScanOptions::one_file_system},
};

// Scan options that take a value.
constexpr const char* kValueOptions[] = {"--max-depth", "--exclude", "--exclude-dir",
                                         "--files-from"};

// A count of levels, digits only.
std::optional<std::size_t> Depth(const std::string& text) {
  // Nine digits at most keeps the value below a billion, so std::stoul cannot throw here. "", "-1"
  // and "1e3" are rejected, and "007" gives 7.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(std::stoul(text));
}

// Options that replace the scan with another action.
struct ActionOption {
  const char* long_name;
  const char* short_name;
  Action action;
};
// --restore is not in this table because it takes an ID and is parsed on its own.
constexpr ActionOption kActionOptions[] = {
    {"--help", "-h", Action::kHelp},
    {"--version", "-V", Action::kVersion},
    {"--quarantine-list", nullptr, Action::kQuarantineList},
};

// sizeof counts the trailing NUL, so it equals the length of "--restore=". For "--restore=abc",
// substr(10) gives "abc".
constexpr char kRestore[] = "--restore";

bool Names(const char* long_name, const char* short_name, const std::string& argument) {
  return argument == long_name || (short_name != nullptr && argument == short_name);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  ScanOptions& options = parsed.options;
  bool options_ended = false;
  bool scan_flags = false;
  int quarantine_actions = 0;
  // Only the first error is kept; later problems in the loop do not replace it.
  const auto fail = [&parsed](const std::string& error) {
    if (parsed.error.empty()) parsed.error = error;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An operand is anything after "--", a single character such as "-", or a word not starting
    // with '-'. A "-" before "--" means standard input as a path list; after "--" it is a PATH
    // named "-".
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      if (argument.empty()) {
        fail("an empty PATH names nothing to scan");
      } else if (argument == "-" && !options_ended) {
        options.path_lists.push_back(argument);
      } else {
        options.paths.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Matches "--restore" and "--restore=ID", but not a longer name such as "--restoreX".
    if (argument == kRestore || argument.rfind(std::string(kRestore) + "=", 0) == 0) {
      ++quarantine_actions;
      // --help and --version keep their priority over --restore given later.
      if (options.action != Action::kHelp && options.action != Action::kVersion) {
        options.action = Action::kRestore;
      }
      if (argument != kRestore) {
        options.restore_id = argument.substr(sizeof kRestore);
      } else if (i + 1 < arguments.size()) {
        options.restore_id = arguments[++i];
      } else {
        fail("--restore needs the ID of a quarantined item");
      }
      continue;
    }
    bool value_option = false;
    // For each name, an exact match takes the next argument and "name=" takes the rest of this
    // one. A name that matches neither moves on to the next name.
    for (const char* name : kValueOptions) {
      const std::string prefix = std::string(name) + "=";
      std::string value;
      if (argument == name) {
        // value_option is set here too, so a missing value is not also reported as an unknown
        // option.
        if (i + 1 >= arguments.size()) {
          fail(std::string(name) + " needs a value");
          value_option = true;
          break;
        }
        value = arguments[++i];
      } else if (argument.rfind(prefix, 0) == 0) {
        value = argument.substr(prefix.size());
      } else {
        continue;
      }
      value_option = true;
      // Every value option, --files-from included, counts as a scan option, which rules it out
      // beside a quarantine action.
      scan_flags = true;
      const std::string option = name;
      if (option == "--max-depth") {
        // An empty value also fails in Depth, so "--max-depth=" reports "not ''".
        options.max_depth = Depth(value);
        if (!options.max_depth) fail("--max-depth needs a number of levels, not '" + value + "'");
      } else if (value.empty()) {
        fail(option + " needs a value");
      } else if (option == "--exclude") {
        options.exclude.push_back(value);
      } else if (option == "--exclude-dir") {
        options.exclude_dir.push_back(value);
      } else {
        // The only name left here is --files-from.
        options.path_lists.push_back(value);
      }
      break;
    }
    if (value_option) continue;
    bool known = false;
    for (const ActionOption& option : kActionOptions) {
      if (!Names(option.long_name, option.short_name, argument)) continue;
      known = true;
      // Counted before the priority checks, so every --quarantine-list adds to the count.
      if (option.action == Action::kQuarantineList) ++quarantine_actions;
      // --help wins over everything else, as users expect of it; then --version.
      if (options.action == Action::kHelp) continue;
      if (options.action == Action::kVersion && option.action != Action::kHelp) continue;
      options.action = option.action;
    }
    for (const Flag& flag : kScanFlags) {
      if (!Names(flag.long_name, flag.short_name, argument)) continue;
      // A repeated flag just sets the same field to true again.
      options.*flag.field = true;
      // --json also shapes what the quarantine actions write.
      if (flag.field != &ScanOptions::json) scan_flags = true;
      known = true;
    }
    // known stays false only when the argument matched no action and no flag.
    if (!known) fail("unknown option '" + argument + "'");
  }
  // --help or --version given anywhere wins, even over an earlier error: "--bogus --help" prints
  // the help.
  if (options.action == Action::kHelp || options.action == Action::kVersion) {
    parsed.error.clear();
    return parsed;
  }
  // A parse error takes precedence over every combination rule below.
  if (!parsed.error.empty()) return parsed;
  // Only the first broken rule is reported: "--quarantine-list --restore 5" gives "one at a time"
  // before any other check runs.
  if (quarantine_actions > 1) {
    parsed.error = "--quarantine-list and --restore are one at a time";
  } else if (quarantine_actions == 1 &&
             (scan_flags || !options.paths.empty() || !options.path_lists.empty())) {
    parsed.error = "--quarantine-list and --restore take no PATH and no scan option";
  } else if (options.action == Action::kRestore && options.restore_id.empty()) {
    parsed.error = "--restore needs the ID of a quarantined item";
  } else if (options.unhide && !options.heuristics) {
    parsed.error = "--unhide works only with --heuristics";
  } else if (options.cross_devices && !options.follow_links) {
    parsed.error = "--cross-devices works only with --follow";
  } else if (options.cross_devices && options.one_file_system) {
    parsed.error = "--cross-devices and --one-file-system are one at a time";
  } else if (options.print0 && options.json) {
    parsed.error = "--print0 and --json are one at a time";
  } else if (options.action == Action::kScan && options.paths.empty() &&
             options.path_lists.empty()) {
    parsed.error = "no PATH to scan";
  }
  return parsed;
}

// The help that --help prints. The exit statuses it lists must stay in step with kExitClean,
// kExitFound and kExitError.
std::string UsageText() {
  return "Usage: velmora-scan [options] PATH...\n"
         "       velmora-scan [options] - | --files-from FILE\n"
         "       velmora-scan [--json] --quarantine-list | --restore ID\n"
         "Scans each PATH (a mount point, a folder, or a drive such as E:) with the rules of\n"
         "the Velmora guard: autorun files, scripts, and hidden executables, shortcuts and\n"
         "command files.\n"
         "\n"
         "Options:\n"
         "  --json        one JSON object per line for each finding, change and error, and a\n"
         "                final summary object\n"
         "  --heuristics  also report the layouts shortcut worms leave: a shortcut named like a\n"
         "                hidden folder beside it, a root of shortcuts over hidden folders, a\n"
         "                shortcut that runs a program or script from the same stick\n"
         "  --unhide      with --heuristics: clear hidden and system on the folders such a worm\n"
         "                hid, and report each change\n"
         "  -0, --print0  write only the paths of the findings, each followed by a NUL\n"
         "                byte (for scripts); with - or --files-from, read NUL-ended paths\n"
         "  -q, --quiet   findings, changes and errors only: no summary, no progress line\n"
         "  --no-progress no progress line on a terminal\n"
         "  -L, --follow  enter links to folders (never one that loops back, never onto\n"
         "                another device); without it a link is listed, never entered\n"
         "  --cross-devices\n"
         "                with -L: also follow links and enter mounts onto other devices\n"
         "  --one-file-system\n"
         "                enter no folder on another file system than its PATH's\n"
         "  --max-depth N examine entries at most N levels below each PATH (its own\n"
         "                entries are level 1)\n"
         "  --exclude GLOB, --exclude-dir GLOB\n"
         "                pass over files (folders, with all they hold) whose name\n"
         "                matches GLOB; may be given more than once\n"
         "  --files-from FILE, -\n"
         "                also scan the paths listed in FILE (- for standard input), one a\n"
         "                line\n"
         "  --quarantine-list\n"
         "                list the files the guard's Quarantine action holds for this user:\n"
         "                one line per item with its ID, the time it was stored (UTC), its\n"
         "                size in bytes and its original path\n"
         "  --restore ID  put the item back at its original path with its bytes, attributes\n"
         "                and time, unless something is there now (Windows only: the\n"
         "                quarantine belongs to the guard)\n"
         "  -h, --help    show this help and exit\n"
         "  -V, --version show the version and exit\n"
         "\n"
         "Links are entries, never followed without -L. A PATH may be a single file, judged as\n"
         "an entry of its folder. A PATH given twice, or lying inside another, is scanned once.\n"
         "\n"
         "Exit status: 0 nothing found, 1 something found, 2 a usage error or an entry or\n"
         "folder that could not be examined. --quarantine-list and --restore: 0 done, 2 an\n"
         "error.\n";
}

}  // namespace velmora::scan_cli
