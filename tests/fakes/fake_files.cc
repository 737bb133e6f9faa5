/*
 * Keeps an in-memory drive tree of files, folders and links, keyed by case-folded path, and
 * answers the platform's file calls against it with a reason string, where an empty string means
 * success. The calls that act on the tree first ask Failure, so a test can run a one-shot action
 * just before a given call on a given path, or make that call fail with a set reason. The
 * path-based calls resolve links through Resolve before looking up entries. Hold and HoldFolders
 * refuse any link on the way and return handles that mark their folders as held, so Rename and
 * RemoveEmptyDirectory report those folders in use until the handle is destroyed. A Held handle
 * finds its entry by serial, so it follows the entry through renames.
 */
#include "fakes/fake_files.h"

namespace velmora::fakes {

using platform::kAttributeDirectory;
using platform::kAttributeReadOnly;
using platform::NativePath;

// Builds the map key: ASCII letters are upper-cased and trailing separators stripped except a
// root's, so "e:\photos\" and "E:\PHOTOS" find the same entry while "e:\" becomes "E:\".
std::u16string FakeFiles::Fold(const std::u16string& path) {
  std::u16string folded = path;
  for (char16_t& unit : folded) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  }
  while (folded.size() > 3 && folded.back() == u'\\') folded.pop_back();
  return folded;
}

// Keeps the separator: "E:\a\b" gives "E:\a\", and a path with no separator gives an empty path,
// which IsFolder then rejects.
NativePath FakeFiles::ParentOf(const NativePath& path) {
  const std::size_t last = path.find_last_of(u'\\');
  return last == NativePath::npos ? NativePath() : path.substr(0, last + 1);
}

std::string FakeFiles::Listed(const std::u16string& name) {
  std::string listed;
  for (const char16_t unit : name) listed += unit <= 0xFF ? static_cast<char>(unit) : '?';
  return listed;
}

const std::string* FakeFiles::Failure(FileCall call, const NativePath& path) {
  // A hook is moved out and erased before it runs, so it fires once and may install another hook
  // or change the tree without touching the map entry being removed.
  if (auto hook = before_.find({call, Fold(path)}); hook != before_.end()) {
    const std::function<void()> action = std::move(hook->second);
    before_.erase(hook);
    action();
  }
  // Set failures are not consumed: the same reason answers every later call. Both lookups use the
  // path as given, before any link is resolved.
  const auto found = failures_.find({call, Fold(path)});
  return found == failures_.end() ? nullptr : &found->second;
}

// Replaces the first link found among the components with its target and keeps the rest; the last
// component is followed only when `whole` is set. With link E:\L pointing at E:\real, "E:\L\f.txt"
// becomes "E:\real\f.txt", while "E:\L" stays as it is unless `whole`.
NativePath FakeFiles::Resolve(const NativePath& path, bool whole) const {
  NativePath current = path;
  // At most 40 rewrites, so a cycle of links ends and returns the path reached by then.
  for (int hops = 0; hops < 40; ++hops) {
    std::size_t end_of_last = current.size();
    while (end_of_last > 3 && current[end_of_last - 1] == u'\\') --end_of_last;
    bool followed = false;
    for (std::size_t at = 3; at < end_of_last;) {
      const std::size_t end = std::min(current.find(u'\\', at), end_of_last);
      // An empty component, as from a doubled separator, is skipped.
      const Entry* entry = end == at ? nullptr : Find(current.substr(0, end));
      if (entry != nullptr && !entry->target.empty() && (end < end_of_last || whole)) {
        current = entry->target + current.substr(end);
        followed = true;
        break;
      }
      at = end + 1;
    }
    if (!followed) break;
  }
  return current;
}

// Linear search over every entry; in this file next_serial_ is only incremented, so a handle whose
// entry was removed or replaced finds nothing.
FakeFiles::Entry* FakeFiles::FindSerial(std::uint64_t serial) {
  for (auto& [key, entry] : entries_) {
    if (entry.serial == serial) return &entry;
  }
  return nullptr;
}

bool FakeFiles::IsHeld(const NativePath& path) const {
  return held_folders_.count(Fold(path)) != 0;
}

const FakeFiles::Entry* FakeFiles::Find(const NativePath& path) const {
  const auto found = entries_.find(Fold(path));
  return found == entries_.end() ? nullptr : &found->second;
}

bool FakeFiles::IsFolder(const NativePath& path) const {
  const std::u16string folded = Fold(path);
  // A drive root counts as a folder without any entry; any other path needs an entry with the
  // directory bit, which links also carry.
  if (folded.size() == 3 && folded[1] == u':' && folded[2] == u'\\') return true;
  const Entry* entry = Find(path);
  return entry != nullptr && (entry->attributes & kAttributeDirectory);
}

std::string FakeFiles::CannotCreate(const NativePath& path) const {
  // Checks run in this order: missing parent, then protection, then an existing entry; an empty
  // result means the path may be created.
  if (!IsFolder(ParentOf(path))) return kPathNotFound;
  if (Protected(path)) return kWriteProtected;
  if (Find(path) != nullptr) return kExists;
  return {};
}

void FakeFiles::AddFile(const NativePath& path, const std::string& bytes, std::uint32_t attributes,
                        std::uint64_t modified) {
  // Adding over an existing path replaces the entry with a new serial, so a handle on the old one
  // no longer finds it; the directory bit is cleared whatever is passed.
  entries_[Fold(path)] = {path, attributes & ~kAttributeDirectory, bytes, modified, next_serial_++};
}

void FakeFiles::AddFolder(const NativePath& path, std::uint32_t attributes) {
  entries_[Fold(path)] = {path, attributes | kAttributeDirectory, {}, 0, next_serial_++};
}

// A link is a directory with the reparse bit and a target: Resolve follows it, HoldWay refuses it.
void FakeFiles::AddLink(const NativePath& path, const NativePath& target) {
  entries_[Fold(path)] = {
      path, kAttributeDirectory | platform::kAttributeReparsePoint, {}, 0, next_serial_++, target};
}

void FakeFiles::Drop(const NativePath& path) {
  const std::u16string key = Fold(path);
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Removes the entry and every key that starts with its key plus a separator, so "E:\A\B" goes
    // with "E:\A" but "E:\AB" stays.
    const bool below = it->first.compare(0, key.size() + 1, key + u"\\") == 0;
    it = it->first == key || below ? entries_.erase(it) : std::next(it);
  }
}

void FakeFiles::Move(const NativePath& from, const NativePath& to) {
  const std::u16string old_key = Fold(from);
  std::map<std::u16string, Entry> moved;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool below = it->first.compare(0, old_key.size() + 1, old_key + u"\\") == 0;
    if (it->first != old_key && !below) {
      ++it;
      continue;
    }
    Entry entry = it->second;
    // Each stored path keeps its tail after from.size() characters behind `to`: moving "E:\a" to
    // "E:\b" turns "E:\a\x.txt" into "E:\b\x.txt". Serials are kept, so Held handles follow.
    entry.path = to + entry.path.substr(from.size());
    moved[Fold(entry.path)] = entry;
    it = entries_.erase(it);
  }
  // Moved entries are gathered apart and merged after the loop, so the loop never meets an entry
  // it has just re-keyed.
  entries_.merge(moved);
}

NativePath FakeFiles::StoredPath(const NativePath& path) const {
  const Entry* entry = Find(path);
  return entry == nullptr ? NativePath() : entry->path;
}

std::uint32_t FakeFiles::Attributes(const NativePath& path) const {
  const Entry* entry = Find(path);
  return entry == nullptr ? platform::kInvalidAttributes : entry->attributes;
}

std::string FakeFiles::Bytes(const NativePath& path) const {
  const Entry* entry = Find(path);
  return entry == nullptr ? std::string() : entry->bytes;
}

std::uint64_t FakeFiles::Modified(const NativePath& path) const {
  const Entry* entry = Find(path);
  return entry == nullptr ? 0 : entry->modified;
}

std::vector<NativePath> FakeFiles::Names(const NativePath& folder) const {
  std::vector<NativePath> names;
  // Expects `folder` to end with a separator: "E:\a\" plus "x" has parent "E:\a\". Only direct
  // children are returned, in folded-key order rather than the order they were added, with their
  // stored letter case.
  const NativePath prefix = ParentOf(folder + u"x");
  const std::u16string parent = Fold(prefix);
  for (const auto& [key, entry] : entries_) {
    if (Fold(ParentOf(entry.path)) == parent) names.push_back(entry.path.substr(prefix.size()));
  }
  return names;
}

std::string FakeFiles::ListFolder(const NativePath& folder,
                                  std::vector<platform::FolderEntry>& entries) {
  entries.clear();
  if (const std::string* reason = Failure(FileCall::kList, folder)) return *reason;
  // Follows a link even in the last component, so listing a link lists its target's children.
  const NativePath real = Resolve(folder, true);
  if (!IsFolder(real)) return kPathNotFound;
  // A root already ends with its separator; any other folder gets one, the form Names expects.
  const NativePath prefix = real.back() == u'\\' ? real : real + u"\\";
  for (const NativePath& name : Names(prefix)) {
    entries.push_back({name, Listed(name), Find(prefix + name)->attributes});
  }
  return {};
}

std::string FakeFiles::Inspect(const NativePath& path, platform::FileFacts& facts) {
  if (const std::string* reason = Failure(FileCall::kInspect, path)) return *reason;
  // Resolved without `whole`, so a link at the end is inspected itself; the size is the length of
  // the stored bytes.
  const Entry* entry = Find(Resolve(path));
  if (entry == nullptr) return kNotFound;
  facts = {entry->attributes, entry->bytes.size(), entry->modified};
  return {};
}

std::string FakeFiles::SetAttributes(const NativePath& path, std::uint32_t attributes) {
  if (const std::string* reason = Failure(FileCall::kSetAttributes, path)) return *reason;
  auto found = entries_.find(Fold(Resolve(path)));
  if (found == entries_.end()) return kNotFound;
  if (Protected(found->second.path)) return kWriteProtected;
  // Only these four bits change; the directory and reparse bits keep their values whatever is
  // asked.
  constexpr std::uint32_t kSettable = kAttributeReadOnly | platform::kAttributeHidden |
                                      platform::kAttributeSystem | platform::kAttributeArchive;
  found->second.attributes = (found->second.attributes & ~kSettable) | (attributes & kSettable);
  return {};
}

std::string FakeFiles::SetModifiedTime(const NativePath& path, std::uint64_t modified) {
  if (const std::string* reason = Failure(FileCall::kSetModifiedTime, path)) return *reason;
  auto found = entries_.find(Fold(Resolve(path)));
  if (found == entries_.end()) return kNotFound;
  if (Protected(found->second.path)) return kWriteProtected;
  found->second.modified = modified;
  return {};
}

std::string FakeFiles::RemoveFile(const NativePath& given) {
  if (const std::string* reason = Failure(FileCall::kRemoveFile, given)) return *reason;
  const NativePath path = Resolve(given);
  const Entry* entry = Find(path);
  if (entry == nullptr) return kNotFound;
  // A folder or a read-only file is refused as access denied before protection is looked at.
  if (entry->attributes & (kAttributeDirectory | kAttributeReadOnly)) return kAccessDenied;
  if (Protected(path)) return kWriteProtected;
  entries_.erase(Fold(path));
  return {};
}

std::string FakeFiles::RemoveEmptyDirectory(const NativePath& given) {
  if (const std::string* reason = Failure(FileCall::kRemoveEmptyDirectory, given)) return *reason;
  const NativePath path = Resolve(given);
  const Entry* entry = Find(path);
  if (entry == nullptr) return kNotFound;
  if (!(entry->attributes & kAttributeDirectory)) return kInvalidDirectory;
  if (entry->attributes & kAttributeReadOnly) return kAccessDenied;
  // A link counts as empty whatever its target holds; because of this order a folder both held and
  // non-empty reports not empty.
  if (entry->target.empty() && !Names(path + u"\\").empty()) return kNotEmpty;
  if (IsHeld(path)) return kInUse;
  if (Protected(path)) return kWriteProtected;
  entries_.erase(Fold(path));
  return {};
}

std::string FakeFiles::Rename(const NativePath& given_from, const NativePath& given_to) {
  // The failure lookup uses the given path; both ends are then resolved without following a link
  // in their last component.
  if (const std::string* reason = Failure(FileCall::kRename, given_from)) return *reason;
  const NativePath from = Resolve(given_from);
  const NativePath to = Resolve(given_to);
  if (Find(from) == nullptr) return kNotFound;
  // The "X:" prefixes are compared case-folded, so "e:\a" to "E:\b" stays on one drive.
  if (Fold(from.substr(0, 2)) != Fold(to.substr(0, 2))) return kOtherDrive;
  if (!IsFolder(ParentOf(to))) return kPathNotFound;
  if (Find(to) != nullptr) return kAlreadyExists;
  // Holding any folder below `from` also marks `from`, since HoldWay marks every folder on the
  // way.
  if (IsHeld(from)) return kInUse;
  if (Protected(from)) return kWriteProtected;
  Move(from, to);  // the entry and everything below it change their paths
  return {};
}

std::string FakeFiles::ReadWholeFile(const NativePath& path, std::string& bytes) {
  bytes.clear();
  if (const std::string* reason = Failure(FileCall::kRead, path)) return *reason;
  // Follows a link at the end; a link to a folder resolves to a directory and reads as access
  // denied, with `bytes` left empty.
  const Entry* entry = Find(Resolve(path, true));
  if (entry == nullptr) return kNotFound;
  if (entry->attributes & kAttributeDirectory) return kAccessDenied;
  bytes = entry->bytes;
  return {};
}

std::string FakeFiles::CreateNewFile(const NativePath& given, const std::string& bytes) {
  if (const std::string* reason = Failure(FileCall::kCreate, given)) return *reason;
  const NativePath path = Resolve(given);
  if (std::string reason = CannotCreate(path); !reason.empty()) return reason;
  // New files get the archive attribute only; an existing entry at the path is reported by
  // CannotCreate, never overwritten.
  AddFile(path, bytes, platform::kAttributeArchive);
  return {};
}

std::string FakeFiles::MakeFolder(const NativePath& given) {
  if (const std::string* reason = Failure(FileCall::kMakeFolder, given)) return *reason;
  const NativePath path = Resolve(given);
  // An existing folder or a drive root succeeds unchanged; an existing file falls through to
  // CannotCreate and reports that it exists.
  if (IsFolder(path)) return {};
  if (std::string reason = CannotCreate(path); !reason.empty()) return reason;
  AddFolder(path);
  return {};
}

// Folders held: none of them can be renamed or removed while this lives.
class FakeFiles::HeldWay : public platform::HeldFolders {
 public:
  // Marks each folded folder in held_folders_ for the handle's lifetime; the destructor erases one
  // element per folder through find, matching the inserts one for one.
  HeldWay(FakeFiles& files, std::vector<std::u16string> folders)
      : files_(files), folders_(std::move(folders)) {
    for (const std::u16string& folder : folders_) files_.held_folders_.insert(folder);
  }
  ~HeldWay() override {
    for (const std::u16string& folder : folders_) {
      files_.held_folders_.erase(files_.held_folders_.find(folder));
    }
  }
  // A copy would erase each mark a second time on destruction, so copying is refused.
  HeldWay(const HeldWay&) = delete;
  HeldWay& operator=(const HeldWay&) = delete;

 private:
  FakeFiles& files_;
  std::vector<std::u16string> folders_;
};

// The entry by its serial, wherever it is now, as a handle finds it; each call also answers a
// failure set for the entry's current path.
class FakeFiles::Held : public platform::HeldEntry {
 public:
  // `facts` is the snapshot taken by Hold; facts() returns it unchanged after SetAttributes or a
  // rename.
  Held(FakeFiles& files, std::uint64_t serial, const platform::FileFacts& facts,
       std::vector<std::u16string> folders)
      : files_(files), serial_(serial), facts_(facts), way_(files, std::move(folders)) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  const platform::FileFacts& facts() const override { return facts_; }

  std::string SetAttributes(std::uint32_t attributes) override {
    std::string reason;
    Entry* entry = Find(FileCall::kSetAttributes, reason);
    if (entry == nullptr) return reason;
    if (files_.Protected(entry->path)) return kWriteProtected;
    constexpr std::uint32_t kSettable = kAttributeReadOnly | platform::kAttributeHidden |
                                        platform::kAttributeSystem | platform::kAttributeArchive;
    // The same four settable bits as the path-based SetAttributes, applied to the entry wherever
    // it now lives.
    entry->attributes = (entry->attributes & ~kSettable) | (attributes & kSettable);
    return {};
  }

  std::string Read(std::string& bytes) override {
    bytes.clear();
    std::string reason;
    Entry* entry = Find(FileCall::kRead, reason);
    if (entry == nullptr) return reason;
    // A folder or a link is refused as not regular: unlike ReadWholeFile, a handle never follows a
    // link.
    if (entry->attributes & (kAttributeDirectory | platform::kAttributeReparsePoint)) {
      return kNotRegular;
    }
    bytes = entry->bytes;
    return {};
  }

  std::string Remove() override {
    std::string reason;
    // The first lookup only chooses which failure to ask for: a real folder uses
    // kRemoveEmptyDirectory, a file or a link kRemoveFile.
    Entry* entry = files_.FindSerial(serial_);
    if (entry == nullptr) return kNotFound;
    const bool folder = (entry->attributes & kAttributeDirectory) && entry->target.empty();
    entry = Find(folder ? FileCall::kRemoveEmptyDirectory : FileCall::kRemoveFile, reason);
    if (entry == nullptr) return reason;
    if (entry->attributes & kAttributeReadOnly) return kAccessDenied;
    // A folder must have no children; a link is removed without looking at its target.
    if (folder && !files_.Names(entry->path + u"\\").empty()) return kNotEmpty;
    if (files_.Protected(entry->path)) return kWriteProtected;
    files_.entries_.erase(Fold(entry->path));
    return {};
  }

  std::string RenameInFolder(const std::u16string& name) override {
    std::string reason;
    Entry* entry = Find(FileCall::kRename, reason);
    if (entry == nullptr) return reason;
    const NativePath from = entry->path;
    // The new name stays in the entry's current parent, wherever an earlier move put it.
    const NativePath to = ParentOf(from) + name;
    if (files_.Find(to) != nullptr) return kAlreadyExists;
    if (files_.Protected(from)) return kWriteProtected;
    files_.Move(from, to);
    return {};
  }

 private:
  // Looks the entry up by serial, lets Failure run a hook or answer a failure set for the entry's
  // current path, then looks it up again.
  Entry* Find(FileCall call, std::string& reason) {
    Entry* entry = files_.FindSerial(serial_);
    if (entry == nullptr) {
      reason = kNotFound;
      return nullptr;
    }
    if (const std::string* failure = files_.Failure(call, entry->path)) {
      reason = *failure;
      return nullptr;
    }
    entry = files_.FindSerial(serial_);  // what ran before the call may have moved it
    if (entry == nullptr) reason = kNotFound;
    return entry;
  }

  FakeFiles& files_;
  std::uint64_t serial_;
  platform::FileFacts facts_;
  HeldWay way_;
};

// Folder by folder from the root down to the last separator of `path` (and `path` itself when
// `itself_too`), never through a link; their folded paths, or false with the reason.
bool FakeFiles::HoldWay(const NativePath& path, bool itself_too,
                        std::vector<std::u16string>& folders, platform::HoldFailure& failure) {
  failure = {};
  // A hook or failure on kHold is keyed on the path as given.
  if (const std::string* reason = Failure(FileCall::kHold, path)) {
    failure.reason = *reason;
    return false;
  }
  // An entry lies below a drive's root; a folder may be the root itself.
  if (path.size() < (itself_too ? 3u : 4u) || path[1] != u':' || path[2] != u'\\') {
    failure.reason = kPathNotFound;
    return false;
  }
  // The root comes first, then each folder up to the last separator: "E:\a\b\f.txt" without
  // itself_too, or "E:\a\b" with it, both give "E:\", "E:\A", "E:\A\B".
  folders = {Fold(path.substr(0, 3))};
  std::vector<NativePath> way;
  for (std::size_t end = path.find(u'\\', 3); end != NativePath::npos;
       end = path.find(u'\\', end + 1)) {
    way.push_back(path.substr(0, end));
  }
  if (itself_too && path.size() > 3) way.push_back(path);
  // Each folder on the way must exist as a directory; a link stops the hold and reports its stored
  // path in failure.link.
  for (const NativePath& folder : way) {
    const Entry* entry = Find(folder);
    if (entry == nullptr || !(entry->attributes & kAttributeDirectory)) {
      failure.reason = kPathNotFound;
      return false;
    }
    if (entry->attributes & platform::kAttributeReparsePoint) {
      failure.link = entry->path;
      failure.reason = "a folder on its way is a link";
      return false;
    }
    folders.push_back(Fold(folder));
  }
  return true;
}

// Holds the folder itself as well, so it can be neither renamed nor removed while the handle
// lives.
std::unique_ptr<platform::HeldFolders> FakeFiles::HoldFolders(const NativePath& folder,
                                                              platform::HoldFailure& failure) {
  std::vector<std::u16string> folders;
  if (!HoldWay(folder, /*itself_too=*/true, folders, failure)) return nullptr;
  return std::make_unique<HeldWay>(*this, std::move(folders));
}

std::unique_ptr<platform::HeldEntry> FakeFiles::Hold(const NativePath& path,
                                                     platform::HoldFailure& failure) {
  std::vector<std::u16string> folders;
  if (!HoldWay(path, /*itself_too=*/false, folders, failure)) return nullptr;
  // Only the parents are held; the entry is looked up without resolving, so a link at the end is
  // held as the link.
  const Entry* entry = Find(path);
  if (entry == nullptr) {
    failure.reason = kNotFound;
    return nullptr;
  }
  const platform::FileFacts facts{entry->attributes, entry->bytes.size(), entry->modified};
  return std::make_unique<Held>(*this, entry->serial, facts, std::move(folders));
}

}  // namespace velmora::fakes
