#include "main/threat_scanner.h"

#include <optional>

#include "main/threat_scan_presenter.h"

namespace velmora::main {

bool ExistsInList(const std::string& path, const ui::ListView& list) {
  return list.HasFoldedCaption(path);
}

ThreatScanner::ThreatScanner(platform::FileSystem& files, platform::Clock& clock,
                             ui::Form& main_window, VolumeStatusSlot volume_slot,
                             DriveStatusSlot drive_slot, ui::Application* app)
    : engine_(files, search::ScanEngineOptions{}),
      clock_(clock),
      main_window_(main_window),
      volume_slot_(volume_slot),
      drive_slot_(drive_slot),
      app_(app) {}

void ThreatScanner::SearchFiles(const std::string& pattern, ui::ListView& list, ScanMode mode,
                                std::uint32_t attr_mask) {
  std::optional<ui::Application::Busy> busy;
  if (app_ != nullptr) busy.emplace(*app_);
  ThreatScanPresenter presenter(main_window_,
                                {list, mode == ScanMode::kVolumePanel, volume_slot_, drive_slot_},
                                clock_, found_threat_, app_);
  engine_.Scan(pattern, attr_mask, presenter);
}

}  // namespace velmora::main
