#include "main/threat_scan_presenter.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "main/threat_scanner.h"
#include "search/detection_text.h"

namespace velmora::main {

ThreatScanPresenter::ThreatScanPresenter(ui::Form& main_window, Panel panel, platform::Clock& clock,
                                         bool& found_threat, ui::Application* app)
    : main_window_(main_window),
      panel_(panel),
      clock_(clock),
      found_threat_(found_threat),
      app_(app) {
  // The volume slot switches to searching and back in every directory; the screen needs only
  // where it ends (and where it stands each time the window is kept alive).
  main_window_.BeginUpdate();
}

ThreatScanPresenter::~ThreatScanPresenter() {
  if (repainting_suspended_) panel_.list.EndUpdate();
  main_window_.EndUpdate();
}

bool ThreatScanPresenter::IsListed(const std::string& path) {
  return ExistsInList(path, panel_.list);
}

void ThreatScanPresenter::DirectoryEntered(const std::string& /*directory*/) {
  KeepWindowAlive();
  if (!panel_.volume_mode) return;
  panel_.volume_slot.ShowSearching();
  infected_shown_ = false;
}

void ThreatScanPresenter::ListedEntryMet(const std::string& /*path*/, bool still_threat) {
  KeepWindowAlive();
  if (still_threat) found_threat_ = true;
  ShowInfectedOnceFound();
}

void ThreatScanPresenter::EntryExamined(const std::string& /*path*/, std::int32_t attributes,
                                        bool /*attributes_read*/) {
  KeepWindowAlive();
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, attributes);
  const std::string_view caption(digits, static_cast<std::size_t>(written.ptr - digits));
  // Writing the same caption again would change nothing but cost a platform call.
  if (main_window_.text() != caption) main_window_.SetText(std::string(caption));
  ShowInfectedOnceFound();
}

void ThreatScanPresenter::ThreatFound(const std::string& path, std::int32_t /*attributes*/,
                                      const search::ThreatMatch& /*match*/) {
  AddThreatEntry(path);
}

void ThreatScanPresenter::LayoutJudged(const std::string& /*directory*/,
                                       const search::LayoutVerdict& verdict) {
  layout_threats_.insert(layout_threats_.end(), verdict.threat_paths.begin(),
                         verdict.threat_paths.end());
}

void ThreatScanPresenter::AddThreatEntry(const std::string& path) {
  found_threat_ = true;
  // Two readings, time first: a threat found at midnight gets the date of its second reading.
  const platform::LocalTime time = clock_.Now();
  const platform::LocalTime date = clock_.Now();
  if (!formats_) formats_ = clock_.Formats();
  std::string detection = search::DetectionText(time, date, *formats_);
  // Painting each new entry costs far more than the scan itself, so the list is repainted
  // when the scan ends (and each time the window is kept alive).
  if (!repainting_suspended_) {
    panel_.list.BeginUpdate();
    repainting_suspended_ = true;
  }
  panel_.list.AddItem({path, {std::move(detection)}, 0});
  ShowInfectedOnceFound();
}

void ThreatScanPresenter::DirectoryLeft(const std::string& /*directory*/) {
  if (!found_threat_) ShowClean();
}

// A last subdirectory that yielded nothing left its searching state behind; a scan that found
// threats must not end looking as if it were still searching.
void ThreatScanPresenter::Finished() {
  // The worm layouts' entries come after the walk's, under the same duplicate rule; one listed
  // already is still there, so the scan has found it all the same.
  for (const std::string& path : layout_threats_) {
    if (ExistsInList(path, panel_.list)) {
      found_threat_ = true;
    } else {
      AddThreatEntry(path);
    }
  }
  ShowInfectedOnceFound();
}

// Lets the screen catch up with the scan (the caption, the slot, the entries so far) and the
// system see a live window, then suspends the updates again.
void ThreatScanPresenter::KeepWindowAlive() {
  if (app_ == nullptr || !app_->KeepAliveDue()) return;
  if (repainting_suspended_) panel_.list.EndUpdate();
  main_window_.EndUpdate();
  app_->KeepAlive();
  main_window_.BeginUpdate();
  if (repainting_suspended_) panel_.list.BeginUpdate();
}

void ThreatScanPresenter::ShowInfectedOnceFound() {
  if (!found_threat_ || infected_shown_) return;
  infected_shown_ = true;
  if (panel_.volume_mode) {
    panel_.volume_slot.ShowInfected();
  } else {
    panel_.drive_slot.ShowInfected();
  }
}

void ThreatScanPresenter::ShowClean() const {
  if (panel_.volume_mode) {
    panel_.volume_slot.ShowClean();
  } else {
    panel_.drive_slot.ShowClean();
  }
}

}  // namespace velmora::main
