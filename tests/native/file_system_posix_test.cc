// The POSIX adapter on a real temporary tree: attribute words, dot entries, the exclusion rule,
// and walks that must end (link cycles, unreadable directories, the path limit).
#include "platform/file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_attributes_posix.h"
#include "scan_fixture.h"
#include "temp_tree_posix.h"

namespace velmora::platform {
namespace {

using Strings = std::vector<std::string>;

// Every entry one search yields, as "name=attributes".
Strings SearchAll(FileSystem& files, const std::string& directory, const std::string& wildcard,
                  std::uint32_t mask) {
  Strings yielded;
  auto search = files.StartSearch(directory, wildcard, mask);
  if (!search) return yielded;
  DirectoryEntry entry;
  while (search->Next(entry)) {
    yielded.push_back(entry.name + "=" + std::to_string(entry.attributes));
  }
  return yielded;
}

TEST(FileSystemPosix, AttributeWordsAreStoredDosAttributesOrDerived) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  const std::string probe = tree.File("probe");
  if (!SetDosAttrib(probe, "0x20")) GTEST_SKIP() << "no user extended attributes here";

  struct Case {
    std::string name;
    std::uint32_t expected;
  };
  std::vector<Case> cases;
  const auto file_with = [&](const std::string& name, std::string_view stored,
                             std::uint32_t expected) {
    ASSERT_TRUE(SetDosAttrib(tree.File(name), stored));
    cases.push_back({name, expected});
  };
  tree.File("plain.txt");
  cases.push_back({"plain.txt", 32});
  tree.File("locked.txt", 0444);
  cases.push_back({"locked.txt", 33});
  tree.File(".profile");
  cases.push_back({".profile", 34});
  tree.Directory("photos");
  cases.push_back({"photos", 16});
  tree.Directory(".git");
  cases.push_back({".git", 18});
  // The word the platform's own query gives for the file, as Wine's does over this file
  // system: type and write permission decide directory, archive and read-only, the stored
  // value adds only hidden and system.
  file_with("wine-hidden.exe", "0x2", 34);
  file_with("hidden-archive.exe", "0x22", 34);
  file_with("hidden-system.exe", "0X6", 38);
  file_with("samba.exe", std::string_view("0x23\0\x04\x00\x04\x00\x00\x00", 12), 34);
  file_with("claims-directory.txt", "0x10", 32);  // the directory bit follows the real type
  file_with("claims-read-only.txt", "0x1", 32);   // so does read-only, by the permission
  file_with("garbage.txt", "hidden", 32);         // unreadable value: derived instead
  ASSERT_TRUE(SetDosAttrib(tree.File("locked-hidden.exe", 0444), "0x2"));
  cases.push_back({"locked-hidden.exe", 35});
  ASSERT_TRUE(SetDosAttrib(tree.Directory("system-dir"), "0x16"));
  cases.push_back({"system-dir", 22});
  // Links are entries of their own unless followed: a folder link is a folder, as one made on
  // the platform is, and nothing of its target's stored word shows.
  ASSERT_TRUE(SetDosAttrib(tree.Directory("hidden-dir"), "0x2"));
  tree.Link("to-hidden-dir", "hidden-dir");
  cases.push_back({"hidden-dir", 18});
  cases.push_back({"to-hidden-dir", 16 | kAttributeReparsePoint});
  tree.Link("dangling", "nowhere");
  cases.push_back({"dangling", 32 | kAttributeReparsePoint});
  tree.Link(".dot-link", "hidden-dir");
  cases.push_back({".dot-link", 18 | kAttributeReparsePoint});

  PosixFileSystem files;
  const Strings yielded = SearchAll(files, tree.root(), "*.*", 63);
  for (const Case& c : cases) {
    EXPECT_EQ(files.QueryAttributes(tree.root() + c.name), c.expected) << c.name;
    const std::string delivered = c.name + "=" + std::to_string(c.expected);
    EXPECT_NE(std::find(yielded.begin(), yielded.end(), delivered), yielded.end()) << delivered;
  }
  EXPECT_EQ(files.QueryAttributes(tree.root() + "missing"), kInvalidAttributes);

  // Followed, a link has its target's word.
  PosixWalkOptions follow;
  follow.follow_links = true;
  PosixFileSystem following(follow);
  EXPECT_EQ(following.QueryAttributes(tree.root() + "to-hidden-dir"), 18 | kAttributeReparsePoint);
  EXPECT_EQ(following.QueryAttributes(tree.root() + "dangling"), 32 | kAttributeReparsePoint);
}

// While searches are open the engine asks for each entry's word by its full path; the answer
// must be the entry's word as it is now, in the right directory, whichever searches are open.
TEST(FileSystemPosix, QueriesWhileSearchesAreOpenAnswerAsOfNowForTheRightDirectory) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  if (!SetDosAttrib(tree.File("same.exe"), "0x22")) GTEST_SKIP() << "no user extended attributes";
  tree.Directory("sub");
  ASSERT_TRUE(SetDosAttrib(tree.File("sub/same.exe"), "0x2"));
  tree.File(".profile");
  tree.Link("to-same", "same.exe");
  const std::string root = tree.root();

  PosixFileSystem files;
  auto outer = files.StartSearch(root, "*.*", 63);
  ASSERT_TRUE(outer);
  {
    auto inner = files.StartSearch(root + "sub/", "*.*", 63);
    ASSERT_TRUE(inner);
    EXPECT_EQ(files.QueryAttributes(root + "same.exe"), 34u);
    EXPECT_EQ(files.QueryAttributes(root + "sub/same.exe"), 34u);
    EXPECT_EQ(files.QueryAttributes(root + ".profile"), 34u);
    EXPECT_EQ(files.QueryAttributes(root + "to-same"), 32u | kAttributeReparsePoint);
    // Changed after it was listed: the query tells the word as it is now.
    ASSERT_TRUE(SetDosAttrib(root + "sub/same.exe", "0x6"));
    EXPECT_EQ(files.QueryAttributes(root + "sub/same.exe"), 38u);
    EXPECT_EQ(files.QueryAttributes(root + "sub/missing"), kInvalidAttributes);
  }
  // The inner search is gone; its directory's entries are still found by their paths.
  EXPECT_EQ(files.QueryAttributes(root + "sub/same.exe"), 38u);
  ASSERT_EQ(::unlink((root + "same.exe").c_str()), 0);
  EXPECT_EQ(files.QueryAttributes(root + "same.exe"), kInvalidAttributes);
  EXPECT_EQ(files.QueryAttributes(root + "to-same"), 32u | kAttributeReparsePoint);  // dangling
}

TEST(FileSystemPosix, DotEntriesComeFirstExceptAtTheRootOfAFileSystem) {
  TempTree tree;
  tree.Directory("sub");
  tree.File("sub/a.txt");
  PosixFileSystem files;
  EXPECT_EQ(SearchAll(files, tree.root() + "sub/", "*.*", 63),
            (Strings{".=16", "..=16", "a.txt=32"}));
  // "." and ".." of a hidden directory are hidden with it: they name that directory.
  tree.Directory(".cache");
  EXPECT_EQ(SearchAll(files, tree.root() + ".cache/", "*.*", 63), (Strings{".=18", "..=16"}));

  const Strings root = SearchAll(files, "/", "*.*", 63);
  ASSERT_FALSE(root.empty());
  EXPECT_NE(root[0].rfind(".=", 0), 0u);
  EXPECT_EQ(std::count_if(root.begin(), root.end(),
                          [](const std::string& e) { return e.rfind("..=", 0) == 0; }),
            0);
}

TEST(FileSystemPosix, ExclusionRuleWildcardAndEmptySearches) {
  TempTree tree;
  tree.Directory("only-hidden");
  tree.File("only-hidden/.a.txt");
  tree.File("README");
  tree.File("A.INF");
  tree.File("setup.inf.txt");
  tree.Directory("sub");
  tree.Directory(".hidden-dir");
  PosixFileSystem files;
  // Under the directory mask hidden entries are passed over; with nothing left the search
  // fails to start.
  EXPECT_EQ(files.StartSearch(tree.root() + "only-hidden/", "*.txt", 16), nullptr);
  EXPECT_EQ(SearchAll(files, tree.root() + "only-hidden/", "*.txt", 63), Strings{".a.txt=34"});

  Strings directory_search = SearchAll(files, tree.root(), "*.*", 16);
  std::sort(directory_search.begin(), directory_search.end());
  EXPECT_EQ(directory_search, (Strings{"..=16", ".=16", "A.INF=32", "README=32", "only-hidden=16",
                                       "setup.inf.txt=32", "sub=16"}));
  EXPECT_EQ(SearchAll(files, tree.root(), "*.inf", 63), Strings{"A.INF=32"});
  EXPECT_EQ(files.StartSearch(tree.root() + "absent/", "*.*", 63), nullptr);
}

// Sparing searches read what the descent or the caller needs and no more; a mask that can
// exclude needs every word.
TEST(FileSystemPosix, SparingSearchReadsOnlyDirectoriesLinksAndWantedNames) {
  TempTree tree;
  ASSERT_FALSE(tree.root().empty());
  const std::string probe = tree.File("probe.txt");
  const bool xattrs = SetDosAttrib(probe, "0x20");
  tree.File("plain.txt");
  tree.File("autorun.inf");
  tree.Directory("photos");
  tree.Link("to-photos", "photos");
  tree.Link("to-plain", "plain.txt");
  if (xattrs) {
    ASSERT_TRUE(SetDosAttrib(tree.File("hidden.txt"), "0x22"));
  }

  const auto sparing = [&](std::uint32_t mask) {
    PosixFileSystem files;
    Strings yielded;
    auto search = files.StartSparingSearch(tree.root(), "*.*", mask, [](std::string_view name) {
      return name.size() >= 3 && name.substr(name.size() - 3) == "inf";
    });
    DirectoryEntry entry;
    while (search && search->Next(entry)) {
      yielded.push_back(entry.name + "=" +
                        (entry.attributes_read ? std::to_string(entry.attributes) : "unread"));
    }
    std::sort(yielded.begin(), yielded.end());
    return yielded;
  };

  // "." and ".." are never entered nor judged: their words are spared too.
  Strings all = {".=unread",
                 "..=unread",
                 "autorun.inf=32",
                 "photos=16",
                 "plain.txt=unread",
                 "probe.txt=unread",
                 "to-photos=" + std::to_string(16 | kAttributeReparsePoint),
                 "to-plain=" + std::to_string(32 | kAttributeReparsePoint)};
  if (xattrs) all.push_back("hidden.txt=unread");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(sparing(63), all);
  // Without the hidden bit in the mask every word decides what is passed over.
  Strings unhidden = {".=16",
                      "..=16",
                      "autorun.inf=32",
                      "photos=16",
                      "plain.txt=32",
                      "probe.txt=32",
                      "to-photos=" + std::to_string(16 | kAttributeReparsePoint),
                      "to-plain=" + std::to_string(32 | kAttributeReparsePoint)};
  std::sort(unhidden.begin(), unhidden.end());
  EXPECT_EQ(sparing(61), unhidden);
}

class PosixScanTest : public main::ScanTest {
 protected:
  std::vector<std::string> ScanTree(const std::string& root) {
    main::ThreatScanner scanner(posix_, clock_, form_, main::VolumeStatusSlot::Of(form_),
                                main::DriveStatusSlot::Of(form_));
    scanner.SearchFiles(root + "*.*", list_, main::ScanMode::kDrivePanel, search::kAllEntriesMask);
    Strings captions = Captions();
    std::sort(captions.begin(), captions.end());
    return captions;
  }

  TempTree tree_;
  PosixFileSystem posix_;
};

TEST_F(PosixScanTest, LinksAreEntriesUnlessFollowedAndNeverLeadBackOrOffTheDevice) {
  const std::string& root = tree_.root();
  tree_.File("autorun.inf");
  tree_.Directory("a");
  tree_.Link("a/up", "..");   // back to the root
  tree_.Link("a/self", ".");  // to itself
  tree_.Directory("a/b");
  tree_.Link("a/b/top", "../..");
  tree_.Directory("outside");
  tree_.File("outside/x.vbs");
  tree_.Directory("c");
  tree_.Link("c/elsewhere", "../outside");  // not a loop
  tree_.Link("c/proc", "/proc");            // another device
  tree_.Link("c/root", "/");

  // Listed by its own name, a link is an entry: "c/elsewhere" is no threat, and nothing
  // behind any link is searched, "/" least of all.
  EXPECT_EQ(ScanTree(root), (Strings{root + "autorun.inf", root + "outside/x.vbs"}));

  // Followed, the links back up are not entered again and "/proc" lies on another device.
  // (A link to "/" is left out here: on the same device it leads over the whole machine.)
  ASSERT_EQ(::unlink((root + "c/root").c_str()), 0);
  list_.Clear();
  PosixWalkOptions follow;
  follow.follow_links = true;
  posix_.set_options(follow);
  EXPECT_EQ(ScanTree(root),
            (Strings{root + "autorun.inf", root + "c/elsewhere/x.vbs", root + "outside/x.vbs"}));
}

// A link onto another device is followed only when the walk is told it may cross.
TEST_F(PosixScanTest, FollowedLinksCrossOntoAnotherDeviceOnlyWhenAsked) {
  char other_device[] = "/dev/shm/velmora-cross-XXXXXX";
  if (::mkdtemp(other_device) == nullptr) GTEST_SKIP() << "no /dev/shm here";
  const std::string elsewhere = other_device;
  struct stat here;
  struct stat there;
  if (::stat(tree_.root().c_str(), &here) != 0 || ::stat(elsewhere.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    ::rmdir(elsewhere.c_str());
    GTEST_SKIP() << "/dev/shm is on the tree's own device here";
  }
  ::close(::open((elsewhere + "/x.vbs").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  tree_.Link("shm", elsewhere);
  const std::string& root = tree_.root();

  PosixWalkOptions follow;
  follow.follow_links = true;
  posix_.set_options(follow);
  EXPECT_EQ(ScanTree(root), Strings{});
  list_.Clear();
  follow.cross_devices = true;
  posix_.set_options(follow);
  EXPECT_EQ(ScanTree(root), Strings{root + "shm/x.vbs"});

  ::unlink((elsewhere + "/x.vbs").c_str());
  ::rmdir(elsewhere.c_str());
}

// A tree deeper than any path may be is walked to its bottom, whether or not the walk keeps
// every level open: each side folder is reached on the way back up.
TEST_F(PosixScanTest, TreesDeeperThanAnyPathAreWalkedToTheBottom) {
  struct Case {
    std::size_t levels;
    bool side_folders;  // a folder "b" with a threat beside each "a" on the way down
  };
  for (const Case& c : {Case{2500, false}, Case{300, true}}) {
    TempTree tree;
    int level = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(level, 0);
    for (std::size_t depth = 0; depth < c.levels; ++depth) {
      if (c.side_folders) {
        ASSERT_EQ(::mkdirat(level, "b", 0755), 0);
        ::close(::openat(level, "b/x.vbs", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
      }
      ASSERT_EQ(::mkdirat(level, "a", 0755), 0);
      const int next = ::openat(level, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(level);
      level = next;
      ASSERT_GE(level, 0);
    }
    ::close(::openat(level, "autorun.inf", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ::close(level);

    std::string bottom = tree.root();
    for (std::size_t depth = 0; depth < c.levels; ++depth) bottom += "a/";
    list_.Clear();
    const Strings found = ScanTree(tree.root());
    EXPECT_EQ(found.size(), c.levels * (c.side_folders ? 1 : 0) + 1) << c.levels;
    EXPECT_NE(std::find(found.begin(), found.end(), bottom + "autorun.inf"), found.end())
        << c.levels;
    EXPECT_EQ(posix_.QueryAttributes(bottom + "autorun.inf"), 32u);
  }
}

TEST_F(PosixScanTest, UnreadableDirectoryIsExaminedButYieldsNothing) {
  const std::string& root = tree_.root();
  tree_.Directory("locked.inf");
  tree_.File("locked.inf/autorun.inf");
  ASSERT_EQ(::chmod((root + "locked.inf").c_str(), 0), 0);
  const WithoutReadOverride unprivileged;
  if (::faccessat(AT_FDCWD, (root + "locked.inf").c_str(), R_OK, AT_EACCESS) == 0) {
    GTEST_SKIP() << "cannot lock it here";
  }

  EXPECT_EQ(posix_.StartSearch(root + "locked.inf/", "*.*", 63), nullptr);
  EXPECT_EQ(ScanTree(root), Strings{root + "locked.inf"});
  EXPECT_EQ(DriveSlot(), main::kDriveInfected);
}

TEST(DosAttribValue, ParsesTheLeadingHexadecimalWord) {
  struct Case {
    std::string value;
    std::optional<std::uint32_t> word;
  };
  const Case cases[] = {
      {"0x22", 0x22},
      {"0X2", 2},
      {std::string("0x20\0\x03", 6), 0x20},
      {"0xffffffff1", 0xffffffffu},
      {"0x", std::nullopt},
      {"22", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDosAttribValue(c.value), c.word) << c.value;
}

}  // namespace
}  // namespace velmora::platform
