#ifndef VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_
#define VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_

#include <windows.h>

#include <string>

#include "platform/code_page_win32.h"

namespace velmora::platform {

// The code page the ANSI file calls use.
inline UINT FileApisCodePage() { return ::AreFileApisANSI() ? CP_ACP : CP_OEMCP; }

// A name as the ANSI file calls deliver it: through the code page they use, with the
// platform's own substitutions.
inline std::string AsListed(const wchar_t* name) { return Narrowed(name, FileApisCodePage()); }

// An ANSI path in the UTF-16 the wide calls take; empty when the code page cannot read it.
inline std::wstring FromListed(const std::string& text) {
  return Widened(text, FileApisCodePage(), MB_ERR_INVALID_CHARS);
}

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_ANSI_NAMES_WIN32_H_
