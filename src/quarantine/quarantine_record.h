#ifndef VELMORA_QUARANTINE_QUARANTINE_RECORD_H_
#define VELMORA_QUARANTINE_QUARANTINE_RECORD_H_

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace velmora::quarantine {

// What the store keeps beside each item: enough to put the file back byte for byte, with its
// attributes and last-write time, where it was.
struct QuarantineRecord {
  std::string id;
  platform::NativePath original_path;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::uint64_t modified = 0;     // the file's last write, ticks since 1601 UTC
  std::uint64_t quarantined = 0;  // when it was stored, same ticks
  std::string sha256;             // of the bytes, lower-case hexadecimal
};

// The record as the store writes it: ASCII lines "key=value" under a first line naming the
// format. The id is the file's name and is not written.
std::string FormatRecord(const QuarantineRecord& record);
// Reads what FormatRecord wrote; false for anything else: an unknown format, a missing,
// repeated or malformed field, an original path no stored file could have had (see
// IsStorablePath), a time of storing after the year 9999 or a last write no file can have.
bool ParseRecord(const std::string& text, QuarantineRecord& record);

// Whether a file could have been stored from `path` and can go back to it: a drive's root
// ("E:\\") and one or more names, each without NUL, control characters or any of <>:"/|?*,
// and none empty, "." or "..". Anything else would write elsewhere than the path says: the
// part before a NUL, an alternate data stream of another file, a folder further up.
bool IsStorablePath(const platform::NativePath& path);

// The last tick of 9999-12-31 UTC: the latest time of storing a record may hold, so that its
// time is always written with a four-digit year.
inline constexpr std::uint64_t kLastTickOf9999 = 2650467743999999999u;
// The latest last-write time the platform takes for a file.
inline constexpr std::uint64_t kLastFileTime = 0x7FFFFFFFFFFFFFFFu;

// A path in printable ASCII: code units 0x20 to 0x7E stay (except "%"), every other one is
// "%uXXXX", so no name from a stick reaches the record as it stands and every one comes back.
std::string EscapePath(const platform::NativePath& path);
// False when `text` is not such an escape.
bool UnescapePath(const std::string& text, platform::NativePath& path);

// A tick count as "YYYY-MM-DD HH:MM:SS" (UTC); four digits of year up to kLastTickOf9999.
std::string UtcText(std::uint64_t ticks);

}  // namespace velmora::quarantine

#endif  // VELMORA_QUARANTINE_QUARANTINE_RECORD_H_
