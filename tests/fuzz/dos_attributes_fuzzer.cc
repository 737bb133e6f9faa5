// The reader of "user.DOSATTRIB" values, which a stick written elsewhere can fill with anything.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_attributes_posix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const auto word = velmora::platform::ParseDosAttribValue(value);
  // A word is read only from "0x" and at least one hexadecimal digit.
  if (word && (size < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X') ||
               !std::isxdigit(static_cast<unsigned char>(value[2])))) {
    __builtin_trap();
  }
  return 0;
}
