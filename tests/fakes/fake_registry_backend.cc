/*
 * Models the registry in memory as a tree of nodes under two roots, local machine and current
 * user. Names and text data are kept in UTF-8, and each call converts them at its edge: ANSI calls
 * see Latin-1 with "?" for anything beyond it, and wide calls see UTF-16LE. OpenKey and
 * OpenKeyInView record each call, map the path into the view being asked for, and hand out Key
 * objects bound directly to a node and to its folded canonical path; that path is what the
 * unopenable and read-only sets are checked against. Every change, whether made through a Key, a
 * test setter or key creation, goes through Changed. Changed lets each registered Watch signal
 * once until it is rearmed.
 */
#include "fakes/fake_registry_backend.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::fakes {
namespace {

using platform::RegistryValue;
using platform::ValueType;

// Folds A to Z only; bytes of multi-byte UTF-8 letters are left alone, so 'Q' becomes 'q' but 'É'
// keeps its case.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(const std::string& text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Fold);
  return folded;
}

// Splits on backslashes and drops empty pieces, so "\\Software\\\\A\\" gives {"Software", "A"} and
// an empty path gives none. The loop runs while start <= size so the piece after the last
// backslash is kept.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// Declared ahead so the templates below can call it; the definition needs CodePoints, which comes
// later.
bool SameName(const std::string& a, const std::string& b);

// Node is FakeRegistryBackend's, const or not.
template <typename NodeT>
NodeT* ChildOf(NodeT& node, const std::string& name) {
  // Linear search in creation order; if two children match under folding, the first one wins.
  for (auto& child : node.subkeys) {
    if (SameName(child->name, name)) return child.get();
  }
  return nullptr;
}

template <typename Values>
auto FindValue(Values& values, const std::string& name) {
  // Returns an iterator into the ordered name/value pairs, or end when no name matches.
  return std::find_if(values.begin(), values.end(),
                      [&](const auto& entry) { return SameName(entry.first, name); });
}

bool IsText(ValueType type) {
  // Only these types get their data converted between UTF-8, ANSI and UTF-16; all other types pass
  // through byte for byte.
  return type == ValueType::kString || type == ValueType::kExpandString ||
         type == ValueType::kMultiString;
}

// The fake keeps names and text data in UTF-8; these are the conversions its calls make.
std::string Utf8Of(const std::u16string& text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A high surrogate is joined with the unit after it. For example, 0xD83D 0xDE00 gives 0x1F600,
    // which is written below as the four bytes F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | c >> 12);
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | c >> 18);
      utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// Each code point, decoded; a byte that does not start a well-formed UTF-8 sequence stands
// for itself, as a Latin-1 letter, which is how the program's ANSI names reach the fake.
std::vector<std::uint32_t> CodePoints(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte sets how many continuation bytes to expect. ASCII and stray bytes 0x80 to 0xBF
    // get 0, so they take the "stands for itself" path below, which is still right for ASCII.
    const std::size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The sequence must fit inside the string, so a truncated sequence at the end falls back to
    // single bytes. For example, "\xE9x" gives 0xE9 and 'x'.
    bool well_formed = extra != 0 && i + extra < utf8.size();
    for (std::size_t k = 1; well_formed && k <= extra; ++k) {
      well_formed = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    if (!well_formed) {
      points.push_back(byte);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. For example, C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t c = byte & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    points.push_back(c);
    i += extra + 1;
  }
  return points;
}

std::u16string Utf16Of(const std::string& utf8) {
  std::u16string text;
  for (std::uint32_t c : CodePoints(utf8)) {
    // Code points above the BMP become a surrogate pair: 0x1F600 gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
  }
  return text;
}

// The fake's code page is Latin-1: anything beyond it is "?" to the ANSI calls.
std::string AnsiOf(const std::string& utf8) {
  std::string ansi;
  // For example, "é" (C3 A9) becomes the single byte 0xE9, and "€" (U+20AC) becomes '?'.
  for (std::uint32_t c : CodePoints(utf8)) ansi += c < 0x100 ? static_cast<char>(c) : '?';
  return ansi;
}

// Names match by their letters, whichever way they were written, folding A-Z only.
bool SameName(const std::string& a, const std::string& b) {
  // Identical bytes match at once. Otherwise the decoded code points are compared, so the UTF-8
  // "É" (C3 89) and the Latin-1 byte 0xC9 name the same entry. 'É' and 'é' still differ, because
  // only A to Z fold.
  if (a == b) return true;
  std::vector<std::uint32_t> x = CodePoints(a);
  std::vector<std::uint32_t> y = CodePoints(b);
  const auto fold = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(),
                    [&](std::uint32_t p, std::uint32_t q) { return fold(p) == fold(q); });
}

// Text data as the ANSI calls give it, and as the wide calls give it (UTF-16LE).
RegistryValue AnsiData(RegistryValue value) {
  // Stored UTF-8 becomes Latin-1 bytes. A terminating zero byte is code point 0 and survives as a
  // zero.
  if (!IsText(value.type)) return value;
  const std::string ansi = AnsiOf(std::string(value.data.begin(), value.data.end()));
  value.data.assign(ansi.begin(), ansi.end());
  return value;
}

RegistryValue StoredData(RegistryValue value) {
  // Each UTF-16 unit is written low byte first, so "A\0" stored as 41 00 becomes 41 00 00 00.
  if (!IsText(value.type)) return value;
  const std::u16string text = Utf16Of(std::string(value.data.begin(), value.data.end()));
  value.data.clear();
  for (char16_t unit : text) {
    value.data.push_back(static_cast<std::uint8_t>(unit));
    value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return value;
}

RegistryValue FromStoredData(RegistryValue value) {
  if (!IsText(value.type)) return value;
  std::u16string text;
  // Bytes are paired little-endian, and an odd last byte is dropped. The text is then stored as
  // UTF-8.
  for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
    text += static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
  }
  const std::string utf8 = Utf8Of(text);
  value.data.assign(utf8.begin(), utf8.end());
  return value;
}

RegistryValue StringData(const std::string& text) {
  RegistryValue value{ValueType::kString, std::vector<std::uint8_t>(text.begin(), text.end())};
  // A single zero byte terminates the text; StringValue later reads up to the first zero.
  value.data.push_back(0);
  return value;
}

}  // namespace

// A key handle that refers to its node directly and carries the canonical path used for the
// read-only check. Constructing one raises the registry's open-key count and destroying it lowers
// the count.
class FakeRegistryBackend::Key : public platform::RegistryKey {
 public:
  Key(FakeRegistryBackend& registry, Node& node, std::string canonical)
      : registry_(registry), node_(node), canonical_(std::move(canonical)) {
    ++registry_.open_key_count_;
  }
  ~Key() override { --registry_.open_key_count_; }

  std::vector<std::string> ValueNames() const override {
    std::vector<std::string> names;
    // Names come in creation order, and ListedNames is called only after the list is built.
    for (const auto& entry : node_.values) names.push_back(AnsiOf(entry.first));
    registry_.ListedNames();
    return names;
  }

  std::vector<std::string> SubkeyNames() const override {
    std::vector<std::string> names;
    for (const auto& subkey : node_.subkeys) names.push_back(AnsiOf(subkey->name));
    registry_.ListedNames();
    return names;
  }

  std::vector<platform::RegistryName> StoredValueNames() const override {
    std::vector<platform::RegistryName> names;
    for (const auto& entry : node_.values) {
      // Each name is given both as wide text and in its ANSI form.
      names.push_back({Utf16Of(entry.first), AnsiOf(entry.first)});
    }
    registry_.ListedNames();
    return names;
  }

  std::vector<platform::RegistryName> StoredSubkeyNames() const override {
    std::vector<platform::RegistryName> names;
    for (const auto& subkey : node_.subkeys) {
      names.push_back({Utf16Of(subkey->name), AnsiOf(subkey->name)});
    }
    registry_.ListedNames();
    return names;
  }

  std::optional<RegistryValue> ReadStoredValue(const std::u16string& name) const override {
    // The wide name is matched through its UTF-8 form, and text data is handed back as UTF-16LE.
    const auto found = FindValue(node_.values, Utf8Of(name));
    if (found == node_.values.end()) return std::nullopt;
    return StoredData(found->second);
  }

  bool WriteStoredValue(const std::u16string& name, const RegistryValue& value) override {
    // kOther data is refused. Text data arrives as UTF-16LE and is stored as UTF-8.
    if (value.type == ValueType::kOther) return false;
    return Write(Utf8Of(name), FromStoredData(value));
  }

  bool DeleteStoredValue(const std::u16string& name) override { return DeleteValue(Utf8Of(name)); }

  std::unique_ptr<platform::RegistryKey> OpenStoredSubkey(
      const std::u16string& name) const override {
    // Opens only a direct child. The canonical path grows by the folded name, so it matches what
    // SetUnopenable stores for the same key.
    Node* child = ChildOf(node_, Utf8Of(name));
    if (child == nullptr) return nullptr;
    std::string canonical = canonical_ + "\\" + Folded(Utf8Of(name));
    if (registry_.unopenable_.count(canonical) != 0) return nullptr;
    return std::make_unique<Key>(registry_, *child, std::move(canonical));
  }

  bool HasValue(const std::string& name) const override {
    return FindValue(node_.values, name) != node_.values.end();
  }

  std::optional<RegistryValue> ReadValue(const std::string& name) const override {
    const auto found = FindValue(node_.values, name);
    if (found == node_.values.end()) return std::nullopt;
    // Text data is handed back in its ANSI form; other types as stored.
    return AnsiData(found->second);
  }

  bool WriteString(const std::string& name, const std::string& text) override {
    return Write(name, StringData(text));
  }

  bool WriteDword(const std::string& name, std::uint32_t value) override {
    return Write(name, RegistryValue::Dword(value));
  }

  bool WriteValue(const std::string& name, const RegistryValue& value) override {
    if (value.type == ValueType::kOther) return false;
    return Write(name, value);
  }

  // Fails on a read-only key or a missing name. On success it notifies the watches for this node.
  bool DeleteValue(const std::string& name) override {
    if (ReadOnly()) return false;
    const auto found = FindValue(node_.values, name);
    if (found == node_.values.end()) return false;
    node_.values.erase(found);
    registry_.Changed(&node_);
    return true;
  }

 private:
  // Only an exact canonical match counts; subkeys of a read-only key stay writable.
  bool ReadOnly() const { return registry_.read_only_.count(canonical_) != 0; }

  // Replacing a value keeps its place, while a new name is appended, so listings follow creation
  // order. Watches are notified even when the value is unchanged.
  bool Write(const std::string& name, RegistryValue value) {
    if (ReadOnly()) return false;
    const auto found = FindValue(node_.values, name);
    if (found != node_.values.end()) {
      found->second = std::move(value);
    } else {
      node_.values.emplace_back(name, std::move(value));
    }
    registry_.Changed(&node_);
    return true;
  }

  FakeRegistryBackend& registry_;
  Node& node_;
  std::string canonical_;
};

// Registers itself with the registry on construction and removes itself on destruction, so
// SignaledWatches only sees live watches.
class FakeRegistryBackend::Watch : public platform::RegistryWatch {
 public:
  Watch(FakeRegistryBackend& registry, const Node& node, bool subtree, void* handle)
      : registry_(registry), node_(node), subtree_(subtree), handle_(handle) {
    registry_.watches_.push_back(this);
  }
  ~Watch() override {
    auto& watches = registry_.watches_;
    watches.erase(std::find(watches.begin(), watches.end(), this));
  }

  void* handle() const override { return handle_; }
  // Clears the signal and arms the watch again; this always succeeds.
  bool Rearm() override {
    signaled_ = false;
    armed_ = true;
    return true;
  }

  void Changed(const Node* node) {
    if (!armed_) return;
    // Without subtree only the changed node itself is tested. With subtree the walk climbs
    // parents: a change at Software\A\B, watched at Software, goes B, A, Software and matches
    // there.
    for (const Node* at = node; at != nullptr; at = subtree_ ? at->parent : nullptr) {
      if (at == &node_) {
        // Disarming makes the watch fire once; later changes are ignored until Rearm.
        armed_ = false;
        signaled_ = true;
        return;
      }
    }
  }
  bool signaled() const { return signaled_; }

 private:
  FakeRegistryBackend& registry_;
  const Node& node_;
  bool subtree_;
  void* handle_;
  bool armed_ = true;
  bool signaled_ = false;
};

FakeRegistryBackend::FakeRegistryBackend() = default;
FakeRegistryBackend::~FakeRegistryBackend() = default;

std::unique_ptr<platform::RegistryKey> FakeRegistryBackend::OpenKey(RootKey root,
                                                                    const std::string& path,
                                                                    bool create) {
  // The call is recorded with no view. The program's own view is the 32-bit one only for a 32-bit
  // program on 64-bit Windows.
  open_calls_.push_back(OpenCall{root, path, create, std::nullopt});
  const RegistryView own =
      system_ == System::k32BitProgramOn64BitWindows ? RegistryView::k32Bit : RegistryView::k64Bit;
  return Open(root, StoredPath(root, path, own), create);
}

std::unique_ptr<platform::RegistryKey> FakeRegistryBackend::OpenKeyInView(RootKey root,
                                                                          const std::string& path,
                                                                          bool create,
                                                                          RegistryView view) {
  // The call is recorded with the view that was asked for.
  open_calls_.push_back(OpenCall{root, path, create, view});
  return Open(root, StoredPath(root, path, view), create);
}

std::unique_ptr<platform::RegistryWatch> FakeRegistryBackend::WatchKey(
    RootKey root, const std::string& path, std::optional<RegistryView> view, bool create,
    bool subtree) {
  const RegistryView own =
      system_ == System::k32BitProgramOn64BitWindows ? RegistryView::k32Bit : RegistryView::k64Bit;
  const std::string stored = StoredPath(root, path, view.value_or(own));
  // The unopenable check comes before Find, so a refused key is not created even when create is
  // set.
  if (unopenable_.count(Canonical(root, stored)) != 0) return nullptr;
  const Node* node = Find(root, stored, create);
  if (node == nullptr) return nullptr;
  // Handles are counter values cast to pointers; the shown code only compares and returns them.
  return std::make_unique<Watch>(*this, *node, subtree,
                                 reinterpret_cast<void*>(next_watch_handle_++));
}

std::string FakeRegistryBackend::ToAnsi(const std::u16string& text) const {
  return AnsiOf(Utf8Of(text));
}

std::vector<void*> FakeRegistryBackend::SignaledWatches() const {
  std::vector<void*> handles;
  // Handles come back in the order the watches were registered.
  for (const Watch* watch : watches_) {
    if (watch->signaled()) handles.push_back(watch->handle());
  }
  return handles;
}

void FakeRegistryBackend::Changed(const Node* node) {
  for (Watch* watch : watches_) watch->Changed(node);
}

std::string FakeRegistryBackend::StoredPath(RootKey root, const std::string& path,
                                            RegistryView view) const {
  // Redirection happens only for the 32-bit view of HKLM on 64-bit Windows.
  if (system_ == System::k32BitWindows || root != RootKey::kLocalMachine ||
      view == RegistryView::k64Bit) {
    return path;
  }
  const std::vector<std::string> segments = Segments(path);
  if (segments.empty() || Folded(segments[0]) != "software") return path;
  // A path that already names Wow6432Node is left alone, so it is never redirected twice.
  if (segments.size() > 1 && Folded(segments[1]) == "wow6432node") return path;
  // For example, "Software\\A\\B" becomes "\\Software\\Wow6432Node\\A\\B". The leading backslash
  // is harmless because Segments drops empty pieces, and the first segment keeps its given case.
  std::string stored = "\\" + segments[0] + "\\Wow6432Node";
  for (std::size_t i = 1; i < segments.size(); ++i) stored += "\\" + segments[i];
  return stored;
}

std::unique_ptr<platform::RegistryKey> FakeRegistryBackend::Open(RootKey root,
                                                                 const std::string& path,
                                                                 bool create) {
  // The canonical form is taken from the stored, redirected path, so unopenable and read-only
  // marks apply to where the key really lives.
  std::string canonical = Canonical(root, path);
  if (unopenable_.count(canonical) != 0) return nullptr;
  Node* node = Find(root, path, create);
  if (node == nullptr) return nullptr;
  return std::make_unique<Key>(*this, *node, std::move(canonical));
}

void FakeRegistryBackend::CreateKey(RootKey root, const std::string& path) {
  // Creates every missing key on the path; the node is not needed here.
  Find(root, path, /*create=*/true);
}

// Sets up a test value as given, with no conversion, so text data is expected in UTF-8. It ignores
// the read-only and unopenable marks, but still notifies the watches.
void FakeRegistryBackend::SetValue(RootKey root, const std::string& path, const std::string& name,
                                   RegistryValue value) {
  Node* node = Find(root, path, /*create=*/true);
  auto& values = node->values;
  const auto found = FindValue(values, name);
  if (found != values.end()) {
    found->second = std::move(value);
  } else {
    values.emplace_back(name, std::move(value));
  }
  Changed(node);
}

void FakeRegistryBackend::SetString(RootKey root, const std::string& path, const std::string& name,
                                    const std::string& text) {
  SetValue(root, path, name, StringData(text));
}

void FakeRegistryBackend::SetDword(RootKey root, const std::string& path, const std::string& name,
                                   std::uint32_t value) {
  SetValue(root, path, name, RegistryValue::Dword(value));
}

// Does nothing when either the key or the value is missing.
void FakeRegistryBackend::RemoveValue(RootKey root, const std::string& path,
                                      const std::string& name) {
  Node* node = Find(root, path, /*create=*/false);
  if (node == nullptr) return;
  const auto found = FindValue(node->values, name);
  if (found != node->values.end()) {
    node->values.erase(found);
    Changed(node);
  }
}

bool FakeRegistryBackend::KeyExists(RootKey root, const std::string& path) const {
  return Find(root, path) != nullptr;
}

// Gives the raw stored data, with no view mapping and no conversion.
std::optional<platform::RegistryValue> FakeRegistryBackend::Value(RootKey root,
                                                                  const std::string& path,
                                                                  const std::string& name) const {
  const Node* node = Find(root, path);
  if (node == nullptr) return std::nullopt;
  const auto found = FindValue(node->values, name);
  if (found == node->values.end()) return std::nullopt;
  return found->second;
}

// Only kString and kExpandString qualify. The text ends at the first zero byte, or at the end of
// the data when there is none.
std::optional<std::string> FakeRegistryBackend::StringValue(RootKey root, const std::string& path,
                                                            const std::string& name) const {
  const auto value = Value(root, path, name);
  if (!value || (value->type != ValueType::kString && value->type != ValueType::kExpandString)) {
    return std::nullopt;
  }
  const auto end = std::find(value->data.begin(), value->data.end(), 0);
  return std::string(value->data.begin(), end);
}

std::optional<std::uint32_t> FakeRegistryBackend::DwordValue(RootKey root, const std::string& path,
                                                             const std::string& name) const {
  const auto value = Value(root, path, name);
  if (!value || value->type != ValueType::kDword || value->data.size() != 4) return std::nullopt;
  std::uint32_t number = 0;
  // Reads little-endian: the bytes 78 56 34 12 give 0x12345678.
  for (int i = 3; i >= 0; --i) number = number << 8 | value->data[i];
  return number;
}

// Marks are kept by canonical path with no view mapping, so a redirected key must be named by its
// stored path.
void FakeRegistryBackend::SetUnopenable(RootKey root, const std::string& path, bool unopenable) {
  if (unopenable) {
    unopenable_.insert(Canonical(root, path));
  } else {
    unopenable_.erase(Canonical(root, path));
  }
}

void FakeRegistryBackend::SetReadOnly(RootKey root, const std::string& path, bool read_only) {
  if (read_only) {
    read_only_.insert(Canonical(root, path));
  } else {
    read_only_.erase(Canonical(root, path));
  }
}

const FakeRegistryBackend::Node* FakeRegistryBackend::Find(RootKey root,
                                                           const std::string& path) const {
  // An empty path yields the root node itself.
  const Node* node = root == RootKey::kLocalMachine ? &local_machine_ : &current_user_;
  for (const std::string& segment : Segments(path)) {
    node = ChildOf(*node, segment);
    if (node == nullptr) return nullptr;
  }
  return node;
}

FakeRegistryBackend::Node* FakeRegistryBackend::Find(RootKey root, const std::string& path,
                                                     bool create) {
  Node* node = root == RootKey::kLocalMachine ? &local_machine_ : &current_user_;
  for (const std::string& segment : Segments(path)) {
    Node* child = ChildOf(*node, segment);
    if (child == nullptr) {
      if (!create) return nullptr;
      // New nodes keep the segment's given case, are appended after their siblings, and link back
      // to their parent for subtree watches.
      child = node->subkeys.emplace_back(std::make_unique<Node>()).get();
      child->name = segment;
      child->parent = node;
      // Adding a key counts as a change to its parent, so watches on the parent or, with subtree,
      // on any ancestor signal.
      Changed(node);
    }
    node = child;
  }
  return node;
}

std::string FakeRegistryBackend::Canonical(RootKey root, const std::string& path) {
  // Any root other than local machine is treated as current user. For example, kLocalMachine with
  // "Software\\Foo" gives "HKLM\\software\\foo".
  std::string canonical = root == RootKey::kLocalMachine ? "HKLM" : "HKCU";
  for (const std::string& segment : Segments(path)) canonical += "\\" + Folded(segment);
  return canonical;
}

}  // namespace velmora::fakes
