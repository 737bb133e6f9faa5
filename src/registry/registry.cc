/*
 * Wraps a platform registry backend behind at most one open key. OpenKey picks the backend call by
 * whether a view has been set, and every list, read, write and delete then goes through that key.
 * With no key open, lists and checks yield nothing or false, while string reads and writes raise
 * RegistryError. A free function turns a raw stored value into ANSI text.
 */
#include "registry/registry.h"

#include <algorithm>

namespace velmora::registry {

bool Registry::OpenKey(const std::string& path, bool can_create) {
  // Assigning replaces the earlier key, so that key is released here even when this open fails and
  // key_ becomes null.
  key_ = view_ ? backend_.OpenKeyInView(root_, path, can_create, *view_)
               : backend_.OpenKey(root_, path, can_create);
  return key_ != nullptr;
}

std::vector<std::string> Registry::GetValueNames() const {
  return key_ ? key_->ValueNames() : std::vector<std::string>{};
}

std::vector<std::string> Registry::GetKeyNames() const {
  return key_ ? key_->SubkeyNames() : std::vector<std::string>{};
}

bool Registry::ValueExists(const std::string& name) const { return key_ && key_->HasValue(name); }

std::string Registry::ReadString(const std::string& name) const {
  if (!key_) return {};
  const auto value = key_->ReadValue(name);
  // Missing or zero-length data returns before the type check, so an empty value of any type reads
  // as "" rather than throwing.
  if (!value || value->data.empty()) return {};
  if (value->type != platform::ValueType::kString &&
      value->type != platform::ValueType::kExpandString) {
    throw RegistryError("Invalid data type for '" + name + "'");
  }
  // Bytes are taken one to one up to the first zero byte; with no zero byte, the whole data is
  // used.
  const auto end = std::find(value->data.begin(), value->data.end(), std::uint8_t{0});
  return std::string(value->data.begin(), end);
}

void Registry::WriteString(const std::string& name, const std::string& text) {
  if (!key_ || !key_->WriteString(name, text)) {
    throw RegistryError("Failed to set data for '" + name + "'");
  }
}

void Registry::WriteInteger(const std::string& name, std::uint32_t value) {
  if (!key_ || !key_->WriteDword(name, value)) {
    throw RegistryError("Failed to set data for '" + name + "'");
  }
}

std::optional<std::string> TextOfStoredValue(const platform::RegistryBackend& backend,
                                             const std::optional<platform::RegistryValue>& value) {
  // A missing value gives empty text, not nullopt; only a wrong type gives nullopt.
  if (!value || value->data.empty()) return std::string();
  if (value->type != platform::ValueType::kString &&
      value->type != platform::ValueType::kExpandString) {
    return std::nullopt;
  }
  std::u16string text;
  // Units are little-endian byte pairs: bytes 0x41, 0x00 make u'A'. The i + 1 bound drops an odd
  // trailing byte, and a zero unit ends the text.
  for (std::size_t i = 0; i + 1 < value->data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(value->data[i] | value->data[i + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return backend.ToAnsi(text);
}

bool Registry::DeleteValue(const std::string& name) { return key_ && key_->DeleteValue(name); }

}  // namespace velmora::registry
