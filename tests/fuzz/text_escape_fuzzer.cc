// The escaping of names for the terminal and for JSON: any bytes a name can hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scan_cli/text_escape.h"

namespace {

using velmora::scan_cli::IsInvisibleOrBidi;

// The code point of the well-formed UTF-8 sequence at `text[i]` and its length; 0 if none.
std::size_t Decode(std::string_view text, std::size_t i, std::uint32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  code_point = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i + k) & 0x3F);
  }
  return length;
}

// Whether a terminal shown `text` sees only characters that draw themselves: well-formed
// UTF-8 without controls or characters that hide or reorder others.
bool IsHarmless(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code_point;
    const std::size_t length = Decode(text, i, code_point);
    if (length == 0 || code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) ||
        IsInvisibleOrBidi(code_point)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string escaped = velmora::scan_cli::EscapeForTerminal(text);
  if (!IsHarmless(escaped)) __builtin_trap();
  // Unambiguous: the escape gives the very text back.
  if (velmora::scan_cli::UnescapeForTerminal(escaped) != std::string(text)) __builtin_trap();

  const std::string json = velmora::scan_cli::JsonString(text);
  if (json.size() < 2 || json.front() != '"' || json.back() != '"' || !IsHarmless(json)) {
    __builtin_trap();
  }
  return 0;
}
