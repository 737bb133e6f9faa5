// The Windows Installer package under Wine: installed silently per machine, the guard started
// from where it went, uninstalled, and replaced by a newer package.
#include <windows.h>
#include <gtest/gtest.h>
#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "autostart/logon_task.h"
#include "platform/task_scheduler_win32.h"
#include "probe.h"

namespace velmora::probe {
namespace {

constexpr char kUpgradeCode[] = "{6B1E4D52-3A0C-4F4B-9B7E-2D8C5A1F7E31}";
constexpr Duration kInstallerTimeout{120000};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string KnownFolder(int csidl) {
  char path[MAX_PATH] = {};
  return SUCCEEDED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))
             ? std::string(path)
             : std::string();
}

std::string InstallFolder() { return KnownFolder(CSIDL_PROGRAM_FILES) + "\\Velmora"; }
std::string InstalledProgram() { return InstallFolder() + "\\velmora.exe"; }

// The products installed from packages of the guard's upgrade code.
std::vector<std::string> InstalledProducts() {
  std::vector<std::string> products;
  char product[39];
  for (DWORD i = 0; ::MsiEnumRelatedProductsA(kUpgradeCode, 0, i, product) == ERROR_SUCCESS; ++i) {
    products.push_back(product);
  }
  return products;
}

std::string ProductInfo(const std::string& product, const char* property) {
  char value[MAX_PATH] = {};
  DWORD size = sizeof value;
  return ::MsiGetProductInfoA(product.c_str(), property, value, &size) == ERROR_SUCCESS
             ? std::string(value)
             : std::string();
}

// Whether the product is registered for the whole machine (not for one user).
bool InstalledForTheMachine(const std::string& product) {
  char value[64] = {};
  DWORD size = sizeof value;
  return ::MsiGetProductInfoExA(product.c_str(), nullptr, MSIINSTALLCONTEXT_MACHINE,
                                INSTALLPROPERTY_VERSIONSTRING, value, &size) == ERROR_SUCCESS;
}

// Where a shortcut points; nothing when there is no such shortcut.
std::optional<std::string> ShortcutTarget(const std::string& path) {
  if (!Exists(path)) return std::nullopt;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<std::string> target;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      const std::wstring wide(path.begin(), path.end());
      char found[MAX_PATH] = {};
      if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
          SUCCEEDED(link->GetPath(found, MAX_PATH, nullptr, 0))) {
        target = found;
      }
      file->Release();
    }
    link->Release();
  }
  ::CoUninitialize();
  return target;
}

// The Start menu entry: the machine's Programs folder, as Windows puts it for a per-machine
// package; Wine's installer puts it into the installing user's.
std::vector<std::string> StartMenuShortcuts() {
  std::vector<std::string> found;
  for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
    const std::string path = KnownFolder(csidl) + "\\Velmora.lnk";
    if (Exists(path)) found.push_back(path);
  }
  return found;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_ = GetEnv("VELMORA_MSI");
    newer_package_ = GetEnv("VELMORA_NEWER_MSI");
    ASSERT_FALSE(package_.empty()) << "VELMORA_MSI is not set";
    ASSERT_FALSE(newer_package_.empty()) << "VELMORA_NEWER_MSI is not set";
    ASSERT_TRUE(InstalledProducts().empty()) << "a guard package is installed already";
  }
  void TearDown() override {
    for (const std::string& product : InstalledProducts()) Msiexec("/x " + product + " /qn");
    scheduler_.RemoveFolder(autostart::kLogonTaskFolder);
  }

  // Runs msiexec with these arguments; its exit code.
  static std::optional<DWORD> Msiexec(const std::string& args) {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, MAX_PATH);
    Process msiexec;
    if (!msiexec.Start(std::string(system) + "\\msiexec.exe", args)) return std::nullopt;
    return msiexec.WaitForExit(kInstallerTimeout);
  }
  static std::optional<DWORD> Install(const std::string& package) {
    return Msiexec("/i \"" + ToWindowsPath(package) + "\" /qn");
  }

  // A logon task of the guard's for the current user under another name, as another user's
  // would be.
  platform::LogonTask TaskNamed(const std::string& name) {
    platform::LogonTask task =
        autostart::LogonTaskFor(scheduler_.CurrentUser(), InstalledProgram());
    task.name = name;
    return task;
  }

  std::string package_;
  std::string newer_package_;
  platform::Win32TaskScheduler scheduler_;
};

TEST_F(PackageTest, InstallsForTheMachineUnderProgramFilesAndTheGuardStartsFromThere) {
  ASSERT_EQ(Install(package_), 0u);

  EXPECT_TRUE(Exists(InstalledProgram()));
  EXPECT_TRUE(Exists(InstallFolder() + "\\velmora-remove-logon-tasks.exe"));
  const std::vector<std::string> products = InstalledProducts();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING),
            GetEnv("VELMORA_PACKAGE_VERSION"));
  EXPECT_TRUE(InstalledForTheMachine(products[0]));
  // "Installed apps" shows the icon the installer keeps for the product.
  const std::string icon = ProductInfo(products[0], INSTALLPROPERTY_PRODUCTICON);
  EXPECT_TRUE(Exists(icon)) << "product icon: " << icon;

  const std::vector<std::string> shortcuts = StartMenuShortcuts();
  ASSERT_EQ(shortcuts.size(), 1u);
  EXPECT_EQ(Lower(ShortcutTarget(shortcuts[0]).value_or("")), Lower(InstalledProgram()));

  Process guard;
  ASSERT_TRUE(guard.Start(InstalledProgram())) << LastError();
  HWND window = guard.WaitForWindow({"TFrmain", ""});
  ASSERT_NE(window, nullptr) << LastError();
  ASSERT_TRUE(WaitUntil([window] { return IsShown(window); }));
  // The splash goes after its timer; the picture shows the main window alone.
  ::Sleep(9000);
  EXPECT_TRUE(SaveScreenshot(window, "package_installed").has_value()) << LastError();
  guard.Stop();
}

TEST_F(PackageTest, UninstallRemovesFilesShortcutAndEveryUsersLogonTaskButNotTheQuarantine) {
  ASSERT_EQ(Install(package_), 0u);
  ASSERT_EQ(StartMenuShortcuts().size(), 1u);
  const std::vector<platform::LogonTask> tasks{TaskNamed("alice@PC"), TaskNamed("bob@PC")};
  for (const platform::LogonTask& task : tasks) ASSERT_TRUE(scheduler_.Register(task));
  // A user's quarantine lies in that user's profile; the package never owned it.
  const std::string quarantine = KnownFolder(CSIDL_LOCAL_APPDATA) + "\\Velmora\\Quarantine";
  ::SHCreateDirectoryExA(nullptr, quarantine.c_str(), nullptr);
  const std::string item = quarantine + "\\package-test.record";
  ::CloseHandle(::CreateFileA(item.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(Exists(item));

  ASSERT_EQ(Msiexec("/x \"" + ToWindowsPath(package_) + "\" /qn"), 0u);

  EXPECT_TRUE(InstalledProducts().empty());
  EXPECT_FALSE(Exists(InstalledProgram()));
  EXPECT_FALSE(Exists(InstallFolder()));
  EXPECT_TRUE(StartMenuShortcuts().empty());
  for (const platform::LogonTask& task : tasks) {
    EXPECT_FALSE(scheduler_.Find(task.folder, task.name).has_value()) << task.name;
  }
  EXPECT_TRUE(Exists(item));
  ::DeleteFileA(item.c_str());
}

TEST_F(PackageTest, ANewerPackageReplacesTheOlderAndAnOlderOneIsRefused) {
  ASSERT_EQ(Install(package_), 0u);
  const std::vector<std::string> older = InstalledProducts();
  ASSERT_EQ(older.size(), 1u);

  ASSERT_EQ(Install(newer_package_), 0u);
  std::vector<std::string> products = InstalledProducts();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_NE(products[0], older[0]);
  EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING),
            GetEnv("VELMORA_NEWER_PACKAGE_VERSION"));
  EXPECT_TRUE(Exists(InstalledProgram()));
  EXPECT_EQ(StartMenuShortcuts().size(), 1u);

  EXPECT_NE(Install(package_), std::optional<DWORD>(0u));
  products = InstalledProducts();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING),
            GetEnv("VELMORA_NEWER_PACKAGE_VERSION"));
  EXPECT_TRUE(Exists(InstalledProgram()));
}

// When a newer package replaces this one, Windows removes this one with UPGRADINGPRODUCTCODE
// set: the files go, the users' logon tasks stay for the new guard.
TEST_F(PackageTest, RemovalForAnUpgradeKeepsTheLogonTasks) {
  ASSERT_EQ(Install(package_), 0u);
  const platform::LogonTask task = TaskNamed("alice@PC");
  ASSERT_TRUE(scheduler_.Register(task));

  ASSERT_EQ(Msiexec("/x \"" + ToWindowsPath(package_) +
                    "\" UPGRADINGPRODUCTCODE={0D7C1E34-1B2A-4C5D-9E8F-0A1B2C3D4E5F} /qn"),
            0u);
  EXPECT_TRUE(InstalledProducts().empty());
  EXPECT_FALSE(Exists(InstalledProgram()));
  EXPECT_TRUE(scheduler_.Find(task.folder, task.name).has_value());
}

}  // namespace
}  // namespace velmora::probe
