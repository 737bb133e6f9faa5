/*
 * Tests the guard on the logon task. PathChain turns a full path into the file followed by each
 * folder up to the drive root. OnlyAdministratorsCanChange asks a file-security source for each of
 * those objects and judges its owner and access entries. LogonTaskRegistrar.Ensure uses that
 * verdict, with the user's task name, to leave, replace or refuse the task in a scheduler, and it
 * reports every failure as an outcome. Fakes supply the security and the scheduler. The last
 * fixture checks that the main form's start-up writes both the task and the Run value, and that
 * neither failure blocks the other.
 */
#include "autostart/logon_task.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "autostart/protected_location.h"
#include "fakes/fake_file_security.h"
#include "fakes/fake_task_scheduler.h"
#include "frmain_fixture.h"

namespace velmora::autostart {
namespace {

using platform::AccessEntry;
using platform::ObjectSecurity;

// Owners and trustees used in the fake access lists; kAlice is the one ordinary account, neither
// an administrator nor the system.
constexpr char kSystem[] = "S-1-5-18";
constexpr char kAdmins[] = "S-1-5-32-544";
constexpr char kInstaller[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr char kUsers[] = "S-1-5-32-545";
constexpr char kAuthenticated[] = "S-1-5-11";
constexpr char kEveryone[] = "S-1-1-0";
constexpr char kCreatorOwner[] = "S-1-3-0";
constexpr char kAlice[] = "S-1-5-21-1004336348-1177238915-682003330-1001";

constexpr std::uint32_t kFull = 0x1F01FF;
constexpr std::uint32_t kModify = 0x1301BF;
constexpr std::uint32_t kReadExecute = 0x1200A9;

// The program sits in kFolder, so its chain has four objects: the file, kFolder, Program Files and
// the drive root.
constexpr char kProgram[] = "C:\\Program Files\\Velmora\\velmora.exe";
constexpr char kFolder[] = "C:\\Program Files\\Velmora";

// The security Windows gives a drive's root, Program Files, and what an installer running as
// the system puts below it.
void ProtectedInstall(fakes::FakeFileSecurity& security) {
  // Each object is {owner, has access list, entries}, and each entry is {trustee, allow, rights,
  // applies only to objects below}. The cases below show this: a last field of true does not count
  // for the object itself, a false second field is a deny, and this baseline is judged protected.
  security.objects["C:\\"] = {kSystem,
                              true,
                              {{kAdmins, true, kFull, false},
                               {kSystem, true, kFull, false},
                               {kUsers, true, kReadExecute, false},
                               {kAuthenticated, true, kModify, true},
                               {kAuthenticated, true, 0x4, false}}};
  security.objects["C:\\Program Files"] = {kInstaller,
                                           true,
                                           {{kInstaller, true, kFull, false},
                                            {kSystem, true, kModify, false},
                                            {kAdmins, true, kModify, false},
                                            {kUsers, true, kReadExecute, false},
                                            {kCreatorOwner, true, 0x10000000, true},
                                            {"S-1-15-2-1", true, kReadExecute, false}}};
  security.objects[kFolder] = {kAdmins,
                               true,
                               {{kSystem, true, kFull, false},
                                {kAdmins, true, kFull, false},
                                {kUsers, true, kReadExecute, false},
                                {kCreatorOwner, true, 0x10000000, true}}};
  security.objects[kProgram] = {kAdmins,
                                true,
                                {{kSystem, true, kFull, false},
                                 {kAdmins, true, kFull, false},
                                 {kUsers, true, kReadExecute, false}}};
}

// A lower-case drive letter is accepted. Relative, drive-relative, bare-root, UNC,
// device-prefixed, dot-segment, doubled-separator, trailing-separator, forward-slash and
// non-letter-drive forms all give an empty chain.
TEST(PathChain, ListsTheFileThenEveryFolderUpToTheRootAndRefusesOtherForms) {
  EXPECT_EQ(PathChain(kProgram),
            (std::vector<std::string>{kProgram, kFolder, "C:\\Program Files", "C:\\"}));
  EXPECT_EQ(PathChain("d:\\v.exe"), (std::vector<std::string>{"d:\\v.exe", "d:\\"}));
  for (const char* refused : {"", "v.exe", "C:v.exe", "C:\\", "\\\\server\\share\\v.exe",
                              "\\\\?\\C:\\v.exe", "C:\\a\\..\\v.exe", "C:\\a\\.\\v.exe",
                              "C:\\a\\\\v.exe", "C:\\a\\", "C:\\a/b\\v.exe", "1:\\v.exe"}) {
    EXPECT_TRUE(PathChain(refused).empty()) << refused;
  }
}

// Each case changes one object of a protected installation.
struct LocationCase {
  // The label also becomes the test name.
  const char* what;
  std::function<void(fakes::FakeFileSecurity&)> change;
  bool protected_location;
};

class ProtectedLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ProtectedLocationTest, DecidesFromEachObjectsSecurity) {
  fakes::FakeFileSecurity security;
  ProtectedInstall(security);
  // Exactly one change to the baseline before the verdict.
  GetParam().change(security);
  EXPECT_EQ(OnlyAdministratorsCanChange(kProgram, security), GetParam().protected_location);
}

void Grant(fakes::FakeFileSecurity& security, const std::string& path, const char* trustee,
           std::uint32_t rights) {
  // Appends an allow entry that counts for the object itself, after the entries already there.
  security.objects[path].access_list.push_back({trustee, true, rights, false});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectedLocationTest,
    ::testing::Values(
        LocationCase{"as installed", [](fakes::FakeFileSecurity&) {}, true},
        LocationCase{"users may modify the folder",
                     [](auto& s) { Grant(s, kFolder, kUsers, kModify); }, false},
        LocationCase{"anyone may add a file beside the program",
                     [](auto& s) { Grant(s, kFolder, kEveryone, 0x2); }, false},
        LocationCase{"a user may delete entries of the folder",
                     [](auto& s) { Grant(s, kFolder, kAlice, 0x40); }, false},
        LocationCase{"users may write the program file",
                     [](auto& s) { Grant(s, kProgram, kUsers, 0x2); }, false},
        LocationCase{"generic write on the program file",
                     [](auto& s) { Grant(s, kProgram, kAuthenticated, 0x40000000); }, false},
        LocationCase{"a user owns the program file",
                     [](auto& s) { s.objects[kProgram].owner = kAlice; }, false},
        LocationCase{"a user owns the folder", [](auto& s) { s.objects[kFolder].owner = kAlice; },
                     false},
        LocationCase{"the folder has no access list",
                     [](auto& s) { s.objects[kFolder].has_access_list = false; }, false},
        LocationCase{"users may rename folders in Program Files",
                     [](auto& s) { Grant(s, "C:\\Program Files", kUsers, 0x40); }, false},
        LocationCase{"everyone may rewrite the root's access list",
                     [](auto& s) { Grant(s, "C:\\", kEveryone, 0x40000); }, false},
        LocationCase{"users may add a subfolder to Program Files",
                     [](auto& s) { Grant(s, "C:\\Program Files", kUsers, 0x4); }, true},
        LocationCase{"a grant for objects created below only",
                     [](auto& s) {
                       // A grant that counts only for objects below the folder leaves the folder
                       // itself protected.
                       s.objects[kFolder].access_list.push_back({kUsers, true, kModify, true});
                     },
                     true},
        LocationCase{"a deny entry does not make a grant safe",
                     [](auto& s) {
                       // The deny goes first and the grant for the same trustee and rights goes
                       // last; the verdict still refuses, so the allow entry counts even after a
                       // matching deny.
                       s.objects[kFolder].access_list.insert(s.objects[kFolder].access_list.begin(),
                                                             {kUsers, false, kModify, false});
                       Grant(s, kFolder, kUsers, kModify);
                     },
                     false},
        LocationCase{"the folder's security cannot be read",
                     [](auto& s) { s.objects.erase(kFolder); }, false}),
    [](const ::testing::TestParamInfo<LocationCase>& param_info) {
      // Keeps only letters and digits, since test names cannot hold spaces or apostrophes.
      std::string name;
      for (const char* c = param_info.param.what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      }
      return name;
    });

// The name says nothing: a folder called Program Files that users may change is refused, an
// admin-only folder with any name is accepted.
TEST(ProtectedLocation, NamesDoNotCount) {
  fakes::FakeFileSecurity security;
  ProtectedInstall(security);
  Grant(security, kFolder, kUsers, kModify);
  // Program Files by name is refused once users may modify the folder.
  EXPECT_FALSE(OnlyAdministratorsCanChange(kProgram, security));

  fakes::FakeFileSecurity elsewhere;
  const ObjectSecurity admin_only{
      kAdmins, true, {{kAdmins, true, kFull, false}, {kUsers, true, kReadExecute, false}}};
  for (const char* path : {"D:\\", "D:\\Tools", "D:\\Tools\\velmora.exe"}) {
    elsewhere.objects[path] = admin_only;
  }
  EXPECT_TRUE(OnlyAdministratorsCanChange("D:\\Tools\\velmora.exe", elsewhere));
  // The file is asked first and then each folder up to the root, each once.
  EXPECT_EQ(elsewhere.asked,
            (std::vector<std::string>{"D:\\Tools\\velmora.exe", "D:\\Tools", "D:\\"}));
}

TEST(LogonTaskName, IsTheUserAtTheDomainWithoutWhatTaskNamesCannotHold) {
  EXPECT_EQ(LogonTaskName("PC\\alice"), "alice@PC");
  EXPECT_EQ(LogonTaskName("alice"), "alice");
  EXPECT_EQ(LogonTaskName("CORP\\Anne Marie"), "Anne Marie@CORP");
  EXPECT_EQ(LogonTaskName("A\\b|c:d"), "b_c_d@A");
}

class LogonTaskRegistrarTest : public ::testing::Test {
 protected:
  LogonTaskRegistrarTest() { ProtectedInstall(security_); }

  // The default name matches the scheduler fake's current user, PC\alice. at() throws if no task
  // is stored under that name, which fails the test.
  platform::LogonTask Stored(const std::string& name = "alice@PC") {
    return scheduler_.tasks.at({kLogonTaskFolder, name});
  }

  fakes::FakeFileSecurity security_;
  fakes::FakeTaskScheduler scheduler_;
  // Declared after the two fakes, so both are built before the registrar that is given them.
  LogonTaskRegistrar registrar_{scheduler_, security_};
};

TEST_F(LogonTaskRegistrarTest, RegistersTheUsersElevatedLogonTaskForAProtectedProgram) {
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kRegistered);
  const platform::LogonTask task = Stored();
  EXPECT_EQ(task.folder, "\\Velmora");
  EXPECT_EQ(task.name, "alice@PC");
  EXPECT_EQ(task.user, "PC\\alice");
  // The stored program path is quoted because it contains a space.
  EXPECT_EQ(task.program, "\"C:\\Program Files\\Velmora\\velmora.exe\"");
  EXPECT_TRUE(task.logon_trigger);
  EXPECT_TRUE(task.highest_run_level);
  EXPECT_TRUE(task.no_time_limit);
  EXPECT_TRUE(task.runs_on_battery);

  // The next start finds it as it should be and leaves it.
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kUpToDate);
  // The second Ensure found the task matching and registered nothing, so the count stays at one.
  EXPECT_EQ(scheduler_.registrations, 1);
}

// A task is replaced when its program path differs, and also when it no longer runs at the highest
// level.
TEST_F(LogonTaskRegistrarTest, ReplacesATaskThatStartsAnotherPathOrLessThanItShould) {
  platform::LogonTask moved = LogonTaskFor("PC\\alice", "C:\\Old\\velmora.exe");
  scheduler_.tasks[{kLogonTaskFolder, "alice@PC"}] = moved;
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kRegistered);
  EXPECT_EQ(Stored().program, "\"C:\\Program Files\\Velmora\\velmora.exe\"");

  platform::LogonTask weakened = LogonTaskFor("PC\\alice", kProgram);
  weakened.highest_run_level = false;
  scheduler_.tasks[{kLogonTaskFolder, "alice@PC"}] = weakened;
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kRegistered);
  EXPECT_TRUE(Stored().highest_run_level);
}

TEST_F(LogonTaskRegistrarTest, OtherUsersKeepTheirOwnTasks) {
  scheduler_.tasks[{kLogonTaskFolder, "bob@PC"}] = LogonTaskFor("PC\\bob", kProgram);
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kRegistered);
  // Only this user's task is written; bob@PC stays as it was.
  EXPECT_EQ(scheduler_.tasks.size(), 2u);
  EXPECT_EQ(Stored("bob@PC").user, "PC\\bob");
}

TEST_F(LogonTaskRegistrarTest, NeverRegistersAProgramOthersCanChangeAndLeavesAnEarlierTask) {
  const platform::LogonTask earlier = LogonTaskFor("PC\\alice", kProgram);
  scheduler_.tasks[{kLogonTaskFolder, "alice@PC"}] = earlier;
  const char* downloaded = "C:\\Users\\alice\\Downloads\\velmora.exe";
  const ObjectSecurity user_folder{
      kAlice,
      true,
      {{kAlice, true, kFull, false}, {kSystem, true, kFull, false}, {kAdmins, true, kFull, false}}};
  for (const char* path : {downloaded, "C:\\Users\\alice\\Downloads", "C:\\Users\\alice"}) {
    security_.objects[path] = user_folder;
  }
  // The chain runs through folders the user owns with full control, so the program is refused,
  // nothing is registered and the earlier task is untouched.
  EXPECT_EQ(registrar_.Ensure(downloaded), LogonTaskOutcome::kUnprotected);
  EXPECT_EQ(scheduler_.registrations, 0);
  EXPECT_EQ(Stored().program, earlier.program);
}

TEST_F(LogonTaskRegistrarTest, FailuresAreReportedNeverThrown) {
  scheduler_.refuse_registration = true;
  // A refused registration stores nothing and gives kFailed.
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kFailed);
  EXPECT_TRUE(scheduler_.tasks.empty());

  scheduler_.throw_on_find = true;
  // A throwing scheduler also gives kFailed instead of an exception.
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kFailed);

  scheduler_.user.clear();
  // With the scheduler still throwing, an empty user yields kUnknownUser, and with the user still
  // empty, an empty path yields kUnprotected.
  EXPECT_EQ(registrar_.Ensure(kProgram), LogonTaskOutcome::kUnknownUser);
  EXPECT_EQ(registrar_.Ensure(""), LogonTaskOutcome::kUnprotected);
}

}  // namespace
}  // namespace velmora::autostart

namespace velmora::main {
namespace {

// The start-up step writes both: the task for an elevated start at logon, the Run value that
// the inventory lists and other programs read. Neither failure keeps the other from happening.
class FrmainLogonTaskTest : public FrmainTest {
 protected:
  FrmainLogonTaskTest() {
    // The program path points at the protected install, and the fixture's start-up uses this
    // registrar for its logon task.
    autostart::ProtectedInstall(security_);
    process_.set_executable_path(autostart::kProgram);
    logon_tasks_ = &registrar_;
  }

  fakes::FakeFileSecurity security_;
  fakes::FakeTaskScheduler scheduler_;
  autostart::LogonTaskRegistrar registrar_{scheduler_, security_};
};

TEST_F(FrmainLogonTaskTest, StartUpRegistersTheTaskAndWritesTheRunValue) {
  Start();
  EXPECT_EQ(scheduler_.tasks.size(), 1u);
  // The Run value holds the same quoted path as the task.
  EXPECT_EQ(Autostart(), "\"C:\\Program Files\\Velmora\\velmora.exe\"");
  EXPECT_TRUE(backend_.shown_errors().empty());
}

TEST_F(FrmainLogonTaskTest, AnUnwritableRunValueDoesNotStopTheTask) {
  // Opening the user's autostart key fails, so writing the Run value fails.
  registry_.SetUnopenable(RootKey::kCurrentUser, kAutostartKey);
  Start();
  EXPECT_EQ(scheduler_.tasks.size(), 1u);
  // The Run value's failure is shown as an error, and the task is still registered.
  EXPECT_EQ(backend_.shown_errors(),
            std::vector<std::string>{"Failed to set data for 'Velmora Protection'"});
}

TEST_F(FrmainLogonTaskTest, ABrokenSchedulerIsSilentAndTheRunValueIsStillWritten) {
  // A scheduler that throws on lookup gives a failed outcome without an error being shown.
  scheduler_.throw_on_find = true;
  Start();
  EXPECT_TRUE(scheduler_.tasks.empty());
  EXPECT_EQ(Autostart(), "\"C:\\Program Files\\Velmora\\velmora.exe\"");
  EXPECT_TRUE(backend_.shown_errors().empty());
  // The Run value is written and the form still shows.
  EXPECT_TRUE(frmain_->form().visible());
}

}  // namespace
}  // namespace velmora::main
