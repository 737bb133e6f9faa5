// The registry page's start-up list, ActiveX tree and denied list, and the start-up list's
// menu, over the registry fake.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "frmain_fixture.h"
#include "inventory_views.h"
#include "main/frmain.h"
#include "registry/auto_start_inventory.h"

namespace velmora::main {
namespace {

using registry::kActiveSetupPath;
using registry::kMachineRunKeyPath;
using registry::kRunKeyPath;
using testing::kMachine;
using testing::kMachineText;
using testing::kUser;
using testing::kUserText;
using testing::Lines;
using testing::LinesOf;
using testing::Rows;
using testing::RowsOf;

// Fixture helpers that find, tick and act on start-up entries as a user would, and read back a Run
// key's value names to compare with the list.
class FrmainInventoryTest : public FrmainTest {
 protected:
  // The entry of that caption listed from that key.
  int Entry(const std::string& caption, const char* key_text) {
    const ui::ListView& list = frmain_->LstPrgsStart;
    // Rows are {caption, command, key text}, so the key text is sub-item 1. Both Run keys can hold
    // the same name, which gives two rows with one caption, so the key text is needed to tell them
    // apart. The first match wins.
    for (int i = 0; i < list.item_count(); ++i) {
      if (list.item(i).caption == caption && list.item(i).sub_items.size() == 2 &&
          list.item(i).sub_items[1] == key_text) {
        return i;
      }
    }
    // A miss records a failure without ending the test; returning 0 lets the test go on against
    // the first entry.
    ADD_FAILURE() << "no entry '" << caption << "' from " << key_text;
    return 0;
  }
  void Tick(const std::string& caption, const char* key_text) {
    // Goes through the user path, as a click on the box would, instead of setting the field
    // directly.
    frmain_->LstPrgsStart.UserSetChecked(Entry(caption, key_text), true);
  }
  // Chosen from the menu as the platform would: an error is shown and the loop goes on.
  void Choose(ui::MenuItem& item) {
    // Errors thrown by the handler land in backend_.shown_errors(), which later assertions read,
    // instead of escaping into the test.
    app_.Guard([&item] { item.Click(); });
  }
  std::vector<std::string> Names(RootKey root, const std::string& path) {
    // With create false, reading never makes a key; a key that does not exist reads as no names.
    auto key = registry_.OpenKey(root, path, /*create=*/false);
    return key ? key->ValueNames() : std::vector<std::string>{};
  }
};

TEST_F(FrmainInventoryTest, CreationFillsTheStartUpListAndTheActiveXTree) {
  registry_.SetString(kUser, kRunKeyPath, "Updater", "u.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Tray", "t.exe");
  registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\{C}", "StubPath", "c.exe");
  // Rows come from the user key first, then the machine key, each in its key's value order.
  Start();
  // The autostart value is written after the listing.
  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart),
            (Rows{{"Updater", "u.exe", kUserText}, {"Tray", "t.exe", kMachineText}}));
  // The Active Setup subkey's name becomes a node under the root, and its StubPath command becomes
  // a node under that.
  EXPECT_EQ(LinesOf(frmain_->TreeActiveX),
            (Lines{"Activex Installed on this computer [4]+", "  {C} [2]+", "    c.exe [3]"}));
  EXPECT_TRUE(backend_.shown_errors().empty());
}

TEST_F(FrmainInventoryTest, ANonTextRunValueAtStartIsShownAndEndsCreationThere) {
  registry_.SetString(kUser, kRunKeyPath, "First", "f.exe");
  // A DWORD between two string values; the listing stops at it.
  registry_.SetDword(kUser, kRunKeyPath, "Bad", 1);
  registry_.SetString(kUser, kRunKeyPath, "Last", "l.exe");
  Start();
  EXPECT_EQ(backend_.shown_errors(), std::vector<std::string>{"Invalid data type for 'Bad'"});
  // The bad value's row is added with its caption only, before its data is read, and 'Last' after
  // it never appears.
  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart), (Rows{{"First", "f.exe", kUserText}, {"Bad"}}));
  // The error ends creation before the tree is filled, yet the form still shows and the tray icon
  // is active.
  EXPECT_TRUE(frmain_->TreeActiveX.nodes().empty());
  EXPECT_TRUE(frmain_->form().visible());
  EXPECT_TRUE(frmain_->Ticon.Active());
  EXPECT_EQ(Autostart(), std::nullopt) << "the step after the listing is skipped";
}

// One entry to tick, named by caption and key text as Entry takes them.
struct TickedEntry {
  const char* caption;
  const char* key_text;
};
// One run of the delete command: the ticks to make, an optional caption edit, and the value names
// expected to be left in each Run key, in key order. user_left leaves out 'Later', which the test
// appends itself.
struct DeleteCase {
  const char* label;
  std::vector<TickedEntry> ticks;
  // An in-place edit of the first ticked entry's caption before deleting; empty for none.
  const char* edited_caption;
  std::vector<std::string> user_left;
  std::vector<std::string> machine_left;
};

// Lets gtest print a case by its label in messages instead of its raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.label; }

class DeleteSelectedKeyTest : public FrmainInventoryTest,
                              public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteSelectedKeyTest, DeletesEachTickedCaptionFromBothRunKeysThenListsAgain) {
  const DeleteCase& c = GetParam();
  // Both keys hold an unnamed default value and a Twin, so a deletion that reaches both keys shows
  // in both expectations.
  registry_.SetString(kUser, kRunKeyPath, "", "user default");
  registry_.SetString(kUser, kRunKeyPath, "Twin", "user twin");
  registry_.SetString(kUser, kRunKeyPath, "Solo", "solo");
  registry_.SetString(kMachine, kMachineRunKeyPath, "", "machine default");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Twin", "machine twin");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Machine", "m");
  // Start writes the program's own autostart value into the user key after listing, which is why
  // each user_left holds it.
  Start();
  for (const TickedEntry& tick : c.ticks) Tick(tick.caption, tick.key_text);
  // An empty edited_caption means no edit. An edit applies to ticks[0], so every case with an edit
  // also has a tick.
  if (*c.edited_caption != '\0') {
    frmain_->LstPrgsStart.UserEditCaption(Entry(c.ticks[0].caption, c.ticks[0].key_text),
                                          c.edited_caption);
  }
  // Added after the listing: only the new listing at the end shows it.
  registry_.SetString(kUser, kRunKeyPath, "Later", "later.exe");

  // Each ticked entry's current caption is deleted as a value name from both Run keys, whichever
  // key it was listed from, and then the list is built again.
  Choose(frmain_->MnDelSelkey);

  // 'Later' was added last, so it sits at the end of the user key, after the autostart value.
  std::vector<std::string> user_left = c.user_left;
  user_left.push_back("Later");
  EXPECT_EQ(Names(kUser, kRunKeyPath), user_left);
  EXPECT_EQ(Names(kMachine, kMachineRunKeyPath), c.machine_left);
  const ui::ListView& list = frmain_->LstPrgsStart;
  // The new list holds exactly what both keys still hold, with user rows before machine rows, so
  // 'Later' is the last user row.
  ASSERT_EQ(list.item_count(), static_cast<int>(user_left.size() + c.machine_left.size()));
  EXPECT_EQ(list.item(static_cast<int>(user_left.size()) - 1).caption, "Later");
  // Relisting starts every entry unticked.
  for (int i = 0; i < list.item_count(); ++i) EXPECT_FALSE(list.item(i).checked) << i;
  EXPECT_TRUE(backend_.shown_errors().empty());
}

// Deleting Twin once clears it from both keys, deleting the empty name removes both defaults, and
// an edit to 'Machine' deletes that name while the user key's Twin stays.
INSTANTIATE_TEST_SUITE_P(Ticks, DeleteSelectedKeyTest,
                         ::testing::Values(DeleteCase{"a name in both keys, ticked once",
                                                      {{"Twin", kMachineText}},
                                                      "",
                                                      {"", "Solo", "Velmora Protection"},
                                                      {"", "Machine"}},
                                           DeleteCase{"the unnamed default value",
                                                      {{"", kUserText}},
                                                      "",
                                                      {"Twin", "Solo", "Velmora Protection"},
                                                      {"Twin", "Machine"}},
                                           DeleteCase{"an edited caption names the value deleted",
                                                      {{"Twin", kUserText}},
                                                      "Machine",
                                                      {"", "Twin", "Solo", "Velmora Protection"},
                                                      {"", "Twin"}},
                                           DeleteCase{
                                               "several ticks",
                                               {{"Solo", kUserText}, {"Machine", kMachineText}},
                                               "",
                                               {"", "Twin", "Velmora Protection"},
                                               {"", "Twin"}},
                                           DeleteCase{"no ticks",
                                                      {},
                                                      "",
                                                      {"", "Twin", "Solo", "Velmora Protection"},
                                                      {"", "Twin", "Machine"}}),
                         [](const ::testing::TestParamInfo<DeleteCase>& case_info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other character of the label is dropped; "several ticks" becomes
                           // "severalticks".
                           std::string name;
                           for (const char* p = case_info.param.label; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST_F(FrmainInventoryTest, AFailedDeletionIsSilentAndTheListingShowsWhatIsLeft) {
  registry_.SetString(kUser, kRunKeyPath, "Twin", "u");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Twin", "m");
  // Writes to the machine key fail, so deleting Twin succeeds in the user key and fails in the
  // machine key.
  registry_.SetReadOnly(kMachine, kMachineRunKeyPath);
  Start();
  Tick("Twin", kUserText);
  Choose(frmain_->MnDelSelkey);
  // The failed half shows no error, and the new listing still holds the machine's Twin after the
  // autostart value.
  EXPECT_TRUE(backend_.shown_errors().empty());
  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart),
            (Rows{{"Velmora Protection", AutostartCommand(process_.ExecutablePath()), kUserText},
                  {"Twin", "m", kMachineText}}));
}

TEST_F(FrmainInventoryTest, RefreshListsAgainWithNoTicksAndKeepsTheDeniedList) {
  registry_.SetString(kUser, kRunKeyPath, "A", "a.exe");
  registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\{C}", "StubPath", "c.exe");
  Start();
  Tick("A", kUserText);
  // Denying copies the ticked caption into the denied list before the refresh.
  Choose(frmain_->MnDeniedSelectedSoftware);
  // Added after start, so only a fresh listing can show it.
  registry_.SetString(kMachine, kMachineRunKeyPath, "New", "n.exe");

  Choose(frmain_->MnRefrechAllSoftware);

  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart),
            (Rows{{"A", "a.exe", kUserText},
                  {"Velmora Protection", AutostartCommand(process_.ExecutablePath()), kUserText},
                  {"New", "n.exe", kMachineText}}));
  for (int i = 0; i < frmain_->LstPrgsStart.item_count(); ++i) {
    EXPECT_FALSE(frmain_->LstPrgsStart.item(i).checked) << i;
  }
  // The tree is built again instead of added to, and the refresh leaves the denied list as it was.
  EXPECT_EQ(LinesOf(frmain_->TreeActiveX),
            (Lines{"Activex Installed on this computer [4]+", "  {C} [2]+", "    c.exe [3]"}));
  EXPECT_EQ(RowsOf(frmain_->LstDeniedSoft), Rows{{"A"}});
}

TEST_F(FrmainInventoryTest, AnErrorDuringRefreshIsShownAndLeavesWhatWasListedBeforeIt) {
  registry_.SetString(kUser, kRunKeyPath, "A", "a.exe");
  registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\{C}", "StubPath", "c.exe");
  Start();
  // A multi-string value, which the listing reports as an invalid type, just like a DWORD.
  registry_.SetValue(kMachine, kMachineRunKeyPath, "Multi",
                     {platform::ValueType::kMultiString, {'x', 0, 0}});
  Choose(frmain_->MnRefrechAllSoftware);
  EXPECT_EQ(backend_.shown_errors(), std::vector<std::string>{"Invalid data type for 'Multi'"});
  // The two earlier rows and the bare 'Multi' row stay. The tree had nodes before the refresh and
  // is empty after it, because the error ends the refresh before the tree is filled again.
  EXPECT_EQ(frmain_->LstPrgsStart.item_count(), 3);
  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart).back(), std::vector<std::string>{"Multi"});
  EXPECT_TRUE(frmain_->TreeActiveX.nodes().empty());
}

// A start command that is not text stops the tree where it is: the components before it
// stay, and nothing is expanded.
TEST_F(FrmainInventoryTest, AnErrorInTheComponentsLeavesTheTreeCollapsedAsFarAsItGot) {
  registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\{1}", "StubPath", "1.exe");
  // The second component's StubPath is a DWORD.
  registry_.SetDword(kMachine, std::string(kActiveSetupPath) + "\\{2}", "StubPath", 2);
  registry_.SetString(kMachine, std::string(kActiveSetupPath) + "\\{3}", "StubPath", "3.exe");
  Start();
  // Only {1} and its command reach the tree; {3} is never listed.
  EXPECT_EQ(backend_.shown_errors(), std::vector<std::string>{"Invalid data type for 'StubPath'"});
  EXPECT_EQ(LinesOf(frmain_->TreeActiveX),
            (Lines{"Activex Installed on this computer [4]", "  {1} [2]", "    1.exe [3]"}));
}

// An entry the list can only show with "?" goes by the name it was listed with; edited, its
// caption names the value, as for any entry.
TEST_F(FrmainInventoryTest, DeleteSelectedKeyRemovesANameTheListShowsWithQuestionMarks) {
  registry_.SetString(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E", "hidden.exe");
  registry_.SetString(kUser, kRunKeyPath, "Uni???", "decoy.exe");
  Start();
  Tick("Uni???", kUserText);  // the first one: the value the code page cannot hold
  Choose(frmain_->MnDelSelkey);
  // The deletion used the name the entry was listed from, not its shown caption: the hidden value
  // is gone, and the value with the same shown text remains.
  EXPECT_FALSE(registry_.Value(kUser, kRunKeyPath, "Uni\u65E5\u672C\u8A9E"));
  EXPECT_EQ(registry_.StringValue(kUser, kRunKeyPath, "Uni???"), "decoy.exe");
  // After relisting, the decoy is the first user row.
  EXPECT_EQ(RowsOf(frmain_->LstPrgsStart)[0],
            (std::vector<std::string>{"Uni???", "decoy.exe", kUserText}));
}

TEST_F(FrmainInventoryTest, DeniedSelectedSoftwareListsEachTickedCaptionEveryTime) {
  registry_.SetString(kUser, kRunKeyPath, "One", "1.exe");
  registry_.SetString(kUser, kRunKeyPath, "Two", "2.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "One", "m1.exe");
  Start();
  // The machine's One and the user's Two are ticked, while the user's One stays unticked.
  Tick("One", kMachineText);
  Tick("Two", kUserText);
  frmain_->LstPrgsStart.UserEditCaption(Entry("Two", kUserText), "Renamed");
  // Run twice: each run appends every ticked caption again, without checking for ones already
  // there.
  Choose(frmain_->MnDeniedSelectedSoftware);
  Choose(frmain_->MnDeniedSelectedSoftware);

  // Captions come in list order, user rows before machine rows, and the edited caption is what
  // gets copied.
  EXPECT_EQ(RowsOf(frmain_->LstDeniedSoft), (Rows{{"Renamed"}, {"One"}, {"Renamed"}, {"One"}}));
  for (int i = 0; i < frmain_->LstDeniedSoft.item_count(); ++i) {
    // Every row in the denied list carries image index 1.
    EXPECT_EQ(frmain_->LstDeniedSoft.item(i).image_index, 1) << i;
  }
  // Nothing else changes: the registry, the start-up list and its ticks.
  EXPECT_EQ(Names(kUser, kRunKeyPath),
            (std::vector<std::string>{"One", "Two", "Velmora Protection"}));
  EXPECT_EQ(Names(kMachine, kMachineRunKeyPath), std::vector<std::string>{"One"});
  // Denying neither deletes nor lists again, so the caption edit and the ticks remain.
  EXPECT_EQ(frmain_->LstPrgsStart.item_count(), 3);
  EXPECT_TRUE(frmain_->LstPrgsStart.item(Entry("One", kMachineText)).checked);
  EXPECT_FALSE(frmain_->LstPrgsStart.item(Entry("One", kUserText)).checked);
}

TEST_F(FrmainInventoryTest, TheMenuHasItsThreeCommandsInOrder) {
  Start();
  // The three commands hang on the start-up list's popup menu in this order: delete, deny,
  // refresh.
  ASSERT_EQ(frmain_->LstPrgsStart.popup_menu(), &frmain_->MnActRegedit);
  ASSERT_EQ(frmain_->MnActRegedit.item_count(), 3);
  EXPECT_EQ(&frmain_->MnActRegedit.item(0), &frmain_->MnDelSelkey);
  EXPECT_EQ(&frmain_->MnActRegedit.item(1), &frmain_->MnDeniedSelectedSoftware);
  EXPECT_EQ(&frmain_->MnActRegedit.item(2), &frmain_->MnRefrechAllSoftware);
}

}  // namespace
}  // namespace velmora::main
