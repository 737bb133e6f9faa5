// The worm layouts in the guard's scans: their entries come after the walk's, under the same
// duplicate rule and detection text, and they make the scan infected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/threat_scanner.h"
#include "platform/file_attributes.h"
#include "scan_fixture.h"
#include "shortcut_bytes.h"

namespace velmora::main {
namespace {

using Strings = std::vector<std::string>;

constexpr std::uint32_t kHiddenFolder =
    platform::kAttributeDirectory | platform::kAttributeHidden | platform::kAttributeSystem;

class LayoutScanTest : public ScanTest {
 protected:
  // A decoy over the hidden Docs that starts a script from the hidden folder "_", which the
  // walk never enters.
  void PlantShortcutWorm() {
    files_.AddDirectory("E:\\Docs", kHiddenFolder);
    files_.AddDirectory("E:\\_", kHiddenFolder);
    files_.AddFile("E:\\_\\helper.vbs");
    files_.AddFile("E:\\Docs.lnk");
    file_heads_["E:\\Docs.lnk"] = scan_cli::ShortcutBytes(
        {"C:\\Windows\\System32\\cmd.exe", "", "", "/c start _\\helper.vbs & start Docs"});
  }
};

TEST_F(LayoutScanTest, LayoutEntriesFollowTheWalksAndMakeEitherPanelInfected) {
  const struct {
    ScanMode mode;
    std::initializer_list<const char*> slot;
    const char* infected;
  } modes[] = {
      {ScanMode::kVolumePanel,
       {"ImgNoDevice", "lblNoDev", "ImgScan", "lblSearch", "ImgVolClean", "RemLblVolClean",
        "ImgVolInf", "RemLblVolInf"},
       kVolumeInfected},
      {ScanMode::kDrivePanel,
       {"ImgNoDriveSelected", "lblDescriptionNoDrive", "ImgDrveClean", "lblDriveClean",
        "ImgDriveInfected", "lblDriveInfected"},
       kDriveInfected},
  };
  PlantShortcutWorm();
  files_.AddDirectory("E:\\sub");
  files_.AddFile("E:\\sub\\run.vbs");
  files_.AddFile("E:\\autorun.inf");
  for (const auto& m : modes) {
    ResetSlots();
    list_.Clear();
    Scan(m.mode);
    EXPECT_EQ(Captions(), (Strings{"E:\\autorun.inf", "E:\\sub\\run.vbs", "E:\\Docs.lnk",
                                   "E:\\_\\helper.vbs"}));
    EXPECT_EQ(list_.item(2).sub_items, list_.item(0).sub_items) << "the same detection text";
    EXPECT_EQ(list_.item(3).image_index, 0);
    EXPECT_TRUE(scanner_->found_threat());
    EXPECT_EQ(Visible(m.slot), m.infected);
    // The caption is the walk's: the word of the last entry examined.
    EXPECT_EQ(form_.text(), "32");
  }
}

// Without the walk's threats the layout alone decides the verdict; a stick plugged again lists
// nothing new and is still infected.
TEST_F(LayoutScanTest, ALayoutAloneIsAThreatAndStaysOneWhenListedAlready) {
  PlantShortcutWorm();
  Scan(ScanMode::kVolumePanel);
  EXPECT_EQ(Captions(), (Strings{"E:\\Docs.lnk", "E:\\_\\helper.vbs"}));
  EXPECT_EQ(Visible({"ImgScan", "ImgVolClean", "ImgVolInf"}), "ImgVolInf");

  Scan(ScanMode::kVolumePanel);
  EXPECT_EQ(list_.item_count(), 2);
  EXPECT_TRUE(scanner_->found_threat());
  EXPECT_EQ(Visible({"ImgScan", "ImgVolClean", "ImgVolInf"}), "ImgVolInf");
}

// A payload the walk lists by the rules is not listed again by the layout.
TEST_F(LayoutScanTest, APayloadTheWalkListedIsNotListedTwice) {
  files_.AddDirectory("E:\\Docs", kHiddenFolder);
  files_.AddDirectory("E:\\tools");
  files_.AddFile("E:\\tools\\Run.vbs");
  files_.AddFile("E:\\Docs.lnk");
  file_heads_["E:\\Docs.lnk"] =
      scan_cli::ShortcutBytes({"C:\\Windows\\System32\\wscript.exe", "", "", "tools\\run.vbs"});
  Scan(ScanMode::kDrivePanel);
  EXPECT_EQ(Captions(), (Strings{"E:\\tools\\Run.vbs", "E:\\Docs.lnk"}));
}

}  // namespace
}  // namespace velmora::main
