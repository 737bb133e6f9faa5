#include "scan_cli/scan_command.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/file_attributes.h"
#include "platform/regular_file.h"
#include "scan_cli/progress_line.h"
#include "scan_cli/report.h"
#include "scan_cli/scan_options.h"
#include "scan_cli/text_escape.h"
#include "search/scan_engine.h"
#include "search/shortcut_file.h"
#include "search/threat_rules.h"
#include "search/tree_walk.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "0"
#endif

namespace velmora::scan_cli {
namespace {

using platform::DirectoryEntry;

// The one pattern the guard searches every directory with.
constexpr char kEveryName[] = "*.*";

const char* RuleName(search::ThreatRule rule) {
  return rule == search::ThreatRule::kAlwaysThreatEnding ? "always-threat-ending"
                                                         : "hidden-threat-ending";
}

// A PATH as the directory the walk starts in: with its separator at the end, so that "E:"
// is the root of drive E and not the current folder there.
std::string AsDirectory(std::string path, const platform::PathSyntax& syntax) {
  const bool ends_with_separator =
      !path.empty() && (path.back() == syntax.separator || path.back() == '/');
  if (!ends_with_separator) path += syntax.separator;
  return path;
}

// Renders what the engine reports: findings, changes and errors as lines or JSON, the counts
// of the summary, and the progress line.
class ScanRenderer : public search::ScanObserver {
 public:
  ScanRenderer(const ScanOptions& options, ScanEnvironment& environment, Report& report,
               ProgressLine& progress, Summary& summary)
      : options_(options),
        environment_(environment),
        report_(report),
        progress_(progress),
        summary_(summary) {}

  // The PATH being walked: its folder as searched, and as the user gave it.
  void Starting(const std::string& directory, const std::string& given) {
    start_directory_ = directory;
    start_given_ = given;
  }

  void DirectoryEntered(const std::string& directory) override { progress_.EnterFolder(directory); }

  // A reason is given only for a folder that could not be read; one the walk keeps out of
  // on purpose (a link, another device, too deep) has none.
  void SearchFailed(const std::string& directory, const std::string& reason) override {
    if (!reason.empty()) Fail({AsNamed(directory), "cannot be searched: " + reason});
  }

  void EntryFailed(const std::string& path, const std::string& reason) override {
    Fail({path.empty() ? start_given_ : AsNamed(path), reason});
  }

  void EntryExamined(const std::string& /*path*/, std::int32_t /*attributes*/,
                     bool /*attributes_read*/) override {
    ++summary_.entries;
    progress_.CountEntry();
  }

  void ThreatFound(const std::string& path, std::int32_t attributes,
                   const search::ThreatMatch& match) override {
    Finding finding;
    finding.kind = FindingKind::kThreat;
    finding.path = path;
    const auto word = static_cast<std::uint32_t>(attributes);
    if (word != platform::kInvalidAttributes) finding.attributes = word;
    finding.rule = RuleName(match.rule);
    finding.ending = std::string(match.ending);
    ++summary_.threats;
    ReportFinding(finding);
  }

  void LayoutJudged(const std::string& /*directory*/,
                    const search::LayoutVerdict& verdict) override {
    for (const search::LayoutFinding& layout : verdict.findings) {
      Finding finding;
      finding.kind = FindingKind::kHeuristic;
      finding.path = layout.path;
      if (layout.attributes != platform::kInvalidAttributes) finding.attributes = layout.attributes;
      finding.rule = layout.rule;
      finding.related = layout.related;
      ++summary_.heuristic_findings;
      ReportFinding(finding);
    }
    if (options_.unhide) {
      for (const DirectoryEntry& folder : verdict.hidden_user_folders) Unhide(folder);
    }
  }

 private:
  // A folder as people name it: the PATH as given, a folder below it without the separator
  // the walk puts at its end.
  std::string AsNamed(const std::string& directory) const {
    if (directory == start_directory_) return start_given_;
    const char separator = environment_.files.path_syntax().separator;
    if (directory.size() > 1 && directory.back() == separator) {
      return directory.substr(0, directory.size() - 1);
    }
    return directory;
  }

  void Fail(const ScanError& error) {
    ++summary_.errors;
    progress_.Clear();
    report_.Failed(error);
  }

  void ReportFinding(const Finding& finding) {
    progress_.CountFinding();
    progress_.Clear();
    report_.Found(finding);
  }

  // `folder.name` holds the folder's full path.
  void Unhide(const DirectoryEntry& folder) {
    constexpr std::uint32_t kHiding = platform::kAttributeHidden | platform::kAttributeSystem;
    const std::uint32_t after = folder.attributes & ~kHiding;
    const std::string reason = environment_.attribute_writer.SetAttributes(folder.name, after);
    if (!reason.empty()) {
      Fail({folder.name, "cannot be unhidden: " + reason});
      return;
    }
    ++summary_.changes;
    progress_.Clear();
    report_.Changed({folder.name, folder.attributes, after});
  }

  const ScanOptions& options_;
  ScanEnvironment& environment_;
  Report& report_;
  ProgressLine& progress_;
  Summary& summary_;
  std::string start_directory_;
  std::string start_given_;
};

// Reads the paths a list holds, one a line or each ended by NUL. False when it cannot be read.
bool ReadPathList(std::istream& list, char separator, std::vector<std::string>& paths) {
  for (std::string path; std::getline(list, path, separator);) {
    if (!path.empty()) paths.push_back(path);  // a blank line names nothing
  }
  return !list.bad();
}

// The PATHs to scan, each once: those given, then those of the lists. False, with the reason
// written, when a list cannot be read.
bool CollectPaths(const ScanOptions& options, ScanEnvironment& environment,
                  std::vector<std::string>& paths) {
  paths = options.paths;
  const char separator = options.print0 ? '\0' : '\n';
  for (const std::string& list : options.path_lists) {
    bool read = false;
    int error = 0;
    if (list == "-") {
      read = environment.in != nullptr && ReadPathList(*environment.in, separator, paths);
    } else {
      std::ifstream file(list, std::ios::binary);
      error = errno;
      read = file.is_open() && ReadPathList(file, separator, paths);
    }
    if (!read) {
      environment.errors << "velmora-scan: " << EscapeForTerminal(list)
                         << ": cannot be read: " << (error != 0 ? std::strerror(error) : "error")
                         << "\n";
      return false;
    }
  }
  // The same PATH twice is scanned once; the walk itself knows a folder by another name.
  const platform::PathSyntax& syntax = environment.files.path_syntax();
  std::vector<std::string> seen;
  std::vector<std::string> unique;
  for (std::string& path : paths) {
    const std::string directory = AsDirectory(path, syntax);
    if (std::find(seen.begin(), seen.end(), directory) != seen.end()) continue;
    seen.push_back(directory);
    unique.push_back(std::move(path));
  }
  paths = std::move(unique);
  return true;
}

// A PATH that names a single file: judged as an entry of its folder, by the same rules.
void ExamineFile(const std::string& path, std::uint32_t attributes, const ScanOptions& options,
                 ScanEnvironment& environment, ScanRenderer& renderer) {
  const search::SearchPattern split = search::SplitPattern(path, environment.files.path_syntax());
  const auto word = static_cast<std::int32_t>(attributes);
  renderer.EntryExamined(path, word, true);
  if (const search::ThreatMatch match = search::MatchThreat(split.wildcard, word)) {
    renderer.ThreatFound(path, word, match);
  }
  if (options.heuristics) {
    const std::vector<DirectoryEntry> listing = {{split.wildcard, attributes, true, {}}};
    renderer.LayoutJudged(split.directory,
                          search::CheckWormLayout(split.directory, split.directory, listing,
                                                  environment.files, environment.read_file_head));
  }
}

int Scan(const ScanOptions& options, ScanEnvironment& environment) {
  const double started = environment.now();
  std::vector<std::string> paths;
  if (!CollectPaths(options, environment, paths)) return kExitError;
  const std::string unsupported =
      environment.walk != nullptr ? environment.walk->Unsupported(options)
      : options.ShapesTheWalk()
          ? "--follow, --one-file-system, --max-depth, --exclude and --exclude-dir are not "
            "available on this system"
          : "";
  if (!unsupported.empty()) {
    environment.errors << "velmora-scan: " << unsupported << "\n";
    return kExitError;
  }
  std::unique_ptr<Report> report =
      options.print0 ? MakePathListReport(environment.out, environment.errors)
      : options.json ? MakeJsonReport(environment.out, environment.errors)
                     : MakeLineReport(environment.out, environment.errors);
  const bool progress_shown =
      environment.errors_is_terminal && !options.quiet && !options.no_progress;
  ProgressLine progress(environment.errors, progress_shown, environment.now,
                        environment.terminal_columns);
  Summary summary;
  ScanRenderer renderer(options, environment, *report, progress, summary);
  // The guard's engine, sparing what this output never shows: words no rule looks at, and
  // the "." and ".." entries.
  search::ScanEngineOptions engine_options;
  engine_options.fresh_attribute_query = false;
  engine_options.examine_dot_entries = false;
  engine_options.judge_layouts = options.heuristics;
  engine_options.explain_search_failures = true;
  search::ScanEngine engine(environment.files, engine_options, environment.read_file_head);

  const platform::PathSyntax& syntax = environment.files.path_syntax();
  // Each PATH is a folder to walk or a single file; the walk keeps out of every folder PATH
  // but the one it walks, so a PATH inside another is scanned once.
  std::vector<std::uint32_t> words;
  std::vector<std::string> starts;
  for (const std::string& path : paths) {
    if (environment.walk != nullptr) environment.walk->BeginWalk();
    words.push_back(environment.files.QueryAttributes(path));
    if (words.back() == platform::kInvalidAttributes ||
        (words.back() & platform::kAttributeDirectory) != 0) {
      starts.push_back(AsDirectory(path, syntax));
    }
  }
  if (environment.walk != nullptr) environment.walk->Prepare(options, starts);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (environment.walk != nullptr) environment.walk->BeginWalk();
    if (words[i] != platform::kInvalidAttributes &&
        (words[i] & platform::kAttributeDirectory) == 0) {
      ExamineFile(path, words[i], options, environment, renderer);
      continue;
    }
    const std::string directory = AsDirectory(path, syntax);
    renderer.Starting(directory, path);
    engine.Scan(directory + kEveryName, search::kAllEntriesMask, renderer);
  }
  progress.Clear();
  summary.seconds = environment.now() - started;
  summary.exit_code = summary.errors > 0                                 ? kExitError
                      : summary.threats + summary.heuristic_findings > 0 ? kExitFound
                                                                         : kExitClean;
  if (options.quiet) {
    environment.out.flush();
  } else {
    report->Summarize(summary);
  }
  return summary.exit_code;
}

}  // namespace

std::optional<std::string> ReadFileHeadFromDisk(const std::string& path) {
  return platform::ReadRegularFileHead(path, search::kShortcutReadLimit);
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string VersionText() { return std::string("velmora-scan ") + VELMORA_VERSION + "\n"; }

int RunScanCommand(const std::vector<std::string>& arguments, ScanEnvironment& environment) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    environment.errors << "velmora-scan: " << parsed.error << "\n"
                       << "Try 'velmora-scan --help' for more information.\n";
    return kExitError;
  }
  switch (parsed.options.action) {
    case Action::kHelp:
      environment.out << UsageText();
      return kExitClean;
    case Action::kVersion:
      environment.out << VersionText();
      return kExitClean;
    case Action::kQuarantineList:
    case Action::kRestore:
      return RunQuarantineAction(parsed.options, environment.quarantine, environment.out,
                                 environment.errors);
    case Action::kScan:
      break;
  }
  return Scan(parsed.options, environment);
}

}  // namespace velmora::scan_cli
