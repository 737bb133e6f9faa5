// velmora-scan over an adapter with no walk options of its own (as the win32 one is): links to
// folders are listed and never searched, each PATH is walked once and by itself, and the depth
// and name options keep out what they say. A drive in memory stands for the stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "platform/file_attributes.h"
#include "scan_cli/filtered_walk.h"
#include "scan_cli/scan_command.h"

namespace velmora::scan_cli {
namespace {

using platform::kAttributeArchive;
using platform::kAttributeDirectory;
using platform::kAttributeReparsePoint;
using Strings = std::vector<std::string>;

class NoWriter : public platform::AttributeWriter {
 public:
  std::string SetAttributes(const std::string&, std::uint32_t) override { return "read-only"; }
};

class FilteredWalkTest : public ::testing::Test {
 protected:
  FilteredWalkTest() {
    // E:\ holds a junction to C:\Users, a junction to its own root, and folders two deep.
    files_.AddFile("E:\\autorun.inf");
    files_.AddDirectory("E:\\Photos");
    files_.AddFile("E:\\Photos\\open.vbs");
    files_.AddDirectory("E:\\Photos\\Trip");
    files_.AddFile("E:\\Photos\\Trip\\deep.vbs");
    files_.AddDirectory("E:\\Photos\\Trip\\Day1");
    files_.AddFile("E:\\Photos\\Trip\\Day1\\deeper.vbs");
    files_.AddDirectory("E:\\Cache");
    files_.AddFile("E:\\Cache\\cached.vbs");
    files_.AddDirectory("E:\\Docs", kAttributeDirectory | kAttributeReparsePoint);
    files_.AddFile("E:\\Docs\\users.vbs");  // what the adapter would find behind the link
    files_.AddDirectory("E:\\Up", kAttributeDirectory | kAttributeReparsePoint);
    files_.AddFile("E:\\Up\\again.vbs");
  }

  int Run(Strings arguments) {
    out_.str("");
    errors_.str("");
    ScanEnvironment environment{filtered_, writer_, out_, errors_};
    environment.now = [] { return 1.0; };
    environment.walk = &filtered_;
    environment.read_file_head = [](const std::string&) { return std::nullopt; };
    return RunScanCommand(arguments, environment);
  }

  // The paths of the findings, each as often as it was reported, sorted.
  Strings Found() const {
    Strings paths;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) {
      const std::size_t end = line.find(": threat ");
      if (end != std::string::npos) paths.push_back(line.substr(0, end));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  fakes::FakeFileSystem files_;
  FilteredWalk filtered_{files_};
  NoWriter writer_;
  std::ostringstream out_;
  std::ostringstream errors_;
};

TEST_F(FilteredWalkTest, WhatEachOptionWalks) {
  const Strings all = {"E:\\Cache\\cached.vbs", "E:\\Photos\\Trip\\Day1\\deeper.vbs",
                       "E:\\Photos\\Trip\\deep.vbs", "E:\\Photos\\open.vbs", "E:\\autorun.inf"};
  struct Case {
    const char* label;
    Strings arguments;
    Strings found;
  };
  for (const Case& c : {
           Case{"links are entries, never searched", {"E:\\"}, all},
           Case{"the same PATH in other spellings, once",
                {"E:\\", "e:\\", "E:\\Photos", "E:\\Photos\\Trip\\"},
                all},
           Case{"a PATH below another is walked by itself", {"E:\\Photos\\Trip", "E:\\"}, all},
           Case{"--max-depth 1: the PATH's own entries",
                {"--max-depth", "1", "E:\\"},
                {"E:\\autorun.inf"}},
           Case{"--max-depth 2",
                {"--max-depth=2", "E:\\"},
                {"E:\\Cache\\cached.vbs", "E:\\Photos\\open.vbs", "E:\\autorun.inf"}},
           Case{"--max-depth 0: nothing", {"--max-depth", "0", "E:\\"}, {}},
           Case{"--exclude-dir, letters either case",
                {"--exclude-dir", "photos", "--exclude-dir", "C*", "E:\\"},
                {"E:\\autorun.inf"}},
           Case{"--exclude", {"--exclude", "*.VBS", "E:\\"}, {"E:\\autorun.inf"}},
       }) {
    EXPECT_EQ(Run(c.arguments), c.found.empty() ? kExitClean : kExitFound) << c.label;
    EXPECT_EQ(Found(), c.found) << c.label;
    EXPECT_EQ(errors_.str(), "") << c.label;
  }
}

TEST_F(FilteredWalkTest, FollowingLinksAndOneFileSystemAreRefused) {
  for (const char* option : {"-L", "--follow", "--one-file-system"}) {
    EXPECT_EQ(Run({option, "E:\\"}), kExitError) << option;
    EXPECT_EQ(errors_.str(),
              "velmora-scan: --follow, --cross-devices and --one-file-system are not available on "
              "this system\n")
        << option;
    EXPECT_EQ(out_.str(), "") << option;
  }
}

// An unreadable folder is still an error; only folders kept out on purpose are not.
TEST_F(FilteredWalkTest, AFolderThatCannotBeSearchedIsStillAnError) {
  files_.MakeUnreadable("E:\\Cache\\");
  EXPECT_EQ(Run({"--max-depth", "3", "E:\\"}), kExitError);
  EXPECT_NE(errors_.str().find("E:\\Cache"), std::string::npos) << errors_.str();
}

}  // namespace
}  // namespace velmora::scan_cli
