#ifndef VELMORA_PLATFORM_TASK_SCHEDULER_H_
#define VELMORA_PLATFORM_TASK_SCHEDULER_H_

#include <optional>
#include <string>

namespace velmora::platform {

// A scheduled task that starts one program when one user logs on. Registered tasks carry all
// of it; a task read back says what the scheduler kept of it.
struct LogonTask {
  std::string folder;   // task folder, from the scheduler's root: "\Velmora"
  std::string name;     // the task's name within its folder
  std::string user;     // the account (DOMAIN\user) the task runs as and whose logon starts it
  std::string program;  // the action's program path, exactly as stored (quoted)
  bool logon_trigger = false;      // a logon trigger for `user` starts it
  bool highest_run_level = false;  // it runs with the user's full (elevated) rights
  bool no_time_limit = false;      // it is never stopped for running too long
  bool runs_on_battery = false;    // it starts on battery power and is not stopped there
};

// The platform's task scheduler.
class TaskScheduler {
 public:
  virtual ~TaskScheduler() = default;

  // The account of the user this program runs for, as DOMAIN\user; empty when unknown.
  virtual std::string CurrentUser() = 0;
  // The task of that name in that folder, as the scheduler keeps it; nothing when there is
  // none or it cannot be read.
  virtual std::optional<LogonTask> Find(const std::string& folder, const std::string& name) = 0;
  // Creates the task, its folder if needed, or replaces a task of the same name. False when
  // the scheduler refused.
  virtual bool Register(const LogonTask& task) = 0;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_TASK_SCHEDULER_H_
