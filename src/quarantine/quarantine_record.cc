/*
 * Turns a quarantine record into text and back, and holds the checks that text must pass.
 * FormatRecord writes the path through EscapePath and the numbers in forms ParseNumber reads.
 * ParseRecord collects the lines into fields and parses them all into a fresh record, which
 * replaces the caller's only when every check passes. UtcText prints a record's tick times as a
 * calendar date.
 */
#include "quarantine/quarantine_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

namespace velmora::quarantine {
namespace {

constexpr char kFormatLine[] = "velmora-quarantine-record 1";
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A decimal or 0x-hexadecimal number that fills the whole text.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
  // Only a lowercase "0x" followed by at least one digit makes the text hexadecimal. "0x" alone is
  // read as decimal and fails on the "x".
  const bool hex = text.size() > 2 && text[0] == '0' && text[1] == 'x';
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 20) return false;
  std::uint64_t result = 0;
  for (const char c : digits) {
    const int digit = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    const std::uint64_t base = hex ? 16 : 10;
    // Refuses any digit that would pass UINT64_MAX. After "1844674407370955161" a final 5 fits,
    // but a final 6 does not, because (UINT64_MAX - 6) / 10 is 1844674407370955160.
    if (result > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / base) return false;
    result = result * base + static_cast<std::uint64_t>(digit);
  }
  value = result;
  return true;
}

bool IsSha256(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A code unit no name on a Windows volume holds: the controls and the path syntax's own.
bool IsForbiddenInName(char16_t unit) {
  return unit < 0x20 || unit == u'<' || unit == u'>' || unit == u':' || unit == u'"' ||
         unit == u'/' || unit == u'|' || unit == u'?' || unit == u'*';
}

}  // namespace

bool IsStorablePath(const platform::NativePath& path) {
  const char16_t letter = path.empty() ? u'\0' : path[0];
  if (path.size() < 4 ||
      !((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')) ||
      path[1] != u':' || path[2] != u'\\') {
    return false;
  }
  std::size_t start = 3;
  // The loop also runs when start equals the size, so a trailing backslash yields an empty last
  // name. "E:\a\" is therefore refused, while "E:\a" stops after "a" with start at 5.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(u'\\', start), path.size());
    const std::u16string_view name(path.data() + start, end - start);
    if (name.empty() || name == u"." || name == u"..") return false;
    for (const char16_t unit : name) {
      if (IsForbiddenInName(unit)) return false;
    }
    start = end + 1;
  }
  return true;
}

namespace {}  // namespace

std::string EscapePath(const platform::NativePath& path) {
  std::string text;
  for (const char16_t unit : path) {
    // Each escape is six characters with uppercase digits: "%" becomes "%u0025" and U+00E9 becomes
    // "%u00E9".
    if (unit >= 0x20 && unit <= 0x7E && unit != u'%') {
      text += static_cast<char>(unit);
      continue;
    }
    text += "%u";
    for (int shift = 12; shift >= 0; shift -= 4) text += kHexDigits[(unit >> shift) & 0xF];
  }
  return text;
}

bool UnescapePath(const std::string& text, platform::NativePath& path) {
  platform::NativePath result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c < 0x20 || c > 0x7E) return false;
    if (c != '%') {
      result += static_cast<char16_t>(c);
      continue;
    }
    // A "%" must be followed by "u" and four hex digits in either case. Adding 5 here, plus the
    // loop's own increment, skips the whole escape.
    if (i + 6 > text.size() || text[i + 1] != 'u') return false;
    unsigned unit = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
      const int digit = HexValue(text[k]);
      if (digit < 0) return false;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    result += static_cast<char16_t>(unit);
    i += 5;
  }
  path = result;
  return true;
}

std::string FormatRecord(const QuarantineRecord& record) {
  char attributes[16];
  // Written as "0x" plus eight uppercase digits, so 32 becomes "0x00000020", which ParseNumber
  // reads back as hexadecimal.
  std::snprintf(attributes, sizeof attributes, "0x%08X", static_cast<unsigned>(record.attributes));
  std::ostringstream text;
  text << kFormatLine << "\r\n"
       << "original=" << EscapePath(record.original_path) << "\r\n"
       << "attributes=" << attributes << "\r\n"
       << "size=" << record.size << "\r\n"
       << "modified=" << record.modified << "\r\n"
       << "quarantined=" << record.quarantined << "\r\n"
       << "sha256=" << record.sha256 << "\r\n";
  return text.str();
}

bool ParseRecord(const std::string& text, QuarantineRecord& record) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    // FormatRecord ends lines with CRLF and getline leaves the '\r', so it is removed here; text
    // with LF-only line ends parses too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      if (line != kFormatLine) return false;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    // A line is split at its first '=', so a value may contain more '=' characters. A key given
    // twice makes emplace fail, and with it the whole record.
    if (!fields.emplace(line.substr(0, equals), line.substr(equals + 1)).second) return false;
  }
  static constexpr const char* kKeys[] = {"original", "attributes",  "size",
                                          "modified", "quarantined", "sha256"};
  // If `first` is still set, the text was empty. Together with the six lookups, the count check
  // refuses any unknown key.
  if (first || fields.size() != std::size(kKeys)) return false;
  for (const char* key : kKeys) {
    if (!fields.count(key)) return false;
  }
  QuarantineRecord parsed;
  // The id is not in the text, so it is carried over from the caller's record.
  parsed.id = record.id;
  std::uint64_t attributes = 0;
  if (!UnescapePath(fields["original"], parsed.original_path) ||
      !IsStorablePath(parsed.original_path) || !ParseNumber(fields["attributes"], attributes) ||
      attributes > 0xFFFFFFFFu || !ParseNumber(fields["size"], parsed.size) ||
      !ParseNumber(fields["modified"], parsed.modified) || parsed.modified > kLastFileTime ||
      !ParseNumber(fields["quarantined"], parsed.quarantined) ||
      parsed.quarantined > kLastTickOf9999 || !IsSha256(fields["sha256"])) {
    return false;
  }
  parsed.attributes = static_cast<std::uint32_t>(attributes);
  parsed.sha256 = fields["sha256"];
  record = parsed;
  return true;
}

std::string UtcText(std::uint64_t ticks) {
  // Days since 1601-01-01 to a civil date (the proleptic Gregorian calendar).
  const std::uint64_t seconds = ticks / 10'000'000;
  std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
  const unsigned second_of_day = static_cast<unsigned>(seconds % 86400);
  days -= 134774;  // to days since 1970-01-01
  days += 719468;  // to days since 0000-03-01
  // Eras are 400 years of 146097 days each, and years are counted from 1 March, so a leap day
  // falls at the end of a year.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  // Shifted months 0 to 9 are March to December, while 10 and 11 are January and February of the
  // next year; that is why month <= 2 adds one to the year.
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  // For tick 0: days 584694, era 4, day of era 306, year of era 0, day of year 306, shifted month
  // 10, giving day 1, month 1 and year 1601, so "1601-01-01 00:00:00".
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(year),
                month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
  return text;
}

}  // namespace velmora::quarantine
