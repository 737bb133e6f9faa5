/*
 * Plain value types for layout and drawing: rectangles by origin and size, points, colours, fonts
 * and cursor shapes. Each type that defines == compares member by member.
 */
#ifndef VELMORA_UI_GEOMETRY_H_
#define VELMORA_UI_GEOMETRY_H_

#include <cstdint>
#include <string>

namespace velmora::ui {

// Origin and size, not edges: the right edge is left + width, the bottom edge top + height.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
  }
};

struct Point {
  int x = 0;
  int y = 0;
};

// The platform's named colours; the win32 backend maps them to GetSysColor indices.
enum class SystemColor {
  kWindowText,
  kButtonFace,
  kInactiveCaption,
  kActiveCaption,
  kHighlight,
  kHighlightText,
  k3dDarkShadow,
  kDesktop,
};

// Either a fixed RGB colour or one of the user's system colours, resolved when drawn.
class Color {
 public:
  static Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Red goes in the low byte, green in the next and blue in the third, so Rgb(0x12, 0x34, 0x56)
    // holds 0x563412 and the top byte stays zero.
    return Color(false, static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
                            (static_cast<std::uint32_t>(b) << 16));
  }
  // The value is the enumerator's position; is_system_ alone tells it apart from an RGB holding
  // the same number.
  static Color System(SystemColor c) { return Color(true, static_cast<std::uint32_t>(c)); }

  bool is_system() const { return is_system_; }
  // Meaningful only when is_system(); for an RGB colour it casts the packed bytes.
  SystemColor system() const { return static_cast<SystemColor>(value_); }
  // For a system colour this is the enumerator's position, not a colour.
  std::uint32_t color_ref() const { return value_; }

  // Both kind and value must match: System(kWindowText) holds 0 yet differs from Rgb(0, 0, 0).
  friend bool operator==(const Color& a, const Color& b) {
    return a.is_system_ == b.is_system_ && a.value_ == b.value_;
  }

 private:
  Color(bool is_system, std::uint32_t value) : is_system_(is_system), value_(value) {}
  bool is_system_;
  std::uint32_t value_;
};

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;

  friend bool operator==(const FontStyle& a, const FontStyle& b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
  }
};

// Defaults to 8-point Arial, plain, in the system window-text colour.
struct Font {
  std::string name = "Arial";
  int size_pt = 8;
  FontStyle style;
  Color color = Color::System(SystemColor::kWindowText);

  friend bool operator==(const Font& a, const Font& b) {
    return a.name == b.name && a.size_pt == b.size_pt && a.style == b.style && a.color == b.color;
  }
};

enum class Cursor { kDefault, kHandPoint };

}  // namespace velmora::ui

#endif  // VELMORA_UI_GEOMETRY_H_
