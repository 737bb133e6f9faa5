#ifndef VELMORA_SEARCH_SCAN_ENGINE_H_
#define VELMORA_SEARCH_SCAN_ENGINE_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "search/scan_observer.h"
#include "search/worm_layout.h"

namespace velmora::search {

// How the engine reads a tree. The guard's scans take the defaults; velmora-scan spares what
// its output never shows.
struct ScanEngineOptions {
  // The guard queries each entry's attribute word afresh, as its rules are defined. Without it
  // an entry is judged by the word its search delivered, and the searches read a word only
  // where a rule or the descent can depend on it (a name with a threat ending, a directory;
  // every word when layouts are judged).
  bool fresh_attribute_query = true;
  // Where the platform yields "." and "..", the guard examines them like other entries.
  bool examine_dot_entries = true;
  // Judge each directory's listing for the layouts shortcut worms leave (LayoutJudged).
  bool judge_layouts = false;
  // Ask the platform why a directory cannot be searched (SearchFailed's reason).
  bool explain_search_failures = false;
};

// The suspicious-file scan: walks a tree depth first, judges every entry by its name's ending
// and its attribute word, and reports each step to an observer. It writes nothing and keeps
// nothing between scans.
class ScanEngine {
 public:
  // `read_file_head` reads the shortcuts the layout check looks into; it is needed only when
  // the options judge layouts.
  ScanEngine(platform::FileSystem& files, ScanEngineOptions options,
             ReadFileHead read_file_head = nullptr);
  ScanEngine(const ScanEngine&) = delete;
  ScanEngine& operator=(const ScanEngine&) = delete;

  // Scans the directory part of `pattern` (up to the last separator or ":") and every
  // subdirectory that is neither hidden, system nor dot-named, with the pattern's file-name part
  // as the wildcard at every level and `attr_mask` for each directory's first search.
  void Scan(const std::string& pattern, std::uint32_t attr_mask, ScanObserver& observer);

 private:
  class Visitor;

  platform::FileSystem& files_;
  const ScanEngineOptions options_;
  const ReadFileHead read_file_head_;
};

}  // namespace velmora::search

#endif  // VELMORA_SEARCH_SCAN_ENGINE_H_
