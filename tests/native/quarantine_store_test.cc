// The quarantine store and its records over an in-memory set of drives: files go in and come
// back byte for byte with their attributes and time, and nothing is lost on the way.
#include "quarantine/quarantine_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/file_threat_actions.h"
#include "fakes/fake_files.h"
#include "platform/file_attributes.h"
#include "platform/sha256.h"
#include "quarantine/quarantine_record.h"

namespace velmora::quarantine {
namespace {

using fakes::FakeFiles;
using fakes::FileCall;
using platform::kAttributeArchive;
using platform::kAttributeHidden;
using platform::kAttributeReadOnly;
using platform::kAttributeSystem;
using platform::NativePath;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The archive bit is part of this set too, so the restore test shows every one of these four bits
// coming back.
constexpr std::uint32_t kHiddenSystemReadOnly =
    kAttributeHidden | kAttributeSystem | kAttributeReadOnly | kAttributeArchive;
// Ticks since 1601, where UtcText gives 2026-12-11 11:15:12 and 10,000,000 ticks make one second;
// a store built with this clock names its first item 20261211-111512.
constexpr std::uint64_t k20261211_111512 = 134414613120000000;
// UtcText renders this as 2000-02-29 23:59:59, which the last test checks.
constexpr std::uint64_t kModified = 125963423990000000;
constexpr char16_t kStore[] = u"C:\\Users\\me\\AppData\\Local\\Velmora\\Quarantine";
// The length 10 is passed so the zero bytes inside are kept as content.
const std::string kBytes("MZ\x90\0\x03\0\0\0\xff\xfe", 10);

// A user's profile on C: with no store yet, and a clock that stands still.
struct UserDrives {
  // Makes the folders down to Local but not Velmora or Quarantine, so the store must make its own
  // folders on the first Add.
  UserDrives() {
    files.AddFolder(u"C:\\Users");
    files.AddFolder(u"C:\\Users\\me");
    files.AddFolder(u"C:\\Users\\me\\AppData");
    files.AddFolder(u"C:\\Users\\me\\AppData\\Local");
  }
  // The names in the store's folder.
  std::vector<NativePath> Stored() const { return files.Names(NativePath(kStore) + u"\\"); }

  FakeFiles files;
  std::uint64_t now = k20261211_111512;
  // The clock lambda reads now each time it is called, so a test can move time by assigning to
  // now.
  QuarantineStore store{files, StoreFolder(u"C:\\Users\\me\\AppData\\Local"),
                        [this] { return now; }};
};

class QuarantineStoreTest : public ::testing::Test {
 protected:
  std::vector<NativePath> Stored() const { return drives_.Stored(); }

  UserDrives drives_;
  // These references are declared after drives_ and bind to its members, so the fixture's own
  // clock and store are the ones used.
  FakeFiles& files_ = drives_.files;
  std::uint64_t& now_ = drives_.now;
  QuarantineStore& store_ = drives_.store;
};

TEST_F(QuarantineStoreTest, AFileFromAnotherDriveGoesInAndComesBackAsItWas) {
  // The name ends in a dot and a space and holds U+4E2D, to test that the exact name survives the
  // trip out of the store and back.
  const NativePath original = u"E:\\caf\u4e2d.vbs. ";
  files_.AddFile(original, kBytes, kHiddenSystemReadOnly, kModified);

  const StoredItem stored = store_.Add(original);

  ASSERT_EQ(stored.error, "");
  EXPECT_EQ(stored.id, "20261211-111512");
  EXPECT_FALSE(files_.Has(original));
  // One Add leaves exactly two files named after the id: the copied bytes in .item and the
  // metadata in .record.
  EXPECT_THAT(Stored(), ElementsAre(u"20261211-111512.item", u"20261211-111512.record"));
  EXPECT_EQ(files_.Bytes(NativePath(kStore) + u"\\20261211-111512.item"), kBytes);
  // The record keeps the path, attributes, size, modification time, quarantine time and SHA-256 as
  // they were when the file was taken.
  const Listing listing = store_.List();
  ASSERT_EQ(listing.records.size(), 1u);
  const QuarantineRecord& record = listing.records[0];
  EXPECT_EQ(record.id, "20261211-111512");
  EXPECT_EQ(record.original_path, original);
  EXPECT_EQ(record.attributes, kHiddenSystemReadOnly);
  EXPECT_EQ(record.size, kBytes.size());
  EXPECT_EQ(record.modified, kModified);
  EXPECT_EQ(record.quarantined, k20261211_111512);
  EXPECT_EQ(record.sha256, platform::Sha256Hex(kBytes));

  const RestoredItem restored = store_.Restore(stored.id);

  EXPECT_TRUE(restored.restored);
  EXPECT_EQ(restored.message, "");
  // StoredPath shows the name came back with the trailing dot and space intact.
  EXPECT_EQ(files_.StoredPath(original), original);
  EXPECT_EQ(files_.Bytes(original), kBytes);
  EXPECT_EQ(files_.Attributes(original), kHiddenSystemReadOnly);
  EXPECT_EQ(files_.Modified(original), kModified);
  // A completed restore removes both the item and the record.
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(QuarantineStoreTest, ItemsOfOneSecondGetNumberedIdsAndListInOrder) {
  // All three adds happen at the same tick, so the second and third get the suffixes -2 and -3.
  for (const char16_t* name : {u"E:\\a.vbs", u"E:\\b.vbs", u"E:\\c.vbs"}) {
    files_.AddFile(name);
    EXPECT_EQ(store_.Add(name).error, "");
  }
  // One second later the plain timestamp id is free again.
  now_ = k20261211_111512 + 10'000'000;
  files_.AddFile(u"E:\\d.vbs");
  EXPECT_EQ(store_.Add(u"E:\\d.vbs").id, "20261211-111513");

  std::vector<std::string> ids;
  for (const QuarantineRecord& record : store_.List().records) ids.push_back(record.id);
  // List returns the records sorted by id, so the numbered ids of one second come before the next
  // second.
  EXPECT_THAT(ids, ElementsAre("20261211-111512", "20261211-111512-2", "20261211-111512-3",
                               "20261211-111513"));
}

// Whatever fails on the way in, the original stays as it was and the store holds no part.
TEST_F(QuarantineStoreTest, AFailedAddLeavesTheOriginalAndAnEmptyStore) {
  struct Case {
    const char* label;
    FileCall call;
    NativePath path;
    const char* reason;
    const char* expected;
  };
  constexpr char kFull[] = "There is not enough space on the disk";
  constexpr char kInUse[] = "The process cannot access the file";
  const NativePath item = NativePath(kStore) + u"\\20261211-111512.item";
  const NativePath record = NativePath(kStore) + u"\\20261211-111512.record";
  // Each row makes one file call fail at one path with one reason; the expected text shows how Add
  // prefixes that reason for each step.
  for (const Case& c : {
           // Failures on the copy and the record are reported as the store being unable to hold
           // the file, while a failure to remove the original has its own wording.
           Case{"unreadable", FileCall::kRead, u"E:\\run.vbs", kInUse, kInUse},
           Case{"no store folder", FileCall::kMakeFolder, kStore, FakeFiles::kAccessDenied,
                "the quarantine folder cannot be made: Access is denied"},
           Case{"a full disk", FileCall::kCreate, item, kFull,
                "the quarantine cannot hold it: There is not enough space on the disk"},
           Case{"a copy that cannot be read back", FileCall::kRead, item, FakeFiles::kAccessDenied,
                "the quarantine cannot hold it: Access is denied"},
           Case{"no record", FileCall::kCreate, record, kFull,
                "the quarantine cannot hold it: There is not enough space on the disk"},
           Case{"a record that cannot be read back", FileCall::kRead, record,
                FakeFiles::kAccessDenied,
                "the quarantine cannot hold it: its record cannot be read back: Access is denied"},
           Case{"an original that cannot go", FileCall::kRemoveFile, u"E:\\run.vbs",
                FakeFiles::kAccessDenied,
                "it cannot be taken away from where it is: Access is denied"},
       }) {
    // A fresh UserDrives for each row, so an injected failure never reaches the next row.
    UserDrives fresh;
    fresh.files.AddFile(u"E:\\run.vbs", kBytes, kHiddenSystemReadOnly, kModified);
    fresh.files.Fail(c.call, c.path, c.reason);

    const StoredItem stored = fresh.store.Add(u"E:\\run.vbs");

    EXPECT_THAT(stored.error, HasSubstr(c.expected)) << c.label;
    EXPECT_EQ(stored.id, "") << c.label;
    // Whatever step failed, the original keeps its bytes and attributes and the store folder holds
    // no name, not even a half-written item.
    EXPECT_EQ(fresh.files.Bytes(u"E:\\run.vbs"), kBytes) << c.label;
    EXPECT_EQ(fresh.files.Attributes(u"E:\\run.vbs"), kHiddenSystemReadOnly) << c.label;
    EXPECT_THAT(fresh.Stored(), IsEmpty()) << c.label;
  }
}

// A last write no file can have makes a record that reads back as damaged: the file stays.
TEST_F(QuarantineStoreTest, ARecordThatDoesNotReadBackAsWrittenKeepsTheOriginal) {
  // ParseRecord rejects a modified time above kLastFileTime, so this record is written but fails
  // when read back.
  files_.AddFile(u"E:\\run.vbs", kBytes, kAttributeArchive, kLastFileTime + 1);

  // Add reads its record back before removing the original, and the damaged read-back stops it
  // there.
  EXPECT_EQ(store_.Add(u"E:\\run.vbs").error,
            "the quarantine cannot hold it: its record cannot be read back: its record is damaged");
  EXPECT_EQ(files_.Bytes(u"E:\\run.vbs"), kBytes);
  EXPECT_THAT(Stored(), IsEmpty());
}

// The original is held from the check to its removal: no folder on its way may be a link, and
// none can become one meanwhile.
TEST_F(QuarantineStoreTest, NothingIsTakenThroughALinkOnTheWay) {
  files_.AddFolder(u"C:\\Users\\me\\Documents");
  files_.AddFile(u"C:\\Users\\me\\Documents\\setup.inf", kBytes);
  // E:\Photos is a link to Documents, so a path through it reaches a file on C:.
  files_.AddLink(u"E:\\Photos", u"C:\\Users\\me\\Documents");

  const StoredItem refused = store_.Add(u"E:\\Photos\\setup.inf");

  EXPECT_EQ(refused.id, "");
  // The refusal reports which folder on the way is the link, and the file behind it is left alone.
  EXPECT_EQ(refused.link, u"E:\\Photos");
  EXPECT_EQ(files_.Bytes(u"C:\\Users\\me\\Documents\\setup.inf"), kBytes);
  EXPECT_THAT(Stored(), IsEmpty());

  files_.AddFolder(u"E:\\Music");
  files_.AddFile(u"E:\\Music\\setup.inf", "stick");
  std::string swap;
  // Just before the original is removed, the hook tries to rename its folder and plant a link in
  // its place.
  files_.Before(FileCall::kRemoveFile, u"E:\\Music\\setup.inf", [&] {
    swap = files_.Rename(u"E:\\Music", u"E:\\Music.old");
    // The link is planted only if the rename worked, that is, only if the store had not held the
    // folder.
    if (swap.empty()) files_.AddLink(u"E:\\Music", u"C:\\Users\\me\\Documents");
  });

  const StoredItem stored = store_.Add(u"E:\\Music\\setup.inf");

  EXPECT_EQ(stored.error, "");
  // The rename fails with kInUse because the folder is held, so the file on the stick is removed
  // and the Documents file is untouched.
  EXPECT_EQ(swap, FakeFiles::kInUse);
  EXPECT_FALSE(files_.Has(u"E:\\Music\\setup.inf"));
  EXPECT_EQ(files_.Bytes(u"C:\\Users\\me\\Documents\\setup.inf"), kBytes);
}

// Putting a file back goes through no link either: a stick's folder that is a junction to the
// PC's files by now is refused, and the folder and those above it are held until the file is
// written.
TEST_F(QuarantineStoreTest, NothingIsPutBackThroughALinkOnTheWay) {
  files_.AddFolder(u"C:\\Users\\me\\Documents");
  files_.AddFolder(u"E:\\Photos");
  files_.AddFile(u"E:\\Photos\\setup.inf", kBytes);
  const std::string id = store_.Add(u"E:\\Photos\\setup.inf").id;
  ASSERT_NE(id, "");
  // The now-empty folder is replaced by a junction to Documents after the item was taken.
  ASSERT_EQ(files_.RemoveEmptyDirectory(u"E:\\Photos"), "");
  files_.AddLink(u"E:\\Photos", u"C:\\Users\\me\\Documents");

  const RestoredItem refused = store_.Restore(id);

  EXPECT_FALSE(refused.restored);
  // The restore refuses to write through the link and names the folder on the way that is one.
  EXPECT_EQ(refused.message,
            "E:\\Photos\\setup.inf cannot be written: the folder E:\\Photos on its way is a link, "
            "which is never followed");
  EXPECT_FALSE(files_.Has(u"C:\\Users\\me\\Documents\\setup.inf"));
  // A refused restore keeps the record, so the item can still be restored later.
  EXPECT_EQ(store_.List().records.size(), 1u);

  files_.AddFolder(u"E:\\Music");
  files_.AddFolder(u"E:\\Music\\Live");
  files_.AddFile(u"E:\\Music\\Live\\setup.inf", kBytes);
  const std::string second = store_.Add(u"E:\\Music\\Live\\setup.inf").id;
  ASSERT_NE(second, "");
  std::string swap;
  // Just before the restored file is created, the hook tries to swap the target folder for a link
  // to the profile.
  files_.Before(FileCall::kCreate, u"E:\\Music\\Live\\setup.inf", [&] {
    swap = files_.Rename(u"E:\\Music\\Live", u"E:\\Music\\Live.old");
    if (swap.empty()) files_.AddLink(u"E:\\Music\\Live", u"C:\\Users\\me");
  });

  const RestoredItem restored = store_.Restore(second);

  EXPECT_EQ(restored.message, "");
  // The rename fails because the folder and the ones above it are held, and the file is written
  // into the real folder.
  EXPECT_EQ(swap, FakeFiles::kInUse);
  EXPECT_EQ(files_.Bytes(u"E:\\Music\\Live\\setup.inf"), kBytes);
}

TEST_F(QuarantineStoreTest, OnlyFilesGoIn) {
  files_.AddFolder(u"E:\\autorun.inf");
  // The reparse-point attribute marks this file as a link, so Add refuses it whatever its bytes
  // are.
  files_.AddFile(u"E:\\link.vbs", "target's bytes",
                 kAttributeArchive | platform::kAttributeReparsePoint);

  EXPECT_EQ(store_.Add(u"E:\\autorun.inf").error, "it is a folder, and only files are quarantined");
  EXPECT_EQ(store_.Add(u"E:\\link.vbs").error, "it is a link, and only files are quarantined");
  // A missing file passes the fake's own not-found text through as the error.
  EXPECT_EQ(store_.Add(u"E:\\gone.vbs").error, FakeFiles::kNotFound);
  EXPECT_TRUE(files_.Has(u"E:\\link.vbs"));
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(QuarantineStoreTest, RestoreRefusesAndKeepsTheItemWhenItCannotPutItBackAsItWas) {
  const std::string id = "20261211-111512";
  // The item path is built from the id, so each arrange step can reach the stored copy.
  const NativePath item = NativePath(kStore) + u"\\" + NativePath(id.begin(), id.end()) + u".item";
  struct Case {
    const char* label;
    void (*arrange)(FakeFiles& files, const NativePath& copy);
    const char* expected;
    // A record whose item is gone is no item: it is named as unreadable instead.
    bool listed = true;
  };
  for (const Case& c : {
           Case{"a file there now",
                [](FakeFiles&files, const NativePath&) { files.AddFile(u"E:\\RUN.VBS", "new"); },
                "E:\\run.vbs exists now and is not overwritten"},
           Case{"a changed copy",
                [](FakeFiles&files, const NativePath&copy) {
                  // The copy is replaced with other bytes, so its SHA-256 no longer matches the
                  // record.
                  files.RemoveFile(copy);
                  files.AddFile(copy, "MZ tampered");
                },
                "the stored copy of E:\\run.vbs no longer matches its record"},
           Case{"a copy gone",
                [](FakeFiles&files, const NativePath&copy) { files.RemoveFile(copy); },
                "the stored copy of E:\\run.vbs cannot be read: ", false},
           Case{"a stick that is not there",
                [](FakeFiles&files, const NativePath&) {
                  files.Fail(FileCall::kCreate, u"E:\\run.vbs", FakeFiles::kPathNotFound);
                },
                "E:\\run.vbs cannot be written: The system cannot find the path specified"},
           Case{"attributes that cannot be set",
                [](FakeFiles&files, const NativePath&) {
                  files.Fail(FileCall::kSetAttributes, u"E:\\run.vbs", FakeFiles::kAccessDenied);
                },
                "E:\\run.vbs cannot get its attributes and time back: Access is denied"},
       }) {
    UserDrives fresh;
    fresh.files.AddFile(u"E:\\run.vbs", kBytes, kHiddenSystemReadOnly, kModified);
    ASSERT_EQ(fresh.store.Add(u"E:\\run.vbs").id, id);
    // Each arrange step runs after the item is stored and before the restore.
    c.arrange(fresh.files, item);

    const RestoredItem restored = fresh.store.Restore(id);

    EXPECT_FALSE(restored.restored) << c.label;
    EXPECT_THAT(restored.message, HasSubstr(c.expected)) << c.label;
    const Listing listing = fresh.store.List();
    EXPECT_EQ(listing.records.size(), c.listed ? 1u : 0u) << c.label;
    EXPECT_EQ(listing.unreadable.size(), c.listed ? 0u : 1u) << c.label;
    // In no row does the original path end up holding the stored bytes, so a restore that fails
    // partway leaves no copy written at that path.
    EXPECT_NE(fresh.files.Bytes(u"E:\\run.vbs"), kBytes) << c.label;
  }
}

// The file is back, but the store cannot let go of part of the item: whatever stays, a
// listed record always has its item beside it.
TEST_F(QuarantineStoreTest, NoRecordOutlivesItsItem) {
  const std::string id = "20261211-111512";
  const NativePath item = NativePath(kStore) + u"\\20261211-111512.item";
  const NativePath record = NativePath(kStore) + u"\\20261211-111512.record";
  // Removing the item is made to fail in one pass and removing the record in the other.
  for (const NativePath& stuck : {item, record}) {
    UserDrives fresh;
    fresh.files.AddFile(u"E:\\run.vbs", kBytes);
    ASSERT_EQ(fresh.store.Add(u"E:\\run.vbs").id, id);
    fresh.files.Fail(FileCall::kRemoveFile, stuck, FakeFiles::kAccessDenied);

    const RestoredItem restored = fresh.store.Restore(id);

    // The file counts as restored even though part of the item could not be removed.
    EXPECT_TRUE(restored.restored);
    EXPECT_THAT(restored.message, HasSubstr("is back, but its copy stays in the quarantine"));
    EXPECT_EQ(fresh.files.Bytes(u"E:\\run.vbs"), kBytes);
    const Listing listing = fresh.store.List();
    ASSERT_EQ(listing.records.size(), 1u);
    EXPECT_TRUE(fresh.files.Has(item));
    // In both passes the item and its record both stay, so the record listed afterwards always has
    // its item beside it.
    EXPECT_TRUE(fresh.files.Has(record));
  }
}

// A record naming a path no stored file could have had is damaged: nothing is written, the
// item stays.
TEST_F(QuarantineStoreTest, ARecordWithAPathNoFileCouldHaveHadRestoresNothing) {
  // The digest matches the item, so in each record only the path is at fault.
  const std::string digest = platform::Sha256Hex(kBytes);
  // The paths are an escaped NUL, a colon stream, a .. or . segment, an empty segment, and < and
  // >.
  for (const char* original : {"E:\\run.vbs%u0000.txt", "E:\\run.vbs:payload", "E:\\..\\run.vbs",
                               "E:\\.\\run.vbs", "E:\\a\\\\run.vbs", "E:\\run<1>.vbs"}) {
    UserDrives fresh;
    fresh.files.MakeFolder(u"C:\\Users\\me\\AppData\\Local\\Velmora");
    fresh.files.MakeFolder(kStore);
    fresh.files.AddFile(NativePath(kStore) + u"\\20261211-111512.item", kBytes);
    // The record is written by hand in the format FormatRecord produces: a version line, then one
    // key=value per line with CRLF endings.
    fresh.files.AddFile(NativePath(kStore) + u"\\20261211-111512.record",
                        std::string("velmora-quarantine-record 1\r\noriginal=") + original +
                            "\r\nattributes=0x00000020\r\nsize=10\r\nmodified=0\r\n"
                            "quarantined=0\r\nsha256=" +
                            digest + "\r\n");

    const RestoredItem restored = fresh.store.Restore("20261211-111512");

    EXPECT_FALSE(restored.restored) << original;
    EXPECT_THAT(restored.message, HasSubstr("its record is damaged")) << original;
    // Nothing is written on E: and nothing new on C:, wherever such a path could lead.
    EXPECT_THAT(fresh.files.Names(u"E:\\"), IsEmpty()) << original;
    EXPECT_THAT(fresh.files.Names(u"C:\\"), ElementsAre(u"Users")) << original;
    // The item and the record both stay in the store.
    EXPECT_EQ(fresh.Stored().size(), 2u) << original;
  }
}

TEST_F(QuarantineStoreTest, RestoreTakesOnlyIdsTheStoreMakes) {
  files_.AddFile(u"C:\\secret.record");
  // Ids that are empty, climb out of the folder, hold a space or end in .record are refused;
  // 20261211-111512 is well formed but no item exists in this store yet.
  for (const char* id : {"", "..\\..\\..\\secret", "20261211-111512", "a b", "x.record"}) {
    const RestoredItem restored = store_.Restore(id);
    EXPECT_FALSE(restored.restored) << id;
    EXPECT_NE(restored.message, "") << id;
  }
  // The .record file outside the store is not touched by any of these ids.
  EXPECT_TRUE(files_.Has(u"C:\\secret.record"));
}

TEST_F(QuarantineStoreTest, ListingAStoreNeverMadeIsEmptyAndDamagedRecordsAreNamed) {
  // A store folder that was never made lists as empty with no error.
  EXPECT_THAT(store_.List().records, IsEmpty());
  EXPECT_EQ(store_.List().error, "");

  files_.AddFile(u"E:\\run.vbs");
  ASSERT_EQ(store_.Add(u"E:\\run.vbs").error, "");
  // A version line with no fields, and a planted name holding U+00E9, are both named as
  // unreadable.
  files_.AddFile(NativePath(kStore) + u"\\20261212-000000.record", "velmora-quarantine-record 1");
  files_.AddFile(NativePath(kStore) + u"\\caf\u00e9.record", "planted");

  const Listing listing = store_.List();
  EXPECT_EQ(listing.records.size(), 1u);
  // The non-ASCII name comes back with U+00E9 as the single byte 0xE9.
  EXPECT_THAT(listing.unreadable, ElementsAre("20261212-000000.record", "caf\xe9.record"));
}

TEST_F(QuarantineStoreTest, QuarantineThroughTheThreatActionsFindsTheFileByItsListedName) {
  files_.AddFile(u"E:\\cafe.vbs", "other");
  files_.AddFile(u"E:\\caf\u4e2d.vbs", kBytes, kAttributeHidden);
  // The threat actions take the store by pointer and hand their quarantine requests to it.
  actions::FileThreatActions threat_actions(files_, &store_);

  const actions::ActionOutcome outcome =
      threat_actions.Apply(actions::ThreatAction::kQuarantine, "E:\\caf?.vbs");

  EXPECT_TRUE(outcome.done) << outcome.message;
  EXPECT_THAT(files_.Names(u"E:\\"), ElementsAre(u"cafe.vbs"));
  EXPECT_EQ(store_.List().records.at(0).original_path, u"E:\\caf\u4e2d.vbs");

  // A read failure surfaces through the threat action as a sentence with the reason and a final
  // full stop.
  files_.Fail(FileCall::kRead, u"E:\\cafe.vbs", FakeFiles::kAccessDenied);
  EXPECT_EQ(threat_actions.Apply(actions::ThreatAction::kQuarantine, "E:\\cafe.vbs").message,
            "Could not quarantine E:\\cafe.vbs: Access is denied.");
}

TEST(QuarantineRecord, EveryPathAndFieldComesBackFromItsText) {
  QuarantineRecord record;
  record.id = "20261211-111512";
  // The path holds %, é, U+4E2D, DEL, a lone surrogate, and a trailing dot and space: every kind
  // of character the escaping must carry.
  record.original_path = u"E:\\100% caf\u00e9\\\u4e2d\x7f\xd800 nul.vbs. ";
  record.attributes = 0x27;
  // The largest 64-bit size must survive the text form.
  record.size = 18446744073709551615u;
  record.modified = kModified;
  record.quarantined = k20261211_111512;
  record.sha256 = platform::Sha256Hex("");

  const std::string text = FormatRecord(record);
  // The text holds only printable ASCII plus CR and LF.
  for (const char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F));
  // Every character outside that range, and % itself, becomes %u with four uppercase hex digits,
  // so % alone never starts an escape; here % is %u0025.
  EXPECT_THAT(text, HasSubstr("original=E:\\100%u0025 caf%u00E9\\%u4E2D%u007F%uD800 "
                              "nul.vbs. \r\n"));
  // Attributes are written as 0x with eight hex digits.
  EXPECT_THAT(text, HasSubstr("attributes=0x00000027\r\n"));
  QuarantineRecord parsed;
  // The record text holds no id, so the id is set by hand before parsing.
  parsed.id = record.id;
  ASSERT_TRUE(ParseRecord(text, parsed));
  EXPECT_EQ(parsed.original_path, record.original_path);
  EXPECT_EQ(parsed.attributes, record.attributes);
  EXPECT_EQ(parsed.size, record.size);
  EXPECT_EQ(parsed.modified, record.modified);
  EXPECT_EQ(parsed.quarantined, record.quarantined);
  EXPECT_EQ(parsed.sha256, record.sha256);
  // This ties Sha256Hex to the standard SHA-256 digest of empty input.
  EXPECT_EQ(platform::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(QuarantineRecord, AnythingElseIsNotARecord) {
  QuarantineRecord good;
  good.original_path = u"E:\\run.vbs";
  good.sha256 = std::string(64, 'a');
  const std::string text = FormatRecord(good);
  // with replaces the first occurrence of from in a copy of the good text; every from used below
  // occurs in that text.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  // Each bad text breaks one rule: an empty text, an unknown version, a bad escape, or a path that
  // is empty, UNC, relative, holds a raw non-ASCII byte, an escaped control character, a stream, a
  // dot segment, an empty segment, a trailing backslash, a slash or a wildcard or quote character;
  // a time past its limit, attributes over 32 bits, a size outside 64 bits, a digest that is short
  // or uppercase, or a missing, doubled or unknown key.
  for (const std::string& bad : {
           std::string(),
           with("record 1", "record 2"),
           with("original=E:\\run.vbs", "original=E:\\%u00"),
           with("original=E:\\run.vbs", "original=E:\\%x0041"),
           with("original=E:\\run.vbs", "original="),
           with("original=E:\\run.vbs", "original=\\\\server\\share\\run.vbs"),
           with("original=E:\\run.vbs", "original=run.vbs"),
           with("original=E:\\run.vbs", "original=E:\\r\xe9.vbs"),
           with("original=E:\\run.vbs", "original=E:\\run.vbs%u0000.txt"),
           with("original=E:\\run.vbs", "original=E:\\run.vbs%u000A"),
           with("original=E:\\run.vbs", "original=E:\\run.vbs:payload"),
           with("original=E:\\run.vbs", "original=E:\\..\\Windows\\run.vbs"),
           with("original=E:\\run.vbs", "original=E:\\a\\.\\run.vbs"),
           with("original=E:\\run.vbs", "original=E:\\a\\\\run.vbs"),
           with("original=E:\\run.vbs", "original=E:\\a\\"),
           with("original=E:\\run.vbs", "original=E:\\a/run.vbs"),
           with("original=E:\\run.vbs", "original=E:\\r*n?.vbs"),
           with("original=E:\\run.vbs", "original=E:\\\"run\".vbs"),
           with("original=E:\\run.vbs", "original=E:\\run|x.vbs"),
           with("quarantined=0", "quarantined=" + std::to_string(kLastTickOf9999 + 1)),
           with("quarantined=0", "quarantined=18446744073709551615"),
           with("modified=0", "modified=" + std::to_string(kLastFileTime + 1)),
           with("attributes=0x00000000", "attributes=0x100000000"),
           with("size=0", "size=-1"),
           with("size=0", "size=18446744073709551616"),
           with("sha256=" + std::string(64, 'a'), "sha256=" + std::string(63, 'a')),
           with("sha256=" + std::string(64, 'a'), "sha256=" + std::string(64, 'A')),
           with("size=0\r\n", ""),
           with("size=0\r\n", "size=0\r\nsize=0\r\n"),
           with("size=0\r\n", "size=0\r\nextra=1\r\n"),
       }) {
    QuarantineRecord parsed;
    EXPECT_FALSE(ParseRecord(bad, parsed)) << bad;
  }
}

TEST(QuarantineRecord, TheLastTimesARecordMayHoldAreTakenAndWrittenWithFourDigitsOfYear) {
  QuarantineRecord record;
  // Segments ending in a dot or a space and a segment named CON are all accepted in a recorded
  // path.
  record.original_path = u"E:\\autorun.inf. \\CON\\caf\u00e9 ";
  record.sha256 = std::string(64, 'a');
  record.quarantined = kLastTickOf9999;
  record.modified = kLastFileTime;
  QuarantineRecord parsed;
  // Both limits are accepted by ParseRecord; one tick past either is rejected in the test above.
  ASSERT_TRUE(ParseRecord(FormatRecord(record), parsed));
  EXPECT_EQ(parsed.quarantined, kLastTickOf9999);
  EXPECT_EQ(parsed.modified, kLastFileTime);
  // The last tick a record may hold renders as the final second of year 9999.
  EXPECT_EQ(UtcText(parsed.quarantined), "9999-12-31 23:59:59");
}

TEST(UtcText, CountsTicksFrom1601InTheGregorianCalendar) {
  // Tick 0 is the start of 1601.
  EXPECT_EQ(UtcText(0), "1601-01-01 00:00:00");
  EXPECT_EQ(UtcText(k20261211_111512), "2026-12-11 11:15:12");
  // kModified falls on 29 February 2000, the leap day of a year divisible by 400.
  EXPECT_EQ(UtcText(kModified), "2000-02-29 23:59:59");
  // One second past midnight, checking that the day does not roll over at the second.
  EXPECT_EQ(UtcText(125910720010000000), "1999-12-31 00:00:01");
}

}  // namespace
}  // namespace velmora::quarantine
