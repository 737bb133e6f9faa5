#ifndef VELMORA_PLATFORM_TASK_SCHEDULER_WIN32_H_
#define VELMORA_PLATFORM_TASK_SCHEDULER_WIN32_H_

#include <windows.h>

#include "platform/task_scheduler.h"

namespace velmora::platform {

// The Task Scheduler 2.0 through its COM interface (ITaskService). Each call initialises COM
// on the calling thread for its own duration, so it may be used from any thread.
class Win32TaskScheduler : public TaskScheduler {
 public:
  std::string CurrentUser() override;
  std::optional<LogonTask> Find(const std::string& folder, const std::string& name) override;
  bool Register(const LogonTask& task) override;

  // Deletes every task in the folder, whoever's it is, then the folder itself. True when
  // neither is left (also when there was none).
  bool RemoveFolder(const std::string& folder);
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_TASK_SCHEDULER_WIN32_H_
