// Sticks a shortcut worm went through, and ordinary sticks that look a little like them, with
// real shortcut files: plugged into the running guard under Wine (the list, the verdict, Delete
// on the decoy and the folder it stood for visible again) and given to velmora-scan.exe.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "guard_test_fixture.h"
#include "native/shortcut_bytes.h"
#include "probe.h"
#include "stick_folder.h"
#include "threat_list.h"

namespace velmora::probe {
namespace {

using scan_cli::ShortcutBytes;
using Strings = std::vector<std::string>;

constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kHiddenFolder = kHiddenSystem | FILE_ATTRIBUTE_DIRECTORY;

struct CorpusStick {
  const char* name;
  std::function<void(StickFolder&)> build;
  Strings listed;             // below the root, sorted; none for an ordinary stick
  std::string decoy;          // the shortcut Delete is chosen on
  std::string folder_it_hid;  // the folder that Delete makes visible again
};

const std::vector<CorpusStick>& WormSticks() {
  static const std::vector<CorpusStick> sticks = {
      {"velmora-worm-mirror",
       [](StickFolder& s) {
         s.AddDirectory("Docs", kHiddenFolder);
         s.AddFile("Docs\\cv.txt");
         s.AddDirectory("_", kHiddenFolder);
         s.AddFile("_\\helper.vbs", FILE_ATTRIBUTE_HIDDEN);
         s.AddBytes("Docs.lnk", ShortcutBytes({"C:\\Windows\\System32\\cmd.exe", "", "",
                                               "/c start _\\helper.vbs & start Docs & exit"}));
       },
       {"Docs.lnk", "_\\helper.vbs"},
       "Docs.lnk",
       "Docs"},
      {"velmora-worm-drive-named",
       [](StickFolder& s) {
         s.AddDirectory("System Volume Information", kHiddenFolder);
         s.AddDirectory("_", kHiddenFolder);
         s.AddFile("_\\thesis.docx");
         s.AddFile("~$WQ.FAT32", kHiddenSystem);
         s.AddBytes("STICK (8GB).lnk", ShortcutBytes({"C:\\Windows\\System32\\rundll32.exe", "", "",
                                                      "~$WQ.FAT32,_ldr@16"}));
       },
       {"STICK (8GB).lnk", "~$WQ.FAT32"},
       "STICK (8GB).lnk",
       "_"},
  };
  return sticks;
}

const std::vector<CorpusStick>& OrdinarySticks() {
  static const std::vector<CorpusStick> sticks = {
      {"velmora-camera-card",
       [](StickFolder& s) {
         s.AddDirectory("DCIM");
         s.AddDirectory("DCIM\\100CANON");
         s.AddFile("DCIM\\100CANON\\IMG_0001.JPG");
         s.AddDirectory("MISC", FILE_ATTRIBUTE_HIDDEN);
       }},
      {"velmora-music",
       [](StickFolder& s) {
         s.AddDirectory("Music");
         s.AddFile("Music\\01 Track.mp3");
         s.AddFile("playlist.m3u");
       }},
      {"velmora-system-folders",
       [](StickFolder& s) {
         s.AddDirectory("System Volume Information", kHiddenFolder);
         s.AddDirectory("$RECYCLE.BIN", kHiddenFolder);
         s.AddBytes("Report.lnk", ShortcutBytes({"C:\\Users\\me\\report.docx", "", "", ""}));
       }},
      {"velmora-user-shortcuts",
       [](StickFolder& s) {
         s.AddDirectory("Docs");
         s.AddBytes("Docs.lnk", ShortcutBytes({"C:\\Windows\\explorer.exe", "", "", "Docs"}));
         s.AddBytes("Notepad.lnk", ShortcutBytes({"C:\\Windows\\notepad.exe", "", "", ""}));
       }},
  };
  return sticks;
}

// velmora-scan.exe --heuristics over a folder: its exit status and what it wrote.
struct ScanRun {
  DWORD exit_code = 0xFFFFFFFF;
  std::string out;
};

ScanRun RunVelmoraScan(const std::string& folder) {
  ScanRun run;
  const std::string program = ToWindowsPath(GetEnv("VELMORA_SCAN_EXE"));
  const std::string out_path = folder + "-scan.txt";
  std::string command = "\"" + program + "\" --heuristics \"" + folder + "\"";
  {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    UniqueHandle out(::CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.get();
    startup.hStdError = out.get();
    PROCESS_INFORMATION started{};
    if (!out || !::CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started)) {
      ADD_FAILURE() << "cannot run " << command << ": " << ::GetLastError();
      return run;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    EXPECT_EQ(::WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(process.get(), &run.exit_code);
  }
  std::ifstream file(out_path, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  file.close();
  ::DeleteFileA(out_path.c_str());
  return run;
}

class WormStickTest : public GuardTest {
 protected:
  void SetUp() override {
    GuardTest::SetUp();
    if (HasFatalFailure()) return;
    list_ = WaitForControl(window_, "LstScan");
    ASSERT_NE(list_, nullptr) << LastError();
  }

  std::string VolumeVerdict() {
    for (const char* name : {"ImgVolClean", "ImgVolInf"}) {
      HWND picture = WaitForControl(window_, name);
      if (picture != nullptr && HasVisibleStyle(picture)) return name;
    }
    return "none";
  }

  // The entries of drive `letter`, sorted and written below its root.
  Strings ListedOn(char letter) {
    Strings below;
    for (const std::string& path : ListedPaths(list_)) {
      if (path.size() > 3 && path[0] == letter) below.push_back(path.substr(3));
    }
    std::sort(below.begin(), below.end());
    return below;
  }

  void Shoot(const std::string& name) {
    if (HWND splash = FindTopLevelWindow(guard_.pid(), {"TFrmSplashScreen", ""})) {
      ::ShowWindow(splash, SW_HIDE);
    }
    ::Sleep(2000);  // let the uncovered window repaint
    EXPECT_TRUE(SaveScreenshot(window_, name).has_value()) << LastError();
  }

  HWND list_ = nullptr;
};

// Each stick on a letter of its own: a worm's is listed as infected and cleaned through its
// decoy, an ordinary one is clean.
TEST_F(WormStickTest, WormSticksAreListedAndCleanedAndOrdinarySticksAreClean) {
  std::vector<const CorpusStick*> corpus;
  for (const CorpusStick& worm : WormSticks()) corpus.push_back(&worm);
  for (const CorpusStick& ordinary : OrdinarySticks()) corpus.push_back(&ordinary);
  // All made before the first is plugged: a folder made right after another was removed may
  // take its place on disk, and Wine then names it by the old stick's letter.
  std::vector<std::unique_ptr<StickFolder>> folders;
  for (const CorpusStick* stick_case : corpus) {
    folders.push_back(std::make_unique<StickFolder>(stick_case->name));
    stick_case->build(*folders.back());
    ASSERT_TRUE(folders.back()->ok()) << stick_case->name;
  }
  char letter = 'F';
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    const CorpusStick* stick_case = corpus[i];
    const StickFolder& stick = *folders[i];
    SCOPED_TRACE(stick_case->name);
    const bool worm = !stick_case->listed.empty();
    PluggedVolume plugged;
    ASSERT_TRUE(plugged.Plug(letter, stick.unix_path(), "STICK")) << LastError();
    const char* verdict = worm ? "ImgVolInf" : "ImgVolClean";
    ASSERT_TRUE(WaitUntil([&] { return VolumeVerdict() == verdict; })) << VolumeVerdict();
    ASSERT_TRUE(WaitUntil([&] { return ListedOn(letter) == stick_case->listed; }))
        << ::testing::PrintToString(ListedOn(letter));
    if (worm) {
      if (letter == 'F') Shoot("worm_stick_listed");
      const std::string decoy = std::string(1, letter) + ":\\" + stick_case->decoy;
      ASSERT_TRUE(ChooseThreatCommand(guard_.pid(), list_, decoy, kDelete));
      ASSERT_TRUE(WaitUntil([&] { return !IsListed(list_, decoy); }));
      EXPECT_EQ(::GetFileAttributesA((stick.path() + "\\" + stick_case->decoy).c_str()),
                INVALID_FILE_ATTRIBUTES);
      const DWORD folder =
          ::GetFileAttributesA((stick.path() + "\\" + stick_case->folder_it_hid).c_str());
      ASSERT_NE(folder, INVALID_FILE_ATTRIBUTES);
      EXPECT_EQ(folder & kHiddenSystem, 0u) << "the folder the decoy stood for is to be seen";
      EXPECT_EQ(FindTopLevelWindow(guard_.pid(), {"#32770", ""}), nullptr) << "no failure told";
      if (letter == 'F') Shoot("worm_stick_cleaned");
    }
    ASSERT_TRUE(plugged.Unplug()) << LastError();
    ASSERT_TRUE(WaitUntil([&] { return VolumeVerdict() == "none"; })) << VolumeVerdict();
    ++letter;
  }
}

// The same sticks through velmora-scan.exe --heuristics (apart from the guard: a console
// program ending while a stick's arrival is broadcast may hold the broadcast up).
TEST(WormStickCorpus, VelmoraScanFindsTheWormsAndNothingOnOrdinarySticks) {
  for (const bool worm : {true, false}) {
    for (const CorpusStick& corpus : worm ? WormSticks() : OrdinarySticks()) {
      SCOPED_TRACE(corpus.name);
      StickFolder stick(corpus.name);
      corpus.build(stick);
      ASSERT_TRUE(stick.ok());
      const ScanRun scan = RunVelmoraScan(stick.path());
      EXPECT_EQ(scan.exit_code, worm ? 1u : 0u) << scan.out;
      // Each decoy is a finding; each payload is named by the finding of its decoy.
      for (const std::string& listed : corpus.listed) {
        EXPECT_NE(scan.out.find(stick.path() + "\\" + listed), std::string::npos)
            << listed << " in " << scan.out;
      }
      if (worm) {
        EXPECT_NE(scan.out.find(stick.path() + "\\" + corpus.decoy + ": heuristic "),
                  std::string::npos)
            << scan.out;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::probe
