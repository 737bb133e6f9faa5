#ifndef VELMORA_AUTOSTART_LOGON_TASK_H_
#define VELMORA_AUTOSTART_LOGON_TASK_H_

#include <string>

#include "platform/file_security.h"
#include "platform/task_scheduler.h"

namespace velmora::autostart {

// The task folder of the guard's logon tasks: one task per user.
inline constexpr char kLogonTaskFolder[] = "\\Velmora";

// What one start-up did about the user's logon task.
enum class LogonTaskOutcome {
  kUpToDate,     // the task was there as it should be
  kRegistered,   // the task was created, or replaced one that differed
  kUnprotected,  // the program lies where others than administrators can change it
  kUnknownUser,  // the platform did not say who the user is
  kFailed,       // the scheduler refused or broke
};

// The task's name for an account (DOMAIN\user): "user@DOMAIN", with nothing a task name may
// not hold.
std::string LogonTaskName(const std::string& account);

// The task that starts the program at that path, quoted, with the user's full rights when
// that user logs on, with no time limit and whatever the power source.
platform::LogonTask LogonTaskFor(const std::string& account, const std::string& executable_path);

// Starts an elevated program at logon, which the Run keys cannot do once User Account Control
// is on: the user's logon task is registered, or brought up to date, but only for a program
// that only administrators can change, since the task starts it with full rights at every
// logon. Never throws: a failure leaves things as they were, like the other platform failures
// of the start-up.
class LogonTaskRegistrar {
 public:
  LogonTaskRegistrar(platform::TaskScheduler& scheduler, platform::FileSecurity& security)
      : scheduler_(scheduler), security_(security) {}

  LogonTaskOutcome Ensure(const std::string& executable_path) noexcept;

 private:
  platform::TaskScheduler& scheduler_;
  platform::FileSecurity& security_;
};

}  // namespace velmora::autostart

#endif  // VELMORA_AUTOSTART_LOGON_TASK_H_
