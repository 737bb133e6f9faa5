// The quarantine's record reader: a record is a file in the user's profile that anything
// running as the user can rewrite.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quarantine/quarantine_record.h"

namespace q = velmora::quarantine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  q::QuarantineRecord record;
  record.id = "20261211-111512";
  if (!q::ParseRecord(text, record)) return 0;
  // What was taken is a path a file could have had, and its time is a time of four-digit year.
  if (!q::IsStorablePath(record.original_path)) __builtin_trap();
  const std::string time = q::UtcText(record.quarantined);
  if (time.size() != 19 || time[4] != '-' || time[10] != ' ') __builtin_trap();
  // It is written back as a record that reads the same.
  q::QuarantineRecord again;
  again.id = record.id;
  if (!q::ParseRecord(q::FormatRecord(record), again) ||
      again.original_path != record.original_path || again.attributes != record.attributes ||
      again.size != record.size || again.modified != record.modified ||
      again.quarantined != record.quarantined || again.sha256 != record.sha256) {
    __builtin_trap();
  }
  return 0;
}
