// A long scan keeps the window alive: at each chance the backend gives, the screen may show the
// caption, the slot and the entries found so far, and the application counts as busy, so no
// handler runs until the scan ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/threat_scanner.h"
#include "scan_fixture.h"
#include "ui/application.h"
#include "ui/headless_backend.h"

namespace velmora::main {
namespace {

struct Moment {
  bool busy;
  bool form_updating;
  bool list_updating;
  int entries;
  std::string slot;
};

class KeepAliveTest : public ScanTest {
 protected:
  KeepAliveTest() {
    files_.AddFile("E:\\autorun.inf");
    files_.AddDirectory("E:\\photos");
    for (int i = 0; i < 5; ++i) files_.AddFile("E:\\photos\\p" + std::to_string(i) + ".jpg");
    files_.AddFile("E:\\photos\\run.vbs");
    backend_.on_keep_alive = [this] {
      moments_.push_back({app_.busy(), form_.updating(), list_.updating(), list_.item_count(),
                          Visible({"ImgScan", "lblSearch", "ImgVolInf", "RemLblVolInf"})});
    };
  }

  void ScanKeptAlive() {
    ThreatScanner scanner(files_, clock_, form_, VolumeStatusSlot::Of(form_),
                          DriveStatusSlot::Of(form_), &app_);
    scanner.SearchFiles("E:\\*.*", list_, ScanMode::kVolumePanel, kAllEntriesMask);
  }

  ui::HeadlessBackend backend_;
  ui::Application app_{backend_};
  std::vector<Moment> moments_;
};

TEST_F(KeepAliveTest, EachChanceShowsTheScanSoFarWithTheApplicationBusy) {
  backend_.set_keep_alive_due(true);
  ScanKeptAlive();

  // A chance at each directory and each entry, "." and ".." included.
  ASSERT_EQ(moments_.size(), 2u + 2u + 8u);
  for (const Moment& m : moments_) {
    EXPECT_TRUE(m.busy);
    EXPECT_FALSE(m.form_updating) << "the window would show stale controls";
    EXPECT_FALSE(m.list_updating) << "the list would not repaint";
  }
  // The autorun file is listed before the photos folder is entered; the script only at its end.
  EXPECT_EQ(moments_[2].entries, 1);
  EXPECT_EQ(moments_[4].slot, "ImgScan lblSearch");  // the photos folder is being searched
  EXPECT_EQ(moments_.back().entries, 1);
  EXPECT_EQ(list_.item_count(), 2);
  // Afterwards: not busy, nothing left suspended, the verdict shown.
  EXPECT_FALSE(app_.busy());
  EXPECT_FALSE(form_.updating());
  EXPECT_FALSE(list_.updating());
  EXPECT_EQ(VolumeSlot(), kVolumeInfected);
}

TEST_F(KeepAliveTest, NoChanceIsTakenUntilTheBackendSaysItIsDue) {
  ScanKeptAlive();
  EXPECT_EQ(backend_.keep_alive_count(), 0);
  EXPECT_EQ(list_.item_count(), 2);
  EXPECT_FALSE(app_.busy());
}

TEST_F(KeepAliveTest, AnErrorEndingTheScanLeavesNothingBusyOrSuspended) {
  backend_.set_keep_alive_due(true);
  files_.on_query = [](const std::string& path) {
    if (path == "E:\\photos\\run.vbs") throw std::runtime_error("out of memory");
  };
  EXPECT_THROW(ScanKeptAlive(), std::runtime_error);
  EXPECT_FALSE(app_.busy());
  EXPECT_FALSE(form_.updating());
  EXPECT_FALSE(list_.updating());
}

}  // namespace
}  // namespace velmora::main
