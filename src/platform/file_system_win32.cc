#include "platform/file_system_win32.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ansi_names_win32.h"
#include "platform/error_text_win32.h"
#include "platform/unique_handle_win32.h"

namespace velmora::platform {
namespace {

// A search through a FindFirstFile handle, in the ANSI or the wide form (`Calls`: the find
// data, its next call and how its name is delivered).
template <typename Calls>
class FindSearch : public DirectorySearch {
 public:
  using FindData = typename Calls::FindData;

  // Null when the search did not start or every entry is passed over; the handle closes then.
  static std::unique_ptr<DirectorySearch> Start(UniqueFindHandle handle, const FindData& first,
                                                std::uint32_t mask) {
    if (!handle) return nullptr;
    FindData data = first;
    if (ExcludedBySearchMask(data.dwFileAttributes, mask) && !FetchUnexcluded(handle, data, mask)) {
      return nullptr;
    }
    return std::unique_ptr<DirectorySearch>(new FindSearch(std::move(handle), data, mask));
  }

  bool Next(DirectoryEntry& entry) override {
    if (!pending_ && !FetchUnexcluded(handle_, data_, mask_)) return false;
    pending_ = false;
    entry.name = Calls::Name(data_);
    entry.attributes = data_.dwFileAttributes;
    return true;
  }

 private:
  // `first` is the first entry that the mask lets through, already fetched.
  FindSearch(UniqueFindHandle handle, const FindData& first, std::uint32_t mask)
      : handle_(std::move(handle)), data_(first), mask_(mask) {}

  // Moves on until an entry the mask does not exclude; false at the end.
  static bool FetchUnexcluded(const UniqueFindHandle& handle, FindData& data, std::uint32_t mask) {
    do {
      if (!Calls::FindNext(handle.get(), &data)) return false;
    } while (ExcludedBySearchMask(data.dwFileAttributes, mask));
    return true;
  }

  UniqueFindHandle handle_;
  FindData data_;
  const std::uint32_t mask_;
  bool pending_ = true;
};

struct AnsiCalls {
  using FindData = WIN32_FIND_DATAA;
  static BOOL FindNext(HANDLE handle, FindData* data) { return ::FindNextFileA(handle, data); }
  static std::string Name(const FindData& data) { return data.cFileName; }
};

// Names come as the ANSI calls would list them.
struct WideCalls {
  using FindData = WIN32_FIND_DATAW;
  static BOOL FindNext(HANDLE handle, FindData* data) { return ::FindNextFileW(handle, data); }
  static std::string Name(const FindData& data) { return AsListed(data.cFileName); }
};

// Whether a folder on the way to `path` (the names before its last separator) ends with a full
// stop or a blank, as "dir." or "dir " made through a "\\?\" path. The ANSI calls trim such
// names ("E:\dir.\*.*" becomes "E:\dir\*.*": another folder, or none), so what lies in them
// is read by its exact name through the wide calls. "." and ".." are the path's own steps.
bool HasTrimmedFolder(const std::string& path) {
  const std::size_t end = path.find_last_of('\\');
  if (end == std::string::npos) return false;
  std::size_t start = 0;
  while (start < end) {
    std::size_t stop = path.find('\\', start);
    const std::string_view name(path.data() + start, stop - start);
    if (!name.empty() && name != "." && name != ".." &&
        (name.back() == '.' || name.back() == ' ')) {
      return true;
    }
    start = stop + 1;
  }
  return false;
}

// `path` as the wide calls take it literally; empty when it is not a path on a drive or would
// not fit the MAX_PATH limit of the ANSI calls (which keeps every descent as bounded as theirs).
std::wstring ExactWidePath(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || path.size() >= MAX_PATH) return {};
  const std::wstring wide = FromListed(path);
  return wide.empty() ? wide : L"\\\\?\\" + wide;
}

// A search of a folder the ANSI calls cannot reach, through the wide calls.
std::unique_ptr<DirectorySearch> StartWideSearch(const std::string& directory,
                                                 const std::string& wildcard, std::uint32_t mask) {
  std::wstring pattern = ExactWidePath(directory + wildcard);
  if (pattern.empty()) return nullptr;
  // The wide calls take "*" for every name; "*.*" is the ANSI form of it.
  if (wildcard == "*.*") pattern.resize(pattern.size() - 2);
  WIN32_FIND_DATAW data;
  UniqueFindHandle handle(::FindFirstFileW(pattern.c_str(), &data));
  return FindSearch<WideCalls>::Start(std::move(handle), data, mask);
}

}  // namespace

std::unique_ptr<DirectorySearch> Win32FileSystem::StartSearch(const std::string& directory,
                                                              const std::string& wildcard,
                                                              std::uint32_t mask) {
  if (HasTrimmedFolder(directory)) return StartWideSearch(directory, wildcard, mask);
  WIN32_FIND_DATAA data;
  UniqueFindHandle handle(::FindFirstFileA((directory + wildcard).c_str(), &data));
  return FindSearch<AnsiCalls>::Start(std::move(handle), data, mask);
}

std::uint32_t Win32FileSystem::QueryAttributes(const std::string& path) {
  if (HasTrimmedFolder(path)) {
    const std::wstring exact = ExactWidePath(path);
    return exact.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(exact.c_str());
  }
  return ::GetFileAttributesA(path.c_str());
}

std::string Win32FileSystem::SearchFailureReason(const std::string& directory) {
  if (HasTrimmedFolder(directory)) {
    const std::wstring exact = ExactWidePath(directory + "*");
    if (exact.empty()) return ErrorText(ERROR_FILENAME_EXCED_RANGE);
    WIN32_FIND_DATAW data;
    if (UniqueFindHandle(::FindFirstFileW(exact.c_str(), &data))) return {};
  } else {
    WIN32_FIND_DATAA data;
    if (UniqueFindHandle(::FindFirstFileA((directory + "*").c_str(), &data))) return {};
  }
  const DWORD error = ::GetLastError();
  // An empty drive root has nothing to find, which is no failure.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return {};
  return ErrorText(error);
}

}  // namespace velmora::platform
