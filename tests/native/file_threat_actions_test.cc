// The threat actions on an in-memory set of drives that refuses what Windows refuses.
#include "actions/file_threat_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "platform/file_attributes.h"
#include "shortcut_bytes.h"

namespace velmora::actions {
namespace {

using fakes::FakeFiles;
using fakes::FileCall;
using platform::kAttributeArchive;
using platform::kAttributeDirectory;
using platform::kAttributeHidden;
using platform::kAttributeReadOnly;
using platform::kAttributeSystem;
using platform::NativePath;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every guarding bit a worm sets at once: hidden, system, read-only and archive, in the standard
// Windows bit values (2, 4, 1 and 32). The tests give it to entries that an action must still be
// able to delete or rename, so the action has to clear these bits first.
constexpr std::uint32_t kHiddenSystemReadOnly =
    kAttributeHidden | kAttributeSystem | kAttributeReadOnly | kAttributeArchive;

// Holds one set of drives and one action object over it for the whole test, so calls to Apply
// within a test see each other's changes. With nullptr as the second argument there is no
// quarantine store, which the last test relies on.
class FileThreatActionsTest : public ::testing::Test {
 protected:
  ActionOutcome Apply(ThreatAction action, const std::string& listed) {
    return actions_.Apply(action, listed);
  }

  FakeFiles files_;
  // files_ must stay declared before actions_: members are built in declaration order, and
  // actions_ is built from files_.
  FileThreatActions actions_{files_, nullptr};
};

// Both entries carry the full guarding word, and the folder is empty, so each delete can go
// through once the bits are cleared.
TEST_F(FileThreatActionsTest, DeleteClearsTheGuardingAttributesOfFilesAndEmptyFolders) {
  files_.AddFile(u"E:\\autorun.inf", "[autorun]", kHiddenSystemReadOnly);
  files_.AddFolder(u"E:\\RECYCLER", kAttributeDirectory | kHiddenSystemReadOnly);
  files_.AddFile(u"E:\\keep.txt");

  EXPECT_TRUE(Apply(ThreatAction::kDelete, "E:\\autorun.inf").done);
  EXPECT_TRUE(Apply(ThreatAction::kDelete, "E:\\RECYCLER").done);

  // ElementsAre demands exactly this one name, so neither deleted entry may remain under any
  // spelling.
  EXPECT_THAT(files_.Names(u"E:\\"), ElementsAre(u"keep.txt"));
}

// Each failure names the path and the platform's reason, and leaves the entry as it was.
TEST_F(FileThreatActionsTest, DeleteFailuresKeepTheEntryWithItsAttributes) {
  // path is the stored name, used to read the attribute word before and after; listed is the
  // narrow form the scan reports and the action receives; reason must appear in the message.
  struct Case {
    const char* label;
    NativePath path;
    bool folder;
    const char* listed;
    const char* reason;
  };
  // The folder holds payload.exe, so removing it must fail as not empty rather than empty it
  // first.
  files_.AddFolder(u"E:\\autorun.inf", kAttributeDirectory | kHiddenSystemReadOnly);
  files_.AddFile(u"E:\\autorun.inf\\payload.exe");
  files_.AddFile(u"E:\\locked.vbs", "x", kHiddenSystemReadOnly);
  // Fail makes the named call on that exact path return the given reason, standing in for a file
  // another process holds open.
  files_.Fail(FileCall::kRemoveFile, u"E:\\locked.vbs",
              "The process cannot access the file because it is being used by another process");
  files_.AddFile(u"E:\\stuck.vbs", "x", kHiddenSystemReadOnly);
  files_.Fail(FileCall::kSetAttributes, u"E:\\stuck.vbs", FakeFiles::kAccessDenied);
  files_.AddFile(u"F:\\run.vbs", "x", kHiddenSystemReadOnly);
  files_.WriteProtect(u'F');
  files_.AddFolder(u"E:\\private");
  files_.AddFile(u"E:\\private\\x.vbs");
  files_.Fail(FileCall::kList, u"E:\\private\\", FakeFiles::kAccessDenied);
  for (const Case& c : {
           Case{"a folder that holds files", u"E:\\autorun.inf", true, "E:\\autorun.inf",
                FakeFiles::kNotEmpty},
           Case{"a file in use", u"E:\\locked.vbs", false, "E:\\locked.vbs",
                "being used by another process"},
           Case{"attributes that cannot be cleared", u"E:\\stuck.vbs", false, "E:\\stuck.vbs",
                FakeFiles::kAccessDenied},
           Case{"a write-protected medium", u"F:\\run.vbs", false, "F:\\run.vbs",
                FakeFiles::kWriteProtected},
           Case{"a file already gone", u"E:\\gone.vbs", false, "E:\\gone.vbs", "no longer there"},
           Case{"a folder on the way gone", u"E:\\gone\\x.vbs", false, "E:\\gone\\x.vbs",
                "its folder is no longer there"},
           Case{"a folder that cannot be listed", u"E:\\private\\x.vbs", false,
                "E:\\private\\x.vbs", FakeFiles::kAccessDenied},
           Case{"a drive root", u"E:\\", true, "E:\\", "not a path below a drive's root"},
           Case{"no drive path", u"", false, "\\\\server\\share\\x.vbs",
                "not a path below a drive's root"},
       }) {
    // Read before acting so the check after it proves a failed delete restored or never changed
    // the word, even where it cleared bits first.
    const std::uint32_t before = files_.Attributes(c.path);
    const ActionOutcome outcome = Apply(ThreatAction::kDelete, c.listed);
    EXPECT_FALSE(outcome.done) << c.label;
    // Every refusal starts with "Could not delete", the listed path and a colon, then the reason,
    // whichever step failed.
    EXPECT_THAT(
        outcome.message,
        AllOf(HasSubstr(std::string("Could not delete ") + c.listed + ": "), HasSubstr(c.reason)))
        << c.label;
    EXPECT_EQ(files_.Attributes(c.path), before) << c.label;
  }
  // The failed folder delete must not have removed anything inside the folder on its way.
  EXPECT_TRUE(files_.Has(u"E:\\autorun.inf\\payload.exe"));
}

// Names the platform's path rules would change, or the code page cannot hold, are acted on by
// their stored names; the look-alikes beside them stay.
TEST_F(FileThreatActionsTest, HostileNamesAreDeletedExactlyAndOnlyThemselves) {
  struct Case {
    const char* label;
    std::vector<NativePath> present;
    std::string listed;
    std::vector<NativePath> left;
  };
  for (const Case& c : {
           // Each case pairs a name that path rules or the code page would alter with a look-alike
           // the altered name would hit; only the listed one may go.
           Case{"a trailing dot",
                {u"autorun.inf", u"autorun.inf."},
                "E:\\autorun.inf.",
                {u"autorun.inf"}},
           Case{"trailing blanks", {u"run.vbs", u"run.vbs  "}, "E:\\run.vbs  ", {u"run.vbs"}},
           Case{"a reserved device name", {u"CON", u"nul.vbs"}, "E:\\nul.vbs", {u"CON"}},
           Case{"a byte of the code page",
                {u"caf\u00e9.vbs", u"cafe.vbs"},
                "E:\\caf\xe9.vbs",
                {u"cafe.vbs"}},
           Case{"a name the code page cannot hold, beside what \"?\" would match as a wildcard",
                {u"cafe.vbs", u"caf\u4e2d.vbs", u"cafX.vbs"},
                "E:\\caf?.vbs",
                {u"cafe.vbs", u"cafX.vbs"}},
       }) {
    FakeFiles files;
    for (const NativePath& name : c.present)
      files.AddFile(u"E:\\" + name, "x", kHiddenSystemReadOnly);
    FileThreatActions actions(files, nullptr);
    const ActionOutcome outcome = actions.Apply(ThreatAction::kDelete, c.listed);
    EXPECT_TRUE(outcome.done) << c.label << ": " << outcome.message;
    EXPECT_EQ(files.Names(u"E:\\"), c.left) << c.label;
  }
}

TEST_F(FileThreatActionsTest, AFolderOnTheWayWithANameTheCodePageCannotHoldIsFollowed) {
  files_.AddFolder(u"E:\\\u4e2d\u6587");
  files_.AddFile(u"E:\\\u4e2d\u6587\\run.vbs");
  files_.AddFile(u"E:\\??\\run.vbs");  // cannot exist on Windows; it must not be reached either

  EXPECT_TRUE(Apply(ThreatAction::kDelete, "E:\\??\\run.vbs").done);
  EXPECT_FALSE(files_.Has(u"E:\\\u4e2d\u6587\\run.vbs"));
}

// Both file names and both folder names list alike as "caf?.vbs" and "?", so no one entry can be
// chosen; each action must refuse and count the matches.
TEST_F(FileThreatActionsTest, SeveralNamesListedAlikeAreRefusedAndNoneIsTouched) {
  files_.AddFile(u"E:\\caf\u4e2d.vbs");
  files_.AddFile(u"E:\\caf\u6587.vbs");
  files_.AddFolder(u"E:\\\u4e2d");
  files_.AddFolder(u"E:\\\u6587");
  files_.AddFile(u"E:\\\u4e2d\\x.vbs");

  for (const ThreatAction action :
       {ThreatAction::kDelete, ThreatAction::kRename, ThreatAction::kQuarantine}) {
    const ActionOutcome file = Apply(action, "E:\\caf?.vbs");
    EXPECT_FALSE(file.done);
    EXPECT_THAT(file.message, HasSubstr("2 entries of its folder are listed as \"caf?.vbs\""));
    EXPECT_THAT(Apply(action, "E:\\?\\x.vbs").message,
                HasSubstr("2 entries of a folder on its path are listed as \"?\""));
  }
  EXPECT_EQ(files_.Names(u"E:\\").size(), 4u);
  EXPECT_TRUE(files_.Has(u"E:\\\u4e2d\\x.vbs"));
}

// "E:\Photos" is a junction to the user's Documents: an action on an entry below it would
// reach the PC's own file. A stick can also swap a folder for one after the check.
class LinkOnTheWayTest : public ::testing::Test {
 protected:
  // Both drives hold a setup.inf with different bytes, so an action that strays through a link
  // onto the Documents would show in DocumentsUntouched.
  LinkOnTheWayTest() {
    files_.AddFolder(u"C:\\Users\\me\\Documents");
    files_.AddFile(u"C:\\Users\\me\\Documents\\setup.inf", "mine", kAttributeArchive);
    files_.AddFile(u"E:\\setup.inf", "stick", kAttributeArchive);
  }
  // Puts a junction to the Documents in the place of the folder E:\Photos; false when the
  // folder could not be moved away.
  bool SwapPhotosForALink() {
    // Rename returns an empty string on success and the reason otherwise; the reason is kept so a
    // test can check why a swap was refused.
    swap_result_ = files_.Rename(u"E:\\Photos", u"E:\\Photos.old");
    if (!swap_result_.empty()) return false;
    files_.AddLink(u"E:\\Photos", u"C:\\Users\\me\\Documents");
    return true;
  }
  // The single-entry check also catches a rename that left a new sibling such as setup.inf.velmora
  // on the Documents.
  bool DocumentsUntouched() const {
    return files_.Bytes(u"C:\\Users\\me\\Documents\\setup.inf") == "mine" &&
           files_.Attributes(u"C:\\Users\\me\\Documents\\setup.inf") == kAttributeArchive &&
           files_.Names(u"C:\\Users\\me\\Documents\\").size() == 1;
  }

  FakeFiles files_;
  std::string swap_result_;
  FileThreatActions actions_{files_, nullptr};
};

// The second link sits one folder deeper, under E:\deep, so the check must cover every folder on
// the path and not just the first below the root.
TEST_F(LinkOnTheWayTest, NoActionGoesThroughALinkedFolderAndTheMessageNamesIt) {
  files_.AddLink(u"E:\\Photos", u"C:\\Users\\me\\Documents");
  files_.AddFolder(u"E:\\deep");
  files_.AddLink(u"E:\\deep\\er", u"C:\\Users\\me");
  struct Case {
    ThreatAction action;
    const char* listed;
    const char* expected;
  };
  for (const Case& c : {
           Case{ThreatAction::kDelete, "E:\\Photos\\setup.inf",
                "Could not delete E:\\Photos\\setup.inf: the folder E:\\Photos on its way is a "
                "link, which is never followed."},
           Case{ThreatAction::kRename, "E:\\Photos\\setup.inf",
                "Could not rename E:\\Photos\\setup.inf: the folder E:\\Photos on its way is a "
                "link, which is never followed."},
           Case{ThreatAction::kQuarantine, "E:\\Photos\\setup.inf",
                "Could not quarantine E:\\Photos\\setup.inf: the folder E:\\Photos on its way is "
                "a link, which is never followed."},
           Case{ThreatAction::kDelete, "E:\\deep\\er\\Documents\\setup.inf",
                "Could not delete E:\\deep\\er\\Documents\\setup.inf: the folder E:\\deep\\er "
                "on its way is a link, which is never followed."},
       }) {
    // The expected message names the link folder itself, not the listed path below it, whichever
    // action is asked.
    const ActionOutcome outcome = actions_.Apply(c.action, c.listed);
    EXPECT_FALSE(outcome.done) << c.listed;
    EXPECT_EQ(outcome.message, c.expected);
    EXPECT_TRUE(DocumentsUntouched()) << c.listed;
  }
}

// The folder is swapped for a link between the listing that found the entry and the act.
TEST_F(LinkOnTheWayTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
  // Quarantine is left out: with no store it fails before reaching the point where the swap
  // happens.
  for (const ThreatAction action : {ThreatAction::kDelete, ThreatAction::kRename}) {
    files_.AddFolder(u"E:\\Photos");
    files_.AddFile(u"E:\\Photos\\setup.inf", "stick");
    // Before runs the callback just ahead of the hold call on the entry, so the swap lands after
    // the path was checked but before it is held; nothing is held yet, so the swap succeeds.
    files_.Before(FileCall::kHold, u"E:\\Photos\\setup.inf",
                  [this] { ASSERT_TRUE(SwapPhotosForALink()); });

    const ActionOutcome outcome = actions_.Apply(action, "E:\\Photos\\setup.inf");

    EXPECT_FALSE(outcome.done);
    EXPECT_THAT(outcome.message, HasSubstr(": the folder E:\\Photos on its way is a link"));
    EXPECT_TRUE(DocumentsUntouched());
    // Drop clears both the link and the moved folder, so the next iteration can rebuild E:\Photos
    // as a plain folder.
    files_.Drop(u"E:\\Photos");
    files_.Drop(u"E:\\Photos.old");
  }
}

// While the action works, the folders on the way are held and cannot be moved away; the act
// reaches the entry that was checked.
TEST_F(LinkOnTheWayTest, TheFoldersOnTheWayCannotBeSwappedDuringTheAct) {
  struct Case {
    ThreatAction action;
    FileCall act;
    const char16_t* left;  // what stays in E:\Photos
  };
  for (const Case& c : {
           // A delete first clears the guarding word, so the swap is tried before that call; a
           // rename is caught just before the rename itself.
           Case{ThreatAction::kDelete, FileCall::kSetAttributes, nullptr},
           Case{ThreatAction::kRename, FileCall::kRename, u"setup.inf.velmora"},
       }) {
    files_.AddFolder(u"E:\\Photos");
    files_.AddFile(u"E:\\Photos\\setup.inf", "stick", kHiddenSystemReadOnly);
    // Here the swap must fail: the folders on the way are already held, and Rename reports kInUse
    // into swap_result_.
    files_.Before(c.act, u"E:\\Photos\\setup.inf", [this] { EXPECT_FALSE(SwapPhotosForALink()); });

    const ActionOutcome outcome = actions_.Apply(c.action, "E:\\Photos\\setup.inf");

    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(swap_result_, FakeFiles::kInUse);
    // A delete leaves the folder empty; a rename leaves the file under its new name, so the act
    // reached the checked entry.
    EXPECT_EQ(files_.Names(u"E:\\Photos\\"),
              c.left ? std::vector<NativePath>{c.left} : std::vector<NativePath>{});
    EXPECT_TRUE(DocumentsUntouched());
    files_.Drop(u"E:\\Photos");
  }
}

// A listed entry that is a link itself goes, or is renamed, as the link: what it leads to stays.
TEST_F(LinkOnTheWayTest, ALinkThatIsTheEntryIsActedOnAsTheLink) {
  // The listed entry is a link to the Documents; the rename and then the delete of the renamed
  // link must touch only the link.
  files_.AddLink(u"E:\\autorun.inf", u"C:\\Users\\me\\Documents");
  EXPECT_TRUE(actions_.Apply(ThreatAction::kRename, "E:\\autorun.inf").done);
  EXPECT_TRUE(files_.Has(u"E:\\autorun.inf.velmora"));
  EXPECT_TRUE(actions_.Apply(ThreatAction::kDelete, "E:\\autorun.inf.velmora").done);
  EXPECT_FALSE(files_.Has(u"E:\\autorun.inf.velmora"));
  EXPECT_TRUE(DocumentsUntouched());
}

// A worm's decoy shortcut goes, and the one folder it stood for is seen again: only that
// folder's hidden and system bits, nothing inside it, nothing beside it.
TEST_F(FileThreatActionsTest, DeletingADecoyMakesTheFolderItStoodForVisibleAgain) {
  constexpr std::uint32_t kHiddenFolder = kAttributeDirectory | kAttributeHidden | kAttributeSystem;
  // A shortcut whose command runs explorer on the folder "_", the form used when the decoy is
  // named like the drive instead of like a folder.
  const std::string opens_under =
      scan_cli::ShortcutBytes({"C:\\Windows\\explorer.exe", "", "", "\"_\""});
  // unhidden is the one watched path expected to lose its hidden and system bits; an empty path
  // means every watched word stays.
  struct Case {
    const char* what;
    std::function<void(FakeFiles&)> build;
    const char* listed;
    NativePath unhidden;  // empty: every folder keeps its word
  };
  const std::vector<Case> cases = {
      {"named like the folder",
       [](FakeFiles& f) {
         // The folder is read-only too; only hidden and system are cleared, so the expected word
         // keeps read-only.
         f.AddFolder(u"E:\\Docs", kHiddenFolder | kAttributeReadOnly);
         // The bytes are not a shortcut, so this decoy is tied to its folder by name alone.
         f.AddFile(u"E:\\Docs.lnk", "not read");
       },
       "E:\\Docs.lnk", u"E:\\Docs"},
      {"named like the drive, the folder named in its command",
       [&](FakeFiles& f) {
         f.AddFolder(u"E:\\_", kHiddenFolder);
         // Music is hidden as well but not named in the command, so it must keep its word.
         f.AddFolder(u"E:\\Music", kHiddenFolder);
         f.AddFile(u"E:\\KEY (8GB).lnk", opens_under);
       },
       "E:\\KEY (8GB).lnk", u"E:\\_"},
      {"the one hidden folder of a root of shortcuts",
       [](FakeFiles& f) {
         // System Volume Information is hidden too, yet keeps its word; only "_" is expected to be
         // unhidden.
         f.AddFolder(u"E:\\System Volume Information", kHiddenFolder);
         f.AddFolder(u"E:\\_", kHiddenFolder);
         f.AddFile(u"E:\\KEY.lnk", "not a shortcut");
       },
       "E:\\KEY.lnk", u"E:\\_"},
      {"in a subfolder",
       [](FakeFiles& f) {
         f.AddFolder(u"E:\\Work");
         f.AddFolder(u"E:\\Work\\2024", kHiddenFolder);
         f.AddFile(u"E:\\Work\\2024.lnk");
       },
       "E:\\Work\\2024.lnk", u"E:\\Work\\2024"},
      {"a hidden shortcut is no decoy",
       [](FakeFiles& f) {
         // The shortcut itself is hidden, so its folder keeps its word, though the shortcut is
         // still deleted.
         f.AddFolder(u"E:\\Docs", kHiddenFolder);
         f.AddFile(u"E:\\Docs.lnk", "x", kAttributeHidden | kAttributeArchive);
       },
       "E:\\Docs.lnk", u""},
      {"a payload is deleted as any entry",
       [](FakeFiles& f) {
         f.AddFolder(u"E:\\Docs", kHiddenFolder);
         f.AddFile(u"E:\\Docs.exe");
       },
       "E:\\Docs.exe", u""},
      {"a linked folder named alike is never touched",
       [](FakeFiles& f) {
         // E:\Docs here is a link to C:\Users; the link and its target must keep their words.
         f.AddFolder(u"C:\\Users");
         f.AddLink(u"E:\\Docs", u"C:\\Users");
         f.AddFile(u"E:\\Docs.lnk");
       },
       "E:\\Docs.lnk", u""},
  };
  for (const Case& c : cases) {
    FakeFiles files;
    FileThreatActions actions(files, nullptr);
    c.build(files);
    // Added in every case: even when "_" is unhidden, this hidden file inside it keeps its word.
    files.AddFile(u"E:\\_\\inside.txt", "x", kAttributeHidden);
    // Every folder any case builds; paths a case lacks read as 0 in words, so a stray creation
    // would also show.
    const std::vector<NativePath> watched = {u"E:\\Docs",
                                             u"E:\\_",
                                             u"E:\\_\\inside.txt",
                                             u"E:\\Music",
                                             u"E:\\System Volume Information",
                                             u"E:\\Work\\2024",
                                             u"C:\\Users"};
    const auto words = [&] {
      std::vector<std::uint32_t> now;
      for (const NativePath& path : watched)
        now.push_back(files.Has(path) ? files.Attributes(path) : 0);
      return now;
    };
    // Expected words are the current ones with only unhidden's hidden and system bits cleared; for
    // E:\Docs in the first case 0x17 (directory, system, hidden, read-only) becomes 0x11.
    std::vector<std::uint32_t> expected = words();
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i] == c.unhidden) expected[i] &= ~(kAttributeHidden | kAttributeSystem);
    }

    const ActionOutcome outcome = actions.Apply(ThreatAction::kDelete, c.listed);

    EXPECT_TRUE(outcome.done) << c.what << ": " << outcome.message;
    // Widens each narrow char to build the stored path, which holds because every listed string
    // here is plain ASCII.
    const NativePath listed(c.listed, c.listed + std::char_traits<char>::length(c.listed));
    EXPECT_FALSE(files.Has(listed)) << c.what;
    EXPECT_EQ(words(), expected) << c.what;
  }
}

// The shortcut is deleted but unhiding its folder fails, so the outcome is not done and the
// message tells both steps.
TEST_F(FileThreatActionsTest, AFolderThatCannotBeUnhiddenIsNamedWithTheReason) {
  files_.AddFolder(u"E:\\Docs", kAttributeDirectory | kAttributeHidden);
  files_.AddFile(u"E:\\Docs.lnk");
  files_.AddFile(u"E:\\notes.txt");
  files_.Fail(FileCall::kSetAttributes, u"E:\\Docs", "Access is denied");
  const ActionOutcome outcome = Apply(ThreatAction::kDelete, "E:\\Docs.lnk");
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message,
            "Deleted E:\\Docs.lnk, but could not make the folder E:\\Docs visible again: Access "
            "is denied.");
  EXPECT_FALSE(files_.Has(u"E:\\Docs.lnk"));

  // A decoy that cannot go leaves its folder hidden.
  files_.AddFolder(u"E:\\Photos", kAttributeDirectory | kAttributeHidden);
  files_.AddFile(u"E:\\Photos.lnk");
  // When the decoy itself cannot be removed, its folder is never unhidden: unhiding only follows a
  // successful delete.
  files_.Fail(FileCall::kRemoveFile, u"E:\\Photos.lnk", "The media is write protected");
  EXPECT_EQ(Apply(ThreatAction::kDelete, "E:\\Photos.lnk").message,
            "Could not delete E:\\Photos.lnk: The media is write protected.");
  EXPECT_EQ(files_.Attributes(u"E:\\Photos"), kAttributeDirectory | kAttributeHidden);
}

// Attempt 1 appends ".velmora", later attempts append the number as well; an existing trailing dot
// is kept, giving "x..velmora17".
TEST(RenamedName, AppendsTheEndingThenNumbersItFromTwo) {
  EXPECT_EQ(RenamedName(u"autorun.inf", 1), u"autorun.inf.velmora");
  EXPECT_EQ(RenamedName(u"autorun.inf", 2), u"autorun.inf.velmora2");
  EXPECT_EQ(RenamedName(u"x.", 17), u"x..velmora17");
}

TEST_F(FileThreatActionsTest, RenameTakesTheFirstFreeNameAndMakesTheEntryVisible) {
  struct Case {
    const char* label;
    std::vector<NativePath> taken;
    NativePath expected;
  };
  // Names are compared without regard to case: "SETUP.EXE.VELMORA" takes the first name, the
  // second is taken, so the third is chosen despite the gap before the fourth.
  for (const Case& c : {
           Case{"nothing taken", {}, u"E:\\Setup.exe.velmora"},
           Case{"the first name taken", {u"Setup.exe.velmora"}, u"E:\\Setup.exe.velmora2"},
           Case{"taken in another case, and a gap after",
                {u"SETUP.EXE.VELMORA", u"Setup.exe.velmora2", u"Setup.exe.velmora4"},
                u"E:\\Setup.exe.velmora3"},
       }) {
    FakeFiles files;
    files.AddFile(u"E:\\Setup.exe", "MZ", kHiddenSystemReadOnly);
    for (const NativePath& name : c.taken) files.AddFile(u"E:\\" + name, "other");
    FileThreatActions actions(files, nullptr);

    const ActionOutcome outcome = actions.Apply(ThreatAction::kRename, "E:\\Setup.exe");

    EXPECT_TRUE(outcome.done) << c.label << ": " << outcome.message;
    EXPECT_FALSE(files.Has(u"E:\\Setup.exe")) << c.label;
    // StoredPath returns the spelling the name is stored under, so this checks the new name keeps
    // the original's case.
    EXPECT_EQ(files.StoredPath(c.expected), c.expected) << c.label;
    EXPECT_EQ(files.Bytes(c.expected), "MZ") << c.label;
    // Read-only stays: it keeps the renamed file from being changed by mistake.
    EXPECT_EQ(files.Attributes(c.expected), kAttributeReadOnly | kAttributeArchive) << c.label;
  }
}

TEST_F(FileThreatActionsTest, RenameKeepsHostileNamesAndFoldersWhole) {
  files_.AddFile(u"E:\\autorun.inf.");
  files_.AddFile(u"E:\\caf\u4e2d.vbs ");
  files_.AddFolder(u"E:\\autorun.inf", kAttributeDirectory | kAttributeHidden);
  files_.AddFile(u"E:\\autorun.inf\\inside.exe");

  // The trailing dot and trailing blank survive the rename, and the folder is renamed whole with
  // its contents, losing only its hidden bit.
  EXPECT_TRUE(Apply(ThreatAction::kRename, "E:\\autorun.inf.").done);
  EXPECT_TRUE(Apply(ThreatAction::kRename, "E:\\caf?.vbs ").done);
  EXPECT_TRUE(Apply(ThreatAction::kRename, "E:\\autorun.inf").done);

  EXPECT_THAT(files_.Names(u"E:\\"), ElementsAre(u"autorun.inf..velmora", u"autorun.inf.velmora",
                                                 u"caf\u4e2d.vbs .velmora"));
  EXPECT_EQ(files_.Attributes(u"E:\\autorun.inf.velmora"), kAttributeDirectory);
  EXPECT_TRUE(files_.Has(u"E:\\autorun.inf.velmora\\inside.exe"));
}

TEST_F(FileThreatActionsTest, RenameFailuresNameThePathAndTheReason) {
  files_.AddFile(u"E:\\full.vbs");
  // Fills every candidate from 1 to kRenameTries; the message names the last one tried, which is
  // "full.vbs.velmora100" here.
  for (int attempt = 1; attempt <= FileThreatActions::kRenameTries; ++attempt) {
    files_.AddFile(u"E:\\" + RenamedName(u"full.vbs", attempt));
  }
  files_.AddFile(u"E:\\locked.vbs");
  files_.Fail(FileCall::kRename, u"E:\\locked.vbs", FakeFiles::kAccessDenied);
  files_.AddFile(u"F:\\run.vbs", "x", kAttributeHidden);
  files_.WriteProtect(u'F');

  EXPECT_EQ(Apply(ThreatAction::kRename, "E:\\full.vbs").message,
            "Could not rename E:\\full.vbs: every name up to \"full.vbs.velmora100\" is taken.");
  EXPECT_EQ(Apply(ThreatAction::kRename, "E:\\locked.vbs").message,
            "Could not rename E:\\locked.vbs: Access is denied.");
  EXPECT_EQ(Apply(ThreatAction::kRename, "F:\\run.vbs").message,
            "Could not rename F:\\run.vbs: The media is write protected.");
  EXPECT_EQ(Apply(ThreatAction::kRename, "E:\\gone.vbs").message,
            "Could not rename E:\\gone.vbs: it is no longer there.");
  EXPECT_TRUE(files_.Has(u"E:\\full.vbs"));
  EXPECT_TRUE(files_.Has(u"E:\\locked.vbs"));
  // A write-protected drive refuses the rename, and the hidden bit stays as it was.
  EXPECT_EQ(files_.Attributes(u"F:\\run.vbs"), kAttributeHidden);
}

TEST_F(FileThreatActionsTest, ARenamedEntryThatStaysHiddenIsReportedUnderItsNewName) {
  files_.AddFile(u"E:\\caf\u00e9.vbs", "x", kAttributeHidden);
  files_.AddFile(u"E:\\caf\u00e9.vbs.velmora");
  // The first new name is taken, so the file becomes ".velmora2", and clearing its bits there is
  // made to fail.
  files_.Fail(FileCall::kSetAttributes, u"E:\\caf\u00e9.vbs.velmora2", FakeFiles::kAccessDenied);

  const ActionOutcome outcome = Apply(ThreatAction::kRename, "E:\\caf\xe9.vbs");

  EXPECT_FALSE(outcome.done);
  // The message reports the new path in code page bytes, so the user can find the entry that is
  // still hidden.
  EXPECT_EQ(outcome.message,
            "Renamed E:\\caf\xe9.vbs to E:\\caf\xe9.vbs.velmora2, but could not make it visible: "
            "Access is denied.");
  EXPECT_TRUE(files_.Has(u"E:\\caf\u00e9.vbs.velmora2"));
}

TEST_F(FileThreatActionsTest, IgnoreLeavesEverythingAndQuarantineNeedsAStoreAndAFile) {
  files_.AddFile(u"E:\\run.vbs", "x", kAttributeHidden);
  files_.AddFolder(u"E:\\autorun.inf");

  // Ignore reports done even for a path that no longer exists; it never looks at the drive.
  EXPECT_TRUE(Apply(ThreatAction::kIgnore, "E:\\run.vbs").done);
  EXPECT_TRUE(Apply(ThreatAction::kIgnore, "E:\\gone.vbs").done);
  EXPECT_EQ(Apply(ThreatAction::kQuarantine, "E:\\run.vbs").message,
            "Could not quarantine E:\\run.vbs: there is no quarantine.");
  // Even with no store, a folder is refused with the folder reason, not the missing-store reason.
  EXPECT_EQ(Apply(ThreatAction::kQuarantine, "E:\\autorun.inf").message,
            "Could not quarantine E:\\autorun.inf: it is a folder, and only files are "
            "quarantined.");
  EXPECT_EQ(files_.Attributes(u"E:\\run.vbs"), kAttributeHidden);
}

}  // namespace
}  // namespace velmora::actions
