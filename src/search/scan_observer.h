#ifndef VELMORA_SEARCH_SCAN_OBSERVER_H_
#define VELMORA_SEARCH_SCAN_OBSERVER_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "search/threat_rules.h"
#include "search/worm_layout.h"

namespace velmora::search {

// What a scan tells the code that shows or records it, in the order it happens. Directories
// are written as searched: ending with the separator (or empty, or "E:"); paths are the
// directory followed by the entry's name.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;

  // Whether `path` is listed already. Such an entry is met again (ListedEntryMet) but not
  // examined: no attribute query for the caption, no new finding.
  virtual bool IsListed(const std::string& path) {
    static_cast<void>(path);
    return false;
  }

  // Before the directory's first search starts.
  virtual void DirectoryEntered(const std::string& directory) { static_cast<void>(directory); }
  // The directory's first search did not start. `reason` is the platform's wording of why it
  // cannot be listed, when the engine was asked to explain failures and the platform says.
  virtual void SearchFailed(const std::string& directory, const std::string& reason) {
    static_cast<void>(directory);
    static_cast<void>(reason);
  }
  // An entry the platform listed but could not examine in full (or, with the directory's own
  // path, a listing that ended early), with the platform's reason: the scan cannot vouch for
  // it. What could be read of it is still examined and judged after this.
  virtual void EntryFailed(const std::string& path, const std::string& reason) {
    static_cast<void>(path);
    static_cast<void>(reason);
  }
  // An entry that was listed already; `still_threat` when the rules still make it one.
  virtual void ListedEntryMet(const std::string& path, bool still_threat) {
    static_cast<void>(path);
    static_cast<void>(still_threat);
  }
  // An entry not listed before, with the attribute word the rules judge it by (-1 when the
  // query failed). `attributes_read` is false for a word left unread because no rule could
  // depend on it (the engine's sparing mode).
  virtual void EntryExamined(const std::string& path, std::int32_t attributes,
                             bool attributes_read) = 0;
  // Right after EntryExamined for an entry the rules make a threat.
  virtual void ThreatFound(const std::string& path, std::int32_t attributes,
                           const ThreatMatch& match) = 0;
  // After the directory's first search, when the engine judges worm layouts: what the listing
  // shows.
  virtual void LayoutJudged(const std::string& directory, const LayoutVerdict& verdict) {
    static_cast<void>(directory);
    static_cast<void>(verdict);
  }
  // The directory and everything below it have been walked.
  virtual void DirectoryLeft(const std::string& directory) { static_cast<void>(directory); }
  // The whole tree has been walked.
  virtual void Finished() {}
};

}  // namespace velmora::search

#endif  // VELMORA_SEARCH_SCAN_OBSERVER_H_
