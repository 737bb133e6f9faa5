#ifndef VELMORA_TESTS_E2E_REGISTRY_VALUES_H_
#define VELMORA_TESTS_E2E_REGISTRY_VALUES_H_

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace velmora::probe {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// One Run key as the test process reaches it. The current user's key is shared by both views.
struct Key {
  HKEY hive;
  const char* path;
  REGSAM view;
};
inline const Key kUser{HKEY_CURRENT_USER, kRunKey, 0};
inline const Key kMachine{HKEY_LOCAL_MACHINE, kRunKey, KEY_WOW64_64KEY};
inline const Key kMachine32{HKEY_LOCAL_MACHINE, kRunKey, KEY_WOW64_32KEY};

inline bool ValueExists(const Key& key, const std::string& name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(key.hive, key.path, 0, KEY_QUERY_VALUE | key.view, &opened) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool found =
      ::RegQueryValueExA(opened, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  ::RegCloseKey(opened);
  return found;
}

// A value's type and bytes as stored; nullopt when it is not there.
inline std::optional<std::pair<DWORD, std::string>> RawValue(const Key& key,
                                                             const std::string& name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(key.hive, key.path, 0, KEY_QUERY_VALUE | key.view, &opened) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  char data[1024];
  DWORD size = sizeof data;
  const bool found = ::RegQueryValueExA(opened, name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
  ::RegCloseKey(opened);
  if (!found) return std::nullopt;
  return std::make_pair(type, std::string(data, size));
}

// A value put into the registry for one test and deleted again at its end, whatever the
// guard did with it meanwhile. Keys it had to create stay: they are the system's own.
class SeededValue {
 public:
  SeededValue(const Key& key, std::string name, DWORD type, const std::string& data)
      : key_(key), name_(std::move(name)) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(key.hive, key.path, 0, nullptr, 0, KEY_SET_VALUE | key.view, nullptr,
                          &opened, nullptr) != ERROR_SUCCESS) {
      return;
    }
    ok_ =
        ::RegSetValueExA(opened, name_.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    ::RegCloseKey(opened);
  }
  static SeededValue Text(const Key& key, const std::string& name, const std::string& text) {
    return SeededValue(key, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
  }
  ~SeededValue() {
    if (!ok_) return;
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(key_.hive, key_.path, 0, KEY_SET_VALUE | key_.view, &opened) ==
        ERROR_SUCCESS) {
      ::RegDeleteValueA(opened, name_.c_str());
      ::RegCloseKey(opened);
    }
  }
  SeededValue(SeededValue&& other) noexcept
      : key_(other.key_), name_(std::move(other.name_)), ok_(std::exchange(other.ok_, false)) {}
  SeededValue(const SeededValue&) = delete;
  SeededValue& operator=(const SeededValue&) = delete;
  SeededValue& operator=(SeededValue&&) = delete;

  bool ok() const { return ok_; }

 private:
  Key key_;
  std::string name_;
  bool ok_ = false;
};

}  // namespace velmora::probe

#endif  // VELMORA_TESTS_E2E_REGISTRY_VALUES_H_
