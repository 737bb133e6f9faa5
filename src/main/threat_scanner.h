#ifndef VELMORA_MAIN_THREAT_SCANNER_H_
#define VELMORA_MAIN_THREAT_SCANNER_H_

#include <cstdint>
#include <string>

#include "main/status_slots.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "search/scan_engine.h"
#include "search/tree_walk.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/list_view.h"

namespace velmora::main {

// Which panel a scan drives. Only kVolumePanel is tested for: any other value acts as
// kDrivePanel.
enum class ScanMode : std::uint8_t { kDrivePanel = 0, kVolumePanel = 1 };

// Whether some entry of `list` has `path` as its caption, folding only A to Z. Captions count
// as they stand now: an entry the user renamed no longer matches its old path.
bool ExistsInList(const std::string& path, const ui::ListView& list);

// The suspicious-file scan both panels run: the engine's walk and rules, shown in the main
// window's controls.
class ThreatScanner {
 public:
  // `main_window` holds the slots' controls, and its text is the caption. With `app`, the
  // window stays alive during a long scan (Application::Busy); without, nothing is served.
  // `read_file_head` reads the shortcuts the worm-layout check looks into (only regular
  // files); without one, layouts are judged by names and attributes alone.
  ThreatScanner(platform::FileSystem& files, platform::Clock& clock, ui::Form& main_window,
                VolumeStatusSlot volume_slot, DriveStatusSlot drive_slot,
                ui::Application* app = nullptr, search::ReadFileHead read_file_head = nullptr);
  ThreatScanner(const ThreatScanner&) = delete;
  ThreatScanner& operator=(const ThreatScanner&) = delete;

  // FoundThreat: something was found since the caller last cleared it. Callers clear it
  // right before SearchFiles; a scan only sets it.
  bool found_threat() const { return found_threat_; }
  void set_found_threat(bool found) { found_threat_ = found; }

  // Scans the directory part of `pattern` and every subdirectory the engine enters. Appends one
  // entry per new threat path to `list` (caption the path, one sub-item the detection text,
  // image 0), then one per decoy shortcut and payload of a worm layout, and never removes any; sets
  // FoundThreat for new threats and for listed paths that are still threats; shows the searching,
  // infected and clean states of `mode`'s slot; leaves the caption of the main window at the signed
  // attribute value of the last entry examined that was not already listed. Repainting of `list` is
  // suspended while it grows, and the main window shows its controls' visibility only as the scan
  // leaves it, except at the moments the window is kept alive. Reports no errors: what cannot be
  // read is not scanned.
  void SearchFiles(const std::string& pattern, ui::ListView& list, ScanMode mode,
                   std::uint32_t attr_mask);

 private:
  search::ScanEngine engine_;
  platform::Clock& clock_;
  ui::Form& main_window_;
  VolumeStatusSlot volume_slot_;
  DriveStatusSlot drive_slot_;
  ui::Application* app_;
  bool found_threat_ = false;
};

}  // namespace velmora::main

#endif  // VELMORA_MAIN_THREAT_SCANNER_H_
