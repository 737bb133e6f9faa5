#ifndef VELMORA_PLATFORM_CODE_PAGE_WIN32_H_
#define VELMORA_PLATFORM_CODE_PAGE_WIN32_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::platform {

// UTF-16 text in the 8-bit form of `code_page`; `flags` as WideCharToMultiByte takes them.
inline std::string Narrowed(std::wstring_view text, UINT code_page, DWORD flags = 0) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      ::WideCharToMultiByte(code_page, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, flags, text.data(), length, narrow.data(), size, nullptr,
                        nullptr);
  return narrow;
}

// 8-bit text of `code_page` in UTF-16; `flags` as MultiByteToWideChar takes them (empty when
// MB_ERR_INVALID_CHARS finds the text is not of that code page).
inline std::wstring Widened(std::string_view text, UINT code_page, DWORD flags = 0) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), size);
  return wide;
}

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_CODE_PAGE_WIN32_H_
