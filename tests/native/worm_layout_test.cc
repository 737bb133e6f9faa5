// The layouts shortcut worms leave on a stick, and the ordinary sticks that look a little like
// them, judged by the guard's engine over an in-memory drive with real shortcut bytes.
#include "search/worm_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_file_system.h"
#include "platform/file_attributes.h"
#include "search/scan_engine.h"
#include "search/tree_walk.h"
#include "shortcut_bytes.h"

namespace velmora::search {
namespace {

using scan_cli::ShortcutBytes;
using scan_cli::ShortcutSpec;
using Strings = std::vector<std::string>;

// Attribute bits under short names for the stick builders below.
constexpr std::uint32_t kDir = platform::kAttributeDirectory;
constexpr std::uint32_t kHidden = platform::kAttributeHidden;
constexpr std::uint32_t kSystem = platform::kAttributeSystem;
constexpr std::uint32_t kArchive = platform::kAttributeArchive;

// Drive E: with shortcut files whose bytes the engine reads.
class Stick {
 public:
  // Folders also deliver their dot entries, and the ordinary sticks below show that these add no
  // finding.
  Stick() { files.set_dot_entries(true); }
  Stick& Folder(const std::string& path, std::uint32_t attributes = kDir) {
    files.AddDirectory("E:\\" + path, attributes);
    return *this;
  }
  // Files default to the archive attribute, as folders default to a plain directory.
  Stick& File(const std::string& path, std::uint32_t attributes = kArchive) {
    files.AddFile("E:\\" + path, attributes);
    return *this;
  }
  Stick& Shortcut(const std::string& path, const ShortcutSpec& spec,
                  std::uint32_t attributes = kArchive) {
    files.AddFile("E:\\" + path, attributes);
    // Bytes are keyed by the full path, which is the key JudgeStick's reader looks up.
    bytes["E:\\" + path] = ShortcutBytes(spec);
    return *this;
  }

  fakes::FakeFileSystem files;
  // A path with no bytes here reads as nothing, so plain files are never parsed as shortcuts.
  std::map<std::string, std::string> bytes;
};

// What the guard's scan of a whole stick says of its layouts.
struct Judged {
  Strings threat_paths;
  Strings findings;  // "rule path -> related"
};

// Keeps only layout verdicts and ignores entries and content matches, so a test sees the layout
// rules alone.
class LayoutCollector : public ScanObserver {
 public:
  void EntryExamined(const std::string&, std::int32_t, bool) override {}
  void ThreatFound(const std::string&, std::int32_t, const ThreatMatch&) override {}
  void LayoutJudged(const std::string& /*directory*/, const LayoutVerdict& verdict) override {
    judged.threat_paths.insert(judged.threat_paths.end(), verdict.threat_paths.begin(),
                               verdict.threat_paths.end());
    for (const LayoutFinding& finding : verdict.findings) {
      // A finding with no related path is written without the arrow, as the root rule's entry
      // shows.
      judged.findings.push_back(finding.rule + " " + finding.path +
                                (finding.related.empty() ? "" : " -> " + finding.related));
    }
  }
  Judged judged;
};

// Layout judging is switched on. The reader hands the engine a shortcut's bytes by path, or
// nothing, and the whole stick is scanned from E:\*.* with every entry.
Judged JudgeStick(Stick& stick) {
  ScanEngineOptions guard;
  guard.judge_layouts = true;
  ScanEngine engine(stick.files, guard, [&stick](const std::string& path) {
    const auto found = stick.bytes.find(path);
    return found == stick.bytes.end() ? std::nullopt : std::optional<std::string>(found->second);
  });
  LayoutCollector collector;
  engine.Scan("E:\\*.*", kAllEntriesMask, collector);
  return collector.judged;
}

// Explorer opening Docs. The fields are target, relative path, working directory and arguments, in
// that order, as Runs shows.
const ShortcutSpec kOpensDocs{"C:\\Windows\\explorer.exe", "", "", "Docs"};
// Commands as worms write them: a host from the PC, the payload from the stick.
ShortcutSpec Runs(const std::string& host, const std::string& arguments,
                  const std::string& working_directory = "") {
  // The host always lies under C:\Windows\System32, off the stick; only the arguments name the
  // stick's files.
  return {"C:\\Windows\\System32\\" + host, "", working_directory, arguments};
}

// A named stick, its builder, and the threat paths its scan must report, in order.
struct StickCase {
  const char* what;
  std::function<void(Stick&)> build;
  Strings threat_paths;
};

// Each worm's stick also holds a visible file, so that only the rule under test applies.
const std::vector<StickCase>& WormSticks() {
  static const std::vector<StickCase> cases = {
      {"a visible shortcut over the hidden folder it is named after",
       [](Stick& s) {
         // Docs is hidden and system, and the visible Docs.lnk beside it opens explorer with Docs.
         s.File("notes.txt")
             .Folder("Docs", kDir | kHidden | kSystem)
             .Shortcut("Docs.lnk", kOpensDocs);
       },
       {"E:\\Docs.lnk"}},
      {"one shortcut named like the drive over the one hidden folder holding everything",
       [](Stick& s) {
         // Nothing visible but the shortcut is here: the root holds the platform's folder, one
         // hidden folder _ with the user's document, and one shortcut named like a drive label.
         s.Folder("System Volume Information", kDir | kHidden | kSystem)
             .Folder("_", kDir | kHidden | kSystem)
             .File("_\\thesis.docx")
             .Shortcut("KINGSTON (8GB).lnk", kOpensDocs);
       },
       {"E:\\KINGSTON (8GB).lnk"}},
      {"cmd starting a script in a hidden folder, written in another case",
       [](Stick& s) {
         // The command names _\HELPER.VBS, yet the payload is reported as stored, helper.vbs.
         s.File("notes.txt")
             .Folder("_", kDir | kHidden)
             .File("_\\helper.vbs")
             .Shortcut("Photos.lnk",
                       Runs("cmd.exe", "/c start \"\" \"_\\HELPER.VBS\" & start Photos"));
       },
       {"E:\\Photos.lnk", "E:\\_\\helper.vbs"}},
      {"wscript with an engine runs a file of any ending",
       [](Stick& s) {
         // //e:vbscript makes wscript run data.txt despite its ending.
         s.File("notes.txt")
             .File("data.txt", kArchive | kHidden)
             .Shortcut("Docs.lnk", Runs("wscript.exe", "//e:vbscript data.txt"));
       },
       {"E:\\Docs.lnk", "E:\\data.txt"}},
      {"cscript's engine option in capitals, the script found through the working directory",
       [](Stick& s) {
         // //E:JScript in capitals counts as well, and run.log is found under the working
         // directory %cd%\sys, as sys\run.log.
         s.File("notes.txt")
             .Folder("sys", kDir | kHidden)
             .File("sys\\run.log")
             .Shortcut("Docs.lnk", Runs("cscript.exe", "//B //E:JScript run.log", "%cd%\\sys"));
       },
       {"E:\\Docs.lnk", "E:\\sys\\run.log"}},
      {"rundll32's first argument is a library whatever its ending",
       [](Stick& s) {
         // Only the part before the comma, ~$WQ.FAT32, names the stick's file.
         s.File("notes.txt")
             .File("~$WQ.FAT32", kArchive | kHidden | kSystem)
             .Shortcut("Music.lnk", Runs("rundll32.exe", "~$WQ.FAT32,_ldr@16"));
       },
       {"E:\\Music.lnk", "E:\\~$WQ.FAT32"}},
      {"a host named by both the target and the relative path, as the shell writes them",
       [](Stick& s) {
         // The relative path leads to the same rundll32 as the target, and the case still counts
         // as rundll32 running the stick's file.
         s.File("notes.txt")
             .File("~$WQ.FAT32", kArchive | kHidden | kSystem)
             .Shortcut("Music.lnk",
                       {"C:\\Windows\\System32\\rundll32.exe",
                        "..\\..\\Windows\\System32\\rundll32.exe", "", "~$WQ.FAT32,_ldr@16"});
       },
       {"E:\\Music.lnk", "E:\\~$WQ.FAT32"}},
      {"mshta, regsvr32, powershell and msiexec each hand a file of the stick over",
       [](Stick& s) {
         // The four shortcuts are reported first, then the four payloads in x.
         s.File("notes.txt")
             .Folder("x", kDir | kHidden)
             .File("x\\page.dat")
             .File("x\\server.sct")
             .File("x\\boot.txt")
             .File("x\\setup.bin")
             .Shortcut("a.lnk", Runs("mshta.exe", "x\\page.dat"))
             .Shortcut("b.lnk", Runs("regsvr32.exe", "/s /n /u /i:x\\server.sct scrobj.dll"))
             .Shortcut("c.lnk", Runs("WindowsPowerShell\\v1.0\\powershell.exe",
                                     "-w hidden -ep bypass -c \"iex(gc x\\boot.txt -raw)\""))
             .Shortcut("d.lnk", Runs("msiexec.exe", "/q /i x\\setup.bin"));
       },
       {"E:\\a.lnk", "E:\\b.lnk", "E:\\c.lnk", "E:\\d.lnk", "E:\\x\\page.dat", "E:\\x\\server.sct",
        "E:\\x\\boot.txt", "E:\\x\\setup.bin"}},
      {"a program the shortcut targets in a hidden folder",
       [](Stick& s) {
         // Here the target itself lies on the stick, in the hidden folder _, with no arguments.
         s.File("notes.txt")
             .Folder("_", kDir | kHidden)
             .File("_\\Docs.exe")
             .Shortcut("Docs.lnk", {"E:\\_\\Docs.exe", "", "", ""});
       },
       {"E:\\Docs.lnk", "E:\\_\\Docs.exe"}},
      {"a decoy in a subfolder, its payload at the root",
       [](Stick& s) {
         // The decoy sits in Work beside the hidden folder it is named after. The leading
         // backslash makes \svchost.exe a name from the stick's root, so the payload found is
         // E:\svchost.exe.
         s.Folder("Work")
             .Folder("Work\\2024", kDir | kHidden)
             .File("Work\\plan.txt")
             .File("svchost.exe", kArchive | kHidden)
             .File("notes.txt")
             .Shortcut("Work\\2024.lnk", Runs("cmd.exe", "/c start \\svchost.exe & start 2024"));
       },
       {"E:\\Work\\2024.lnk", "E:\\svchost.exe"}},
  };
  return cases;
}

// Sticks a guard must leave alone: each must yield no threat path and no finding.
const std::vector<StickCase>& OrdinarySticks() {
  static const std::vector<StickCase> cases = {
      {"a camera card",
       [](Stick& s) {
         // A hidden folder with no shortcut anywhere.
         s.Folder("DCIM").Folder("DCIM\\100CANON").File("DCIM\\100CANON\\IMG_0001.JPG");
         s.Folder("MISC", kDir | kHidden).File("MISC\\AUTPRINT.MRK");
       }},
      {"a music stick",
       [](Stick& s) {
         s.Folder("Music").Folder("Music\\Album").File("Music\\Album\\01 Track.mp3");
         s.File("playlist.m3u");
       }},
      {"the user's shortcuts to programs and files on the PC",
       [](Stick& s) {
         // Every target and argument points to drive C:, so nothing on the stick is run.
         s.Folder("Work")
             .Shortcut("Notepad.lnk", {"C:\\Windows\\notepad.exe", "", "", ""})
             .Shortcut("Editor.lnk", {"C:\\Program Files\\Editor\\editor.exe", "", "C:\\Users\\me",
                                      "--new-window C:\\Users\\me\\todo.txt"})
             .Shortcut("Work\\Report.lnk", {"C:\\Users\\me\\report.docx", "", "", ""});
       }},
      {"only the platform's own folders and one shortcut of the user's",
       [](Stick& s) {
         // The hidden system folders are the platform's own, and the one shortcut opens a file on
         // C:.
         s.Folder("System Volume Information", kDir | kHidden | kSystem)
             .Folder("$RECYCLE.BIN", kDir | kHidden | kSystem)
             .Folder("RECYCLER", kDir | kHidden | kSystem)
             .Shortcut("Report.lnk", {"C:\\Users\\me\\report.docx", "", "", ""});
       }},
      {"a visible folder with a shortcut to it",
       [](Stick& s) { s.Folder("Docs").File("Docs\\cv.pdf").Shortcut("Docs.lnk", kOpensDocs); }},
      {"a portable program with its shortcut, and a script the user keeps",
       [](Stick& s) {
         // The program and the script live in the visible Apps folder. Neither the program's
         // shortcut nor notepad or wscript opening backup.txt yields a finding.
         s.Folder("Apps")
             .File("Apps\\tool.exe")
             .File("Apps\\backup.txt")
             .Shortcut("Tool.lnk", {"E:\\Apps\\tool.exe", "", "E:\\Apps", ""})
             .Shortcut("Notes.lnk", Runs("notepad.exe", "Apps\\backup.txt"))
             .Shortcut("Script.lnk", Runs("wscript.exe", "Apps\\backup.txt"));
       }},
      {"names of the stick that climb out of it or lie elsewhere",
       [](Stick& s) {
         // evil.exe lies both at the root and in sub, yet no name here is matched to it. One name
         // climbs with .., one is a network share, one goes through %TEMP%, and one climbs from
         // %cd%.
         s.Folder("sub").File("sub\\evil.exe").File("evil.exe");
         s.Shortcut("sub\\up.lnk",
                    Runs("cmd.exe", "/c ..\\evil.exe & \\\\server\\share\\evil.exe"));
         s.Shortcut("env.lnk", Runs("cmd.exe", "/c %TEMP%\\evil.exe & %cd%\\..\\evil.exe"));
       }},
  };
  return cases;
}

TEST(WormLayouts, EachWormStickListsItsDecoysThenThePayloadsAsStored) {
  for (const StickCase& c : WormSticks()) {
    Stick stick;
    c.build(stick);
    // Threat paths come in the order the case lists them: decoys first, then payloads with their
    // stored spelling.
    EXPECT_EQ(JudgeStick(stick).threat_paths, c.threat_paths) << c.what;
  }
}

TEST(WormLayouts, OrdinarySticksHaveNoFinding) {
  for (const StickCase& c : OrdinarySticks()) {
    Stick stick;
    c.build(stick);
    const Judged judged = JudgeStick(stick);
    EXPECT_EQ(judged.threat_paths, Strings{}) << c.what;
    EXPECT_EQ(judged.findings, Strings{}) << c.what;
  }
}

// velmora-scan reports the rules by name; the guard lists each path once.
TEST(WormLayouts, FindingsNameTheirRuleAndAPathIsListedOnce) {
  Stick stick;
  // Nothing at the root is visible but the two shortcuts, so the root rule joins the two shortcut
  // rules.
  stick.Folder("Docs", kDir | kHidden)
      .Folder("_", kDir | kHidden)
      .File("_\\helper.vbs")
      .Shortcut("Docs.lnk", Runs("cmd.exe", "/c start _\\helper.vbs & start Docs"))
      .Shortcut("Photos.lnk", Runs("cmd.exe", "/c _\\helper.vbs"));
  const Judged judged = JudgeStick(stick);
  // Each shortcut finding names the shortcut and what it points at, and the root rule names only
  // the folder E:\. helper.vbs, named by both shortcuts, appears once among the threat paths.
  EXPECT_EQ(judged.findings,
            (Strings{"shortcut-mirrors-hidden-folder E:\\Docs.lnk -> E:\\Docs",
                     "shortcut-runs-from-stick E:\\Docs.lnk -> E:\\_\\helper.vbs",
                     "shortcut-runs-from-stick E:\\Photos.lnk -> E:\\_\\helper.vbs",
                     "root-of-shortcuts-over-hidden-folders E:\\"}));
  EXPECT_EQ(judged.threat_paths, (Strings{"E:\\Docs.lnk", "E:\\Photos.lnk", "E:\\_\\helper.vbs"}));
}

// A shortcut file that is damaged, a link or unreadable is judged by its name alone.
TEST(WormLayouts, ShortcutsThatCannotBeReadAreJudgedByNameOnly) {
  Stick stick;
  // notes.txt is visible, so only the rules for single shortcuts can apply.
  stick.File("notes.txt").Folder("Docs", kDir | kHidden).File("run.vbs", kArchive | kHidden);
  stick.files.AddFile("E:\\Docs.lnk");
  // Cut to 40 bytes, the shortcut cannot be parsed, so run.vbs is never seen as its payload. The
  // name Docs.lnk still matches the hidden folder Docs.
  stick.bytes["E:\\Docs.lnk"] = ShortcutBytes(Runs("cmd.exe", "/c run.vbs")).substr(0, 40);
  // Photos.lnk carries the reparse-point attribute, so its intact bytes go unused, and no hidden
  // folder is named Photos.
  stick.files.AddFile("E:\\Photos.lnk", kArchive | platform::kAttributeReparsePoint);
  stick.bytes["E:\\Photos.lnk"] = ShortcutBytes(Runs("cmd.exe", "/c run.vbs"));
  EXPECT_EQ(JudgeStick(stick).threat_paths, Strings{"E:\\Docs.lnk"});
}

// MirroredFolder takes the shortcut's entry, its parsed form if any, its siblings and whether it
// lies at the root. It returns the name of the hidden folder as stored, or nothing.
TEST(MirroredFolder, NamesTheHiddenFolderTheDecoyStandsFor) {
  using platform::DirectoryEntry;
  const DirectoryEntry shortcut{"Docs.lnk", kArchive};
  const DirectoryEntry hidden_docs{"docs", kDir | kHidden};
  const DirectoryEntry hidden_under{"_", kDir | kHidden | kSystem};
  const DirectoryEntry hidden_music{"Music", kDir | kHidden};
  const DirectoryEntry visible_docs{"Docs", kDir};
  const DirectoryEntry linked_docs{"Docs", kDir | kHidden | platform::kAttributeReparsePoint};
  const DirectoryEntry system_folder{"System Volume Information", kDir | kHidden | kSystem};
  const DirectoryEntry notes{"notes.txt", kArchive};
  struct Case {
    const char* what;
    DirectoryEntry shortcut;
    std::optional<Shortcut> parsed;
    std::vector<DirectoryEntry> siblings;
    bool in_root;
    std::optional<std::string> folder;
  };
  // Explorer with the quoted argument "_" names the folder through the command.
  const std::optional<Shortcut> opens_under =
      Shortcut{"C:\\Windows\\explorer.exe", "", "", "\"_\""};
  // A folder is chosen by a name matching the shortcut's up to A to Z case, or by the command. At
  // a root holding nothing visible but shortcuts, the one hidden folder besides the platform's own
  // is chosen. Two candidates, anything else visible, a visible folder, a link, the platform's own
  // folder or a hidden shortcut yield none.
  const std::vector<Case> cases = {
      {"named alike, A to Z folded",
       shortcut,
       std::nullopt,
       {hidden_docs, hidden_under},
       false,
       "docs"},
      {"named in its command",
       shortcut,
       opens_under,
       {hidden_music, hidden_under, notes},
       false,
       "_"},
      {"the one hidden folder of a root of shortcuts",
       shortcut,
       std::nullopt,
       {system_folder, shortcut, hidden_under},
       true,
       "_"},
      {"two hidden folders and no name to choose by",
       shortcut,
       std::nullopt,
       {shortcut, hidden_music, hidden_under},
       true,
       std::nullopt},
      {"a root with something else visible",
       shortcut,
       std::nullopt,
       {shortcut, hidden_under, notes},
       true,
       std::nullopt},
      {"a visible folder", shortcut, std::nullopt, {shortcut, visible_docs}, true, std::nullopt},
      {"a link", shortcut, std::nullopt, {shortcut, linked_docs}, true, std::nullopt},
      {"the platform's own folder",
       {"System Volume Information.lnk", kArchive},
       std::nullopt,
       {system_folder, {"System Volume Information.lnk", kArchive}},
       true,
       std::nullopt},
      {"a hidden shortcut",
       {"Docs.lnk", kArchive | kHidden},
       std::nullopt,
       {hidden_docs},
       true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MirroredFolder(c.shortcut, c.parsed, c.siblings, c.in_root), c.folder) << c.what;
  }
}

}  // namespace
}  // namespace velmora::search
