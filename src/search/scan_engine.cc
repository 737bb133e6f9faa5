#include "search/scan_engine.h"

#include <string_view>
#include <utility>
#include <vector>

#include "search/threat_rules.h"
#include "search/tree_walk.h"

namespace velmora::search {
namespace {

using platform::DirectoryEntry;

// Attribute words are compared and shown as signed values: a failed query is -1.
std::int32_t AsSigned(std::uint32_t attributes) { return static_cast<std::int32_t>(attributes); }

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }
bool AnyName(std::string_view) { return true; }

}  // namespace

// The engine's side of the walk: the rules applied to each entry, in the order the walk
// yields them.
class ScanEngine::Visitor : public WalkVisitor {
 public:
  Visitor(const ScanEngine& engine, ScanObserver& observer, std::string root)
      : engine_(engine), observer_(observer), root_(std::move(root)) {}

  void EnterDirectory(const std::string& directory) override {
    observer_.DirectoryEntered(directory);
    listing_.clear();
  }

  void SearchFailed(const std::string& directory) override {
    observer_.SearchFailed(directory, engine_.options_.explain_search_failures
                                          ? engine_.files_.SearchFailureReason(directory)
                                          : std::string());
  }

  void Examine(const std::string& directory, const DirectoryEntry& entry) override {
    const ScanEngineOptions& options = engine_.options_;
    if (!options.examine_dot_entries && IsDotEntry(entry.name)) return;
    path_.assign(directory).append(entry.name);
    // Only adapters that can tell set a failure. The entry is still judged by what was read
    // (its name alone can make it a threat); with nothing read there is nothing to judge.
    if (!entry.failure.empty()) {
      observer_.EntryFailed(path_, entry.failure);
      if (!entry.attributes_read) return;
    }

    if (observer_.IsListed(path_)) {
      // Listed already: no new finding. If it is still a threat, the scan has found it all
      // the same; a re-plugged infected stick must not be declared clean.
      const bool still_threat =
          HasAlwaysThreatEnding(entry.name) ||
          (HasHiddenThreatEnding(entry.name) &&
           IsHiddenThreatAttribute(AsSigned(engine_.files_.QueryAttributes(path_))));
      observer_.ListedEntryMet(path_, still_threat);
      // Still part of the listing the layouts are judged by, with the word its search gave:
      // a decoy listed at the last plugging is a decoy still.
      if (options.judge_layouts && !IsDotEntry(entry.name)) listing_.push_back(entry);
      return;
    }

    // A fresh query: the word delivered with the search entry is not what the rules judge.
    const bool read = options.fresh_attribute_query || entry.attributes_read;
    const std::int32_t attributes = options.fresh_attribute_query
                                        ? AsSigned(engine_.files_.QueryAttributes(path_))
                                        : AsSigned(entry.attributes);
    observer_.EntryExamined(path_, attributes, read);
    // A word left unread belongs to a name no rule looks at.
    if (!read) return;
    if (options.judge_layouts && !IsDotEntry(entry.name)) {
      listing_.push_back(entry);
      // A failed query (-1) would read as every bit set, a hidden folder and a link at once;
      // the layouts then go by the word the search delivered.
      if (attributes != -1) listing_.back().attributes = static_cast<std::uint32_t>(attributes);
    }
    if (const ThreatMatch match = MatchThreat(entry.name, attributes)) {
      observer_.ThreatFound(path_, attributes, match);
    }
  }

  void Listed(const std::string& directory) override {
    if (!engine_.options_.judge_layouts) return;
    observer_.LayoutJudged(directory, CheckWormLayout(directory, root_, listing_, engine_.files_,
                                                      engine_.read_file_head_));
    listing_.clear();
  }

  void LeaveDirectory(const std::string& directory) override { observer_.DirectoryLeft(directory); }

 private:
  const ScanEngine& engine_;
  ScanObserver& observer_;
  const std::string root_;
  std::string path_;
  std::vector<DirectoryEntry> listing_;
};

ScanEngine::ScanEngine(platform::FileSystem& files, ScanEngineOptions options,
                       ReadFileHead read_file_head)
    : files_(files), options_(options), read_file_head_(std::move(read_file_head)) {}

void ScanEngine::Scan(const std::string& pattern, std::uint32_t attr_mask, ScanObserver& observer) {
  const SearchPattern split = SplitPattern(pattern, files_.path_syntax());
  // With a fresh query per entry the searches need only the words the descent looks at; else
  // the words the rules (and the layouts) look at.
  const platform::NameFilter wanted = options_.fresh_attribute_query ? nullptr
                                      : options_.judge_layouts       ? AnyName
                                                                     : MayBeThreat;
  Visitor visitor(*this, observer, split.directory);
  TreeWalk(files_, split.wildcard, attr_mask, wanted).Walk(split.directory, visitor);
  observer.Finished();
}

}  // namespace velmora::search
