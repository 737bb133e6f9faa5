/*
 * Runs the scan engine, with layout judging on, over a pattern and routes each of its reports to a
 * ThreatScanPresenter made for that one call. The scanner keeps the engine, clock, window, both
 * slots and FoundThreat between calls.
 */
#include "main/threat_scanner.h"

#include <optional>
#include <utility>

#include "main/threat_scan_presenter.h"

namespace velmora::main {
namespace {

// The guard reads each entry as its rules say, and judges every listing for worm layouts too.
search::ScanEngineOptions GuardOptions() {
  search::ScanEngineOptions options;
  options.judge_layouts = true;
  return options;
}

}  // namespace

// The presenter's IsListed and Finished both decide duplicates through this test.
bool ExistsInList(const std::string& path, const ui::ListView& list) {
  return list.HasFoldedCaption(path);
}

ThreatScanner::ThreatScanner(platform::FileSystem& files, platform::Clock& clock,
                             ui::Form& main_window, VolumeStatusSlot volume_slot,
                             DriveStatusSlot drive_slot, ui::Application* app,
                             search::ReadFileHead read_file_head)
    : engine_(files, GuardOptions(), std::move(read_file_head)),
      clock_(clock),
      main_window_(main_window),
      volume_slot_(volume_slot),
      drive_slot_(drive_slot),
      app_(app) {}

void ThreatScanner::SearchFiles(const std::string& pattern, ui::ListView& list, ScanMode mode,
                                std::uint32_t attr_mask) {
  // Declared before the presenter, Busy is destroyed after it, so it is still held while the
  // presenter's destructor resumes the window's updates.
  std::optional<ui::Application::Busy> busy;
  if (app_ != nullptr) busy.emplace(*app_);
  ThreatScanPresenter presenter(main_window_,
                                {list, mode == ScanMode::kVolumePanel, volume_slot_, drive_slot_},
                                clock_, found_threat_, app_);
  engine_.Scan(pattern, attr_mask, presenter);
}

}  // namespace velmora::main
