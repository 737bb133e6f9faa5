/*
 * Tests Win32RegistryBackend against the real HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE hives. Each
 * fixture owns a ScratchKey, a uniquely named subkey under Software\VelmoraTest whose destructor
 * deletes it with everything below it. SetRaw and RawValueNames go around the backend through the
 * raw API: SetRaw plants values of any type and byte content, and RawValueNames returns the
 * registry's own enumeration order, which the backend's listing must match. The tests cover
 * opening and creating keys, exact byte round trips, foreign value types, the default value,
 * missing values, very long names, names the ANSI code page cannot hold, and change watches that
 * need re-arming.
 */
#include "platform/registry_backend_win32.h"

#include <windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/unique_handle_win32.h"
#include "raw_registry_value.h"

namespace velmora::platform {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// A key of its own under HKCU for each test, removed with everything in it afterwards.
class ScratchKey {
 public:
  // The process id, a per-process counter and the tick count together keep parallel runs, and
  // several keys in one run, apart.
  ScratchKey()
      : relative_("Software\\VelmoraTest\\" + std::to_string(::GetCurrentProcessId()) + "-" +
                  std::to_string(next_++) + "-" + std::to_string(::GetTickCount())) {}
  // RegDeleteTreeA removes the scratch key with all its subkeys and values, even when a test
  // failed halfway.
  ~ScratchKey() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, relative_.c_str());
    // Fails, as it should, while another run still has keys there.
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VelmoraTest");
  }
  // A copy would run a second destructor that deletes the same tree.
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  // As the program spells paths: from the root of the hive, with a leading backslash.
  std::string path() const { return "\\" + relative_; }
  const std::string& relative() const { return relative_; }

 private:
  // A single counter, shared by every ScratchKey in the process, gives each one a distinct suffix.
  static inline int next_ = 0;
  std::string relative_;
};

class RegistryWin32Test : public ::testing::Test {
 protected:
  // The scratch key itself, created.
  std::unique_ptr<RegistryKey> Create() {
    // create=true makes the key if needed. EXPECT is used rather than ASSERT because ASSERT cannot
    // return a value, so callers assert on the result themselves.
    auto key = registry_.OpenKey(RootKey::kCurrentUser, scratch_.path(), /*create=*/true);
    EXPECT_NE(key, nullptr);
    return key;
  }

  // Stores data the way another program might, bypassing the port.
  void SetRaw(const std::string& name, DWORD type, const std::vector<std::uint8_t>& data) {
    HKEY opened = nullptr;
    // Only KEY_SET_VALUE is asked for. The key must already exist, which means Create has to run
    // first, otherwise the ASSERT fails the test.
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, scratch_.relative().c_str(), 0, KEY_SET_VALUE, &opened),
        ERROR_SUCCESS);
    UniqueKey key(opened);
    ASSERT_EQ(test_support::WriteRawValue(key.get(), name, type, data), ERROR_SUCCESS);
  }

  // The value names in the order the registry's own enumeration gives them.
  std::vector<std::string> RawValueNames() {
    HKEY opened = nullptr;
    EXPECT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, scratch_.relative().c_str(), 0, KEY_READ, &opened),
              ERROR_SUCCESS);
    UniqueKey key(opened);
    std::vector<std::string> names;
    // 65536 characters exceed the longest value name the registry allows (16383), so no name is
    // ever truncated.
    std::string buffer(1 << 16, '\0');
    for (DWORD index = 0;; ++index) {
      // RegEnumValueA overwrites length with the number of characters copied, without the
      // terminator, so it is reset before each call.
      DWORD length = static_cast<DWORD>(buffer.size());
      if (::RegEnumValueA(key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS) {
        // Enumeration ends at the first failure, normally ERROR_NO_MORE_ITEMS once the index
        // passes the last value.
        break;
      }
      // Building the string from the length keeps the default value's empty name as "".
      names.emplace_back(buffer.data(), length);
    }
    return names;
  }

  // scratch_ is declared before registry_, so its name exists before any backend use and its
  // destructor runs after registry_ is gone.
  ScratchKey scratch_;
  Win32RegistryBackend registry_;
};

TEST_F(RegistryWin32Test, OpensOnlyExistingKeysUnlessCreating) {
  // The scratch key does not exist until something creates it, so opening without create returns
  // null.
  EXPECT_EQ(registry_.OpenKey(RootKey::kCurrentUser, scratch_.path(), /*create=*/false), nullptr);

  // Creation makes the missing parents too.
  const std::string child = scratch_.path() + "\\Options\\Inner";
  ASSERT_NE(registry_.OpenKey(RootKey::kCurrentUser, child, /*create=*/true), nullptr);

  // A trailing backslash must not change which key opens, whether or not create is set.
  for (const std::string& path : {scratch_.path(), scratch_.path() + "\\", child + "\\"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(registry_.OpenKey(RootKey::kCurrentUser, path, /*create=*/false), nullptr);
    EXPECT_NE(registry_.OpenKey(RootKey::kCurrentUser, path, /*create=*/true), nullptr);
  }
}

TEST_F(RegistryWin32Test, BackslashAloneOpensTheRootOfEitherHive) {
  // A path of "\\" alone names the hive's root key itself.
  auto user = registry_.OpenKey(RootKey::kCurrentUser, "\\", /*create=*/false);
  ASSERT_NE(user, nullptr);
  EXPECT_THAT(user->SubkeyNames(), Contains("Software"));

  auto machine = registry_.OpenKey(RootKey::kLocalMachine, "\\Software\\", /*create=*/false);
  ASSERT_NE(machine, nullptr);
  EXPECT_THAT(machine->SubkeyNames(), Contains("Microsoft"));
}

TEST_F(RegistryWin32Test, WritesReadBackExactly) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  struct Case {
    std::string name;
    RegistryValue expected;
    bool (*write)(RegistryKey&, const std::string&);
  };
  // Strings are stored as ANSI bytes with one terminating NUL: "On" becomes 'O','n',0, the empty
  // string becomes a single 0, and the byte 0xE9 passes through unchanged. DWORDs are
  // little-endian, so 0x11223344 is stored as 44 33 22 11.
  const Case cases[] = {
      {"Text",
       {ValueType::kString, {'O', 'n', 0}},
       [](RegistryKey& k, const std::string& n) { return k.WriteString(n, "On"); }},
      {"Empty",
       {ValueType::kString, {0}},
       [](RegistryKey& k, const std::string& n) { return k.WriteString(n, ""); }},
      {"Accented",
       {ValueType::kString, {'c', 'a', 'f', 0xE9, 0}},
       [](RegistryKey& k, const std::string& n) { return k.WriteString(n, "caf\xE9"); }},
      {"Zero",
       {ValueType::kDword, {0, 0, 0, 0}},
       [](RegistryKey& k, const std::string& n) { return k.WriteDword(n, 0); }},
      {"Order",
       {ValueType::kDword, {0x44, 0x33, 0x22, 0x11}},
       [](RegistryKey& k, const std::string& n) { return k.WriteDword(n, 0x11223344); }},
      {"Max",
       {ValueType::kDword, {0xFF, 0xFF, 0xFF, 0xFF}},
       [](RegistryKey& k, const std::string& n) { return k.WriteDword(n, 0xFFFFFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.write(*key, c.name));
    EXPECT_TRUE(key->HasValue(c.name));
    EXPECT_EQ(key->ReadValue(c.name), c.expected);
  }

  // Overwriting replaces type and data; a second handle to the key sees it.
  ASSERT_TRUE(key->WriteString("Order", "now text"));
  auto again = registry_.OpenKey(RootKey::kCurrentUser, scratch_.path(), /*create=*/false);
  ASSERT_NE(again, nullptr);
  // The value is read back as "order" because value names are matched without regard to case.
  const auto value = again->ReadValue("order");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, ValueType::kString);
  // Nine bytes: the eight characters of "now text" plus the terminating NUL.
  EXPECT_EQ(std::string(value->data.begin(), value->data.end()), std::string("now text", 9));
}

// Foreign data comes back byte for byte: no NUL is added to unterminated strings, short DWORDs are
// not padded, 100000 bytes come back whole, and types the backend does not name map to kOther.
TEST_F(RegistryWin32Test, ReadsForeignDataWithoutInterpretingIt) {
  ASSERT_NE(Create(), nullptr);
  struct Case {
    std::string name;
    DWORD type;
    std::vector<std::uint8_t> data;
    ValueType expected;
  };
  const Case cases[] = {
      {"Unterminated", REG_SZ, {'a', 'b', 'c'}, ValueType::kString},
      {"ManyNuls", REG_SZ, {'a', 0, 'b', 0, 0}, ValueType::kString},
      {"Expand", REG_EXPAND_SZ, {'%', 'T', '%', 0}, ValueType::kExpandString},
      {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}, ValueType::kMultiString},
      {"ShortDword", REG_DWORD, {1, 2}, ValueType::kDword},
      {"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, ValueType::kQword},
      {"NoData", REG_BINARY, {}, ValueType::kBinary},
      {"Binary", REG_BINARY, std::vector<std::uint8_t>(100000, 0xA5), ValueType::kBinary},
      {"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, ValueType::kOther},
      {"None", REG_NONE, {7}, ValueType::kNone},
  };
  // All values are planted through the raw API before the backend opens the key.
  for (const Case& c : cases) SetRaw(c.name, c.type, c.data);

  auto key = registry_.OpenKey(RootKey::kCurrentUser, scratch_.path(), /*create=*/false);
  ASSERT_NE(key, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = key->ReadValue(c.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, c.expected);
    EXPECT_EQ(value->data, c.data);
  }
}

TEST_F(RegistryWin32Test, DefaultValueIsTheEmptyName) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  // A freshly created key has no default value until one is written.
  EXPECT_FALSE(key->HasValue(""));
  EXPECT_EQ(key->ReadValue(""), std::nullopt);

  ASSERT_TRUE(key->WriteString("", "default"));
  ASSERT_TRUE(key->WriteDword("Named", 1));
  EXPECT_TRUE(key->HasValue(""));
  EXPECT_EQ(key->ReadValue(""),
            (RegistryValue{ValueType::kString, {'d', 'e', 'f', 'a', 'u', 'l', 't', 0}}));
  // The default value is listed under the empty name, next to the named one.
  EXPECT_THAT(key->ValueNames(), UnorderedElementsAre("", "Named"));

  EXPECT_TRUE(key->DeleteValue(""));
  EXPECT_FALSE(key->HasValue(""));
  EXPECT_THAT(key->ValueNames(), UnorderedElementsAre("Named"));
}

TEST_F(RegistryWin32Test, MissingValuesAreAbsent) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  // A freshly created key lists neither values nor subkeys.
  EXPECT_THAT(key->ValueNames(), IsEmpty());
  EXPECT_THAT(key->SubkeyNames(), IsEmpty());
  EXPECT_FALSE(key->HasValue("Missing"));
  EXPECT_EQ(key->ReadValue("Missing"), std::nullopt);
  // Deleting a value that is not there reports false.
  EXPECT_FALSE(key->DeleteValue("Missing"));

  ASSERT_TRUE(key->WriteDword("Once", 1));
  // Deleting is case-insensitive, so the value is gone after the first delete and the second
  // delete finds nothing.
  EXPECT_TRUE(key->DeleteValue("once"));
  EXPECT_FALSE(key->DeleteValue("Once"));
  EXPECT_EQ(key->ReadValue("Once"), std::nullopt);
}

TEST_F(RegistryWin32Test, ListsEveryNameWholeInTheRegistrysOrder) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  // Long names, the longest the registry allows among them, so no buffer can be one short.
  const std::vector<std::string> value_names = {
      "Zulu", "alpha", "", std::string(300, 'L'), std::string(16383, 'M'), "Mid"};
  for (const std::string& name : value_names) {
    ASSERT_TRUE(key->WriteDword(name, 1)) << name.size();
  }
  // Wine refuses key names well short of the 255 characters Windows allows.
  const std::vector<std::string> subkey_names = {"Beta", std::string(200, 'K'), "alpha"};
  for (const std::string& name : subkey_names) {
    ASSERT_NE(registry_.OpenKey(RootKey::kCurrentUser, scratch_.path() + "\\" + name, true),
              nullptr)
        << name.size();
  }

  const std::vector<std::string> listed = key->ValueNames();
  EXPECT_THAT(listed, UnorderedElementsAreArray(value_names));
  // The backend's listing must keep the order of the registry's own enumeration, not merely hold
  // the same names.
  EXPECT_EQ(listed, RawValueNames());
  EXPECT_THAT(key->SubkeyNames(), UnorderedElementsAreArray(subkey_names));
}

// A name the ANSI code page cannot hold: the ANSI calls see "?" in it and miss it; the stored
// name reads, writes back and deletes it exactly, and a subkey so named opens without being made.
TEST_F(RegistryWin32Test, StoredNamesReachWhatTheAnsiCodePageCannotHold) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  const std::u16string name = u"Uni\u65E5\u672C\u8A9E";
  const RegistryValue text{ValueType::kExpandString,
                           {'%', 0, 'T', 0, '%', 0, 0xE5, 0x65, 0, 0}};  // "%T%" and one CJK letter
  ASSERT_TRUE(key->WriteStoredValue(name, text));
  // The decoy carries the very name the ANSI calls would see, so any call that goes through ANSI
  // would hit it instead of the stored value.
  ASSERT_TRUE(key->WriteString("Uni???", "decoy"));

  // Wine lists values sorted, Windows in the order written: either way both are there.
  std::vector<std::pair<std::u16string, std::string>> names;
  for (const RegistryName& listed : key->StoredValueNames()) {
    names.emplace_back(listed.stored, listed.ansi);
  }
  EXPECT_THAT(names, UnorderedElementsAre(
                         std::make_pair(name, std::string("Uni???")),
                         std::make_pair(std::u16string(u"Uni???"), std::string("Uni???"))));
  EXPECT_EQ(key->ReadStoredValue(name), text);
  // ToAnsi replaces each character the code page lacks with '?'.
  EXPECT_EQ(registry_.ToAnsi(u"a\u65E5b"), "a?b");

  ASSERT_TRUE(key->DeleteStoredValue(name));
  EXPECT_EQ(key->ReadStoredValue(name), std::nullopt);
  // Deleting by stored name leaves the decoy untouched.
  EXPECT_TRUE(key->HasValue("Uni???"));

  HKEY made = nullptr;
  const std::wstring subkey_path =
      std::wstring(scratch_.relative().begin(), scratch_.relative().end()) + L"\\{\u65E5}";
  // The subkey is made through the wide-character API, so its real name survives; the backend
  // cannot name it through ANSI.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subkey_path.c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &made, nullptr),
            ERROR_SUCCESS);
  ::RegCloseKey(made);
  const auto subkeys = key->StoredSubkeyNames();
  ASSERT_EQ(subkeys.size(), 1u);
  EXPECT_EQ(subkeys[0].ansi, "{?}");
  EXPECT_NE(key->OpenStoredSubkey(subkeys[0].stored), nullptr);
  // Opening by the ANSI spelling "{?}" finds no such key.
  EXPECT_EQ(key->OpenStoredSubkey(u"{?}"), nullptr);
  // The failed open did not create "{?}", so there is still only the one subkey.
  EXPECT_EQ(key->SubkeyNames().size(), 1u) << "nothing was made";
}

// A watch is signalled by a change of its key and stays so until re-armed; with its subtree,
// a key made below counts too.
TEST_F(RegistryWin32Test, WatchesAreSignalledByChangesUntilReArmed) {
  auto key = Create();
  ASSERT_NE(key, nullptr);
  // subtree=true makes changes anywhere below the key signal the watch as well; watch->handle() is
  // an event handle that can be waited on.
  auto watch = registry_.WatchKey(RootKey::kCurrentUser, scratch_.path(), std::nullopt,
                                  /*create=*/false, /*subtree=*/true);
  ASSERT_NE(watch, nullptr);
  HANDLE event = static_cast<HANDLE>(watch->handle());
  EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(key->WriteString("New", "n.exe"));
  EXPECT_EQ(::WaitForSingleObject(event, 2000), WAIT_OBJECT_0);
  // The event does not reset itself on a wait; it stays signalled until Rearm.
  EXPECT_EQ(::WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "stays signalled";
  ASSERT_TRUE(watch->Rearm());
  EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // Creating a key two levels down signals the watch only because it covers the subtree.
  ASSERT_NE(registry_.OpenKey(RootKey::kCurrentUser, scratch_.path() + "\\Below\\Deeper", true),
            nullptr);
  EXPECT_EQ(::WaitForSingleObject(event, 2000), WAIT_OBJECT_0);

  // Without create, watching a key that does not exist yields no watch.
  EXPECT_EQ(registry_.WatchKey(RootKey::kCurrentUser, scratch_.path() + "\\Missing", std::nullopt,
                               /*create=*/false, /*subtree=*/false),
            nullptr);
}

}  // namespace
}  // namespace velmora::platform
