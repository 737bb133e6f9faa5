/*
 * Carries out the Files interface on Windows through the wide calls on "\\?\" paths, so names
 * reach the file system exactly as given, and each operation returns empty on success or the
 * platform's error text. Hold and HoldFolders open every folder from the drive root down without
 * following links and without sharing deletion, then keep those handles in a Win32HeldEntry or
 * Win32HeldFolders so the chain stays in place while held. A held entry then acts only through its
 * own handle. ReadAll serves both ReadWholeFile and a held entry's Read.
 */
#include "platform/files_win32.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ansi_names_win32.h"
#include "platform/attribute_writer_win32.h"
#include "platform/error_text_win32.h"
#include "platform/regular_file_win32.h"
#include "platform/unique_handle_win32.h"

namespace velmora::platform {
namespace {

std::string LastErrorText() { return ErrorText(::GetLastError()); }

// The path in the form the platform takes literally.
std::wstring Exact(const NativePath& path) {
  std::wstring wide(path.begin(), path.end());
  // Only a path on a drive gets the prefix: "E:\a" becomes "\\?\E:\a", while any other path is
  // passed on unchanged; the code units are copied one for one into wchar_t.
  if (wide.size() >= 2 && wide[1] == L':') wide.insert(0, L"\\\\?\\");
  return wide;
}

std::uint64_t Ticks(const FILETIME& time) {
  // The two halves form one 64-bit count: high 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The rest of an open regular file, from its start.
std::string ReadAll(HANDLE file, std::string& bytes) {
  bytes.clear();
  // A non-empty reason from NotRegularFile ends the read before anything is read, with bytes left
  // empty.
  if (std::string reason = NotRegularFile(file); !reason.empty()) return reason;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size)) return LastErrorText();
  // A size the string cannot hold is reported as lack of memory instead of letting resize throw.
  if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) {
    return ErrorText(ERROR_NOT_ENOUGH_MEMORY);
  }
  // Rewinding makes every read start at the first byte, whatever an earlier read on the same
  // handle left the position at.
  const LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return LastErrorText();
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Chunks of at most 1 << 24 bytes (16 MiB) keep each count within a DWORD: a 40 MiB file is
    // read as 16, 16 and 8 MiB.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data() + done, wanted, &read, nullptr)) return LastErrorText();
    if (read == 0) break;  // the file shrank meanwhile
    done += read;
  }
  // Trims to what was read when the file shrank; bytes added after the size query are not read.
  bytes.resize(done);
  return {};
}

// An entry held by its own handle, with the handles of the folders on its way; they are
// opened for listing without sharing deletion, so no one can rename or remove them (and put a
// link in their place) while they are held.
class Win32HeldEntry : public HeldEntry {
 public:
  Win32HeldEntry(std::vector<UniqueFileHandle> folders, UniqueFileHandle entry,
                 const FileFacts& facts, std::wstring folder)
      : folders_(std::move(folders)),
        entry_(std::move(entry)),
        facts_(facts),
        folder_(std::move(folder)) {}

  const FileFacts& facts() const override { return facts_; }

  std::string SetAttributes(std::uint32_t attributes) override {
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(entry_.get(), &information)) return LastErrorText();
    // The zeroed structure sets only the attribute word; the word itself comes from
    // AttributeWordToSet, given the entry's current word and the wanted one.
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = AttributeWordToSet(information.dwFileAttributes, attributes);
    if (!::SetFileInformationByHandle(entry_.get(), FileBasicInfo, &basic, sizeof basic)) {
      return LastErrorText();
    }
    return {};
  }

  std::string Read(std::string& bytes) override { return ReadAll(entry_.get(), bytes); }

  std::string Remove() override {
    // Marks the entry for deletion through this handle, so the entry named when it was held goes,
    // whatever its path names now.
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!::SetFileInformationByHandle(entry_.get(), FileDispositionInfo, &disposition,
                                      sizeof disposition)) {
      return LastErrorText();
    }
    entry_.reset();  // it goes when its last handle closes
    return {};
  }

  std::string RenameInFolder(const std::u16string& name) override {
    // A full path through the held folders: "\??\E:\folder\name".
    const std::wstring target = L"\\??\\" + folder_ + std::wstring(name.begin(), name.end());
    const std::size_t name_bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // An existing entry of that name makes the call fail instead of being replaced.
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    std::copy(target.begin(), target.end(), rename->FileName);
    if (!::SetFileInformationByHandle(entry_.get(), FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()))) {
      return LastErrorText();
    }
    return {};
  }

 private:
  // Kept only so the folders stay held as long as the entry is.
  std::vector<UniqueFileHandle> folders_;
  UniqueFileHandle entry_;
  FileFacts facts_;
  std::wstring folder_;  // with its backslash
};

}  // namespace

std::string Win32Files::ListFolder(const NativePath& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring pattern = Exact(folder);
  // Ensures one backslash before the "*": "E:\" stays as it is, "E:\photos" becomes
  // "\\?\E:\photos\*".
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  // FindExInfoBasic leaves the short names out, which nothing here reads.
  UniqueFindHandle search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                             FindExSearchNameMatch, nullptr, 0));
  if (!search) {
    const DWORD error = ::GetLastError();
    // An empty root yields nothing at all, which is no failure.
    return error == ERROR_FILE_NOT_FOUND ? std::string() : ErrorText(error);
  }
  do {
    const std::wstring name = data.cFileName;
    // In a do-while loop, continue goes to the condition, so FindNextFileW still moves past these
    // two.
    if (name == L"." || name == L"..") continue;
    entries.push_back({std::u16string(name.begin(), name.end()), AsListed(data.cFileName),
                       data.dwFileAttributes});
  } while (::FindNextFileW(search.get(), &data));
  // The last error after the loop tells the normal end (ERROR_NO_MORE_FILES) apart from a listing
  // cut short.
  const DWORD error = ::GetLastError();
  return error == ERROR_NO_MORE_FILES ? std::string() : ErrorText(error);
}

std::string Win32Files::Inspect(const NativePath& path, FileFacts& facts) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Exact(path).c_str(), GetFileExInfoStandard, &data)) {
    return LastErrorText();
  }
  facts.attributes = data.dwFileAttributes;
  facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  facts.modified = Ticks(data.ftLastWriteTime);
  return {};
}

std::string Win32Files::SetAttributes(const NativePath& path, std::uint32_t attributes) {
  const std::wstring exact = Exact(path);
  // The current word is needed because the wanted bits are merged into it by AttributeWordToSet.
  const DWORD current = ::GetFileAttributesW(exact.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return LastErrorText();
  if (!::SetFileAttributesW(exact.c_str(), AttributeWordToSet(current, attributes))) {
    return LastErrorText();
  }
  return {};
}

std::string Win32Files::SetModifiedTime(const NativePath& path, std::uint64_t modified) {
  // Backup semantics open directories too.
  UniqueFileHandle file(::CreateFileW(Exact(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return LastErrorText();
  FILETIME time;
  // Splits the ticks into the FILETIME halves, the reverse of Ticks; the null creation and access
  // times are left unchanged.
  time.dwLowDateTime = static_cast<DWORD>(modified);
  time.dwHighDateTime = static_cast<DWORD>(modified >> 32);
  if (!::SetFileTime(file.get(), nullptr, nullptr, &time)) return LastErrorText();
  return {};
}

std::string Win32Files::RemoveFile(const NativePath& path) {
  if (!::DeleteFileW(Exact(path).c_str())) return LastErrorText();
  return {};
}

std::string Win32Files::RemoveEmptyDirectory(const NativePath& path) {
  if (!::RemoveDirectoryW(Exact(path).c_str())) return LastErrorText();
  return {};
}

std::string Win32Files::Rename(const NativePath& from, const NativePath& to) {
  // No MOVEFILE_REPLACE_EXISTING and no copying: an existing name fails, another volume fails.
  if (!::MoveFileExW(Exact(from).c_str(), Exact(to).c_str(), 0)) return LastErrorText();
  return {};
}

std::string Win32Files::ReadWholeFile(const NativePath& path, std::string& bytes) {
  bytes.clear();
  UniqueFileHandle file(
      ::CreateFileW(Exact(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return LastErrorText();
  return ReadAll(file.get(), bytes);
}

std::string Win32Files::CreateNewFile(const NativePath& path, const std::string& bytes) {
  const std::wstring exact = Exact(path);
  // CREATE_NEW fails when any entry of that name exists, and no sharing keeps others out of the
  // file while it is written.
  UniqueFileHandle file(::CreateFileW(exact.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorText();
  // A file only partly written is no copy of anything: it goes again.
  const auto abandon = [&] {
    // The error text is taken first, since closing and deleting can change the last error.
    const std::string reason = LastErrorText();
    file.reset();
    ::DeleteFileW(exact.c_str());
    return reason;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Same 16 MiB chunks as ReadAll; with no bytes the loop is skipped and an empty file is
    // created and flushed.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, wanted, &written, nullptr)) return abandon();
    done += written;
  }
  // Flushing makes a failure to reach the disk show here, so the incomplete file is removed too.
  if (!::FlushFileBuffers(file.get())) return abandon();
  return {};
}

std::string Win32Files::MakeFolder(const NativePath& path) {
  const std::wstring exact = Exact(path);
  if (::CreateDirectoryW(exact.c_str(), nullptr)) return {};
  // The error is saved before GetFileAttributesW can overwrite it; an existing file of that name
  // still fails, since it is no directory.
  const DWORD error = ::GetLastError();
  const DWORD existing = ::GetFileAttributesW(exact.c_str());
  if (error == ERROR_ALREADY_EXISTS && existing != INVALID_FILE_ATTRIBUTES &&
      (existing & FILE_ATTRIBUTE_DIRECTORY)) {
    return {};
  }
  return ErrorText(error);
}

namespace {

// Opens `place` as itself, never what a link there leads to, and reads its information.
UniqueFileHandle OpenAsItself(const NativePath& place, DWORD access, DWORD share,
                              BY_HANDLE_FILE_INFORMATION& information, HoldFailure& failure) {
  // Backup semantics let directories open; opening the reparse point keeps a link from leading
  // elsewhere. A failed information read closes the handle, so a null result always comes with a
  // reason.
  UniqueFileHandle handle(::CreateFileW(
      Exact(place).c_str(), access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, share, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle || !::GetFileInformationByHandle(handle.get(), &information)) {
    failure.reason = LastErrorText();
    handle.reset();
  }
  return handle;
}

// Opens the folders of `path` from its drive's root down, and `path` itself as the last one when
// `itself_too`; listing access without shared deletion keeps each in place. False, with the
// reason, when one is no folder or is a link.
bool HoldWay(const NativePath& path, bool itself_too, std::vector<UniqueFileHandle>& folders,
             HoldFailure& failure) {
  BY_HANDLE_FILE_INFORMATION information;
  // Trace for "E:\a\b": end 2 opens the root "E:\", end 4 opens "E:\a", and the next search finds
  // no backslash; without itself_too the walk stops there, with it the whole path is opened last.
  std::size_t end = 2;
  for (;;) {
    const NativePath folder = path.substr(0, end == 2 ? 3 : end);
    UniqueFileHandle handle = OpenAsItself(
        folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, information, failure);
    if (!handle) return false;
    // The root is exempt from the link check; only folders below it fail as links.
    if (end > 2 && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      failure.reason = "a folder on its way is a link";
      failure.link = folder;
      return false;
    }
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      failure.reason = ErrorText(ERROR_PATH_NOT_FOUND);
      return false;
    }
    folders.push_back(std::move(handle));
    if (end == NativePath::npos) return true;
    end = path.find(u'\\', end + 1);
    // A root "E:\" asked for with itself_too is already held as the first folder, so it is not
    // opened twice.
    if (end == NativePath::npos && (!itself_too || path.size() <= 3)) return true;
  }
}

// At least one unit after "E:\" is required, so a drive root is never held as an entry.
bool IsBelowDriveRoot(const NativePath& path) {
  return path.size() >= 4 && path[1] == u':' && path[2] == u'\\';
}

class Win32HeldFolders : public HeldFolders {
 public:
  explicit Win32HeldFolders(std::vector<UniqueFileHandle> folders) : folders_(std::move(folders)) {}

 private:
  std::vector<UniqueFileHandle> folders_;
};

}  // namespace

std::unique_ptr<HeldEntry> Win32Files::Hold(const NativePath& path, HoldFailure& failure) {
  failure = {};
  if (!IsBelowDriveRoot(path)) {
    failure.reason = ErrorText(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  std::vector<UniqueFileHandle> folders;
  if (!HoldWay(path, /*itself_too=*/false, folders, failure)) return nullptr;
  BY_HANDLE_FILE_INFORMATION information;
  UniqueFileHandle entry =
      OpenAsItself(path, DELETE | FILE_READ_DATA | FILE_WRITE_ATTRIBUTES,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, information, failure);
  if (!entry) return nullptr;
  FileFacts facts;
  facts.attributes = information.dwFileAttributes;
  facts.size =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  facts.modified = Ticks(information.ftLastWriteTime);
  // The folder with its backslash, as RenameInFolder needs: "E:\a\b" gives "E:\a\".
  const std::u16string folder = path.substr(0, path.find_last_of(u'\\') + 1);
  return std::make_unique<Win32HeldEntry>(std::move(folders), std::move(entry), facts,
                                          std::wstring(folder.begin(), folder.end()));
}

std::unique_ptr<HeldFolders> Win32Files::HoldFolders(const NativePath& folder,
                                                     HoldFailure& failure) {
  failure = {};
  // Unlike Hold, a drive root itself is accepted here.
  if (folder.size() < 3 || folder[1] != u':' || folder[2] != u'\\') {
    failure.reason = ErrorText(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  std::vector<UniqueFileHandle> folders;
  if (!HoldWay(folder, /*itself_too=*/true, folders, failure)) return nullptr;
  return std::make_unique<Win32HeldFolders>(std::move(folders));
}

NativePath LocalApplicationDataFolder() {
  // CSIDL_FLAG_CREATE has the folder created when absent; any failure yields an empty path.
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  const std::wstring wide = folder;
  return NativePath(wide.begin(), wide.end());
}

// The current UTC time in the same ticks as FileFacts::modified.
std::uint64_t SystemTimeTicks() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return Ticks(now);
}

}  // namespace velmora::platform
