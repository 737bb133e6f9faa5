// velmora-scan over real temporary trees through the POSIX adapter: exit statuses, the line and
// JSON forms, worm layouts, unhiding, and the progress line.
#include "scan_cli/scan_command.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/attribute_writer_posix.h"
#include "platform/file_system_posix.h"
#include "scan_cli/progress_line.h"
#include "scan_cli/text_escape.h"
#include "scan_cli/walk_control_posix.h"
#include "shortcut_bytes.h"
#include "temp_tree_posix.h"

namespace velmora::scan_cli {
namespace {

using platform::SetDosAttrib;
using platform::TempTree;
using Strings = std::vector<std::string>;

std::string StoredDosAttrib(const std::string& path) {
  char value[64];
  const ssize_t length = ::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
  return length < 0 ? "none" : std::string(value, static_cast<std::size_t>(length));
}

class ScanCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tree_.root().empty());
    xattrs_ = SetDosAttrib(tree_.File("probe-attributes"), "0x20");
    ::remove((tree_.root() + "probe-attributes").c_str());
    root_ = tree_.root().substr(0, tree_.root().size() - 1);  // as a user types it
  }

  // A file or directory with a stored attribute word (skips the test where none can be kept).
  std::string With(const std::string& path, const char* word) {
    if (!xattrs_) return path;
    EXPECT_TRUE(SetDosAttrib(path, word)) << path;
    return path;
  }
  void NeedAttributes() {
    if (!xattrs_) GTEST_SKIP() << "no user extended attributes here";
  }
  void Shortcut(const std::string& relative, const ShortcutSpec& spec) {
    std::ofstream(tree_.root() + relative, std::ios::binary) << ShortcutBytes(spec);
  }

  // Runs the command as the program does, over the adapter, its walk options and its writer.
  int Run(Strings arguments, const std::string& input = "") {
    out_.str("");
    errors_.str("");
    std::istringstream in(input);
    ScanEnvironment environment{files_, writer_, out_, errors_};
    environment.now = [] { return 12.5; };
    environment.in = &in;
    environment.walk = &walk_;
    environment.read_file_head = [this](const std::string& path) {
      return files_.ReadRegularFileHead(path, 4096);
    };
    return RunScanCommand(arguments, environment);
  }
  // The findings' paths, sorted, with the tree's root as "@".
  Strings FoundPaths() const {
    Strings paths;
    for (const std::string& line : Lines()) {
      const std::size_t end = line.find(": threat ");
      if (end == std::string::npos) continue;
      std::string path = line.substr(0, end);
      if (path.compare(0, root_.size(), root_) == 0) path.replace(0, root_.size(), "@");
      paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  // The lines written, the findings sorted (directories come in the platform's order).
  Strings Lines() const {
    Strings lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!lines.empty()) std::sort(lines.begin(), lines.end() - 1);
    return lines;
  }

  TempTree tree_;
  std::string root_;
  bool xattrs_ = false;
  platform::PosixFileSystem files_;
  platform::PosixAttributeWriter writer_{files_};
  PosixWalkControl walk_{files_};
  std::ostringstream out_;
  std::ostringstream errors_;
};

TEST_F(ScanCommandTest, ExitStatusSaysCleanFoundOrError) {
  tree_.Directory("clean");
  tree_.File("clean/readme.txt");
  tree_.Directory("dirty");
  tree_.File("dirty/AUTORUN.INF");
  struct Case {
    Strings arguments;
    int status;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{root_ + "/clean"}, kExitClean, ""},
      {{root_ + "/dirty"}, kExitFound, ""},
      {{root_ + "/clean/"}, kExitClean, ""},
      // An unreadable path is named as given, with its reason; the others are still scanned.
      {{root_ + "/dirty", root_ + "/missing"},
       kExitError,
       "velmora-scan: " + root_ + "/missing: cannot be searched: No such file or directory\n"},
      // A single file is judged as an entry of its folder.
      {{root_ + "/clean/readme.txt"}, kExitClean, ""},
      {{root_ + "/dirty/AUTORUN.INF"}, kExitFound, ""},
      {{root_ + "/clean/readme.txt/"},
       kExitError,
       "velmora-scan: " + root_ + "/clean/readme.txt/: cannot be searched: Not a directory\n"},
      // An empty PATH, as an unset variable gives, names nothing: never the current folder.
      {{""},
       kExitError,
       "velmora-scan: an empty PATH names nothing to scan\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {{"--print0", "--json", root_},
       kExitError,
       "velmora-scan: --print0 and --json are one at a time\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {{"--max-depth", "two", root_},
       kExitError,
       "velmora-scan: --max-depth needs a number of levels, not 'two'\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {{"--exclude"},
       kExitError,
       "velmora-scan: --exclude needs a value\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {{"--files-from", root_ + "/no-list"},
       kExitError,
       "velmora-scan: " + root_ + "/no-list: cannot be read: No such file or directory\n"},
      {{"--unhide", root_},
       kExitError,
       "velmora-scan: --unhide works only with --heuristics\n"
       "Try 'velmora-scan --help' for more information.\n"},
      {{},
       kExitError,
       "velmora-scan: no PATH to scan\nTry 'velmora-scan --help' for more information.\n"},
      {{"--help"}, kExitClean, ""},
      {{"--version"}, kExitClean, ""},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(Run(c.arguments), c.status) << what;
    EXPECT_EQ(errors_.str(), c.errors) << what;
  }
  Run({"--version"});
  EXPECT_EQ(out_.str(), "velmora-scan 1.0.0.0\n");
  Run({"--help"});
  EXPECT_EQ(out_.str().rfind("Usage: velmora-scan [options] PATH...\n", 0), 0u);
}

// A stick as malware leaves it: the guard's rules over endings and stored attribute words,
// hidden and dot-named folders not entered.
TEST_F(ScanCommandTest, LineFormNamesPathAttributesAndRule) {
  NeedAttributes();
  tree_.File("autorun.inf");
  tree_.File("readme.txt");
  tree_.Directory("photos");
  tree_.File("photos/holiday.jpg");
  tree_.File("photos/x.vb");
  With(tree_.File("Setup.exe"), "0x22");
  With(tree_.File("system.exe"), "0x26");  // hidden and system (38): never through the endings
  With(tree_.File("photos/news"), "0x2");
  With(tree_.Directory("secret"), "0x12");  // hidden: examined, not entered
  tree_.File("secret/inside.inf");
  tree_.Directory(".cache");  // dot-named: not entered either
  tree_.File(".cache/inside.inf");

  EXPECT_EQ(Run({root_}), kExitFound);
  const std::string r = root_ + "/";
  EXPECT_EQ(Lines(), (Strings{
                         r + "Setup.exe: threat hidden-threat-ending \"exe\" (attributes 34 HA)",
                         r + "autorun.inf: threat always-threat-ending \"inf\" (attributes 32 A)",
                         r + "photos/news: threat hidden-threat-ending \"ws\" (attributes 34 HA)",
                         r + "photos/x.vb: threat always-threat-ending \".vb\" (attributes 32 A)",
                         "summary: 10 entries examined, 4 findings (4 threats, 0 heuristic), "
                         "0 changes, 0 errors, 0.000 seconds",
                     }));
}

TEST_F(ScanCommandTest, JsonFormIsOneObjectPerLineWithHostileNamesKeptExact) {
  tree_.File("autorun.inf");
  tree_.File("red\x1b[31m.inf");
  tree_.File("caf\xE9.inf");
  EXPECT_EQ(Run({"--json", root_, root_ + "/gone"}), kExitError);
  const std::string r = root_ + "/";
  EXPECT_EQ(Lines(),
            (Strings{
                "{\"type\":\"error\",\"path\":\"" + r +
                    "gone\",\"reason\":\"cannot be searched: No such file or directory\"}",
                "{\"type\":\"finding\",\"kind\":\"threat\",\"path\":\"" + r +
                    "autorun.inf\",\"attributes\":32,\"rule\":\"always-threat-ending\","
                    "\"ending\":\"inf\"}",
                "{\"type\":\"finding\",\"kind\":\"threat\",\"path\":\"" + r +
                    "caf\\u00e9.inf\",\"path_hex\":\"" + HexBytes(r) +
                    "636166e92e696e66\",\"attributes\":32,\"rule\":\"always-threat-ending\","
                    "\"ending\":\"inf\"}",
                "{\"type\":\"finding\",\"kind\":\"threat\",\"path\":\"" + r +
                    "red\\u001b[31m.inf\",\"attributes\":32,\"rule\":\"always-threat-ending\","
                    "\"ending\":\"inf\"}",
                "{\"type\":\"summary\",\"format\":1,\"entries\":3,\"findings\":3,\"threats\":3,"
                "\"heuristic_findings\":0,\"changes\":0,\"errors\":1,\"seconds\":0.000,"
                "\"exit_code\":2}",
            }));
  // The error also reaches a person, with the name made harmless in the line form.
  EXPECT_EQ(errors_.str(),
            "velmora-scan: " + r + "gone: cannot be searched: No such file or directory\n");
  Run({root_});
  EXPECT_NE(out_.str().find(r + "red\\x1B[31m.inf: threat"), std::string::npos);
  EXPECT_NE(out_.str().find(r + "caf\\xE9.inf: threat"), std::string::npos);
}

// Each layout lies in a folder of its own, scanned as the root; "@" in a finding stands for it.
TEST_F(ScanCommandTest, HeuristicsReportWormLayoutsBesideTheRules) {
  NeedAttributes();
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> build;
    Strings findings;  // the heuristic lines, sorted
  };
  const ShortcutSpec runs_helper{"C:\\Windows\\System32\\cmd.exe", "", "",
                                 "/c start \"\" \"_\\helper.vbs\" & start Docs"};
  const std::vector<Case> cases = {
      {"a shortcut over its hidden folder, and nothing else visible",
       [&](const std::string& at) {
         Shortcut(at + "Docs.lnk", {"C:\\Windows\\explorer.exe", "", "", "Docs"});
         With(tree_.Directory(at + "Docs"), "0x12");
       },
       {"@/: heuristic root-of-shortcuts-over-hidden-folders (attributes 16 D)",
        "@/Docs.lnk: heuristic shortcut-mirrors-hidden-folder @/Docs (attributes 32 A)"}},
      {"a shortcut that runs a script from the stick",
       [&](const std::string& at) {
         Shortcut(at + "Docs.lnk", runs_helper);
         With(tree_.Directory(at + "Docs"), "0x16");
         With(tree_.Directory(at + "_"), "0x16");
         tree_.File(at + "_/helper.vbs");
         tree_.File(at + "notes.txt");  // something visible besides shortcuts
       },
       {"@/Docs.lnk: heuristic shortcut-mirrors-hidden-folder @/Docs (attributes 32 A)",
        "@/Docs.lnk: heuristic shortcut-runs-from-stick @/_/helper.vbs (attributes 32 A)"}},
      {"ordinary shortcuts and folders",
       [&](const std::string& at) {
         Shortcut(at + "Docs.lnk", runs_helper);  // its script is not on the stick
         tree_.Directory(at + "Docs");
         // Climbing out of the tree is never followed, even to a real program.
         Shortcut(at + "up.lnk", {"", "..\\sub\\..\\sub\\evil.exe", "", "..\\evil.exe"});
         tree_.Directory(at + "sub");
         tree_.File(at + "sub/evil.exe");
         tree_.File(at + "evil.exe");
       },
       {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string at = "case" + std::to_string(i) + "/";
    tree_.Directory(at);
    cases[i].build(at);
    const std::string root = root_ + "/case" + std::to_string(i);
    Run({"--heuristics", root});
    Strings heuristics;
    for (const std::string& line : Lines()) {
      if (line.find(": heuristic ") != std::string::npos) heuristics.push_back(line);
    }
    Strings expected;
    for (std::string line : cases[i].findings) {
      for (std::size_t place; (place = line.find('@')) != std::string::npos;) {
        line.replace(place, 1, root);
      }
      expected.push_back(line);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heuristics, expected) << cases[i].what;
  }
}

TEST_F(ScanCommandTest, UnhideClearsOnlyTheFoldersTheWormHid) {
  NeedAttributes();
  Shortcut("Docs.lnk",
           {"C:\\Windows\\System32\\cmd.exe", "", "", "/c start _\\helper.vbs & start Photos"});
  Shortcut("Photos.lnk", {"C:\\Windows\\explorer.exe", "", "", "Photos"});
  const std::string docs = With(tree_.Directory("Docs"), "0x17");
  const std::string photos = With(tree_.Directory("Photos"), "0x2");
  const std::string payload = With(tree_.Directory("_"), "0x16");
  tree_.File("_/helper.vbs");
  const std::string system = With(tree_.Directory("System Volume Information"), "0x16");

  Run({"--heuristics", root_});
  EXPECT_EQ(StoredDosAttrib(docs), "0x17") << "nothing changes without --unhide";

  EXPECT_EQ(Run({"--heuristics", "--unhide", root_}), kExitFound);
  Strings changes;
  for (const std::string& line : Lines()) {
    if (line.find(": unhidden") != std::string::npos) changes.push_back(line);
  }
  EXPECT_EQ(changes, (Strings{docs + ": unhidden (attributes 22 HSD -> 16 D)",
                              photos + ": unhidden (attributes 18 HD -> 16 D)"}));
  EXPECT_EQ(StoredDosAttrib(docs), "0x11");  // bits it does not set stay as stored
  EXPECT_EQ(StoredDosAttrib(photos), "0x0");
  EXPECT_EQ(StoredDosAttrib(payload), "0x16");
  EXPECT_EQ(StoredDosAttrib(system), "0x16");
  EXPECT_EQ(files_.QueryAttributes(docs), 16u);
}

// A stick whose worm layout sits outside it, behind a link: what --unhide sees through the
// link is never written, whether the walk follows links or not.
TEST_F(ScanCommandTest, UnhideNeverChangesAnythingOutsideThePath) {
  NeedAttributes();
  tree_.Directory("outside");
  Shortcut("outside/Docs.lnk", {"C:\\Windows\\explorer.exe", "", "", "Docs"});
  const std::string hidden = With(tree_.Directory("outside/Docs"), "0x12");
  tree_.Directory("stick");
  tree_.Link("stick/out", "../outside");
  tree_.Link("stick/up", "..");
  const std::string stick = root_ + "/stick";

  EXPECT_EQ(Run({"--heuristics", "--unhide", stick}), kExitClean) << out_.str();
  EXPECT_EQ(StoredDosAttrib(hidden), "0x12");

  // Followed, the layout is found and reported, but the folder lies outside the PATH.
  EXPECT_EQ(Run({"--heuristics", "--unhide", "-L", stick}), kExitError);
  EXPECT_NE(out_.str().find(stick + "/out/Docs.lnk: heuristic shortcut-mirrors-hidden-folder"),
            std::string::npos)
      << out_.str();
  // "up" leads above the PATH too; the walk enters it (no loop: it is not on the way down)
  // and finds the same folder there.
  Strings errors;
  std::istringstream lines(errors_.str());
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  std::sort(errors.begin(), errors.end());
  const std::string refused = ": cannot be unhidden: it does not lie inside the PATH being scanned";
  EXPECT_EQ(errors, (Strings{"velmora-scan: " + stick + "/out/Docs" + refused,
                             "velmora-scan: " + stick + "/up/outside/Docs" + refused}));
  EXPECT_EQ(StoredDosAttrib(hidden), "0x12");

  // The same folder reached from a PATH it does lie in is unhidden.
  EXPECT_EQ(Run({"--heuristics", "--unhide", "-L", root_ + "/outside"}), kExitFound);
  EXPECT_EQ(StoredDosAttrib(hidden), "0x10");
}

TEST_F(ScanCommandTest, WalkOptionsDecideWhatIsExamined) {
  tree_.File("autorun.inf");
  tree_.File("keep.vbs");
  tree_.Directory("sub");
  tree_.File("sub/x.vbs");
  tree_.Directory("sub/deeper");
  tree_.File("sub/deeper/y.vbs");
  tree_.Directory("skip.d");
  tree_.File("skip.d/z.vbs");
  tree_.Directory("outside");
  tree_.File("outside/w.vbs");
  tree_.Directory("stick");
  tree_.File("stick/run.vbs");
  tree_.Link("stick/out", "../outside");
  tree_.Link("stick/loop", ".");
  tree_.Link("stick/dangling.exe", "nowhere");  // a file, followed or not; no error
  struct Case {
    Strings options;
    std::string path;  // below the root
    Strings found;
  };
  const std::vector<Case> cases = {
      {{}, "/stick", {"@/stick/run.vbs"}},
      {{"-L"}, "/stick", {"@/stick/out/w.vbs", "@/stick/run.vbs"}},
      {{"--follow", "--exclude-dir=o*"}, "/stick", {"@/stick/run.vbs"}},
      {{"--max-depth", "1"}, "", {"@/autorun.inf", "@/keep.vbs"}},
      {{"--max-depth=2"},
       "",
       {"@/autorun.inf", "@/keep.vbs", "@/outside/w.vbs", "@/skip.d/z.vbs", "@/stick/run.vbs",
        "@/sub/x.vbs"}},
      {{"--max-depth", "0"}, "", {}},
      {{"--exclude", "*.inf", "--exclude", "k*", "--exclude-dir", "skip.*", "--exclude-dir",
        "stick"},
       "",
       {"@/outside/w.vbs", "@/sub/deeper/y.vbs", "@/sub/x.vbs"}},
      // A folder's name is no file's: --exclude passes over files only.
      {{"--exclude", "sub", "--one-file-system"},
       "",
       {"@/autorun.inf", "@/keep.vbs", "@/outside/w.vbs", "@/skip.d/z.vbs", "@/stick/run.vbs",
        "@/sub/deeper/y.vbs", "@/sub/x.vbs"}},
  };
  for (const Case& c : cases) {
    Strings arguments = c.options;
    arguments.push_back(root_ + c.path);
    Run(arguments);
    EXPECT_EQ(FoundPaths(), c.found) << ::testing::PrintToString(arguments) << errors_.str();
    EXPECT_EQ(errors_.str(), "") << ::testing::PrintToString(arguments);
  }
}

TEST_F(ScanCommandTest, EachFolderIsScannedOnceWhateverPathsNameIt) {
  tree_.Directory("stick");
  tree_.File("stick/autorun.inf");
  tree_.Directory("stick/sub");
  tree_.File("stick/sub/x.vbs");
  tree_.Link("alias", "stick");
  const std::string stick = root_ + "/stick";
  const Strings once = {"@/stick/autorun.inf", "@/stick/sub/x.vbs"};
  struct Case {
    Strings arguments;
    std::string input;
    Strings found;
  };
  const std::vector<Case> cases = {
      {{stick, stick + "/", stick + "//"}, "", once},
      {{stick + "/sub", stick}, "", {"@/stick/autorun.inf", "@/sub/x.vbs"}},
      {{stick, stick + "/sub"}, "", once},
      {{root_ + "/alias", stick}, "", {"@/alias/autorun.inf", "@/alias/sub/x.vbs"}},
      {{stick, stick + "/autorun.inf"},
       "",
       {"@/stick/autorun.inf", "@/stick/autorun.inf", "@/stick/sub/x.vbs"}},
      // Paths from standard input, one a line, or NUL-ended with -0 (a name may hold a
      // line break).
      {{"-"}, stick + "\n" + stick + "/sub\n\n", once},
      {{"--files-from", "-"}, stick + "/sub\n", {"@/stick/sub/x.vbs"}},
  };
  for (const Case& c : cases) {
    Run(c.arguments, c.input);
    Strings expected = c.found;
    for (std::string& path : expected) {
      if (path.rfind("@/sub/", 0) == 0) path = "@/stick" + path.substr(1);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FoundPaths(), expected) << ::testing::PrintToString(c.arguments);
  }

  tree_.Directory("stick/line\nbreak");
  tree_.File("stick/line\nbreak/y.vbs");
  EXPECT_EQ(Run({"-0", "-"}, stick + "/line\nbreak" + std::string(1, '\0')), kExitFound);
  EXPECT_EQ(out_.str(), stick + "/line\nbreak/y.vbs" + std::string(1, '\0'));
}

TEST_F(ScanCommandTest, QuietAndPrint0WriteOnlyWhatTheyPromise) {
  tree_.File("autorun.inf");
  tree_.File("line\nbreak.vbs");
  EXPECT_EQ(Run({"--quiet", root_}), kExitFound);
  Strings quiet = Lines();
  std::sort(quiet.begin(), quiet.end());  // no summary comes last
  EXPECT_EQ(quiet, (Strings{root_ + "/autorun.inf: threat always-threat-ending \"inf\" "
                                    "(attributes 32 A)",
                            root_ + "/line\\x0Abreak.vbs: threat always-threat-ending \"vbs\" "
                                    "(attributes 32 A)"}));
  EXPECT_EQ(Run({"-q", "--json", root_, root_ + "/gone"}), kExitError);
  EXPECT_EQ(out_.str().find("summary"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\"type\":\"error\""), std::string::npos) << out_.str();

  // The exact bytes of each path, NUL-ended: nothing escaped, no summary.
  EXPECT_EQ(Run({"--print0", root_}), kExitFound);
  std::string listed = out_.str();
  Strings paths;
  for (std::size_t start = 0, end; (end = listed.find('\0', start)) != std::string::npos;
       start = end + 1) {
    paths.push_back(listed.substr(start, end - start));
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (Strings{root_ + "/autorun.inf", root_ + "/line\nbreak.vbs"}));
  EXPECT_EQ(listed.back(), '\0');
}

// Never a false "clean": an entry or folder the walk cannot examine is an error.
TEST_F(ScanCommandTest, WhatCannotBeExaminedIsAnError) {
  NeedAttributes();
  tree_.Directory("stick");
  With(tree_.File("stick/Setup.exe", 0), "0x2");  // hidden, and unreadable even to its word
  tree_.File("stick/notes.txt", 0);               // no rule looks at its word
  tree_.Directory("stick/locked");
  tree_.File("stick/locked/autorun.inf");
  ASSERT_EQ(::chmod((tree_.root() + "stick/locked").c_str(), 0), 0);
  const platform::WithoutReadOverride unprivileged;
  if (::faccessat(AT_FDCWD, (tree_.root() + "stick/locked").c_str(), R_OK, AT_EACCESS) == 0) {
    GTEST_SKIP() << "cannot lock it here";
  }
  const std::string stick = root_ + "/stick";
  EXPECT_EQ(Run({stick}), kExitError);
  Strings errors;
  std::istringstream lines(errors_.str());
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  std::sort(errors.begin(), errors.end());
  // The locked folder is still judged by its name and type, and reported twice: its word and
  // its entries are out of reach.
  EXPECT_EQ(
      errors,
      (Strings{
          "velmora-scan: " + stick + "/Setup.exe: attributes cannot be read: Permission denied",
          "velmora-scan: " + stick + "/locked: attributes cannot be read: Permission denied",
          "velmora-scan: " + stick + "/locked: cannot be searched: Permission denied",
      }));
}

TEST(PosixAttributeWriter, RewritesOnlyWhatItCanWriteBack) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  if (!SetDosAttrib(tree.File("probe"), "0x20")) GTEST_SKIP() << "no user extended attributes";
  platform::PosixAttributeWriter writer;
  platform::PosixFileSystem files;
  const std::string samba("0x22\0\x04\x00\x04\x00\x00\x00", 12);
  struct Case {
    const char* name;
    std::string stored;  // "none" for a file without a value
    std::string reason;
    std::string after;
  };
  const std::vector<Case> cases = {
      // Only hidden and system are written; the other stored bits stay.
      {"wine", "0x26", "", "0x20"},
      {"wine-read-only", "0x3", "", "0x1"},
      {"derived", "none", "", "0x0"},
      {"samba", samba, "its attributes are kept in a record this tool does not rewrite", samba},
  };
  for (const Case& c : cases) {
    const std::string path = tree.File(c.name);
    if (c.stored != "none") {
      ASSERT_TRUE(SetDosAttrib(path, c.stored));
    }
    EXPECT_EQ(writer.SetAttributes(path, 0x20), c.reason) << c.name;
    EXPECT_EQ(StoredDosAttrib(path), c.after) << c.name;
  }
  tree.Directory("folder");
  tree.Link("link", "folder");
  EXPECT_EQ(writer.SetAttributes(tree.root() + "link", 0x10), "a symbolic link is not changed");
  EXPECT_EQ(StoredDosAttrib(tree.root() + "folder"), "none");
  EXPECT_EQ(writer.SetAttributes(tree.root() + "missing", 0), "No such file or directory");
  ASSERT_EQ(::mkfifo((tree.root() + "pipe").c_str(), 0644), 0);
  EXPECT_EQ(writer.SetAttributes(tree.root() + "pipe", 0), "only files and folders are changed");
}

TEST(ProgressLine, DrawsInPlaceOnlyWhenEnabled) {
  double now = 100;
  std::ostringstream off_out;
  ProgressLine off(off_out, false, [&] { return now; });
  off.EnterFolder("/media/stick/");
  for (int i = 0; i < 1000; ++i) off.CountEntry();
  off.Clear();
  EXPECT_EQ(off_out.str(), "");

  std::ostringstream out;
  ProgressLine on(out, true, [&] { return now; });
  on.EnterFolder("/media/stick/");
  const std::string first = out.str();
  EXPECT_EQ(first, "\r" + std::string("0 entries/s, 0 findings, in /media/stick/").append(38, ' '));
  now += 2;
  on.CountFinding();
  for (int i = 0; i < 512; ++i) on.CountEntry();
  EXPECT_EQ(out.str().substr(first.size()),
            "\r" + std::string("128 entries/s, 1 findings, in /media/stick/").append(36, ' '));
  out.str("");
  on.EnterFolder("/media/stick/other/");  // within the redraw time
  EXPECT_EQ(out.str(), "");
  on.Clear();
  EXPECT_EQ(out.str(), "\r" + std::string(79, ' ') + "\r");
}

// However narrow the terminal, the line never reaches its last column (which would wrap and
// leave a stale line behind each redraw), and a long folder keeps its end, cut between
// characters.
TEST(ProgressLine, FitsTheTerminalItIsDrawnOn) {
  const std::string folder = "/media/stick/" + std::string(100, 'd') + "/\xC3\xA9t\xC3\xA9/\x1b";
  for (const std::size_t columns :
       {std::size_t{0}, std::size_t{12}, std::size_t{40}, std::size_t{80}, std::size_t{200}}) {
    double now = 100;
    std::ostringstream out;
    std::size_t width = columns;
    ProgressLine line(
        out, true, [&] { return now; }, [&] { return width; });
    line.EnterFolder(folder);
    const std::string drawn = out.str();
    const std::size_t expected_width = std::max<std::size_t>(columns, 10) - 1;
    ASSERT_EQ(drawn.size(), 1 + expected_width) << columns;
    if (columns >= 40) {
      EXPECT_EQ(drawn.substr(drawn.find("in ") + 3, 3), columns == 200 ? "/me" : "...") << drawn;
      EXPECT_NE(drawn.find("t\xC3\xA9/\\x1B"), std::string::npos) << drawn;
    }
    const std::size_t cut = drawn.find("...");
    if (cut != std::string::npos) {
      EXPECT_NE(static_cast<unsigned char>(drawn[cut + 3]) & 0xC0, 0x80)
          << "cut inside a character: " << drawn;
    }
    // The terminal narrowed since: the wipe fits the new width.
    out.str("");
    width = columns / 2;
    line.Clear();
    EXPECT_EQ(out.str(), "\r" + std::string(std::max<std::size_t>(width, 10) - 1, ' ') + "\r")
        << columns;
  }
}

}  // namespace
}  // namespace velmora::scan_cli
