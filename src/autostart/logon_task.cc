/*
 * Builds the scheduler task that starts the program at a user's logon, and registers it only when
 * the program's location is protected. Ensure checks the location first and then asks the
 * scheduler who the user is. It builds the wanted task and compares it with any stored task of the
 * same folder and name. It registers only when that task is missing or differs.
 */
#include "autostart/logon_task.h"

#include <optional>

#include "autostart/protected_location.h"

namespace velmora::autostart {
namespace {

bool SameTask(const platform::LogonTask& stored, const platform::LogonTask& wanted) {
  // Folder and name are not compared, since Find has already looked the task up by them.
  return stored.user == wanted.user && stored.program == wanted.program &&
         stored.logon_trigger == wanted.logon_trigger &&
         stored.highest_run_level == wanted.highest_run_level &&
         stored.no_time_limit == wanted.no_time_limit &&
         stored.runs_on_battery == wanted.runs_on_battery;
}

}  // namespace

std::string LogonTaskName(const std::string& account) {
  const std::size_t slash = account.find('\\');
  // Example: "CORP\ann" gives "ann@CORP". An account with no backslash is kept as it is.
  std::string name = slash == std::string::npos
                         ? account
                         : account.substr(slash + 1) + "@" + account.substr(0, slash);
  // Characters a task name may not hold become underscores, including any further backslash.
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|') {
      c = '_';
    }
  }
  return name;
}

platform::LogonTask LogonTaskFor(const std::string& account, const std::string& executable_path) {
  platform::LogonTask task;
  task.folder = kLogonTaskFolder;
  task.name = LogonTaskName(account);
  task.user = account;
  // Quoted so that a path with spaces is read as one program.
  task.program = "\"" + executable_path + "\"";
  task.logon_trigger = true;
  task.highest_run_level = true;
  task.no_time_limit = true;
  task.runs_on_battery = true;
  return task;
}

LogonTaskOutcome LogonTaskRegistrar::Ensure(const std::string& executable_path) noexcept {
  try {
    // A task left from an earlier, protected place stays: it still starts a program that
    // only administrators could have put there.
    if (!OnlyAdministratorsCanChange(executable_path, security_)) {
      return LogonTaskOutcome::kUnprotected;
    }
    const std::string account = scheduler_.CurrentUser();
    if (account.empty()) return LogonTaskOutcome::kUnknownUser;
    const platform::LogonTask wanted = LogonTaskFor(account, executable_path);
    const std::optional<platform::LogonTask> stored = scheduler_.Find(wanted.folder, wanted.name);
    // An identical stored task is left untouched.
    if (stored && SameTask(*stored, wanted)) return LogonTaskOutcome::kUpToDate;
    return scheduler_.Register(wanted) ? LogonTaskOutcome::kRegistered : LogonTaskOutcome::kFailed;
  } catch (...) {
    // Any exception from the check or the scheduler ends as kFailed, which keeps the noexcept
    // promise.
    return LogonTaskOutcome::kFailed;
  }
}

}  // namespace velmora::autostart
