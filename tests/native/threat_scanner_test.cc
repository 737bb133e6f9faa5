// What the engine lists and what it leaves: endings and attribute values over a whole tree,
// duplicates, the caption, and which subdirectories it enters.
#include "main/threat_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "scan_fixture.h"
#include "ui/list_view.h"

namespace velmora::main {
namespace {

using Strings = std::vector<std::string>;

// The endings .inf and .vb are listed here whatever their attributes, even after a failed query.
// The .exe files and the name without an ending are listed only for the queried values 2 and 34,
// and not for 32, 38 or a failed query. Every root entry comes before the entries of any
// subdirectory, and subdirectories follow in the order found, so photos\Setup.exe precedes
// setup.inf\news.
TEST_F(ScanTest, ListsSuspiciousEntriesOfTheWholeTreeInTheOrderFound) {
  files_.AddFile("E:\\readme.txt");
  files_.AddFile("E:\\AUTORUN.INF", 0);
  files_.AddDirectory("E:\\photos");
  files_.AddFile("E:\\photos\\Setup.exe", 34);
  files_.AddFile("E:\\photos\\visible.exe", 32);
  files_.AddFile("E:\\photos\\system.exe", 38);
  files_.AddDirectory("E:\\setup.inf");  // a directory is examined like a file, then entered
  files_.AddFile("E:\\setup.inf\\news", 2);
  files_.AddFile("E:\\x.vb");
  // Only the fresh query counts, not the word the search delivered.
  files_.AddFile("E:\\stale.exe", 32);
  files_.SetQueriedAttributes("E:\\stale.exe", 2);
  // A failed query drops gone.exe, whose listing rests on its attributes, but not gone.inf, which
  // its ending alone lists.
  files_.AddFile("E:\\gone.exe", 2);
  files_.SetQueriedAttributes("E:\\gone.exe", platform::kInvalidAttributes);
  files_.AddFile("E:\\gone.inf", 2);
  files_.SetQueriedAttributes("E:\\gone.inf", platform::kInvalidAttributes);

  Scan(ScanMode::kDrivePanel);

  EXPECT_EQ(Captions(), (Strings{"E:\\AUTORUN.INF", "E:\\setup.inf", "E:\\x.vb", "E:\\stale.exe",
                                 "E:\\gone.inf", "E:\\photos\\Setup.exe", "E:\\setup.inf\\news"}));
  EXPECT_TRUE(scanner_->found_threat());
}

TEST_F(ScanTest, AnEntryHoldsPathDetectionTextAndTheFirstImage) {
  files_.AddFile("E:\\autorun.inf");
  // Two readings are queued: the entry's time comes from the first and its date from the second.
  // An entry made across midnight therefore shows 23:59:59 beside the next day, 07/12/2026.
  clock_.QueueReadings({{2026, 12, 6, 0, 23, 59, 59}, {2026, 12, 7, 1, 0, 0, 0}});
  Scan(ScanMode::kVolumePanel);
  ASSERT_EQ(list_.item_count(), 1);
  EXPECT_EQ(list_.item(0).caption, "E:\\autorun.inf");
  // The default formats: 24-hour clock without leading zero, dd/MM/yyyy.
  EXPECT_EQ(list_.item(0).sub_items, Strings{"T : 23:59:59 D  : 07/12/2026"});
  EXPECT_EQ(list_.item(0).image_index, 0);
}

TEST_F(ScanTest, DetectionTextFollowsTheLocaleReadOncePerScan) {
  platform::DateTimeFormats formats;
  formats.twelve_hour_clock = true;
  formats.hour_leading_zero = true;
  formats.short_date_pattern = "M/d/yyyy";
  clock_.set_formats(formats);
  // 21:03:22 with a twelve-hour clock and a leading zero becomes 09:03:22 PM, and M/d/yyyy turns 6
  // December 2026 into 12/6/2026 without padding.
  clock_.set_now({2026, 12, 6, 0, 21, 3, 22});
  for (const char* name : {"E:\\a.inf", "E:\\b.inf", "E:\\c.inf"}) files_.AddFile(name);
  Scan(ScanMode::kDrivePanel);
  ASSERT_EQ(list_.item_count(), 3);
  EXPECT_EQ(list_.item(2).sub_items, Strings{"T : 09:03:22 PM D  : 12/6/2026"});
  EXPECT_EQ(clock_.format_reads(), 1);
  EXPECT_EQ(clock_.readings(), 6);  // time and date read separately for each entry
}

// Existing captions are matched to found paths with only A to Z folded, so e:\AUTORUN.INF and
// E:\README.TXT match and their files are never queried. The bytes \xE9 and \xC9 stay different,
// so E:\caf\xC9.inf is queried and appended after the hand-made items.
TEST_F(ScanTest, ListedPathsAreSkippedBeforeQueryAndCaptionFoldingOnlyAToZ) {
  files_.AddFile("E:\\caf\xC9.inf", 32);
  files_.AddFile("E:\\autorun.inf", 0);
  files_.AddFile("E:\\readme.txt", 33);
  list_.AddItem({"e:\\AUTORUN.INF", {"earlier"}, 0});
  list_.AddItem({"E:\\README.TXT", {"put there by hand"}, 0});
  list_.AddItem({"E:\\caf\xE9.inf", {"accented letters do not fold"}, 0});

  Scan(ScanMode::kDrivePanel);

  EXPECT_EQ(Captions(),
            (Strings{"e:\\AUTORUN.INF", "E:\\README.TXT", "E:\\caf\xE9.inf", "E:\\caf\xC9.inf"}));
  EXPECT_EQ(files_.queries(), Strings{"E:\\caf\xC9.inf"});
  // The caption shows the attributes of the one entry that was queried, 32.
  EXPECT_EQ(form_.text(), "32");
}

TEST_F(ScanTest, ScanningTwiceAddsOnlyNewPathsUnlessAnEntryWasRenamedOrRemoved) {
  files_.AddFile("E:\\a.inf");
  files_.AddFile("E:\\b.inf");
  files_.AddFile("E:\\c.inf");
  Scan(ScanMode::kVolumePanel);
  ASSERT_EQ(list_.item_count(), 3);

  files_.AddFile("E:\\d.inf");
  // After the rename no caption reads E:\a.inf, and deleting b.inf's item removes its path. The
  // second scan therefore appends a.inf and b.inf again, with the new d.inf, in the order the
  // search finds them, while c.inf is still listed and skipped.
  list_.UserEditCaption(0, "E:\\a.inf.renamed-by-user");
  list_.DeleteItem(1);  // b.inf
  Scan(ScanMode::kVolumePanel);

  EXPECT_EQ(Captions(), (Strings{"E:\\a.inf.renamed-by-user", "E:\\c.inf", "E:\\a.inf", "E:\\b.inf",
                                 "E:\\d.inf"}));
}

// The caption takes the signed attributes of the last entry queried. An entry already in the list
// is skipped before its query, so first.txt's 33 remains in that case. A failed query reads as -1
// when signed.
TEST_F(ScanTest, CaptionHoldsTheSignedValueOfTheLastEntryThatWasNotListed) {
  struct Case {
    const char* what;
    std::uint32_t last_queried;
    bool last_listed_before;
    std::string caption;
  };
  const Case cases[] = {
      {"hidden archive", 34, false, "34"},
      {"failed query", platform::kInvalidAttributes, false, "-1"},
      {"last entry already listed", 2, true, "33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own file system, list and scanner, so items listed in one case cannot
    // make the next case skip its entries.
    fakes::FakeFileSystem files;
    files.AddFile("E:\\first.txt", 33);
    files.AddFile("E:\\last.js", 2);
    files.SetQueriedAttributes("E:\\last.js", c.last_queried);
    ui::ListView list("LstScanDrive", &form_);
    // This caption differs from E:\last.js only in A to Z case, which is enough to skip that file.
    if (c.last_listed_before) list.AddItem({"E:\\LAST.JS"});
    ThreatScanner scanner(files, clock_, form_, VolumeStatusSlot::Of(form_),
                          DriveStatusSlot::Of(form_));
    scanner.SearchFiles("E:\\*.*", list, ScanMode::kDrivePanel, kAllEntriesMask);
    EXPECT_EQ(form_.text(), c.caption);
  }
}

TEST_F(ScanTest, DotEntriesAreExaminedLikeOthersButNeverListedOrEntered) {
  files_.AddDirectory("E:\\sub");
  files_.AddFile("E:\\sub\\a.txt");
  Scan(ScanMode::kVolumePanel);
  // Both dot entries of sub are queried like any other entry, yet neither is listed nor searched
  // in, so the queries end with a.txt.
  EXPECT_EQ(files_.queries(), (Strings{"E:\\sub", "E:\\sub\\.", "E:\\sub\\..", "E:\\sub\\a.txt"}));
  EXPECT_EQ(list_.item_count(), 0);
}

TEST_F(ScanTest, HiddenSystemAndDotNamedSubdirectoriesAreExaminedButNotEntered) {
  struct Case {
    const char* name;
    std::uint32_t attributes;
    bool entered;
  };
  const Case cases[] = {
      {"plain", 16, true},   {"readonly", 17, true}, {"archived", 48, true},
      {"hidden", 18, false}, {"system", 20, false},  {"hidden.inf", 22, false},
      {".git", 16, false},   {"label", 24, false},   {"linked", 16 | 0x400, true},
  };
  for (const Case& c : cases) {
    files_.AddDirectory(std::string("E:\\") + c.name, c.attributes);
    files_.AddFile(std::string("E:\\") + c.name + "\\autorun.inf");
  }
  Scan(ScanMode::kDrivePanel);
  // A directory that was entered shows through its autorun.inf being listed. Here plain, readonly,
  // archived and linked are entered, while hidden, system, hidden.inf, .git and label are not.
  for (const Case& c : cases) {
    const std::string inside = std::string("E:\\") + c.name + "\\autorun.inf";
    const Strings captions = Captions();
    EXPECT_EQ(std::count(captions.begin(), captions.end(), inside), c.entered ? 1 : 0) << c.name;
  }
  // A hidden system directory is still examined as an entry of its parent.
  EXPECT_EQ(Captions()[0], "E:\\hidden.inf");
}

TEST_F(ScanTest, EachDirectoryIsListedOnceWhenTheMaskYieldsEverything) {
  files_.AddDirectory("E:\\sub");
  files_.AddFile("E:\\sub\\x.txt");
  Scan(ScanMode::kVolumePanel);
  // Each search is recorded as its pattern and mask. With the full mask 63, one search per
  // directory yields both the entries and the subdirectories to enter. An open_searches count of 0
  // shows every search was closed.
  EXPECT_EQ(files_.searches(), (Strings{"E:\\*.* 63", "E:\\sub\\*.* 63"}));
  EXPECT_EQ(files_.open_searches(), 0);
}

TEST_F(ScanTest, NarrowerMaskExcludesEntriesAndSearchesSubdirectoriesSeparately) {
  files_.AddFile("E:\\hidden.inf", 34);
  files_.AddFile("E:\\shown.inf", 32);
  files_.AddDirectory("E:\\sub");
  files_.AddFile("E:\\sub\\deep.inf", 32);
  // Mask 49 delivers shown.inf but not hidden.inf, whose value 34 has a bit outside 49, so that
  // .inf is never listed. A second search with 16 in each directory finds sub to enter. At each
  // level the entry search comes first and the subdirectory search second.
  scanner_->SearchFiles("E:\\*.*", list_, ScanMode::kDrivePanel, 1 | 16 | 32);
  EXPECT_EQ(Captions(), (Strings{"E:\\shown.inf", "E:\\sub\\deep.inf"}));
  EXPECT_EQ(files_.searches(),
            (Strings{"E:\\*.* 49", "E:\\*.* 16", "E:\\sub\\*.* 49", "E:\\sub\\*.* 16"}));
  EXPECT_EQ(files_.open_searches(), 0);
}

TEST_F(ScanTest, WildcardOfThePatternAppliesAtEveryLevel) {
  files_.AddFile("E:\\a.inf");
  files_.AddFile("E:\\b.vbs");
  files_.AddDirectory("E:\\x.inf");
  files_.AddFile("E:\\x.inf\\c.inf");
  files_.AddDirectory("E:\\data");
  files_.AddFile("E:\\data\\d.inf");
  // The pattern E:\*.inf is reused in every subdirectory, and only directories it matches are
  // entered. x.inf is listed and entered, so c.inf is found; data neither matches nor is entered,
  // so d.inf stays unlisted, and b.vbs never matches at all.
  Scan(ScanMode::kDrivePanel, "E:\\*.inf");
  EXPECT_EQ(Captions(), (Strings{"E:\\a.inf", "E:\\x.inf", "E:\\x.inf\\c.inf"}));
}

// With POSIX syntax the separator is '/', so the colon in My:Files stays part of the name and the
// child path is joined with '/'.
TEST_F(ScanTest, PosixPathsUseTheirOwnSeparator) {
  fakes::FakeFileSystem files(platform::kPosixPathSyntax);
  files.AddDirectory("/media/stick/My:Files");
  files.AddFile("/media/stick/My:Files/autorun.inf");
  ThreatScanner scanner(files, clock_, form_, VolumeStatusSlot::Of(form_),
                        DriveStatusSlot::Of(form_));
  scanner.SearchFiles("/media/stick/*.*", list_, ScanMode::kDrivePanel, kAllEntriesMask);
  EXPECT_EQ(Captions(), Strings{"/media/stick/My:Files/autorun.inf"});
}

// Records what the list's platform mirror would be asked to do.
class RecordingListPeer : public ui::ComponentPeer, public ui::ListViewPeer {
 public:
  explicit RecordingListPeer(const ui::ListView& list) : list_(list) {}
  void Sync(ui::Aspect) override {}
  void ItemInserted(int) override { inserts_while_painting += list_.updating() ? 0 : 1; }
  void ItemRemoved(int) override {}
  void ItemsCleared() override {}
  void UpdatingChanged(bool updating) override { changes.push_back(updating); }
  void Repaint() override {}

  int inserts_while_painting = 0;
  std::vector<bool> changes;

 private:
  // The peer refers back to the list that owns it once it is attached.
  const ui::ListView& list_;
};

// The list repaints once after it grew, and the main window shows its controls as the scan
// left them, also when an error ends the scan.
TEST_F(ScanTest, PaintingResumesOnceAfterTheScanEvenWhenItFails) {
  auto peer = std::make_unique<RecordingListPeer>(list_);
  RecordingListPeer& recorded = *peer;
  list_.AttachPeer(std::move(peer));
  std::vector<bool> window_updating;
  // Each query records whether the main window is mid-update, and the query for z.inf throws to
  // end the scan with an error.
  files_.on_query = [&](const std::string& path) {
    window_updating.push_back(form_.updating());
    if (path == "E:\\z.inf") throw std::runtime_error("device gone");
  };
  files_.AddFile("E:\\clean.txt");
  Scan(ScanMode::kVolumePanel);
  EXPECT_TRUE(recorded.changes.empty()) << "nothing added, nothing to repaint";
  EXPECT_EQ(window_updating, std::vector<bool>{true});
  EXPECT_FALSE(form_.updating());

  for (int i = 0; i < 5; ++i) files_.AddFile("E:\\" + std::to_string(i) + ".inf");
  Scan(ScanMode::kVolumePanel);
  // Adding five items turns updating on once and off once, and every insertion falls inside that
  // span.
  EXPECT_EQ(recorded.changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(recorded.inserts_while_painting, 0);

  files_.AddFile("E:\\z.inf");
  list_.DeleteItem(0);  // so that 0.inf is added again before the failure
  recorded.changes.clear();
  // Files are found in the order clean.txt, 0.inf to 4.inf, z.inf. 0.inf is re-added before z.inf
  // throws, which brings the list back to five items. The throw still leaves the list's update
  // closed and the window no longer updating.
  EXPECT_THROW(Scan(ScanMode::kVolumePanel), std::runtime_error);
  EXPECT_EQ(recorded.changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(list_.item_count(), 5);
  EXPECT_FALSE(form_.updating());
}

}  // namespace
}  // namespace velmora::main
