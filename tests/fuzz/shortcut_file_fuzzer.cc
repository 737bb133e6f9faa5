// The shell-link reader over any bytes a stick can hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search/shortcut_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto shortcut = velmora::search::ParseShortcut(bytes);
  if (shortcut) {
    // Every text comes from the bytes given: a UTF-16 unit becomes at most three bytes of
    // UTF-8, and the target joins two strings that may lie over the same bytes.
    for (const std::string* text : {&shortcut->target, &shortcut->relative_path,
                                    &shortcut->working_directory, &shortcut->arguments}) {
      if (text->size() > size * 3) __builtin_trap();
    }
  }
  return 0;
}
