#include "search/worm_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "platform/file_attributes.h"
#include "search/shortcut_file.h"
#include "search/threat_rules.h"
#include "search/tree_walk.h"
#include "text/ascii_case.h"

namespace velmora::search {
namespace {

using platform::DirectoryEntry;

// What a shortcut can start without help from another program, and the scripts the platform
// runs through its own hosts.
constexpr std::array<std::string_view, 6> kProgramEndings = {".exe", ".com", ".scr",
                                                             ".pif", ".dll", ".cpl"};
constexpr std::array<std::string_view, 10> kScriptEndings = {
    ".bat", ".cmd", ".vbs", ".vbe", ".js", ".jse", ".wsf", ".wsh", ".ps1", ".hta"};

// Folders the platform itself keeps hidden at the root of a volume.
constexpr std::array<std::string_view, 4> kSystemFolders = {"system volume information",
                                                            "$recycle.bin", "recycler", "recycled"};

constexpr std::uint32_t kHiding = platform::kAttributeHidden | platform::kAttributeSystem;

bool IsDirectory(const DirectoryEntry& entry) {
  return (entry.attributes & platform::kAttributeDirectory) != 0;
}
bool IsHidden(const DirectoryEntry& entry) { return (entry.attributes & kHiding) != 0; }
bool IsLink(const DirectoryEntry& entry) {
  return (entry.attributes & platform::kAttributeReparsePoint) != 0;
}
bool IsDotName(std::string_view name) { return name == "." || name == ".."; }
bool IsShortcut(const DirectoryEntry& entry) {
  return !IsDirectory(entry) && entry.name.size() > 4 && EndsWithFolded(entry.name, ".lnk");
}
bool IsSystemFolder(const DirectoryEntry& entry) {
  const std::string folded = text::FoldAsciiLetters(entry.name);
  return std::find(kSystemFolders.begin(), kSystemFolders.end(), folded) != kSystemFolders.end();
}
// A folder of the user's that is hidden: the ones the worms hide and their owners miss.
bool IsHiddenUserFolder(const DirectoryEntry& entry) {
  return IsDirectory(entry) && IsHidden(entry) && !IsLink(entry) && !IsSystemFolder(entry) &&
         !IsDotName(entry.name);
}
template <std::size_t N>
bool EndsWithAny(std::string_view name, const std::array<std::string_view, N>& endings) {
  return std::any_of(endings.begin(), endings.end(), [name](std::string_view ending) {
    return name.size() > ending.size() && EndsWithFolded(name, ending);
  });
}
bool IsScript(std::string_view name) { return EndsWithAny(name, kScriptEndings); }
bool IsRunnable(std::string_view name) {
  return IsScript(name) || EndsWithAny(name, kProgramEndings);
}

// A root whose only visible entries are shortcuts, with at least one of the user's folders
// hidden: all the owner sees of the stick are the worm's shortcuts.
bool IsRootOfShortcuts(const std::vector<DirectoryEntry>& entries) {
  bool any_visible = false;
  bool any_hidden_user_folder = false;
  for (const DirectoryEntry& entry : entries) {
    if (IsDotName(entry.name)) continue;
    if (!IsHidden(entry)) {
      if (!IsShortcut(entry)) return false;
      any_visible = true;
    }
    any_hidden_user_folder = any_hidden_user_folder || IsHiddenUserFolder(entry);
  }
  return any_visible && any_hidden_user_folder;
}

// The words of a command line: blanks, quotes and the shell's joining characters part them.
std::vector<std::string> Words(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : command) {
    if (std::string_view(" \t\"'&|,;<>^()").find(c) != std::string_view::npos) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         text::FoldAsciiLetters(text.substr(0, prefix.size())) == std::string(prefix);
}

// The program a word names, as the platform finds it: its last name, folded, without ".exe".
std::string HostName(std::string_view word) {
  const std::size_t slash = word.find_last_of("\\/");
  std::string name =
      text::FoldAsciiLetters(slash == std::string_view::npos ? word : word.substr(slash + 1));
  if (name.size() > 4 && EndsWithFolded(name, ".exe")) name.resize(name.size() - 4);
  return name;
}

bool IsOption(std::string_view word) { return !word.empty() && (word[0] == '/' || word[0] == '-'); }

// A reference a shortcut makes to a file, and what it would take for that file to run.
struct Reference {
  std::string text;
  // Handed to a program that runs whatever it is given, whatever its ending.
  bool any_ending = false;
  // The shortcut's own target: a visible program there is its owner's portable program.
  bool target = false;
};

// The files a shortcut may start: its target, and the words of its arguments that name a
// program or script, or that a host which runs anything (rundll32 and the like) is given.
std::vector<Reference> References(const Shortcut& shortcut) {
  std::vector<Reference> references;
  std::vector<std::string> words;
  for (const std::string* target : {&shortcut.target, &shortcut.relative_path}) {
    if (target->empty()) continue;
    references.push_back({*target, false, true});
    words.push_back(*target);
  }
  const std::size_t target_words = words.size();
  for (std::string& word : Words(shortcut.arguments)) words.push_back(std::move(word));

  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string host = HostName(words[i]);
    const bool script_host = host == "wscript" || host == "cscript";
    const bool shell_host = host == "powershell" || host == "pwsh";
    const bool library_host =
        host == "rundll32" || host == "regsvr32" || host == "mshta" || host == "msiexec";
    if (i >= target_words && IsRunnable(words[i])) references.push_back({words[i], false, false});
    if (!script_host && !shell_host && !library_host) continue;
    // A script host runs a file of any ending once it is told the engine.
    bool engine_named = false;
    if (script_host) {
      for (std::size_t k = i + 1; k < words.size(); ++k) {
        engine_named = engine_named || StartsWithFolded(words[k], "//e:");
      }
      if (!engine_named) continue;
    }
    // The arguments a host is given are those of the shortcut, after any target word.
    for (std::size_t k = std::max(i + 1, target_words); k < words.size(); ++k) {
      const std::string& word = words[k];
      if (IsOption(word)) {
        // regsvr32 /i:file hands the file over inside its option.
        const std::size_t colon = word.find(':');
        if (host == "regsvr32" && colon != std::string::npos && colon + 1 < word.size()) {
          references.push_back({word.substr(colon + 1), true, false});
        }
        continue;
      }
      references.push_back({word, true, false});
      // rundll32 loads its first argument; the others take one file each. PowerShell's
      // arguments may name several.
      if (!shell_host) break;
    }
  }
  return references;
}

// A reference as it would be read on the stick: separators of the syntax, "%cd%" (the folder
// the shortcut is opened in) and ".\" taken as relative. Empty for a reference that cannot lie
// on the stick (another machine's share, an environment variable, a device, a URL) or that
// climbs with "..", which could only lead off the tree.
std::optional<std::string> Normalised(std::string reference, char separator) {
  for (char& c : reference) {
    if (c == '\\' || c == '/') c = separator;
  }
  if (StartsWithFolded(reference, "%cd%")) {
    reference.erase(0, 4);
    if (!reference.empty() && reference[0] == separator) reference.erase(0, 1);
  }
  const std::string wrapped = separator + reference + separator;
  if (wrapped.find(std::string{separator, '.', '.', separator}) != std::string::npos) {
    return std::nullopt;
  }
  while (reference.size() > 1 && reference[0] == '.' && reference[1] == separator) {
    reference.erase(0, 2);
  }
  if (reference.empty() || reference[0] == '%') return std::nullopt;
  return reference;
}

// Where a reference would lie on the stick: below each of `bases` when relative, at the root
// when it starts at a drive's root (the stick's letter differs from machine to machine).
std::vector<std::string> PlacesOnStick(const std::string& text,
                                       const std::vector<std::string>& bases,
                                       const std::string& root, char separator) {
  const std::optional<std::string> reference = Normalised(text, separator);
  if (!reference) return {};
  const std::string& r = *reference;
  const bool drive = r.size() > 2 && std::isalpha(static_cast<unsigned char>(r[0])) &&
                     r[1] == ':' && r[2] == separator;
  if (drive) {
    if (r.find(':', 2) != std::string::npos) return {};
    return {root + r.substr(3)};
  }
  if (r.find(':') != std::string::npos) return {};
  if (r[0] == separator) {
    if (r.size() > 1 && r[1] == separator) return {};
    return {root + r.substr(1)};
  }
  std::vector<std::string> places;
  for (const std::string& base : bases) {
    std::string place = base + r;
    if (std::find(places.begin(), places.end(), place) == places.end()) {
      places.push_back(std::move(place));
    }
  }
  return places;
}

// An entry found on the stick by a path below the root, with its stored names.
struct Found {
  std::string path;
  std::uint32_t attributes = 0;
  bool hidden_on_the_way = false;
};

// Finds files on the stick by a path below its root, name by name through directory searches, so
// that each is found as stored and only on the tree: no name is trimmed or expanded by the
// platform. Each folder is listed once per judged directory, however many shortcuts ask.
class StickLookup {
 public:
  StickLookup(platform::FileSystem& files, std::string root)
      : files_(files), root_(std::move(root)), separator_(files.path_syntax().separator) {}

  char separator() const { return separator_; }

  // The file or folder at `place` (a path below the root), as stored.
  std::optional<Found> Find(const std::string& place, bool want_directory) {
    if (place.compare(0, root_.size(), root_) != 0) return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = root_.size();
    while (start <= place.size()) {
      const std::size_t end = std::min(place.find(separator_, start), place.size());
      std::string name = place.substr(start, end - start);
      if (!name.empty() && name != ".") names.push_back(std::move(name));
      start = end + 1;
    }
    if (names.empty()) return std::nullopt;
    std::string folder = root_;
    bool hidden_on_the_way = false;
    const DirectoryEntry* entry = nullptr;
    for (const std::string& name : names) {
      if (entry != nullptr) {
        if (!IsDirectory(*entry)) return std::nullopt;
        hidden_on_the_way = hidden_on_the_way || IsHidden(*entry);
        folder += entry->name + separator_;
      }
      entry = EntryNamed(folder, name);
      if (entry == nullptr) return std::nullopt;
    }
    if (IsDirectory(*entry) != want_directory) return std::nullopt;
    return Found{folder + entry->name, entry->attributes, hidden_on_the_way};
  }

 private:
  // The entry named `name` in `folder`: the one of that very name, else the only one that
  // differs from it in the case of A to Z (the platform's own matching).
  const DirectoryEntry* EntryNamed(const std::string& folder, const std::string& name) {
    const std::vector<DirectoryEntry>& entries = Listing(folder);
    const std::string folded = text::FoldAsciiLetters(name);
    const DirectoryEntry* alike = nullptr;
    int alikes = 0;
    for (const DirectoryEntry& entry : entries) {
      if (entry.name == name) return &entry;
      if (text::FoldAsciiLetters(entry.name) == folded) {
        alike = &entry;
        ++alikes;
      }
    }
    return alikes == 1 ? alike : nullptr;
  }

  const std::vector<DirectoryEntry>& Listing(const std::string& folder) {
    const auto cached = listings_.find(folder);
    if (cached != listings_.end()) return cached->second;
    std::vector<DirectoryEntry>& entries = listings_[folder];
    if (const auto search = files_.StartSearch(folder, "*.*", kAllEntriesMask)) {
      DirectoryEntry entry;
      while (search->Next(entry)) {
        if (!IsDotName(entry.name)) entries.push_back(entry);
      }
    }
    return entries;
  }

  platform::FileSystem& files_;
  const std::string root_;
  const char separator_;
  std::map<std::string, std::vector<DirectoryEntry>> listings_;
};

// The programs and scripts on the stick that the shortcut starts, as stored.
std::vector<std::string> PayloadsOnStick(const Shortcut& shortcut, const std::string& directory,
                                         const std::string& root, StickLookup& stick) {
  const char separator = stick.separator();
  // A relative reference is looked for in the working directory (when it lies on the stick),
  // beside the shortcut and at the root.
  std::vector<std::string> bases;
  if (!shortcut.working_directory.empty()) {
    for (const std::string& place :
         PlacesOnStick(shortcut.working_directory, {directory}, root, separator)) {
      if (const std::optional<Found> folder = stick.Find(place, true)) {
        bases.push_back(folder->path + separator);
      }
    }
  }
  bases.push_back(directory);
  if (directory != root) bases.push_back(root);

  std::vector<std::string> payloads;
  for (const Reference& reference : References(shortcut)) {
    if (!reference.any_ending && !IsRunnable(reference.text)) continue;
    for (const std::string& place : PlacesOnStick(reference.text, bases, root, separator)) {
      const std::optional<Found> file = stick.Find(place, false);
      if (!file) continue;
      const bool hidden = (file->attributes & kHiding) != 0 || file->hidden_on_the_way;
      const bool runs =
          reference.any_ending || !reference.target || IsScript(reference.text) || hidden;
      if (runs && std::find(payloads.begin(), payloads.end(), file->path) == payloads.end()) {
        payloads.push_back(file->path);
      }
      break;
    }
  }
  return payloads;
}

// A word of a command as the name of a folder beside the shortcut, when it is one name.
std::optional<std::string> FolderWord(const std::string& word) {
  std::optional<std::string> name = Normalised(word, '\\');
  if (!name) return std::nullopt;
  if (name->size() > 2 && std::isalpha(static_cast<unsigned char>((*name)[0])) &&
      (*name)[1] == ':' && (*name)[2] == '\\') {
    name->erase(0, 3);
  }
  while (!name->empty() && name->back() == '\\') name->pop_back();
  if (name->empty() || name->find_first_of("\\:") != std::string::npos) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string> MirroredFolder(const DirectoryEntry& shortcut,
                                          const std::optional<Shortcut>& parsed,
                                          const std::vector<DirectoryEntry>& siblings,
                                          bool in_root) {
  if (!IsShortcut(shortcut) || IsHidden(shortcut)) return std::nullopt;
  const auto hidden_folder_named = [&](const std::string& name) -> std::optional<std::string> {
    const std::string folded = text::FoldAsciiLetters(name);
    for (const DirectoryEntry& folder : siblings) {
      if (IsHiddenUserFolder(folder) && text::FoldAsciiLetters(folder.name) == folded) {
        return folder.name;
      }
    }
    return std::nullopt;
  };
  if (auto named = hidden_folder_named(shortcut.name.substr(0, shortcut.name.size() - 4))) {
    return named;
  }
  if (parsed) {
    std::vector<std::string> words = Words(parsed->arguments);
    words.push_back(parsed->working_directory);
    words.push_back(parsed->target);
    words.push_back(parsed->relative_path);
    for (const std::string& word : words) {
      const std::optional<std::string> name = FolderWord(word);
      if (!name) continue;
      if (auto named = hidden_folder_named(*name)) return named;
    }
  }
  if (in_root && IsRootOfShortcuts(siblings)) {
    std::optional<std::string> only;
    for (const DirectoryEntry& folder : siblings) {
      if (!IsHiddenUserFolder(folder)) continue;
      if (only) return std::nullopt;
      only = folder.name;
    }
    return only;
  }
  return std::nullopt;
}

LayoutVerdict CheckWormLayout(const std::string& directory, const std::string& root,
                              const std::vector<DirectoryEntry>& all_entries,
                              platform::FileSystem& files, const ReadFileHead& read) {
  std::vector<DirectoryEntry> entries;
  for (const DirectoryEntry& entry : all_entries) {
    if (!IsDotName(entry.name)) entries.push_back(entry);
  }
  LayoutVerdict verdict;
  std::set<std::string> payloads;
  std::vector<std::string> payload_order;
  std::set<std::string> hidden_user_folders;  // folded names
  const bool root_of_shortcuts = directory == root && IsRootOfShortcuts(entries);
  StickLookup stick(files, root);

  for (const DirectoryEntry& shortcut : entries) {
    if (!IsShortcut(shortcut)) continue;
    const std::string path = directory + shortcut.name;
    bool decoy = root_of_shortcuts && !IsHidden(shortcut);
    if (!IsHidden(shortcut)) {
      const std::string stem = text::FoldAsciiLetters(
          std::string_view(shortcut.name).substr(0, shortcut.name.size() - 4));
      for (const DirectoryEntry& folder : entries) {
        if (!IsDirectory(folder) || !IsHidden(folder) ||
            text::FoldAsciiLetters(folder.name) != stem)
          continue;
        verdict.findings.push_back(
            {kShortcutMirrorsHiddenFolder, path, shortcut.attributes, directory + folder.name});
        hidden_user_folders.insert(stem);
        decoy = true;
      }
    }
    // A link's target may lie anywhere; only a shortcut file itself is read.
    std::optional<std::string> bytes;
    if (!IsLink(shortcut) && read) bytes = read(path);
    const std::optional<Shortcut> parsed =
        bytes ? ParseShortcut(*bytes) : std::optional<Shortcut>();
    if (parsed) {
      for (std::string& payload : PayloadsOnStick(*parsed, directory, root, stick)) {
        verdict.findings.push_back({kShortcutRunsFromStick, path, shortcut.attributes, payload});
        decoy = true;
        if (payloads.insert(payload).second) payload_order.push_back(std::move(payload));
      }
    }
    if (decoy) verdict.threat_paths.push_back(path);
  }
  for (std::string& payload : payload_order) {
    if (std::find(verdict.threat_paths.begin(), verdict.threat_paths.end(), payload) ==
        verdict.threat_paths.end()) {
      verdict.threat_paths.push_back(std::move(payload));
    }
  }

  if (root_of_shortcuts) {
    const std::uint32_t attributes = files.QueryAttributes(root);
    verdict.findings.push_back({kRootOfShortcutsOverHiddenFolders, root, attributes, {}});
    for (const DirectoryEntry& folder : entries) {
      if (IsHiddenUserFolder(folder))
        hidden_user_folders.insert(text::FoldAsciiLetters(folder.name));
    }
  }

  const char separator = files.path_syntax().separator;
  for (const DirectoryEntry& folder : entries) {
    if (!IsDirectory(folder) || !IsHidden(folder) || IsLink(folder) ||
        !hidden_user_folders.count(text::FoldAsciiLetters(folder.name))) {
      continue;
    }
    const std::string path = directory + folder.name;
    const std::string inside = path + separator;
    const bool holds_payload = std::any_of(
        payloads.begin(), payloads.end(),
        [&](const std::string& payload) { return payload.compare(0, inside.size(), inside) == 0; });
    if (!holds_payload) verdict.hidden_user_folders.push_back({path, folder.attributes, true});
  }
  return verdict;
}

}  // namespace velmora::search
