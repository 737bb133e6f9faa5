#ifndef VELMORA_TESTS_FAKES_FAKE_TASK_SCHEDULER_H_
#define VELMORA_TESTS_FAKES_FAKE_TASK_SCHEDULER_H_

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/task_scheduler.h"

namespace velmora::fakes {

// A scheduler that keeps tasks by folder and name, counts registrations, and can refuse them
// or break down as a COM call can.
class FakeTaskScheduler : public platform::TaskScheduler {
 public:
  std::string CurrentUser() override { return user; }
  std::optional<platform::LogonTask> Find(const std::string& folder,
                                          const std::string& name) override {
    if (throw_on_find) throw std::runtime_error("scheduler service gone");
    const auto found = tasks.find({folder, name});
    if (found == tasks.end()) return std::nullopt;
    return found->second;
  }
  bool Register(const platform::LogonTask& task) override {
    ++registrations;
    if (refuse_registration) return false;
    tasks[{task.folder, task.name}] = task;
    return true;
  }

  std::string user = "PC\\alice";
  std::map<std::pair<std::string, std::string>, platform::LogonTask> tasks;
  int registrations = 0;
  bool refuse_registration = false;
  bool throw_on_find = false;
};

}  // namespace velmora::fakes

#endif  // VELMORA_TESTS_FAKES_FAKE_TASK_SCHEDULER_H_
