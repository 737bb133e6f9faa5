#ifndef VELMORA_PLATFORM_FILES_H_
#define VELMORA_PLATFORM_FILES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora::platform {

// A path exactly as the file system stores it, in UTF-16 code units: a drive letter, a colon
// and backslash-separated names ("E:\\photos\\caf\u00e9.vbs"). Names keep what the platform's
// path rules would change: trailing dots and blanks, reserved device names, any code unit.
using NativePath = std::u16string;

// One entry of a folder: its stored name, and that name as an ANSI directory search yields it
// (converted through the code page the platform's ANSI file calls use, "?" where it cannot).
struct FolderEntry {
  std::u16string name;
  std::string listed_name;
  std::uint32_t attributes = 0;
};

// What one file or directory is now.
struct FileFacts {
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  // Last write, in 100-nanosecond ticks since 1601-01-01 UTC.
  std::uint64_t modified = 0;
};

// One entry held open by a handle of its own, opened without following a link at its place,
// while every folder on its way is held open too, so that none of them can be renamed, removed
// or replaced (by a link, say) until the entry is let go. Each call acts on that very entry,
// whatever its path names meanwhile, and returns why it could not, or empty.
class HeldEntry {
 public:
  virtual ~HeldEntry() = default;
  // What the entry was when it was opened: its own word (a link shows the reparse-point bit,
  // never its target's), size and last write.
  virtual const FileFacts& facts() const = 0;
  // Gives the entry the read-only, hidden, system and archive bits of `attributes`.
  virtual std::string SetAttributes(std::uint32_t attributes) = 0;
  // The whole content; only of a regular file on a disk, never a directory, link or device.
  virtual std::string Read(std::string& bytes) = 0;
  // Removes the file, or the directory when it is empty; a link goes itself, never its target.
  virtual std::string Remove() = 0;
  // Gives the entry the name `name` in the folder it is in; fails when that name is taken.
  virtual std::string RenameInFolder(const std::u16string& name) = 0;
};

// Folders held open, each by a handle of its own, so that none of them can be renamed, removed
// or replaced (by a link, say) until they are let go.
class HeldFolders {
 public:
  virtual ~HeldFolders() = default;
};

// Why Hold or HoldFolders could not hold what it was asked to.
struct HoldFailure {
  std::string reason;
  // The folder on the way that is a link (a junction, a symbolic link, a mount point), when
  // that is why; empty otherwise.
  std::u16string link;
};

// Changes to the files of the drives, made only on the user's command. Paths are taken
// exactly: no name is trimmed, expanded or read as a device. Each call returns why it could
// not do what it says, in the platform's words ("Access is denied"), or empty when it did.
class Files {
 public:
  virtual ~Files() = default;

  // The entries of `folder` (a drive root ends with its backslash), without "." and "..".
  virtual std::string ListFolder(const NativePath& folder, std::vector<FolderEntry>& entries) = 0;
  virtual std::string Inspect(const NativePath& path, FileFacts& facts) = 0;
  // Gives the entry the read-only, hidden, system and archive bits of `attributes`.
  virtual std::string SetAttributes(const NativePath& path, std::uint32_t attributes) = 0;
  virtual std::string SetModifiedTime(const NativePath& path, std::uint64_t modified) = 0;
  virtual std::string RemoveFile(const NativePath& path) = 0;
  // Removes a directory only when it is empty.
  virtual std::string RemoveEmptyDirectory(const NativePath& path) = 0;
  // Renames within one volume; fails when an entry of the new name exists.
  virtual std::string Rename(const NativePath& from, const NativePath& to) = 0;
  virtual std::string ReadWholeFile(const NativePath& path, std::string& bytes) = 0;
  // Creates a file that must not exist yet, with these bytes; a part written is removed again.
  virtual std::string CreateNewFile(const NativePath& path, const std::string& bytes) = 0;
  // Creates a directory; one that exists already is no failure.
  virtual std::string MakeFolder(const NativePath& path) = 0;
  // Opens the entry at `path` (below a drive's root) and every folder on its way, none of them
  // through a link: a folder on the way that is a link fails, named in `failure.link`. The
  // entry itself may be a link; it is then held as the link.
  virtual std::unique_ptr<HeldEntry> Hold(const NativePath& path, HoldFailure& failure) = 0;
  // Holds `folder` itself and every folder on its way from its drive's root, none of them
  // through a link: one that is a link (the folder itself included) fails, named in
  // `failure.link`. What is then created in the folder by its path lands in that very folder.
  virtual std::unique_ptr<HeldFolders> HoldFolders(const NativePath& folder,
                                                   HoldFailure& failure) = 0;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FILES_H_
