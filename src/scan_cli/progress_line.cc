#include "scan_cli/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "scan_cli/text_escape.h"

namespace velmora::scan_cli {

ProgressLine::ProgressLine(std::ostream& out, bool enabled, std::function<double()> now,
                           std::function<std::size_t()> columns)
    : out_(out),
      enabled_(enabled),
      now_(std::move(now)),
      started_(enabled_ ? now_() : 0),
      columns_(std::move(columns)) {}

void ProgressLine::EnterFolder(const std::string& folder) {
  if (!enabled_) return;
  folder_ = folder;
  MaybeDraw();
}

void ProgressLine::CountEntry() {
  ++entries_;
  // Reading the clock for every entry would cost more than the entry.
  if (enabled_ && entries_ % 256 == 0) MaybeDraw();
}

void ProgressLine::Clear() {
  if (!shown_) return;
  // Never wider than the terminal is now: blanks that wrap would leave a line behind.
  out_ << '\r' << std::string(std::min(shown_width_, Width()), ' ') << '\r' << std::flush;
  shown_ = false;
  last_drawn_ = -1;
}

std::size_t ProgressLine::Width() const {
  const std::size_t columns = columns_ ? columns_() : kDefaultColumns;
  // The last column is left free: writing into it makes some terminals wrap at once.
  return columns > kMinimumWidth ? columns - 1 : kMinimumWidth - 1;
}

void ProgressLine::MaybeDraw() {
  const double now = now_();
  if (last_drawn_ >= 0 && now - last_drawn_ < kRedrawSeconds) return;
  last_drawn_ = now;
  const std::size_t width = Width();
  const double elapsed = now - started_;
  char head[96];
  std::snprintf(head, sizeof head, "%.0f entries/s, %lld findings, in ",
                elapsed > 0 ? static_cast<double>(entries_) / elapsed : 0.0, findings_);
  std::string line = head;
  // The end of a long folder says more than its start. The escaped folder is UTF-8, which
  // never takes more columns than bytes, so counting bytes never lets the line wrap.
  const std::string folder = EscapeForTerminal(folder_);
  if (line.size() + 3 >= width) {
    line.resize(width);
  } else if (line.size() + folder.size() > width) {
    std::size_t tail = folder.size() - (width - line.size() - 3);
    // Never start inside a character.
    while (tail < folder.size() && (static_cast<unsigned char>(folder[tail]) & 0xC0) == 0x80) {
      ++tail;
    }
    line += "..." + folder.substr(tail);
  } else {
    line += folder;
  }
  line.resize(width, ' ');  // blanks over whatever the line before left
  out_ << '\r' << line << std::flush;
  shown_ = true;
  shown_width_ = line.size();
}

}  // namespace velmora::scan_cli
