#include "scan_cli/filtered_walk.h"

#include <algorithm>
#include <utility>

#include "platform/file_attributes.h"
#include "platform/wildcard.h"
#include "text/ascii_case.h"

namespace velmora::scan_cli {
namespace {

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& pattern) {
    return platform::MatchesWildcard(pattern, name);
  });
}

}  // namespace

// The adapter's search, less what the options keep out; remembers the folders that are links.
class FilteredWalk::Search : public platform::DirectorySearch {
 public:
  Search(FilteredWalk& walk, std::string directory,
         std::unique_ptr<platform::DirectorySearch> inner)
      : walk_(walk), directory_(std::move(directory)), inner_(std::move(inner)) {}

  bool Next(platform::DirectoryEntry& entry) override {
    while (inner_->Next(entry)) {
      if (entry.name == "." || entry.name == "..") return true;
      const bool folder = (entry.attributes & platform::kAttributeDirectory) != 0;
      if (MatchesAny(folder ? walk_.exclude_dir_ : walk_.exclude_, entry.name)) continue;
      if (folder && (entry.attributes & platform::kAttributeReparsePoint) != 0) {
        walk_.links_.insert(Key(directory_ + entry.name + walk_.path_syntax().separator));
      }
      return true;
    }
    return false;
  }

 private:
  FilteredWalk& walk_;
  const std::string directory_;
  const std::unique_ptr<platform::DirectorySearch> inner_;
};

std::string FilteredWalk::Key(const std::string& directory) {
  return text::FoldAsciiLetters(directory);
}

std::string FilteredWalk::Unsupported(const ScanOptions& options) const {
  if (!options.follow_links && !options.cross_devices && !options.one_file_system) return {};
  return "--follow, --cross-devices and --one-file-system are not available on this system";
}

void FilteredWalk::Prepare(const ScanOptions& options, const std::vector<std::string>& starts) {
  exclude_ = options.exclude;
  exclude_dir_ = options.exclude_dir;
  max_depth_ = options.max_depth;
  starts_.clear();
  walked_.clear();
  for (const std::string& start : starts) starts_.insert(Key(start));
}

void FilteredWalk::BeginWalk() {
  current_start_.reset();
  links_.clear();
}

bool FilteredWalk::KeptOut(const std::string& directory) {
  const std::string key = Key(directory);
  if (links_.count(key) != 0) return true;
  if (!current_start_) {
    // A walk starts at a PATH; a search before that (a single file's layout check) is kept to
    // the link rule only. A PATH walked already, in another spelling, is not walked again.
    if (starts_.count(key) == 0) return false;
    if (walked_.count(key) != 0) return true;
    walked_.insert(key);
    current_start_ = key;
  } else if (key != *current_start_ && starts_.count(key) != 0) {
    return true;  // another PATH, walked on its own
  }
  if (!max_depth_) return false;
  if (*max_depth_ == 0) return true;  // not even the PATH's own entries
  // The PATH's own entries are level 1; those of a folder `depth` levels below it, depth + 1.
  if (key.compare(0, current_start_->size(), *current_start_) != 0) return false;
  const std::size_t depth = static_cast<std::size_t>(
      std::count(key.begin() + static_cast<std::ptrdiff_t>(current_start_->size()), key.end(),
                 path_syntax().separator));
  return depth >= *max_depth_;
}

std::unique_ptr<platform::DirectorySearch> FilteredWalk::Filter(
    const std::string& directory, std::unique_ptr<platform::DirectorySearch> search) {
  if (search == nullptr) return nullptr;
  return std::make_unique<Search>(*this, directory, std::move(search));
}

std::unique_ptr<platform::DirectorySearch> FilteredWalk::StartSearch(const std::string& directory,
                                                                     const std::string& wildcard,
                                                                     std::uint32_t mask) {
  if (KeptOut(directory)) return nullptr;
  return Filter(directory, files_.StartSearch(directory, wildcard, mask));
}

std::unique_ptr<platform::DirectorySearch> FilteredWalk::StartSparingSearch(
    const std::string& directory, const std::string& wildcard, std::uint32_t mask,
    platform::NameFilter wanted) {
  if (KeptOut(directory)) return nullptr;
  return Filter(directory, files_.StartSparingSearch(directory, wildcard, mask, wanted));
}

std::string FilteredWalk::SearchFailureReason(const std::string& directory) {
  // Asked after a search did not start: a folder kept out is no failure.
  if (KeptOut(directory)) return {};
  return files_.SearchFailureReason(directory);
}

}  // namespace velmora::scan_cli
