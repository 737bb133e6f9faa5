#include "scan_cli/scan_command.h"

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/file_attributes.h"
#include "platform/regular_file.h"
#include "scan_cli/progress_line.h"
#include "scan_cli/report.h"
#include "scan_cli/scan_options.h"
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

  void DirectoryEntered(const std::string& directory) override { progress_.EnterFolder(directory); }

  void SearchFailed(const std::string& directory, const std::string& reason) override {
    if (!reason.empty()) Fail({directory, "cannot be searched: " + reason});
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
};

int Scan(const ScanOptions& options, ScanEnvironment& environment) {
  const double started = environment.now();
  std::unique_ptr<Report> report = options.json
                                       ? MakeJsonReport(environment.out, environment.errors)
                                       : MakeLineReport(environment.out, environment.errors);
  ProgressLine progress(environment.errors, environment.errors_is_terminal, environment.now);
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
  for (const std::string& path : options.paths) {
    engine.Scan(AsDirectory(path, environment.files.path_syntax()) + kEveryName,
                search::kAllEntriesMask, renderer);
  }
  progress.Clear();
  summary.seconds = environment.now() - started;
  summary.exit_code = summary.errors > 0                                 ? kExitError
                      : summary.threats + summary.heuristic_findings > 0 ? kExitFound
                                                                         : kExitClean;
  report->Summarize(summary);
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
