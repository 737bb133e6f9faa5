#ifndef VELMORA_MAIN_THREAT_SCAN_PRESENTER_H_
#define VELMORA_MAIN_THREAT_SCAN_PRESENTER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/status_slots.h"
#include "platform/clock.h"
#include "search/scan_observer.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/list_view.h"

namespace velmora::main {

// What the main window shows of one scan: the caption, the threat entries with their detection
// text (the walk's, then the worm layouts'), the status slot of the panel that runs it, and
// FoundThreat. Lives for one scan: it suspends the window's updates when made and resumes them when
// destroyed, also when an error ends the scan.
class ThreatScanPresenter : public search::ScanObserver {
 public:
  struct Panel {
    ui::ListView& list;
    bool volume_mode;
    const VolumeStatusSlot& volume_slot;
    const DriveStatusSlot& drive_slot;
  };

  // `app` may be null: nothing is then served during the scan.
  ThreatScanPresenter(ui::Form& main_window, Panel panel, platform::Clock& clock,
                      bool& found_threat, ui::Application* app);
  ~ThreatScanPresenter() override;
  ThreatScanPresenter(const ThreatScanPresenter&) = delete;
  ThreatScanPresenter& operator=(const ThreatScanPresenter&) = delete;

  bool IsListed(const std::string& path) override;
  void DirectoryEntered(const std::string& directory) override;
  void ListedEntryMet(const std::string& path, bool still_threat) override;
  void EntryExamined(const std::string& path, std::int32_t attributes,
                     bool attributes_read) override;
  void ThreatFound(const std::string& path, std::int32_t attributes,
                   const search::ThreatMatch& match) override;
  void LayoutJudged(const std::string& directory, const search::LayoutVerdict& verdict) override;
  void DirectoryLeft(const std::string& directory) override;
  void Finished() override;

 private:
  // Appends a threat entry for `path` with the detection text of now, and sets FoundThreat.
  void AddThreatEntry(const std::string& path);
  void KeepWindowAlive();
  void ShowInfectedOnceFound();
  void ShowClean() const;

  ui::Form& main_window_;
  Panel panel_;
  platform::Clock& clock_;
  bool& found_threat_;
  ui::Application* app_;
  // Whether the slot shows the infected state since the scan last switched it; nothing else
  // switches it during a scan, so showing it again each entry would change nothing.
  bool infected_shown_ = false;
  bool repainting_suspended_ = false;
  // The locale is read once per scan, when the first entry is added.
  std::optional<platform::DateTimeFormats> formats_;
  // The paths the worm layouts make threats, listed once the walk is done.
  std::vector<std::string> layout_threats_;
};

}  // namespace velmora::main

#endif  // VELMORA_MAIN_THREAT_SCAN_PRESENTER_H_
