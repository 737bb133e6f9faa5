#ifndef VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_
#define VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_

#include <windows.h>

#include <string>

namespace velmora::platform {

// The code page the ANSI file calls use.
inline UINT FileApisCodePage() { return ::AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

// A name as the ANSI file calls deliver it: through the code page they use, with the
// platform's own substitutions.
inline std::string AsListed(const wchar_t* name) {
  const UINT code_page = FileApisCodePage();
  const int size = ::WideCharToMultiByte(code_page, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string listed(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(code_page, 0, name, -1, listed.data(), size, nullptr, nullptr);
  listed.resize(static_cast<std::size_t>(size - 1));
  return listed;
}

// An ANSI path in the UTF-16 the wide calls take; empty when the code page cannot read it.
inline std::wstring FromListed(const std::string& text) {
  if (text.empty()) return {};
  const UINT code_page = FileApisCodePage();
  const int size = ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  return wide;
}

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_
