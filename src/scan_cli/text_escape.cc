#include "scan_cli/text_escape.h"

#include <cstdint>
#include <optional>

#include "text/utf8.h"

namespace velmora::scan_cli {
namespace {

// The length of the well-formed UTF-8 sequence at `text[i]` (overlong forms, surrogates and
// values past U+10FFFF are not), with its code point; 0 when there is none.
std::size_t SequenceAt(std::string_view text, std::size_t i, std::uint32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  std::uint32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i + k) & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

namespace {

// `prefix`, then `value` in `digits` hexadecimal digits of the given case.
void AppendHex(std::string& out, const char* prefix, unsigned value, int digits, bool upper) {
  const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

bool IsControl(std::uint32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

// The escaped form of the character or byte at `text[i]`, and how many bytes it stands for.
std::size_t EscapedAt(std::string_view text, std::size_t i, std::string& out) {
  out.clear();
  std::uint32_t code_point;
  const std::size_t length = SequenceAt(text, i, code_point);
  if (length == 0 || IsControl(code_point)) {
    for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[i + k]), 2, true);
    }
    return length == 0 ? 1 : length;
  }
  if (IsInvisibleOrBidi(code_point)) {
    AppendHex(out, "\\u{", code_point, code_point > 0xFFFF ? 5 : 4, true);
    out += '}';
    return length;
  }
  out.assign(text.substr(i, length));
  return length;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether a backslash before `rest` (whose first piece, escaped, is `next`) would read as the
// start of an escape: another backslash (or an escaped character), "x" and two hexadecimal
// digits, or "u{".
bool StartsEscape(std::string_view next, std::string_view rest) {
  if (next[0] == '\\') return true;
  if (rest.size() >= 3 && rest[0] == 'x' && HexDigit(rest[1]) >= 0 && HexDigit(rest[2]) >= 0) {
    return true;
  }
  return rest.size() >= 2 && rest[0] == 'u' && rest[1] == '{';
}

}  // namespace

bool IsInvisibleOrBidi(std::uint32_t code_point) {
  struct Range {
    std::uint32_t first, last;
  };
  // Format characters, bidirectional controls, fillers and selectors that draw nothing or
  // reorder what follows, and the separators some terminals break lines at.
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
      {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
      {0xE0000, 0xE0FFF},
  };
  for (const Range& range : kRanges) {
    if (code_point >= range.first && code_point <= range.last) return true;
  }
  return false;
}

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string piece, next;
  std::size_t i = 0;
  if (!text.empty()) i += EscapedAt(text, 0, piece);
  while (!piece.empty()) {
    std::size_t after = i;
    if (i < text.size()) {
      after += EscapedAt(text, i, next);
    } else {
      next.clear();
    }
    // A backslash stays as it is unless what follows would read as part of an escape: so the
    // Windows path C:\users\x.vbs prints as it is, and "\\x0A" never reads as a newline.
    if (piece == "\\" && !next.empty() && StartsEscape(next, text.substr(i))) {
      out += "\\\\";
    } else {
      out += piece;
    }
    piece.swap(next);
    i = after;
  }
  return out;
}

std::optional<std::string> UnescapeForTerminal(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next == '\\') {
      out += '\\';
      i += 2;
    } else if (next == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 4;
    } else if (next == 'u' && i + 2 < text.size() && text[i + 2] == '{') {
      const std::size_t close = text.find('}', i);
      if (i + 2 >= text.size() || text[i + 2] != '{' || close == std::string_view::npos ||
          close - i - 3 < 4 || close - i - 3 > 6) {
        return std::nullopt;
      }
      std::uint32_t code_point = 0;
      for (std::size_t k = i + 3; k < close; ++k) {
        const int digit = HexDigit(text[k]);
        if (digit < 0) return std::nullopt;
        code_point = code_point * 16 + static_cast<std::uint32_t>(digit);
      }
      if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return std::nullopt;
      }
      text::AppendUtf8(out, code_point);
      i = close + 1;
    } else {
      out += '\\';
      ++i;
    }
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code_point;
    const std::size_t length = SequenceAt(text, i, code_point);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code_point;
    std::size_t length = SequenceAt(text, i, code_point);
    if (length == 0) {
      code_point = static_cast<unsigned char>(text[i]);
      length = 1;
      AppendHex(out, "\\u", code_point, 4, false);
    } else if (code_point == '"' || code_point == '\\') {
      out += '\\';
      out += static_cast<char>(code_point);
    } else if (IsControl(code_point) || (IsInvisibleOrBidi(code_point) && code_point <= 0xFFFF)) {
      AppendHex(out, "\\u", code_point, 4, false);
    } else if (IsInvisibleOrBidi(code_point)) {
      // Past the basic plane JSON writes the UTF-16 surrogate pair.
      AppendHex(out, "\\u", 0xD800 + ((code_point - 0x10000) >> 10), 4, false);
      AppendHex(out, "\\u", 0xDC00 + ((code_point - 0x10000) & 0x3FF), 4, false);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
  return out;
}

std::string HexBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) AppendHex(out, "", static_cast<unsigned char>(c), 2, false);
  return out;
}

}  // namespace velmora::scan_cli
