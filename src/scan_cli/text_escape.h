#ifndef VELMORA_SCAN_CLI_TEXT_ESCAPE_H_
#define VELMORA_SCAN_CLI_TEXT_ESCAPE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::scan_cli {

// Names come from sticks that someone else filled: none may move a terminal's cursor, change
// its colours, break a line, or hide or reorder what is shown ("invoice\u202Egpj.vbs" shows
// as "invoicesbv.jpg"). Control characters (C0, DEL and the C1 range) and bytes that are not
// part of well-formed UTF-8 become \xNN (one per byte); invisible, bidirectional and other
// format characters (see IsInvisibleOrBidi) become \u{XXXX}; everything else is kept. A
// backslash is written twice only where what follows it would read as an escape or as another
// backslash, so "C:\users\me" prints as it is while a name holding a newline and one holding
// a backslash, "x0A" never print alike; UnescapeForTerminal gives the text back.
std::string EscapeForTerminal(std::string_view text);
// The text EscapeForTerminal wrote `escaped` for; empty when no text escapes to it.
std::optional<std::string> UnescapeForTerminal(std::string_view escaped);
// Whether a character draws nothing or changes the order or lines of what follows: format
// characters (zero-width spaces and joiners, the bidirectional marks, embeddings, overrides
// and isolates), fillers, variation selectors, tags, and the line and paragraph separators.
bool IsInvisibleOrBidi(std::uint32_t code_point);

// `text` as a quoted JSON string. Well-formed UTF-8 is kept as it is (control characters and
// those of IsInvisibleOrBidi escaped); any other byte stands for the character of the same value
// (as in Latin-1), so the output is always valid JSON. IsWellFormedUtf8 tells whether that was
// needed.
std::string JsonString(std::string_view text);
bool IsWellFormedUtf8(std::string_view text);

// The bytes of `text` in lower-case hexadecimal, two digits each.
std::string HexBytes(std::string_view text);

}  // namespace velmora::scan_cli

#endif  // VELMORA_SCAN_CLI_TEXT_ESCAPE_H_
