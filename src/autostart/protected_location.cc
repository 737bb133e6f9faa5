#include "autostart/protected_location.h"

#include <algorithm>
#include <optional>

namespace velmora::autostart {
namespace {

constexpr char kSystem[] = "S-1-5-18";
constexpr char kAdministrators[] = "S-1-5-32-544";
constexpr char kTrustedInstaller[] =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// Stands for whoever creates an object below; on an object itself it grants nothing.
constexpr char kCreatorOwner[] = "S-1-3-0";

// Taking over the object: rewriting its access list or its owner, or every right at once.
constexpr std::uint32_t kTakeOver = kWriteAccessList | kWriteOwner | kGenericAll;
// The program file: its bytes, and the file itself as an entry that can be renamed away.
constexpr std::uint32_t kFileChanges =
    kTakeOver | kWriteData | kAppendData | kDelete | kGenericWrite;
// Its folder: a new file beside it (a library it loads), or any entry removed or renamed.
constexpr std::uint32_t kFolderChanges =
    kTakeOver | kWriteData | kDeleteChild | kDelete | kGenericWrite;
// The folders above: anything that removes or renames the way down to the program. Adding a
// subfolder is harmless there (every user may add one to a drive's root).
constexpr std::uint32_t kAncestorChanges = kTakeOver | kDeleteChild | kDelete;

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsAdministrativeAccount(const std::string& sid) {
  return sid == kSystem || sid == kAdministrators || sid == kTrustedInstaller;
}

bool OnlyAdministratorsMay(const platform::ObjectSecurity& security, std::uint32_t rights) {
  if (!IsAdministrativeAccount(security.owner) || !security.has_access_list) return false;
  return std::none_of(security.access_list.begin(), security.access_list.end(),
                      [rights](const platform::AccessEntry& entry) {
                        return entry.allows && !entry.inherit_only &&
                               (entry.rights & rights) != 0 && entry.trustee != kCreatorOwner &&
                               !IsAdministrativeAccount(entry.trustee);
                      });
}

std::vector<std::string> PathChain(const std::string& executable_path) {
  const std::string& path = executable_path;
  if (path.size() < 4 || !IsDriveLetter(path[0]) || path[1] != ':' || path[2] != '\\') return {};
  // Every component after the root must be a real name.
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/:*?\"<>|") != std::string::npos) {
      return {};
    }
    start = end + 1;
  }
  std::vector<std::string> chain{path};
  // The root's backslash (at 2) is always there to find.
  for (std::size_t cut = path.rfind('\\'); cut > 2; cut = path.rfind('\\', cut - 1)) {
    chain.push_back(path.substr(0, cut));
  }
  chain.push_back(path.substr(0, 3));
  return chain;
}

bool OnlyAdministratorsCanChange(const std::string& executable_path,
                                 platform::FileSecurity& security) {
  const std::vector<std::string> chain = PathChain(executable_path);
  if (chain.size() < 2) return false;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::uint32_t rights = i == 0 ? kFileChanges : i == 1 ? kFolderChanges : kAncestorChanges;
    const std::optional<platform::ObjectSecurity> read = security.Read(chain[i]);
    if (!read || !OnlyAdministratorsMay(*read, rights)) return false;
  }
  return true;
}

}  // namespace velmora::autostart
