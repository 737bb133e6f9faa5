// A threat list of the running guard as the user works it: what it lists, and a command of the
// threat-action menu on one of its entries.

#ifndef VELMORA_TESTS_E2E_THREAT_LIST_H_
#define VELMORA_TESTS_E2E_THREAT_LIST_H_

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "probe.h"

namespace velmora::probe {

// The items' places in MnActionVir.
enum ThreatCommand { kDelete = 0, kRename = 1, kQuarantine = 2, kIgnore = 3 };

// The captions of the list, in its order.
inline std::vector<std::string> ListedPaths(HWND list) {
  std::vector<std::string> paths;
  for (const auto& row : ListViewRows(list).value_or(std::vector<std::vector<std::string>>{})) {
    paths.push_back(row.empty() ? "" : row[0]);
  }
  return paths;
}

inline bool IsListed(HWND list, const std::string& path) {
  const std::vector<std::string> paths = ListedPaths(list);
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Right-clicks the entry of the guard `pid`, as a user does, and chooses the command on the menu
// that opens.
inline ::testing::AssertionResult ChooseThreatCommand(DWORD pid, HWND list, const std::string& path,
                                                      ThreatCommand command) {
  const std::vector<std::string> paths = ListedPaths(list);
  const auto found = std::find(paths.begin(), paths.end(), path);
  if (found == paths.end()) return ::testing::AssertionFailure() << path << " is not listed";
  if (!ClickListViewItem(list, static_cast<int>(found - paths.begin()), true)) {
    return ::testing::AssertionFailure() << LastError();
  }
  HWND popup = WaitForPopupMenu(pid);
  if (popup == nullptr || !ChoosePopupMenuItem(popup, command)) {
    return ::testing::AssertionFailure() << LastError();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace velmora::probe

#endif  // VELMORA_TESTS_E2E_THREAT_LIST_H_
