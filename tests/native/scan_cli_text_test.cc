// The command line of velmora-scan and the texts it writes names into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan_cli/report.h"
#include "scan_cli/scan_options.h"
#include "scan_cli/text_escape.h"

namespace velmora::scan_cli {
namespace {

using Strings = std::vector<std::string>;

// Each case gives an argument list and what parsing must yield; when a case expects an error, only
// the message is compared, so its other fields go unchecked.
TEST(ScanOptions, ParsesActionsFlagsAndPaths) {
  struct Case {
    Strings arguments;
    Action action;
    Strings paths;
    bool json, heuristics, unhide;
    std::string error;
  };
  // After "--" every argument is a path, even "--json" and a lone "-". With no arguments at all
  // the parse fails with "no PATH to scan".
  const std::vector<Case> cases = {
      {{"/media/stick"}, Action::kScan, {"/media/stick"}, false, false, false, ""},
      {{"--json", "E:", "F:\\"}, Action::kScan, {"E:", "F:\\"}, true, false, false, ""},
      {{"--heuristics", "--unhide", "x"}, Action::kScan, {"x"}, false, true, true, ""},
      {{"--", "--json", "-"}, Action::kScan, {"--json", "-"}, false, false, false, ""},
      // A lone "-" reads the paths from standard input; after "--" it is a path.
      {{"-"}, Action::kScan, {}, false, false, false, ""},
      {{""}, Action::kScan, {}, false, false, false, "an empty PATH names nothing to scan"},
      {{"--quarantine-list", "--exclude=*.txt"},
       Action::kQuarantineList,
       {},
       false,
       false,
       false,
       "--quarantine-list and --restore take no PATH and no scan option"},
      {{}, Action::kScan, {}, false, false, false, "no PATH to scan"},
      {{"--unhide", "x"},
       Action::kScan,
       {"x"},
       false,
       false,
       true,
       "--unhide works only with --heuristics"},
      {{"--jsn", "x"}, Action::kScan, {"x"}, false, false, false, "unknown option '--jsn'"},
      {{"--cross-devices", "x"},
       Action::kScan,
       {"x"},
       false,
       false,
       false,
       "--cross-devices works only with --follow"},
      {{"-L", "--cross-devices", "--one-file-system", "x"},
       Action::kScan,
       {"x"},
       false,
       false,
       false,
       "--cross-devices and --one-file-system are one at a time"},
      {{"-V"}, Action::kVersion, {}, false, false, false, ""},
      // Help and version need no path, and help wins over a bad option.
      {{"--version", "--help", "--bogus"}, Action::kHelp, {}, false, false, false, ""},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // The argument vector, printed, labels any failure so the failing case can be told apart.
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.error, c.error) << what;
    // A failed parse's options are not compared, so an error case only has to get its message
    // right.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.action, c.action) << what;
    EXPECT_EQ(parsed.options.paths, c.paths) << what;
    EXPECT_EQ(parsed.options.json, c.json) << what;
    EXPECT_EQ(parsed.options.heuristics, c.heuristics) << what;
    EXPECT_EQ(parsed.options.unhide, c.unhide) << what;
  }

  // The options that shape the walk, with their values given both ways.
  const ParsedCommandLine walk = ParseCommandLine(
      {"-L", "--one-file-system", "--max-depth=3", "--exclude", "*.tmp", "--exclude=~*",
       "--exclude-dir", ".git", "--files-from", "list", "-0", "-q", "--no-progress", "x"});
  // ASSERT stops the test here, so the field checks below never read the options of a failed
  // parse.
  ASSERT_EQ(walk.error, "");
  const ScanOptions& o = walk.options;
  EXPECT_TRUE(o.follow_links && o.one_file_system && o.print0 && o.quiet && o.no_progress);
  // max_depth is an optional, so comparing it with an engaged 3 also checks that the option was
  // recorded. "--max-depth=3" and the two-word form are both accepted.
  EXPECT_EQ(o.max_depth, std::optional<std::size_t>(3));
  // Both "--exclude *.tmp" and "--exclude=~*" land in one list, in the order given.
  EXPECT_EQ(o.exclude, (Strings{"*.tmp", "~*"}));
  EXPECT_EQ(o.exclude_dir, Strings{".git"});
  // The value of --files-from goes to path_lists, so "list" is not a path; only "x" is.
  EXPECT_EQ(o.path_lists, Strings{"list"});
  EXPECT_EQ(o.paths, Strings{"x"});
}

// Each name is checked four ways: its terminal form, that unescaping that form gives back the
// exact bytes, its JSON literal, and whether it is well-formed UTF-8.
TEST(TextEscape, HostileNamesCannotReachTheTerminalOrBreakJson) {
  struct Case {
    std::string text;
    std::string terminal;
    std::string json;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"E:\\autorun.inf", "E:\\autorun.inf", "\"E:\\\\autorun.inf\"", true},
      {"red\x1b[31m.inf", "red\\x1B[31m.inf", "\"red\\u001b[31m.inf\"", true},
      {"two\nlines\r", "two\\x0Alines\\x0D", "\"two\\u000alines\\u000d\"", true},
      {"quote\".inf", "quote\".inf", "\"quote\\\".inf\"", true},
      {"caf\xC3\xA9.inf", "caf\xC3\xA9.inf", "\"caf\xC3\xA9.inf\"", true},
      // Latin-1 bytes, a C1 control in UTF-8, a cut sequence, an overlong slash.
      {"caf\xE9.inf", "caf\\xE9.inf", "\"caf\\u00e9.inf\"", false},
      {"csi\xC2\x9B"
       "2J",
       "csi\\xC2\\x9B2J", "\"csi\\u009b2J\"", true},
      {"cut\xE2\x82", "cut\\xE2\\x82", "\"cut\\u00e2\\u0082\"", false},
      {"\xC0\xAF", "\\xC0\\xAF", "\"\\u00c0\\u00af\"", false},
      // A backslash that would start an escape is doubled; a newline and "\x0A" differ.
      {"two\\x0Alines", "two\\\\x0Alines", "\"two\\\\x0Alines\"", true},
      {"E:\\x86\\users\\\\", "E:\\\\x86\\users\\\\\\", "\"E:\\\\x86\\\\users\\\\\\\\\"", true},
      {"C:\\users\\u{202E}\\xyz", "C:\\users\\\\u{202E}\\xyz", "\"C:\\\\users\\\\u{202E}\\\\xyz\"",
       true},
      {"end\\\n", "end\\\\\\x0A", "\"end\\\\\\u000a\"", true},
      // Characters that hide or reorder what follows.
      {"invoice\u202Egpj.vbs", "invoice\\u{202E}gpj.vbs", "\"invoice\\u202egpj.vbs\"", true},
      {"a\u200Bb\uFEFF\u2028", "a\\u{200B}b\\u{FEFF}\\u{2028}", "\"a\\u200bb\\ufeff\\u2028\"",
       true},
      {"tag\U000E0041", "tag\\u{E0041}", "\"tag\\udb40\\udc41\"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeForTerminal(c.text), c.terminal) << c.text;
    // This round trip is why a literal backslash is doubled: otherwise the text "\x0A" would come
    // back as a newline.
    EXPECT_EQ(UnescapeForTerminal(c.terminal), c.text) << c.text;
    EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    EXPECT_EQ(IsWellFormedUtf8(c.text), c.utf8) << c.text;
  }
  // Each byte becomes two lowercase hex digits: 'a' is 61 and 0xE9 is e9.
  EXPECT_EQ(HexBytes("a\xE9"), "61e9");
}

// Bits are named lowest first: 0x1 R, 0x2 H, 0x4 S, 0x8 V, 0x10 D, 0x20 A, then 0x400 L. For
// example, 34 is 0x22, hidden plus archive, which gives "HA". Zero is written as "-".
TEST(AttributeLetters, NamesEachBitInOrder) {
  EXPECT_EQ(AttributeLetters(0), "-");
  EXPECT_EQ(AttributeLetters(34), "HA");
  EXPECT_EQ(AttributeLetters(0x1F | 0x20 | 0x400), "RHSVDAL");
}

}  // namespace
}  // namespace velmora::scan_cli
