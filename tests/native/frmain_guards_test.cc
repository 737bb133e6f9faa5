// The registry guards in the main window: how the user is told and asked, what becomes of the
// lists, and the check boxes, over the registry fake and the message loop's handle waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frmain_fixture.h"
#include "inventory_views.h"
#include "main/frmain.h"
#include "registry/auto_start_inventory.h"

namespace velmora::main {
namespace {

using registry::kMachineRunKeyPath;
using registry::kRunKeyPath;
using testing::kMachine;
using testing::kUser;
using testing::Rows;
using testing::RowsOf;

// Policy key path, checked under both the current user and the machine root for DisableTaskMgr.
constexpr char kSystemPolicies[] =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
// Index of the registry page in PGCtrl.
constexpr int kRegistryPage = 2;

class FrmainGuardsTest : public FrmainTest {
 protected:
  // Windows always has the machine's Run key; the guard watches it from the start.
  void SetUp() override { registry_.CreateKey(kMachine, kMachineRunKeyPath); }

  // What the message loop does while the program waits: every signalled watch it waits on is
  // served, until none is left.
  void DeliverRegistryChanges() {
    // Each of up to five rounds serves every signalled watch through the backend. A round that
    // serves none ends delivery, and still serving after five rounds fails the test.
    for (int round = 0; round < 5; ++round) {
      bool served = false;
      for (void* handle : registry_.SignaledWatches()) served |= backend_.Signal(handle);
      if (!served) return;
    }
    FAIL() << "a watch stays signalled";
  }
  // Clicking the close label hides the window to the tray, which the tests then assert.
  void HideInTray() { frmain_->lblClseApp.Click(); }
  void ClickBalloon() {
    // A balloon click as the tray sends it: the message id the program registered under that name
    // with the shell fake, with the click code as the third field.
    tray::TrayMessage message{shell_.Registered("WM_TOOLTRAYICON"), 0, tray::kBalloonUserClick, 0};
    frmain_->Ticon.TrayWndProc(message);
  }
  Rows Denied() { return RowsOf(frmain_->LstDeniedSoft); }
  // True when a row of the start-up list has this name in its first column.
  bool Listed(const std::string& name) {
    for (const auto& row : RowsOf(frmain_->LstPrgsStart)) {
      if (row[0] == name) return true;
    }
    return false;
  }
};

TEST_F(FrmainGuardsTest, HiddenInTheTrayANewValueIsABalloonThatBringsTheRegistryPageUp) {
  Start();
  frmain_->LevelSecure.UserMove(2);  // Normal: tell only
  HideInTray();
  ASSERT_FALSE(frmain_->form().visible());
  registry_.SetString(kUser, kRunKeyPath, "Updater", "C:\\u.exe /bg");
  DeliverRegistryChanges();

  ASSERT_EQ(shell_.balloons.size(), 1u);
  EXPECT_EQ(shell_.balloons[0].title, "New start-up program");
  EXPECT_EQ(shell_.balloons[0].text,
            "\"Updater\" was added to "
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run and will start "
            "with Windows:\nC:\\u.exe /bg");
  // Normal level only tells the user. The balloon is the sole notice, no dialog opens and the
  // value stays.
  EXPECT_TRUE(backend_.shown_messages().empty());
  EXPECT_FALSE(frmain_->form().visible()) << "the balloon waits for the user";
  EXPECT_TRUE(registry_.Value(kUser, kRunKeyPath, "Updater"));

  // The click brings the window back on the registry page's first tab, still with no dialog.
  ClickBalloon();
  EXPECT_TRUE(frmain_->form().visible());
  EXPECT_EQ(frmain_->PGCtrl.active_index(), kRegistryPage);
  EXPECT_EQ(frmain_->PageControl1.active_index(), 0);
  EXPECT_TRUE(backend_.shown_messages().empty());
}

TEST_F(FrmainGuardsTest, AtHighLevelANewValueGoesAtOnceIsDeniedAndCanBePutBackExactly) {
  Start();
  // An expand-string value whose bytes end with a zero. The put-back must restore both the type
  // and the bytes.
  const platform::RegistryValue expandable{platform::ValueType::kExpandString,
                                           {'%', 'T', '%', '\\', 'w', '.', 'e', 'x', 'e', 0}};
  registry_.SetValue(kMachine, kMachineRunKeyPath, "Worm", expandable);
  // The backend uses answers in order, one per question it shows.
  backend_.answers = {false};  // "Put it back?" No
  DeliverRegistryChanges();

  // At High level the value is deleted before the user is asked. Answering No leaves it deleted
  // and moves its name onto the denied list, off the start-up list.
  EXPECT_FALSE(registry_.Value(kMachine, kMachineRunKeyPath, "Worm"));
  EXPECT_EQ(Denied(), Rows{{"Worm"}});
  EXPECT_FALSE(Listed("Worm"));
  ASSERT_EQ(backend_.shown_messages().size(), 1u);
  EXPECT_TRUE(backend_.shown_messages()[0].question);
  EXPECT_EQ(backend_.shown_messages()[0].title, "New start-up program removed");
  EXPECT_EQ(frmain_->PGCtrl.active_index(), kRegistryPage);
  EXPECT_EQ(frmain_->PageControl1.active_index(), 2) << "Denied Software";

  // Back once more: removed again as a denied name, and this time put back.
  registry_.SetValue(kMachine, kMachineRunKeyPath, "Worm", expandable);
  backend_.answers = {true};
  DeliverRegistryChanges();
  // A denied name that comes back gets its own title. Answering Yes restores the value exactly,
  // lifts the denial and lists it again.
  EXPECT_EQ(backend_.shown_messages().back().title, "Denied program removed again");
  EXPECT_EQ(registry_.Value(kMachine, kMachineRunKeyPath, "Worm"), expandable);
  EXPECT_TRUE(Denied().empty());
  EXPECT_TRUE(Listed("Worm"));
  EXPECT_TRUE(backend_.shown_errors().empty());
}

// Each removal while hidden is a balloon; choosing the last offers to put back each of them.
TEST_F(FrmainGuardsTest, HiddenAtHighLevelTheBalloonsChoiceOffersEveryPutBack) {
  Start();
  // Hidden in the tray, each removal becomes a balloon and no question is asked yet.
  HideInTray();
  registry_.SetString(kUser, kRunKeyPath, "Worm", "w.exe");
  DeliverRegistryChanges();
  registry_.SetString(kMachine, kMachineRunKeyPath, "Other", "o.exe");
  DeliverRegistryChanges();
  ASSERT_EQ(shell_.balloons.size(), 2u);
  EXPECT_TRUE(backend_.shown_messages().empty());
  EXPECT_FALSE(registry_.Value(kUser, kRunKeyPath, "Worm"));
  EXPECT_FALSE(registry_.Value(kMachine, kMachineRunKeyPath, "Other"));

  // The first answer goes to Worm, the first removal, and the second to Other. Only Worm is put
  // back, and Other stays denied.
  backend_.answers = {true, false};
  ClickBalloon();
  EXPECT_TRUE(frmain_->form().visible());
  ASSERT_EQ(backend_.shown_messages().size(), 2u);
  EXPECT_EQ(registry_.StringValue(kUser, kRunKeyPath, "Worm"), "w.exe");
  EXPECT_FALSE(registry_.Value(kMachine, kMachineRunKeyPath, "Other"));
  EXPECT_EQ(Denied(), Rows{{"Other"}});
  // A second click shows no further questions, because answered removals are not offered again.
  ClickBalloon();
  EXPECT_EQ(backend_.shown_messages().size(), 2u) << "each is offered once";
}

TEST_F(FrmainGuardsTest, AtMediumLevelTheUserDecides) {
  registry_.SetString(kUser, kRunKeyPath, "Old", "o.exe");
  Start();
  // Medium level: each new value becomes a question before anything is removed.
  frmain_->LevelSecure.UserMove(1);
  registry_.SetString(kUser, kRunKeyPath, "Kept", "k.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Gone", "g.exe");
  // True answers the user key's Kept and false answers the machine key's Gone, so the user key is
  // asked about first.
  backend_.answers = {true, false};
  DeliverRegistryChanges();
  ASSERT_EQ(backend_.shown_messages().size(), 2u);
  EXPECT_TRUE(registry_.Value(kUser, kRunKeyPath, "Kept"));
  EXPECT_FALSE(registry_.Value(kMachine, kMachineRunKeyPath, "Gone"));
  EXPECT_EQ(Denied(), Rows{{"Gone"}});
  EXPECT_TRUE(Listed("Old"));
  EXPECT_TRUE(Listed("Kept"));
  EXPECT_FALSE(Listed("Gone"));
}

TEST_F(FrmainGuardsTest, ANameTheUserDeniedIsRemovedWhenItComesBack) {
  registry_.SetString(kUser, kRunKeyPath, "Toolbar", "t.exe");
  Start();
  frmain_->LevelSecure.UserMove(2);
  frmain_->LstPrgsStart.UserSetChecked(0, true);
  frmain_->MnDeniedSelectedSoftware.Click();
  // The change made by denying is delivered, yet the existing value is left in place.
  DeliverRegistryChanges();
  EXPECT_TRUE(registry_.Value(kUser, kRunKeyPath, "Toolbar")) << "denying alone removes nothing";

  frmain_->LstPrgsStart.UserSetChecked(0, true);
  // Deletes the value, then it comes back under a differently cased name. The guard still matches
  // the denied name and removes it.
  frmain_->MnDelSelkey.Click();
  registry_.SetString(kUser, kRunKeyPath, "toolbar", "t2.exe");
  DeliverRegistryChanges();
  EXPECT_FALSE(registry_.Value(kUser, kRunKeyPath, "toolbar"));
  ASSERT_EQ(backend_.shown_messages().size(), 1u);
  EXPECT_EQ(backend_.shown_messages()[0].title, "Denied program removed again");
}

// A listing that stopped at a value it could not read still leaves every name there known: the
// values after it are not new, even at the High level.
TEST_F(FrmainGuardsTest, ValuesAfterAnUnreadableOneAreKnownToo) {
  // A DWORD in the Run key cannot be read as a command, and Start shows exactly one error for it.
  registry_.SetDword(kUser, kRunKeyPath, "Bad", 1);
  registry_.SetString(kUser, kRunKeyPath, "After", "a.exe");
  registry_.SetString(kMachine, kMachineRunKeyPath, "Machine", "m.exe");
  Start();
  ASSERT_EQ(backend_.shown_errors().size(), 1u);
  registry_.SetString(kUser, kRunKeyPath, "Worm", "w.exe");
  // No UserMove here, so the level set at Start applies, and it removes a new value at once. Only
  // Worm is treated as new and denied.
  DeliverRegistryChanges();
  EXPECT_TRUE(registry_.Value(kUser, kRunKeyPath, "After"));
  EXPECT_TRUE(registry_.Value(kMachine, kMachineRunKeyPath, "Machine"));
  EXPECT_FALSE(registry_.Value(kUser, kRunKeyPath, "Worm"));
  EXPECT_EQ(Denied(), Rows{{"Worm"}});
}

TEST_F(FrmainGuardsTest, TheTaskManagerBoxRemovesThePolicyWhileTicked) {
  registry_.SetDword(kUser, kSystemPolicies, "DisableTaskMgr", 1);
  Start();
  // Ticking the box removes the user's DisableTaskMgr value at once, shows a dialog naming it and
  // opens tab 3.
  frmain_->ChCkAntiDesableTaskManager.UserToggle();
  EXPECT_FALSE(registry_.Value(kUser, kSystemPolicies, "DisableTaskMgr")) << "checked at the tick";
  ASSERT_EQ(backend_.shown_messages().size(), 1u);
  EXPECT_NE(backend_.shown_messages()[0].text.find("DisableTaskMgr"), std::string::npos);
  EXPECT_EQ(frmain_->PageControl1.active_index(), 3);

  HideInTray();
  // While the box is ticked and the window is hidden, a machine-wide policy is removed as soon as
  // it appears and reported by balloon.
  registry_.SetDword(kMachine, kSystemPolicies, "DisableTaskMgr", 1);
  DeliverRegistryChanges();
  EXPECT_FALSE(registry_.Value(kMachine, kSystemPolicies, "DisableTaskMgr"));
  ASSERT_EQ(shell_.balloons.size(), 1u);
  EXPECT_EQ(shell_.balloons[0].title, "Windows setting restored");

  // Unticking stops the guard: a value set afterwards stays and no new balloon comes.
  frmain_->ChCkAntiDesableTaskManager.UserToggle();
  registry_.SetDword(kUser, kSystemPolicies, "DisableTaskMgr", 1);
  DeliverRegistryChanges();
  EXPECT_EQ(registry_.DwordValue(kUser, kSystemPolicies, "DisableTaskMgr"), 1u);
  EXPECT_EQ(shell_.balloons.size(), 1u);
}

}  // namespace
}  // namespace velmora::main
