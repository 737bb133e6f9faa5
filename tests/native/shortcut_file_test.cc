// Reading shortcut files: what a shortcut starts, and damaged files that must not be read
// past their end.
#include "search/shortcut_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shortcut_bytes.h"

namespace velmora::search {

using scan_cli::ShortcutBytes;
using scan_cli::ShortcutSpec;
namespace {

// Each case builds a shortcut's bytes from a spec and expects the parser to give back the same
// four strings. The case's label is streamed after each check, so a failure names the layout that
// broke.
TEST(ShortcutFile, ReadsTargetRelativePathAndArguments) {
  struct Case {
    const char* what;
    ShortcutSpec spec;
  };
  // The spec fields read in order as target, relative path, working directory and arguments. The
  // second case passes two more flags set to false, which its label ties to 8-bit strings and no
  // item list.
  const std::vector<Case> cases = {
      {"UTF-16 strings after an item list",
       {"C:\\Windows\\System32\\cmd.exe", "..\\..\\Windows\\System32\\cmd.exe", "",
        "/c start \"\" \"_\\helper.vbs\" & start Docs"}},
      {"8-bit strings, no item list",
       {"C:\\Windows\\System32\\cmd.exe", "", "E:\\", "/c x.bat", false, false}},
      {"arguments only", {"", "", "", "rundll32 ~$W.dll,Start"}},
  };
  for (const Case& c : cases) {
    // Inside the loop, a failed ASSERT_TRUE returns from the whole test, so the cases after a
    // failing one are not run.
    const std::optional<Shortcut> shortcut = ParseShortcut(ShortcutBytes(c.spec));
    ASSERT_TRUE(shortcut) << c.what;
    EXPECT_EQ(shortcut->target, c.spec.target) << c.what;
    EXPECT_EQ(shortcut->relative_path, c.spec.relative_path) << c.what;
    EXPECT_EQ(shortcut->working_directory, c.spec.working_directory) << c.what;
    EXPECT_EQ(shortcut->arguments, c.spec.arguments) << c.what;
  }
}

// Empty input, the text of an Internet shortcut, and a built shortcut with one header byte changed
// must all parse to no result.
TEST(ShortcutFile, OtherFilesAreNoShortcuts) {
  EXPECT_FALSE(ParseShortcut(""));
  EXPECT_FALSE(ParseShortcut("[InternetShortcut]\r\nURL=file:///E:/x.exe\r\n"));
  std::string wrong_class = ShortcutBytes({"C:\\x.exe"});
  // Only byte 4 differs from a file the builder made, so the rejection rests on that byte alone.
  wrong_class[4] = 0x02;
  EXPECT_FALSE(ParseShortcut(wrong_class));
}

// Every cut of a valid file, and counts and offsets pointing far past its end, give what can
// be read and never more.
TEST(ShortcutFile, DamagedFilesAreReadOnlyWithinTheirBytes) {
  const ShortcutSpec spec{"C:\\Windows\\System32\\cmd.exe", "", "", "/c start x.vbs"};
  const std::string whole = ShortcutBytes(spec);
  // Every prefix length from 0 up to one byte short of the file is parsed. A prefix may be
  // rejected, but any target or arguments it yields must be a leading part of the real ones; for
  // example, 10 characters of target can only be "C:\Windows".
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const std::optional<Shortcut> cut = ParseShortcut(whole.substr(0, size));
    if (!cut) continue;
    EXPECT_EQ(spec.target.compare(0, cut->target.size(), cut->target), 0) << size;
    EXPECT_EQ(spec.arguments.compare(0, cut->arguments.size(), cut->arguments), 0) << size;
  }
  std::string huge_count = whole;
  // The arguments are taken to be the file's last string, in UTF-16, with a 2-byte count before
  // them and 4 trailing bytes. For "/c start x.vbs" (14 characters), the count starts 4 + 28 + 2 =
  // 34 bytes before the end.
  const std::size_t arguments_count = whole.size() - 4 - 2 * spec.arguments.size() - 2;
  // Both count bytes become 0xFF, which asks for far more characters than remain. The parse must
  // still succeed, keep the target and return empty arguments.
  huge_count[arguments_count] = '\xFF';
  huge_count[arguments_count + 1] = '\xFF';
  const std::optional<Shortcut> counted = ParseShortcut(huge_count);
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->target, spec.target);
  EXPECT_EQ(counted->arguments, "");

  std::string huge_offset = whole;
  // The link info block is taken to start at 0x4C + 2 + 6 = 84 bytes, with its local base path
  // offset 16 bytes into it.
  const std::size_t link_info = 0x4C + 2 + 6;
  huge_offset[link_info + 16] = '\xF0';  // local base path offset
  huge_offset[link_info + 17] = '\xFF';
  // With the offset bytes set to 0xF0 and 0xFF, the path points outside the file. The target comes
  // back empty, while the arguments, read from elsewhere, stay intact.
  const std::optional<Shortcut> offset = ParseShortcut(huge_offset);
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->target, "");
  EXPECT_EQ(offset->arguments, spec.arguments);
}

}  // namespace
}  // namespace velmora::search
