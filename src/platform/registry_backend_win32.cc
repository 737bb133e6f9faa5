#include "platform/registry_backend_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page_win32.h"
#include "platform/unique_handle_win32.h"

namespace velmora::platform {
namespace {

// Value names are at most 16383 characters, but an ANSI name in a multi-byte code page can
// take twice as many bytes as its character count, which is what the key reports.
constexpr DWORD kMaxNameBuffer = 1 << 16;

ValueType TypeOf(DWORD type) {
  switch (type) {
    case REG_NONE:
      return ValueType::kNone;
    case REG_SZ:
      return ValueType::kString;
    case REG_EXPAND_SZ:
      return ValueType::kExpandString;
    case REG_DWORD:
      return ValueType::kDword;
    case REG_BINARY:
      return ValueType::kBinary;
    case REG_MULTI_SZ:
      return ValueType::kMultiString;
    case REG_QWORD:
      return ValueType::kQword;
    default:
      return ValueType::kOther;
  }
}

std::optional<DWORD> NativeType(ValueType type) {
  switch (type) {
    case ValueType::kNone:
      return REG_NONE;
    case ValueType::kString:
      return REG_SZ;
    case ValueType::kExpandString:
      return REG_EXPAND_SZ;
    case ValueType::kDword:
      return REG_DWORD;
    case ValueType::kBinary:
      return REG_BINARY;
    case ValueType::kMultiString:
      return REG_MULTI_SZ;
    case ValueType::kQword:
      return REG_QWORD;
    case ValueType::kOther:
      break;
  }
  return std::nullopt;
}

HKEY HiveOf(RootKey root) {
  return root == RootKey::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

REGSAM ViewFlag(std::optional<RegistryView> view) {
  if (!view) return 0;
  return *view == RegistryView::k32Bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

// An armed RegNotifyChangeKeyValue on a key of its own, signalling a manual-reset event. The
// notification belongs to the thread that asked for it: the GUI thread, which outlives it.
class Win32RegistryWatch : public RegistryWatch {
 public:
  Win32RegistryWatch(UniqueKey key, UniqueKernelHandle event, bool subtree)
      : key_(std::move(key)), event_(std::move(event)), subtree_(subtree) {}

  void* handle() const override { return event_.get(); }

  bool Rearm() override {
    ::ResetEvent(event_.get());
    return ::RegNotifyChangeKeyValue(key_.get(), subtree_ ? TRUE : FALSE,
                                     REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                     event_.get(), TRUE) == ERROR_SUCCESS;
  }

 private:
  UniqueKey key_;
  UniqueKernelHandle event_;
  bool subtree_;
};

// The registry API wants the path below the root: no leading backslash, and no trailing one
// either, which not every registry implementation accepts. Empty means the root itself.
std::string SubkeyPath(const std::string& path) {
  const std::size_t first = path.find_first_not_of('\\');
  if (first == std::string::npos) return std::string();
  const std::size_t last = path.find_last_not_of('\\');
  return path.substr(first, last - first + 1);
}

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// No best fit: a letter the code page lacks shows as "?", as the registry's ANSI calls show it,
// never as a look-alike that names something else.
std::string AnsiOf(const wchar_t* text, int length) {
  return Narrowed(std::wstring_view(text, static_cast<std::size_t>(length)), CP_ACP,
                  WC_NO_BEST_FIT_CHARS);
}

class Win32RegistryKey : public RegistryKey {
 public:
  Win32RegistryKey(UniqueKey key, REGSAM view_flag) : key_(std::move(key)), view_flag_(view_flag) {}

  std::vector<std::string> ValueNames() const override { return Names(/*values=*/true); }
  std::vector<std::string> SubkeyNames() const override { return Names(/*values=*/false); }

  bool HasValue(const std::string& name) const override {
    return ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
  }

  std::optional<RegistryValue> ReadValue(const std::string& name) const override {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LSTATUS status = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between asking its size and reading it; a few retries cover that.
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
      // Never a null buffer: that would turn the read back into a size query.
      std::vector<std::uint8_t> data(std::max<DWORD>(size, 1));
      DWORD length = static_cast<DWORD>(data.size());
      status = ::RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, data.data(), &length);
      if (status == ERROR_SUCCESS) {
        // The size asked for may overstate ANSI string data; the read says what it took.
        data.resize(std::min<DWORD>(length, static_cast<DWORD>(data.size())));
        return RegistryValue{TypeOf(type), std::move(data)};
      }
      size = std::max(length, static_cast<DWORD>(data.size()) * 2);
    }
    return std::nullopt;
  }

  bool WriteString(const std::string& name, const std::string& text) override {
    return Write(name, REG_SZ, text.c_str(), text.size() + 1);
  }

  bool WriteDword(const std::string& name, std::uint32_t value) override {
    const DWORD data = value;
    return Write(name, REG_DWORD, &data, sizeof data);
  }

  bool WriteValue(const std::string& name, const RegistryValue& value) override {
    const std::optional<DWORD> type = NativeType(value.type);
    return type && Write(name, *type, value.data.data(), value.data.size());
  }

  bool DeleteValue(const std::string& name) override {
    return ::RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
  }

  std::vector<RegistryName> StoredValueNames() const override { return StoredNames(true); }
  std::vector<RegistryName> StoredSubkeyNames() const override { return StoredNames(false); }

  std::optional<RegistryValue> ReadStoredValue(const std::u16string& name) const override {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LSTATUS status = ::RegQueryValueExW(key_.get(), Wide(name), nullptr, &type, nullptr, &size);
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
      std::vector<std::uint8_t> data(std::max<DWORD>(size, 1));
      DWORD length = static_cast<DWORD>(data.size());
      status = ::RegQueryValueExW(key_.get(), Wide(name), nullptr, &type, data.data(), &length);
      if (status == ERROR_SUCCESS) {
        data.resize(std::min<DWORD>(length, static_cast<DWORD>(data.size())));
        return RegistryValue{TypeOf(type), std::move(data)};
      }
      size = std::max(length, static_cast<DWORD>(data.size()) * 2);
    }
    return std::nullopt;
  }

  bool WriteStoredValue(const std::u16string& name, const RegistryValue& value) override {
    const std::optional<DWORD> type = NativeType(value.type);
    return type && ::RegSetValueExW(key_.get(), Wide(name), 0, *type, value.data.data(),
                                    static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool DeleteStoredValue(const std::u16string& name) override {
    return ::RegDeleteValueW(key_.get(), Wide(name)) == ERROR_SUCCESS;
  }

  std::unique_ptr<RegistryKey> OpenStoredSubkey(const std::u16string& name) const override {
    HKEY opened = nullptr;
    const LSTATUS status =
        ::RegOpenKeyExW(key_.get(), Wide(name), 0, KEY_ALL_ACCESS | view_flag_, &opened);
    UniqueKey key(opened);
    if (status != ERROR_SUCCESS || !key) return nullptr;
    return std::make_unique<Win32RegistryKey>(std::move(key), view_flag_);
  }

 private:
  bool Write(const std::string& name, DWORD type, const void* data, std::size_t size) {
    return ::RegSetValueExA(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                            static_cast<DWORD>(size)) == ERROR_SUCCESS;
  }

  std::vector<std::string> Names(bool values) const {
    DWORD max_subkey = 0;
    DWORD max_value_name = 0;
    if (::RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, nullptr, &max_subkey, nullptr,
                           nullptr, &max_value_name, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return {};
    }
    std::string buffer((values ? max_value_name : max_subkey) + 1, '\0');
    std::vector<std::string> names;
    DWORD index = 0;
    for (;;) {
      DWORD length = static_cast<DWORD>(buffer.size());
      const LSTATUS status = values ? ::RegEnumValueA(key_.get(), index, buffer.data(), &length,
                                                      nullptr, nullptr, nullptr, nullptr)
                                    : ::RegEnumKeyExA(key_.get(), index, buffer.data(), &length,
                                                      nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_SUCCESS) {
        names.emplace_back(buffer.data(), length);
        ++index;
      } else if (status == ERROR_MORE_DATA && buffer.size() < kMaxNameBuffer) {
        // A longer name than the key reported (multi-byte ANSI, or added meanwhile).
        buffer.resize(buffer.size() * 2);
      } else {
        // ERROR_NO_MORE_ITEMS, or a failure part-way: keep what was listed.
        break;
      }
    }
    return names;
  }

  std::vector<RegistryName> StoredNames(bool values) const {
    // A name is at most 16383 characters, and the count is always in characters here.
    std::vector<wchar_t> buffer(16384);
    std::vector<RegistryName> names;
    for (DWORD index = 0;; ++index) {
      DWORD length = static_cast<DWORD>(buffer.size());
      const LSTATUS status = values ? ::RegEnumValueW(key_.get(), index, buffer.data(), &length,
                                                      nullptr, nullptr, nullptr, nullptr)
                                    : ::RegEnumKeyExW(key_.get(), index, buffer.data(), &length,
                                                      nullptr, nullptr, nullptr, nullptr);
      if (status != ERROR_SUCCESS) break;  // the end, or a failure part-way: keep the rest
      names.push_back({std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length),
                       AnsiOf(buffer.data(), static_cast<int>(length))});
    }
    return names;
  }

  UniqueKey key_;
  REGSAM view_flag_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32RegistryBackend::OpenKey(RootKey root, const std::string& path,
                                                           bool create) {
  return Open(root, path, create, 0);
}

std::unique_ptr<RegistryKey> Win32RegistryBackend::OpenKeyInView(RootKey root,
                                                                 const std::string& path,
                                                                 bool create, RegistryView view) {
  return Open(root, path, create, view == RegistryView::k32Bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
}

std::unique_ptr<RegistryWatch> Win32RegistryBackend::WatchKey(RootKey root, const std::string& path,
                                                              std::optional<RegistryView> view,
                                                              bool create, bool subtree) {
  const std::string subkey = SubkeyPath(path);
  const REGSAM access = KEY_NOTIFY | KEY_QUERY_VALUE | ViewFlag(view);
  HKEY opened = nullptr;
  const LSTATUS status =
      create ? ::RegCreateKeyExA(HiveOf(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 access, nullptr, &opened, nullptr)
             : ::RegOpenKeyExA(HiveOf(root), subkey.c_str(), 0, access, &opened);
  UniqueKey key(opened);
  if (status != ERROR_SUCCESS || !key) return nullptr;
  UniqueKernelHandle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!event) return nullptr;
  auto watch = std::make_unique<Win32RegistryWatch>(std::move(key), std::move(event), subtree);
  if (!watch->Rearm()) return nullptr;
  return watch;
}

std::string Win32RegistryBackend::ToAnsi(const std::u16string& text) const {
  return AnsiOf(Wide(text), static_cast<int>(text.size()));
}

bool Win32RegistryBackend::Is64BitWindows() const {
#ifdef _WIN64
  return true;  // a 64-bit program runs on nothing else
#else
  BOOL emulated = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &emulated) && emulated;
#endif
}

std::unique_ptr<RegistryKey> Win32RegistryBackend::Open(RootKey root, const std::string& path,
                                                        bool create, unsigned long view_flag) {
  const HKEY hive = root == RootKey::kLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::string subkey = SubkeyPath(path);
  const REGSAM access = KEY_ALL_ACCESS | view_flag;
  HKEY opened = nullptr;
  // With an empty subkey both calls hand out a new handle to the root itself, which can be
  // closed like any other.
  const LSTATUS status =
      create ? ::RegCreateKeyExA(hive, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                 nullptr, &opened, nullptr)
             : ::RegOpenKeyExA(hive, subkey.c_str(), 0, access, &opened);
  UniqueKey key(opened);
  if (status != ERROR_SUCCESS || !key) return nullptr;
  return std::make_unique<Win32RegistryKey>(std::move(key), static_cast<REGSAM>(view_flag));
}

}  // namespace velmora::platform
