#ifndef VELMORA_SCAN_CLI_FILTERED_WALK_H_
#define VELMORA_SCAN_CLI_FILTERED_WALK_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "scan_cli/walk_control.h"

namespace velmora::scan_cli {

// velmora-scan's walk over an adapter that knows nothing of its options (the win32 one, whose
// searches follow junctions and symbolic links like any folder). A folder whose own word has
// the reparse-point bit (a junction, a symbolic link, a mount point) is listed as an entry and
// never searched; no walk searches another PATH's folder, which is walked on its own (once,
// however it is spelt); what
// --max-depth, --exclude and --exclude-dir keep out is neither listed nor searched. Folders
// kept out fail their search with no reason, so they are no error. Following links and keeping
// to one file system need each folder's identity, which a search does not give: Unsupported
// refuses them. Names match as the platform's searches do (letters A to Z either case).
class FilteredWalk : public platform::FileSystem, public WalkControl {
 public:
  explicit FilteredWalk(platform::FileSystem& files) : files_(files) {}

  const platform::PathSyntax& path_syntax() const override { return files_.path_syntax(); }
  std::unique_ptr<platform::DirectorySearch> StartSearch(const std::string& directory,
                                                         const std::string& wildcard,
                                                         std::uint32_t mask) override;
  std::unique_ptr<platform::DirectorySearch> StartSparingSearch(
      const std::string& directory, const std::string& wildcard, std::uint32_t mask,
      platform::NameFilter wanted) override;
  std::uint32_t QueryAttributes(const std::string& path) override {
    return files_.QueryAttributes(path);
  }
  std::string SearchFailureReason(const std::string& directory) override;

  std::string Unsupported(const ScanOptions& options) const override;
  void Prepare(const ScanOptions& options, const std::vector<std::string>& starts) override;
  void BeginWalk() override;

 private:
  class Search;

  // A folder's path as compared here: letters folded.
  static std::string Key(const std::string& directory);
  // Whether the walk under way keeps out of `directory`; the first folder a walk searches is
  // its start.
  bool KeptOut(const std::string& directory);
  std::unique_ptr<platform::DirectorySearch> Filter(
      const std::string& directory, std::unique_ptr<platform::DirectorySearch> search);

  platform::FileSystem& files_;
  std::vector<std::string> exclude_;
  std::vector<std::string> exclude_dir_;
  std::optional<std::size_t> max_depth_;
  std::set<std::string> starts_;  // keys
  std::set<std::string> walked_;  // the starts walked so far
  std::optional<std::string> current_start_;
  // Folders met as links in the listings of this walk, by key.
  std::set<std::string> links_;
};

}  // namespace velmora::scan_cli

#endif  // VELMORA_SCAN_CLI_FILTERED_WALK_H_
