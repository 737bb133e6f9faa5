/*
 * Exercises the Windows task scheduler, the file-security reader and the logon-task registrar
 * against the live system, with no fakes. Two helpers support the tests: OwnSid gives the running
 * account's SID string, to compare against an owner that is read back, and ScratchTaskFolder gives
 * a fresh task folder name for each call. The scheduler tests register, read back, replace and
 * remove tasks only inside such scratch folders. The last test joins the registrar, scheduler and
 * security reader, and checks that a program in a user-owned temporary tree is refused a task.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autostart/logon_task.h"
#include "autostart/protected_location.h"
#include "platform/file_security_win32.h"
#include "platform/task_scheduler_win32.h"
#include "platform/unique_handle_win32.h"
#include "temp_tree_win32.h"

namespace velmora::platform {
namespace {

// The SID string of the account this test runs as.
std::string OwnSid() {
  HANDLE raw = nullptr;
  // Without a token opened for query there is no SID to report, and the empty string returned then
  // fails any owner comparison.
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const UniqueKernelHandle token(raw);
  // With a size of zero and no buffer, the first GetTokenInformation call is expected to fail; it
  // only reports in size how many bytes TOKEN_USER and its SID need.
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  // The SID that TOKEN_USER points to lives inside this same buffer, so the buffer must outlive
  // the conversion below.
  if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  char* text = nullptr;
  if (!::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    return {};
  }
  // The text is copied before LocalFree releases the string that ConvertSidToStringSidA allocated.
  std::string sid(text);
  ::LocalFree(text);
  return sid;
}

std::string ScratchTaskFolder() {
  // The process id and tick count separate concurrent runs, and the counter separates two calls
  // made within the same tick.
  static int made = 0;
  return "\\VelmoraTest-" + std::to_string(::GetCurrentProcessId()) + "-" +
         std::to_string(::GetTickCount()) + "-" + std::to_string(++made);
}

TEST(TaskSchedulerWin32Test, CurrentUserIsTheDomainAndTheLogonName) {
  Win32TaskScheduler scheduler;
  char name[256];
  // GetUserNameA takes the buffer size in characters and rewrites it with the length it used.
  DWORD size = sizeof name;
  ASSERT_TRUE(::GetUserNameA(name, &size));
  const std::string account = scheduler.CurrentUser();
  const std::size_t slash = account.find('\\');
  ASSERT_NE(slash, std::string::npos) << account;
  // A backslash at index 0 would mean an empty domain part, so the slash must come after at least
  // one character.
  EXPECT_GT(slash, 0u);
  EXPECT_EQ(account.substr(slash + 1), name);
}

// Wine's scheduler stores the task and its settings, but writes back neither its triggers,
// nor its principal (user and run level), nor its program: those are checked where the
// scheduler keeps them, and the settings everywhere.
TEST(TaskSchedulerWin32Test, RegistersInANewFolderReadsBackAndReplaces) {
  Win32TaskScheduler scheduler;
  const std::string folder = ScratchTaskFolder();
  LogonTask task = autostart::LogonTaskFor(scheduler.CurrentUser(),
                                           "C:\\Program Files\\Velmora & Co\\velmora.exe");
  task.folder = folder;
  // A fresh folder holds nothing yet, so Find must miss before Register.
  EXPECT_FALSE(scheduler.Find(folder, task.name).has_value());
  ASSERT_TRUE(scheduler.Register(task));

  std::optional<LogonTask> found = scheduler.Find(folder, task.name);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->folder, folder);
  EXPECT_EQ(found->name, task.name);
  EXPECT_TRUE(found->no_time_limit);
  EXPECT_TRUE(found->runs_on_battery);
  if (!found->program.empty()) {
    EXPECT_EQ(found->program, task.program);
  }
  if (!found->user.empty()) {
    EXPECT_EQ(found->user, task.user);
    EXPECT_TRUE(found->highest_run_level);
    EXPECT_TRUE(found->logon_trigger);
  }

  // Registering again under the same folder and name replaces the task, so the flipped settings
  // must read back false.
  task.runs_on_battery = false;
  task.no_time_limit = false;
  ASSERT_TRUE(scheduler.Register(task));
  found = scheduler.Find(folder, task.name);
  ASSERT_TRUE(found.has_value());
  EXPECT_FALSE(found->runs_on_battery);
  EXPECT_FALSE(found->no_time_limit);

  // Find must miss on either a wrong task name or a wrong folder.
  EXPECT_FALSE(scheduler.Find(folder, task.name + "-other").has_value());
  EXPECT_FALSE(scheduler.Find(folder + "-none", task.name).has_value());
}

// What the uninstaller does: every user's task goes, then the folder; a second run finds
// nothing to do.
TEST(TaskSchedulerWin32Test, RemovesEveryTaskOfAFolderAndTheFolder) {
  Win32TaskScheduler scheduler;
  const std::string folder = ScratchTaskFolder();
  std::vector<std::string> names;
  for (const char* account : {"PC\\alice", "PC\\bob"}) {
    LogonTask task = autostart::LogonTaskFor(account, "C:\\Velmora\\velmora.exe");
    task.folder = folder;
    // The task keeps the name LogonTaskFor derived from the listed account.
    task.user = scheduler.CurrentUser();  // only the current user's account resolves here
    ASSERT_TRUE(scheduler.Register(task));
    names.push_back(task.name);
  }
  ASSERT_TRUE(scheduler.Find(folder, names[1]).has_value());

  // The second RemoveFolder runs on a folder that is already gone and must still report success.
  EXPECT_TRUE(scheduler.RemoveFolder(folder));
  for (const std::string& name : names) EXPECT_FALSE(scheduler.Find(folder, name).has_value());
  EXPECT_TRUE(scheduler.RemoveFolder(folder));
}

TEST(FileSecurityWin32Test, ReadsOwnerAndEntriesAndNothingForAMissingPath) {
  TempTree tree;
  // root() ends in a separator, which is dropped so Read gets the folder spelled without one.
  const std::string folder = tree.root().substr(0, tree.root().size() - 1);
  Win32FileSecurity security;
  const std::optional<ObjectSecurity> read = security.Read(folder);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->owner, OwnSid());
  ASSERT_TRUE(read->has_access_list);
  EXPECT_FALSE(read->access_list.empty());
  for (const AccessEntry& entry : read->access_list) {
    // rfind from position 0 returning 0 means the trustee starts with "S-1-", so every entry is
    // given as a SID string and not as an account name.
    EXPECT_EQ(entry.trustee.rfind("S-1-", 0), 0u) << entry.trustee;
  }
  EXPECT_FALSE(security.Read(tree.root() + "missing").has_value());
}

// A folder of the user's own is never protected, and no task is made for a program in it.
TEST(LogonTaskWin32Test, ProgramInTheUsersOwnFolderGetsNoTask) {
  TempTree tree;
  const std::string program = tree.File("velmora.exe");
  Win32FileSecurity security;
  Win32TaskScheduler scheduler;
  // The temporary tree belongs to the running user, so users other than administrators can change
  // the program.
  EXPECT_FALSE(autostart::OnlyAdministratorsCanChange(program, security));
  autostart::LogonTaskRegistrar registrar(scheduler, security);
  // Ensure stops at the protection check and reports kUnprotected.
  EXPECT_EQ(registrar.Ensure(program), autostart::LogonTaskOutcome::kUnprotected);
  // The task that Ensure would have made for the current user must not exist in the logon-task
  // folder.
  EXPECT_FALSE(
      scheduler.Find(autostart::kLogonTaskFolder, autostart::LogonTaskName(scheduler.CurrentUser()))
          .has_value());
}

}  // namespace
}  // namespace velmora::platform
