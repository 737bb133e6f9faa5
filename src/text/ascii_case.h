#ifndef VELMORA_TEXT_ASCII_CASE_H_
#define VELMORA_TEXT_ASCII_CASE_H_

#include <string>
#include <string_view>

namespace velmora::text {

// Texts are 8-bit ANSI, and comparisons that ignore case fold only A to Z: accented letters
// and every other byte must match exactly.
constexpr char FoldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

inline void FoldAsciiLettersInPlace(std::string& text) {
  for (char& c : text) c = FoldAsciiLetter(c);
}

inline std::string FoldAsciiLetters(std::string_view text) {
  std::string folded(text);
  FoldAsciiLettersInPlace(folded);
  return folded;
}

}  // namespace velmora::text

#endif  // VELMORA_TEXT_ASCII_CASE_H_
