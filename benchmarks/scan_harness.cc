/*
 * Reproduces the main window's volume panel so the threat scanner can be timed on it, and offers a
 * bare directory walk as the lowest cost a scan can have. The members are built in the order
 * form_, list_, scanner_. That order makes AddControls put the pictures, labels and list on the
 * form before the scanner is built over it. Scan then starts each run like a fresh volume arrival.
 */
#include "scan_harness.h"

#include <utility>
#include <vector>

#include "ui/image.h"
#include "ui/label.h"

namespace velmora::bench {
namespace {

ui::ListView& AddControls(ui::Form& form) {
  for (const char* name : {"ImgNoDevice", "ImgScan", "ImgVolClean", "ImgVolInf",
                           "ImgNoDriveSelected", "ImgDrveClean", "ImgDriveInfected"}) {
    // All seven status pictures get the same bounds, so they lie one over another.
    form.Add<ui::Image>(name, &form).SetBounds({8, 32, 33, 33});
  }
  int top = 0;
  for (const char* name : {"lblNoDev", "lblSearch", "RemLblVolClean", "RemLblVolInf",
                           "lblDescriptionNoDrive", "lblDriveClean", "lblDriveInfected"}) {
    ui::Label& label = form.Add<ui::Label>(name, &form);
    // Each label is 4 units below the one before it: the first is at 50 and the seventh at 74.
    label.SetBounds({50, 50 + 4 * top++, 10, 14});
    label.SetText(name);
  }
  ui::ListView& list = form.Add<ui::ListView>("LstScan", &form);
  list.SetBounds({8, 176, 633, 169});
  list.SetColumns({{"Virus Path", 350}, {"Time Detection", 220}});
  ui::ListViewStyle style;
  style.grid_lines = true;
  style.read_only = false;
  list.SetStyle(style);
  // list_ binds to this reference, so Scan writes into the form's own list.
  return list;
}

}  // namespace

std::size_t BareWalk(platform::FileSystem& files, const std::string& directory) {
  std::size_t entries = 0;
  std::vector<std::string> subdirectories;
  if (auto search = files.StartSparingSearch(directory, "*.*", search::kAllEntriesMask, nullptr)) {
    platform::DirectoryEntry entry;
    std::string path;
    while (search->Next(entry)) {
      // path is reused for every entry. directory must end with the separator, as the recursion
      // below supplies.
      path.assign(directory).append(entry.name);
      // The result is dropped: the query is made only for its cost, one per entry.
      files.QueryAttributes(path);
      ++entries;
      // Enters only directories that the mask does not exclude and whose names do not start with a
      // dot, which skips "." and "..".
      if ((entry.attributes & platform::kAttributeDirectory) &&
          !platform::ExcludedBySearchMask(entry.attributes, platform::kAttributeDirectory) &&
          entry.name[0] != '.') {
        subdirectories.push_back(std::move(entry.name));
      }
    }
  }
  // The search ends at the close of the if, so no handle of this level is still open while the
  // recursion runs.
  for (const std::string& name : subdirectories) {
    entries += BareWalk(files, directory + name + files.path_syntax().separator);
  }
  // Example: a root holding two files and one folder with three files gives 3 + 3 = 6.
  return entries;
}

ScanHarness::ScanHarness(platform::FileSystem& files, platform::Clock& clock)
    : list_(AddControls(form_)),
      scanner_(files, clock, form_, main::VolumeStatusSlot::Of(form_),
               main::DriveStatusSlot::Of(form_)) {}

int ScanHarness::Scan(const std::string& root_directory) {
  list_.Clear();
  scanner_.set_found_threat(false);
  scanner_.SearchFiles(root_directory + "*.*", list_, main::ScanMode::kVolumePanel,
                       search::kAllEntriesMask);
  // Returns the number of threats listed, not the number of entries walked.
  return list_.item_count();
}

}  // namespace velmora::bench
