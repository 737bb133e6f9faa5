/*
 * Maps a path as a threat list shows it, such as "E:\dir\file", to the native path of the one
 * entry it names. It walks down from the drive's root one name at a time. At each step the current
 * folder is listed, and the name is compared with each entry's listed form, so a name shown with
 * "?" is matched as listed and never passed to the platform. The helpers split and rejoin the part
 * below the root, and cut native paths into folder and name.
 */
#include "actions/listed_path.h"

#include <algorithm>
#include <vector>

#include "platform/file_attributes.h"

namespace velmora::actions {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits on backslashes and keeps empty names. "a\b" gives a and b, "a\" gives a and an empty
// name, and "" gives one empty name.
std::vector<std::string> Names(const std::string& below_root) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= below_root.size()) {
    const std::size_t end = std::min(below_root.find('\\', start), below_root.size());
    names.push_back(below_root.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string JoinedNames(const std::vector<std::string>& names, std::size_t count) {
  std::string joined;
  // A count larger than the number of names stops at the last name.
  for (std::size_t i = 0; i < count && i < names.size(); ++i) {
    if (i > 0) joined += '\\';
    joined += names[i];
  }
  return joined;
}

}  // namespace

std::string LinkOnTheWay(const std::string& listed_folder) {
  return "the folder " + listed_folder + " on its way is a link, which is never followed";
}

std::string ListedPrefix(const std::string& listed_path, const platform::NativePath& prefix) {
  // If either path is no longer than the root, only the root is returned, e.g. "E:\".
  if (prefix.size() <= 3 || listed_path.size() <= 3) return listed_path.substr(0, 3);
  // The prefix has one more name below the root than it has backslashes. Example: "E:\a\b" has one
  // backslash, so two names, and the listed "E:\A\B\c.exe" gives "E:\A\B".
  const std::size_t count =
      1 + static_cast<std::size_t>(std::count(prefix.begin() + 3, prefix.end(), u'\\'));
  return listed_path.substr(0, 3) + JoinedNames(Names(listed_path.substr(3)), count);
}

platform::NativePath FolderOf(const platform::NativePath& path) {
  // With no backslash, npos + 1 wraps to 0, so FolderOf returns empty and NameOf returns the whole
  // path.
  return path.substr(0, path.find_last_of(u'\\') + 1);
}

platform::NativePath NameOf(const platform::NativePath& path) {
  return path.substr(path.find_last_of(u'\\') + 1);
}

ResolvedPath ResolveListedPath(platform::Files& files, const std::string& listed_path) {
  ResolvedPath resolved;
  // At least four characters, so at least one name follows the root.
  if (listed_path.size() < 4 || !IsDriveLetter(listed_path[0]) || listed_path[1] != ':' ||
      listed_path[2] != '\\') {
    resolved.error = "it is not a path below a drive's root";
    return resolved;
  }
  const std::vector<std::string> names = Names(listed_path.substr(3));
  platform::NativePath current{static_cast<char16_t>(listed_path[0]), u':', u'\\'};
  std::vector<platform::FolderEntry> entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    // An empty name, from a doubled or trailing backslash, fails the whole path.
    if (names[i].empty()) {
      resolved.error = "it is not a path below a drive's root";
      return resolved;
    }
    // entries is refilled for each folder. A failed listing ends the walk with the platform's
    // reason.
    if (std::string reason = files.ListFolder(current, entries); !reason.empty()) {
      resolved.error = reason;
      return resolved;
    }
    const platform::FolderEntry* match = nullptr;
    int matches = 0;
    for (const platform::FolderEntry& entry : entries) {
      // Names compare exactly. Before the last name a plain file is skipped, so a file and a
      // folder listed alike do not clash on the way.
      if (entry.listed_name != names[i]) continue;
      // A link on the way counts whatever it says it is, so that it can be named.
      if (!last && !(entry.attributes &
                     (platform::kAttributeDirectory | platform::kAttributeReparsePoint))) {
        continue;
      }
      match = &entry;
      ++matches;
    }
    if (matches == 0) {
      resolved.error = last ? "it is no longer there" : "its folder is no longer there";
      return resolved;
    }
    // Two or more matches are refused, e.g. "3 entries of its folder are listed as "f?le", so none
    // of them was touched".
    if (matches > 1) {
      resolved.error = std::to_string(matches) + " entries of " +
                       (last ? "its folder" : "a folder on its path") + " are listed as \"" +
                       names[i] + "\", so none of them was touched";
      return resolved;
    }
    // The platform would go through a link to wherever it points, off the stick maybe.
    if (!last && (match->attributes & platform::kAttributeReparsePoint)) {
      // The message names the path down to and including the link.
      resolved.error = LinkOnTheWay(listed_path.substr(0, 3) + JoinedNames(names, i + 1));
      return resolved;
    }
    // The stored name goes into the native path, not the listed one, and a backslash follows every
    // name except the last.
    current += match->name;
    if (!last) current += u'\\';
    // Overwritten at each step, so it ends as the last entry's attributes.
    resolved.attributes = match->attributes;
  }
  resolved.path = current;
  return resolved;
}

}  // namespace velmora::actions
