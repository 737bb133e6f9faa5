// What the engine reports, and in which order, for the guard's reading of a tree and for the
// command line's sparing one.
#include "search/scan_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "search/tree_walk.h"

namespace velmora::search {
namespace {

using Strings = std::vector<std::string>;

// Writes every report as one line.
class RecordingObserver : public ScanObserver {
 public:
  // Each report in the order it arrived, one string per report; the tests compare this whole
  // sequence, so a change in wording or order breaks them.
  Strings lines;
  // The paths IsListed answers true for, found by a linear search.
  Strings listed;

  bool IsListed(const std::string& path) override {
    for (const std::string& l : listed) {
      if (l == path) return true;
    }
    return false;
  }
  void DirectoryEntered(const std::string& directory) override {
    lines.push_back("enter " + directory);
  }
  void SearchFailed(const std::string& directory, const std::string& /*reason*/) override {
    lines.push_back("failed " + directory);
  }
  void ListedEntryMet(const std::string& path, bool still_threat) override {
    // The " threat" suffix is added only when the engine says the listed entry is still a threat.
    lines.push_back("met " + path + (still_threat ? " threat" : ""));
  }
  void EntryExamined(const std::string& path, std::int32_t attributes, bool read) override {
    // The attributes are printed only when they were read; otherwise the word "unread" takes their
    // place.
    lines.push_back("examined " + path + " " + (read ? std::to_string(attributes) : "unread"));
  }
  void ThreatFound(const std::string& path, std::int32_t /*attributes*/,
                   const ThreatMatch& match) override {
    lines.push_back("threat " + path + " " + std::string(match.ending));
  }
  void LayoutJudged(const std::string& directory, const LayoutVerdict& verdict) override {
    // Only the number of findings is recorded, not what they are.
    lines.push_back("layouts " + directory + " " + std::to_string(verdict.findings.size()));
  }
  void DirectoryLeft(const std::string& directory) override {
    lines.push_back("left " + directory);
  }
  void Finished() override { lines.push_back("finished"); }
};

class ScanEngineTest : public ::testing::Test {
 protected:
  ScanEngineTest() {
    files_.set_dot_entries(false);
    files_.AddFile("E:\\autorun.inf");
    files_.AddFile("E:\\Setup.exe", 32);
    // The listing gives Setup.exe 32, but a fresh query gives 34. The guard and the sparing
    // reading therefore disagree on this file, and the first two tests show that.
    files_.SetQueriedAttributes("E:\\Setup.exe", 34);  // hidden since it was listed
    files_.AddDirectory("E:\\sub");
    files_.AddFile("E:\\sub\\notes.txt", 2);
  }

  Strings Scan(const ScanEngineOptions& options) {
    ScanEngine engine(files_, options);
    // observer_ is shared, so a second Scan in one test appends to the earlier lines unless they
    // are cleared first.
    engine.Scan("E:\\*.*", kAllEntriesMask, observer_);
    return observer_.lines;
  }

  fakes::FakeFileSystem files_;
  RecordingObserver observer_;
};

TEST_F(ScanEngineTest, TheGuardJudgesEachEntryByAFreshQueryAndReportsInWalkOrder) {
  EXPECT_EQ(Scan({}),
            (Strings{"enter E:\\", "examined E:\\autorun.inf 32", "threat E:\\autorun.inf inf",
                     "examined E:\\Setup.exe 34", "threat E:\\Setup.exe exe", "examined E:\\sub 16",
                     "enter E:\\sub\\", "examined E:\\sub\\notes.txt 2", "left E:\\sub\\",
                     "left E:\\", "finished"}));
  // One query is made for each examined entry: autorun.inf, Setup.exe, sub and notes.txt.
  EXPECT_EQ(files_.queries().size(), 4u);
}

TEST_F(ScanEngineTest, TheSparingReadingJudgesTheSearchedWordAndQueriesNothing) {
  ScanEngineOptions sparing;
  sparing.fresh_attribute_query = false;
  const Strings lines = Scan(sparing);
  EXPECT_EQ(lines,
            (Strings{"enter E:\\", "examined E:\\autorun.inf 32", "threat E:\\autorun.inf inf",
                     "examined E:\\Setup.exe 32", "examined E:\\sub 16", "enter E:\\sub\\",
                     "examined E:\\sub\\notes.txt 2", "left E:\\sub\\", "left E:\\", "finished"}));
  // The sparing reading judges Setup.exe by its listed 32, so it reports no threat for it.
  EXPECT_TRUE(files_.queries().empty());
}

TEST_F(ScanEngineTest, ListedPathsAreMetAgainWithoutBeingExamined) {
  observer_.listed = {"E:\\autorun.inf", "E:\\sub\\notes.txt"};
  const Strings lines = Scan({});
  // Index 0 is "enter E:\", so the listed autorun.inf is met in place of its examined and threat
  // lines.
  EXPECT_EQ(lines[1], "met E:\\autorun.inf threat");
  // Index 6 follows from the trace: met autorun.inf, then Setup.exe's examined and threat lines,
  // then examined sub, then enter sub.
  EXPECT_EQ(lines[6], "met E:\\sub\\notes.txt");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "examined E:\\autorun.inf 32"), 0);
}

TEST_F(ScanEngineTest, DotEntriesAreExaminedOnlyWhenAsked) {
  files_.set_dot_entries(true);
  const Strings guard = Scan({});
  // With dot entries on, the fake lists "." inside sub as a directory, with attributes 16.
  EXPECT_NE(std::find(guard.begin(), guard.end(), "examined E:\\sub\\. 16"), guard.end());
  // The lines are cleared here because the second Scan below would otherwise append to the first
  // run's lines.
  observer_.lines.clear();
  ScanEngineOptions no_dots;
  no_dots.examine_dot_entries = false;
  const Strings command_line = Scan(no_dots);
  EXPECT_EQ(
      std::count_if(command_line.begin(), command_line.end(),
                    [](const std::string& line) { return line.find("\\.") != std::string::npos; }),
      0);
}

TEST_F(ScanEngineTest, LayoutsAreJudgedOncePerListedDirectoryWhenAsked) {
  ScanEngineOptions layouts;
  layouts.judge_layouts = true;
  const Strings lines = Scan(layouts);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("layouts ", 0) == 0; }),
            2);
  // The root's verdict comes once its listing is done, before its subdirectories are walked.
  const auto root_verdict = std::find(lines.begin(), lines.end(), "layouts E:\\ 0");
  const auto sub_entered = std::find(lines.begin(), lines.end(), "enter E:\\sub\\");
  EXPECT_LT(root_verdict, sub_entered);
}

}  // namespace
}  // namespace velmora::search
