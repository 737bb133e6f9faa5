/*
 * Reads at most `limit` leading bytes of a file, and only when it is a regular file on a disk. The
 * path is first made absolute and literal. Its attributes are checked before the open, so
 * directories, links and devices are never opened. NotRegularFile then checks the opened handle
 * before the bytes are read in chunks.
 */
#include "platform/regular_file_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/error_text_win32.h"
#include "platform/regular_file.h"
#include "platform/unique_handle_win32.h"

namespace velmora::platform {
namespace {

constexpr DWORD kNotRegular =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// `path` made whole and taken literally ("\\?\"): a name such as "CON.lnk" or "COM1.lnk" is
// then the file of that name on the stick, never the device the short form stands for.
std::string Literal(const std::string& path) {
  // Only the folder part goes through GetFullPathNameA and the last name is appended unchanged, so
  // the name itself is never resolved: "E:\x\CON.lnk" gives the folder "E:\x\" and the name
  // "CON.lnk".
  const std::size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const DWORD size = ::GetFullPathNameA(folder.c_str(), 0, nullptr, nullptr);
  // A path ending in a slash gives an empty name and is refused, as are "." and "..".
  if (size == 0 || name.empty() || name == "." || name == "..") return {};
  std::string full(size, '\0');
  const DWORD length = ::GetFullPathNameA(folder.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  if (full.back() != '\\') full += '\\';
  full += name;
  // "E:\x\CON.lnk" becomes "\\?\E:\x\CON.lnk" and "\\server\share\f" becomes
  // "\\?\UNC\server\share\f". A path already in "\\?\" or "\\.\" form, or in any other form, gives
  // empty text and is not read.
  if (full.size() > 2 && full[1] == ':') return "\\\\?\\" + full;
  if (full.rfind("\\\\", 0) == 0 && full.rfind("\\\\?\\", 0) != 0 &&
      full.rfind("\\\\.\\", 0) != 0) {
    return "\\\\?\\UNC\\" + full.substr(2);
  }
  return {};
}

}  // namespace

std::string NotRegularFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(file, &information)) return ErrorText(::GetLastError());
  if (::GetFileType(file) != FILE_TYPE_DISK || (information.dwFileAttributes & kNotRegular)) {
    return "it is not a regular file";
  }
  return {};
}

std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit) {
  const std::string literal = Literal(path);
  if (literal.empty()) return std::nullopt;
  const DWORD attributes = ::GetFileAttributesA(literal.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotRegular)) return std::nullopt;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so a link swapped in
  // after the attribute check still shows its reparse attribute on the handle.
  UniqueFileHandle file(::CreateFileA(
      literal.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return std::nullopt;
  // What was opened may differ from what was looked at: check the handle itself.
  if (!NotRegularFile(file.get()).empty()) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t done = 0;
  while (done < limit) {
    // Each request is capped at 1 MiB, so the count fits a DWORD however large `limit` is.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1u << 20));
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    done += read;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace velmora::platform
