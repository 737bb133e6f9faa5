/*
 * Appends one code point to a string as UTF-8, using one to four bytes according to the range the
 * value falls in.
 */
#ifndef VELMORA_TEXT_UTF8_H_
#define VELMORA_TEXT_UTF8_H_

#include <cstdint>
#include <string>

namespace velmora::text {

// Appends `code_point` (a Unicode scalar value) in UTF-8.
inline void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    // Example: U+00E9 is 233; 233 >> 6 is 3, giving 0xC3, and 233 & 0x3F is 0x29, giving 0xA9.
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // Values from 0x10000 up take four bytes; the caller must keep to scalar values.
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace velmora::text

#endif  // VELMORA_TEXT_UTF8_H_
