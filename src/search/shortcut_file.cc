/*
 * Parses the bytes of a shortcut file into its target path, relative path, working directory and
 * arguments. A bounds-checked little-endian Reader serves every read. ParseShortcut checks the
 * header, skips the target ID list, has ReadLinkInfo take the local base path and suffix from the
 * link information, then reads the counted strings in their fixed order. A read that runs out
 * stops the parse and returns what was gathered; only a bad header gives no shortcut.
 */
#include "search/shortcut_file.h"

#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace velmora::search {
using text::AppendUtf8;
namespace {

// The header's first field must state this size, and the optional sections start right after it.
constexpr std::uint32_t kHeaderSize = 0x4C;
// The class identifier every shortcut's header carries, as stored.
constexpr unsigned char kLinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bits of the header's flags word, read at offset 20, telling which sections and strings follow
// and whether the strings are UTF-16.
enum LinkFlags : std::uint32_t {
  kHasTargetIdList = 0x1,
  kHasLinkInfo = 0x2,
  kHasName = 0x4,
  kHasRelativePath = 0x8,
  kHasWorkingDirectory = 0x10,
  kHasArguments = 0x20,
  kHasIconLocation = 0x40,
  kIsUnicode = 0x80,
};

// Little-endian reads that fail instead of running past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool U16(std::size_t at, std::uint32_t& value) const { return Read(at, 2, value); }
  bool U32(std::size_t at, std::uint32_t& value) const { return Read(at, 4, value); }
  std::size_t size() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }

  // A NUL-terminated 8-bit string at `at`, up to `end`.
  std::string AnsiAt(std::size_t at, std::size_t end) const {
    if (at >= end || end > bytes_.size()) return {};
    const std::string_view rest = bytes_.substr(at, end - at);
    return std::string(rest.substr(0, rest.find('\0')));
  }
  // A NUL-terminated UTF-16 string at `at`, up to `end`, as UTF-8.
  std::string Utf16At(std::size_t at, std::size_t end) const {
    std::string out;
    std::uint32_t unit;
    // Stops at a NUL unit or when two bytes no longer fit before `end`. A high and low surrogate
    // combine: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate
    // becomes U+FFFD.
    for (std::size_t i = at; i + 2 <= end && U16(i, unit) && unit != 0; i += 2) {
      std::uint32_t next;
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 4 <= end && U16(i + 2, next) && next >= 0xDC00 &&
          next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
      } else {
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
      }
    }
    return out;
  }

 private:
  // Builds the value from the last byte down, so the first byte is least significant: 4C 00 00 00
  // gives 0x4C. Testing `at` first keeps the subtraction from wrapping, and `at + width` is never
  // computed.
  bool Read(std::size_t at, std::size_t width, std::uint32_t& value) const {
    if (at > bytes_.size() || bytes_.size() - at < width) return false;
    value = 0;
    for (std::size_t k = width; k-- > 0;) {
      value = (value << 8) | static_cast<unsigned char>(bytes_[at + k]);
    }
    return true;
  }

  std::string_view bytes_;
};

// The local base path and common path suffix of the link information at `at`; false when its
// size runs past the end.
bool ReadLinkInfo(const Reader& reader, std::size_t at, std::size_t& next, Shortcut& shortcut) {
  std::uint32_t size, header_size, flags, base_offset, suffix_offset;
  // The size must cover the five fields read below and fit in what remains; `next` then skips the
  // whole block, even when the inner fields cannot be read.
  if (!reader.U32(at, size) || size < 0x1C || size > reader.size() - at) return false;
  next = at + size;
  if (!reader.U32(at + 4, header_size) || !reader.U32(at + 8, flags) ||
      !reader.U32(at + 16, base_offset) || !reader.U32(at + 24, suffix_offset)) {
    return true;
  }
  constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x1;
  if ((flags & kVolumeIdAndLocalBasePath) == 0) return true;
  std::uint32_t base_unicode = 0, suffix_unicode = 0;
  // Only a header of 0x24 bytes or more holds the UTF-16 offsets; when the base offset there is
  // nonzero, the UTF-16 strings replace the 8-bit ones.
  if (header_size >= 0x24 && reader.U32(at + 28, base_unicode) &&
      reader.U32(at + 32, suffix_unicode) && base_unicode != 0) {
    shortcut.target = reader.Utf16At(at + base_unicode, next) +
                      (suffix_unicode != 0 ? reader.Utf16At(at + suffix_unicode, next) : "");
  } else {
    shortcut.target = reader.AnsiAt(at + base_offset, next) +
                      (suffix_offset != 0 ? reader.AnsiAt(at + suffix_offset, next) : "");
  }
  return true;
}

}  // namespace

std::optional<Shortcut> ParseShortcut(std::string_view bytes) {
  const Reader reader(bytes);
  std::uint32_t header_size, flags;
  // A wrong stated size, a wrong class identifier or too few bytes for a whole header means the
  // bytes are no shortcut.
  if (!reader.U32(0, header_size) || header_size != kHeaderSize || bytes.size() < kHeaderSize ||
      std::memcmp(bytes.data() + 4, kLinkClassId, sizeof kLinkClassId) != 0 ||
      !reader.U32(20, flags)) {
    return std::nullopt;
  }
  Shortcut shortcut;
  std::size_t at = kHeaderSize;
  if (flags & kHasTargetIdList) {
    std::uint32_t list_size;
    // A truncated ID list gives an empty shortcut rather than a failure.
    if (!reader.U16(at, list_size)) return shortcut;
    at += 2 + list_size;
  }
  if (flags & kHasLinkInfo) {
    std::size_t next;
    if (!ReadLinkInfo(reader, at, next, shortcut)) return shortcut;
    at = next;
  }
  // The string data, in this order, each a count of characters and the characters.
  const bool unicode = (flags & kIsUnicode) != 0;
  std::string ignored;
  struct Field {
    std::uint32_t flag;
    std::string* text;
  };
  // Listed in the order the strings are stored; the name and icon location are read only to step
  // past them.
  const Field fields[] = {{kHasName, &ignored},
                          {kHasRelativePath, &shortcut.relative_path},
                          {kHasWorkingDirectory, &shortcut.working_directory},
                          {kHasArguments, &shortcut.arguments},
                          {kHasIconLocation, &ignored}};
  for (const Field& field : fields) {
    if ((flags & field.flag) == 0) continue;
    std::uint32_t count;
    if (!reader.U16(at, count)) break;
    at += 2;
    // Counts are in characters, so UTF-16 doubles them: a count of 5 spans 10 bytes.
    const std::size_t length = static_cast<std::size_t>(count) * (unicode ? 2 : 1);
    // A string that runs past the end stops the loop and keeps the strings already read.
    if (length > bytes.size() - at) break;
    std::string text =
        unicode ? reader.Utf16At(at, at + length) : std::string(bytes.substr(at, length));
    // Stored counts include no terminator, but some writers add one anyway.
    *field.text = text.substr(0, text.find('\0'));
    at += length;
  }
  return shortcut;
}

}  // namespace velmora::search
