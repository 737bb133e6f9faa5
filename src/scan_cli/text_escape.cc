#include "scan_cli/text_escape.h"

#include <cstdint>
#include <optional>
#include <vector>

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

// The length of the escape at `text[i]` ("\xNN" or "\u{XXXX}" of 4 to 6 digits naming a
// Unicode scalar value), with what it stands for appended to `out` when given; 0 if none.
std::size_t EscapeAt(std::string_view text, std::size_t i, std::string* out) {
  if (i + 3 < text.size() && text[i] == '\\' && text[i + 1] == 'x') {
    const int high = HexDigit(text[i + 2]);
    const int low = HexDigit(text[i + 3]);
    if (high < 0 || low < 0) return 0;
    if (out != nullptr) *out += static_cast<char>(high * 16 + low);
    return 4;
  }
  if (i + 2 >= text.size() || text[i] != '\\' || text[i + 1] != 'u' || text[i + 2] != '{') {
    return 0;
  }
  std::uint32_t code_point = 0;
  std::size_t k = i + 3;
  for (; k < text.size() && k < i + 10 && HexDigit(text[k]) >= 0; ++k) {
    code_point = code_point * 16 + static_cast<std::uint32_t>(HexDigit(text[k]));
  }
  const std::size_t digits = k - (i + 3);
  if (digits < 4 || digits > 6 || k >= text.size() || text[k] != '}' || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return 0;
  }
  if (out != nullptr) text::AppendUtf8(*out, code_point);
  return k + 1 - i;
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
  std::string escaped;
  escaped.reserve(text.size());
  std::vector<std::size_t> backslashes;  // where the text's own backslashes went
  std::string piece;
  for (std::size_t i = 0; i < text.size();) {
    i += EscapedAt(text, i, piece);
    if (piece == "\\") backslashes.push_back(escaped.size());
    escaped += piece;
  }
  // A backslash stays single unless what follows it would read as an escape or a backslash.
  std::string out;
  out.reserve(escaped.size() + backslashes.size());
  std::size_t copied = 0;
  for (const std::size_t at : backslashes) {
    out.append(escaped, copied, at + 1 - copied);
    copied = at + 1;
    if (copied < escaped.size() &&
        (escaped[copied] == '\\' || EscapeAt(escaped, at, nullptr) != 0)) {
      out += '\\';
    }
  }
  out.append(escaped, copied, std::string::npos);
  return out;
}

std::optional<std::string> UnescapeForTerminal(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      i += 2;
    } else if (const std::size_t length = EscapeAt(text, i, &out); length != 0) {
      i += length;
    } else {
      out += text[i++];  // a backslash on its own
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
