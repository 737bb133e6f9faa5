#ifndef VELMORA_TESTS_FAKES_FAKE_FILE_SECURITY_H_
#define VELMORA_TESTS_FAKES_FAKE_FILE_SECURITY_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_security.h"

namespace velmora::fakes {

// File and folder security by path; a path not set cannot be read. Every path asked for is
// recorded.
class FakeFileSecurity : public platform::FileSecurity {
 public:
  std::optional<platform::ObjectSecurity> Read(const std::string& path) override {
    asked.push_back(path);
    const auto found = objects.find(path);
    if (found == objects.end()) return std::nullopt;
    return found->second;
  }

  std::map<std::string, platform::ObjectSecurity> objects;
  std::vector<std::string> asked;
};

}  // namespace velmora::fakes

#endif  // VELMORA_TESTS_FAKES_FAKE_FILE_SECURITY_H_
