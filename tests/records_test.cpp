// Records: add (reuse, spare slot, growth), remove, delete and undelete,
// compact, in both layouts, and tables whose stored header does not add up.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "engine_helpers.h"

using namespace zebtest;
using zeb::TzebTable;

namespace {

// Sentinel that AddRecord returns when it gives no record and GetFirstDeleted returns when no
// record is deleted; it is also the largest 16-bit value, so no slot index can take it.
constexpr uint16_t None = 0xFFFF;

// A record whose first byte is Id, deleted or not.
Bytes Rec(uint16_t Size, uint8_t Id, bool Deleted = false) {
    // The other bytes stay as Record builds them; Record(4) alone is used below as the all-zero,
    // live record.
    Bytes r = Record(Size, {Id});
    // The model test below reads the deleted state from the top bit of a record's last byte, so
    // the record's contents and Id stay readable while it is deleted.
    if (Deleted) MarkDeleted(r);
    return r;
}

// Three tables; the first one is the one changed, the others must move
// along untouched.
DatabaseSpec ThreeTables(bool Crc, std::vector<Bytes> Records, uint16_t Spare = 0) {
    // The records of SEC and LAST get Ids 100 + i and 110 + i, so SEC holds 101 and 111 and LAST
    // holds 102 and 112. The tests check these values after MAIN changes.
    DatabaseSpec spec;
    spec.Crc = Crc;
    const char *names[] = {"MAIN", "SEC", "LAST"};
    for (int i = 0; i < 3; ++i) {
        TableSpec t;
        t.Name = names[i];
        // Field ID covers bits 0 to 7 and V covers bits 8 to 23. Both fit inside the 4-byte record
        // and stay clear of the top bit of its last byte.
        t.RecordSize = 4;
        t.Fields = {{3, "ID", 0, 8}, {3, "V", 8, 16}};
        if (i == 0) {
            t.Records = Records;
            // The capacity is the record count plus Spare. For example, 10 records with Spare 2
            // give capacity 12.
            t.SpareSlots = Spare;
        } else {
            t.Records = {Rec(4, static_cast<uint8_t>(100 + i)), Rec(4, static_cast<uint8_t>(110 + i))};
        }
        spec.Tables.push_back(t);
    }
    return spec;
}

// Record i gets Id i + 1 and is deleted when i is in Deleted. For example, Records(5, {1, 3})
// gives Ids 1 to 5 with the second and fourth records deleted.
std::vector<Bytes> Records(int Count, std::initializer_list<int> Deleted = {}) {
    std::vector<Bytes> out;
    for (int i = 0; i < Count; ++i)
        out.push_back(
            Rec(4, static_cast<uint8_t>(i + 1), std::find(Deleted.begin(), Deleted.end(), i) != Deleted.end()));
    return out;
}

// The first byte of a record is its Id, because the ID field starts at bit 0.
uint8_t IdOf(const TzebTable &T, int Record) { return T.ReadRecord(static_cast<uint16_t>(Record))[0]; }

// The stored header words agree with the members.
void ExpectStoredCounts(const zeb::TzebDatabase &Db, const TzebTable &T) {
    // These checks read the shared image buffer, so they hold only if each change writes the
    // counts into the header at once, not just into the table's members.
    const Bytes &image = Db.Stream().Buffer();
    // The four 16-bit words at header offsets 16, 18, 20 and 22 hold capacity, record count,
    // deleted count and first deleted, in that order.
    EXPECT_EQ(Get16(image, T.HeaderPos() + 16), T.Capacity());
    EXPECT_EQ(Get16(image, T.HeaderPos() + 18), T.RecordCount());
    EXPECT_EQ(Get16(image, T.HeaderPos() + 20), T.DeletedCount());
    EXPECT_EQ(Get16(image, T.HeaderPos() + 22), T.GetFirstDeleted());
}

class Layouts : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Records, Layouts, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

TEST_P(Layouts, AddToAFullTableGrowsOnlyWhenAllowed) {
    TempDir dir;
    const Bytes image = BuildImage(ThreeTables(GetParam(), Records(10)));
    const std::string path = dir.Write("grow.db", image);
    zeb::TzebDatabase db(path, GetParam());
    TzebTable &t = *db.GetTable(0);
    // With no spare slot, no deleted record and growth refused, the add must fail without writing
    // a byte.
    EXPECT_EQ(t.AddRecord(false), None);
    EXPECT_EQ(db.Stream().Buffer(), image) << "nothing changed";

    const uint64_t laterHeaders[] = {db.GetTable(1)->HeaderPos(), db.GetTable(2)->HeaderPos()};
    // Growth adds one 4-byte slot at index 10, so the stream grows by exactly RecordSize bytes.
    EXPECT_EQ(t.AddRecord(true), 10);
    EXPECT_EQ(t.Capacity(), 11);
    EXPECT_EQ(t.RecordCount(), 11);
    EXPECT_EQ(db.Stream().Length(), image.size() + 4);
    EXPECT_EQ(t.ReadRecord(10), Record(4));
    for (int i = 1; i < 3; ++i) {
        const TzebTable &later = *db.GetTable(i);
        // Both later blocks lie after MAIN's slots, so each header shifts by the 4 added bytes.
        EXPECT_EQ(later.HeaderPos(), laterHeaders[i - 1] + 4);
        // The data follows the header (36 bytes in the CRC layout, 28 in the Sum layout) and two
        // 16-byte field descriptors.
        EXPECT_EQ(later.DataPos(), later.HeaderPos() + (GetParam() ? 36 : 28) + 32);
        EXPECT_EQ(IdOf(later, 1), 110 + i) << "later records read as before";
    }
    ExpectStoredCounts(db, t);
    db.Save();

    const Bytes saved = ReadFile(path);
    EXPECT_EQ(CheckWordProblems(saved, GetParam()), "");
    // Directory entries start at 24 and are 8 bytes in the CRC layout, with the offset word at +4.
    // In the Sum layout they start at 4 and are 16 bytes, with the offset word at +8. For example,
    // SEC's CRC offset word is at 24 + 8 + 4 = 36.
    const size_t entry = GetParam() ? 24 : 4;
    const size_t entrySize = GetParam() ? 8 : 16;
    const size_t offsetAt = GetParam() ? 4 : 8;
    EXPECT_EQ(Get32(saved, entry + entrySize + offsetAt), Get32(image, entry + entrySize + offsetAt) + 4);
    EXPECT_EQ(Get32(saved, entry + 2 * entrySize + offsetAt), Get32(image, entry + 2 * entrySize + offsetAt) + 4);
    if (GetParam()) {
        // In the CRC layout the word at 8 holds the whole file's size.
        EXPECT_EQ(Get32(saved, 8), saved.size());
    } else {
        // In the Sum layout the word at entry + 12 is the table's size. Only the grown table's
        // size changes, by 4; the next table's size is unchanged.
        EXPECT_EQ(Get32(saved, entry + 12), Get32(image, entry + 12) + 4) << "the grown table's TableSize";
        EXPECT_EQ(Get32(saved, entry + entrySize + 12), Get32(image, entry + entrySize + 12));
    }

    // The saved file opens again with the grown table.
    zeb::TzebDatabase again(path, GetParam());
    EXPECT_EQ(again.GetTable(0)->Capacity(), 11);
    EXPECT_EQ(IdOf(*again.GetTable(2), 0), 102);
}

TEST(Records, GrowthRewritesFileSizeAndHeaderCrcAtOnce) {
    auto db = Load(ThreeTables(true, Records(2)));
    // The word at 8 is the file size, so growing SEC by one 4-byte record must raise it by 4.
    const uint32_t before = Get32(db->Stream().Buffer(), 8);
    ASSERT_EQ(db->GetTable(1)->AddRecord(true), 2);
    const Bytes &image = db->Stream().Buffer();
    EXPECT_EQ(Get32(image, 8), before + 4);
    // The word at 20 is a CRC32 over the first 20 bytes, so it has to be recomputed in the same
    // step that rewrites the size word.
    EXPECT_EQ(Get32(image, 20), ReferenceCrc32(image.data(), 20));
}

TEST_P(Layouts, AddUsesASpareSlotBeforeGrowing) {
    // Two spare slots give capacity 12. The add must take slot 10 and leave the stream length
    // unchanged.
    auto db = Load(ThreeTables(GetParam(), Records(10), 2));
    TzebTable &t = *db->GetTable(0);
    const uint32_t length = db->Stream().Length();
    EXPECT_EQ(t.AddRecord(false), 10);
    EXPECT_EQ(t.RecordCount(), 11);
    EXPECT_EQ(t.Capacity(), 12);
    EXPECT_EQ(db->Stream().Length(), length);
    ExpectStoredCounts(*db, t);
}

TEST_P(Layouts, AddReusesTheFirstDeletedRecord) {
    // Record 4 is the only deleted record. Reusing it keeps the record count at 6, clears the
    // deleted count and zeroes the record.
    auto db = Load(ThreeTables(GetParam(), Records(6, {4}), 1));
    TzebTable &t = *db->GetTable(0);
    ASSERT_EQ(t.GetFirstDeleted(), 4);
    EXPECT_EQ(t.AddRecord(false), 4);
    EXPECT_EQ(t.RecordCount(), 6);
    EXPECT_EQ(t.DeletedCount(), 0);
    EXPECT_EQ(t.GetFirstDeleted(), None);
    EXPECT_EQ(t.ReadRecord(4), Record(4)) << "all zero and live";
    ExpectStoredCounts(*db, t);
}

TEST(Records, AddDoesNotReuseWhenFirstDeletedNamesNoRecord) {
    // Record 1 really is deleted, but the stored first-deleted word says there is none. The add
    // then takes the spare slot 3 instead of searching the records.
    DatabaseSpec spec = ThreeTables(true, Records(3, {1}), 1);
    spec.Tables[0].FirstDeleted = None;
    auto db = Load(spec);
    EXPECT_EQ(db->GetTable(0)->AddRecord(false), 3);
}

TEST(Records, AddNeverOverwritesALiveRecordThatFirstDeletedNames) {
    // With no spare slot and no growth, only reuse can succeed. Returning 3 shows the add checks
    // that the named record is really deleted before it overwrites anything.
    DatabaseSpec spec = ThreeTables(true, Records(4, {3}));
    spec.Tables[0].FirstDeleted = 1;  // names a live record
    auto db = Load(spec);
    TzebTable &t = *db->GetTable(0);
    EXPECT_EQ(t.AddRecord(false), 3) << "the record that really is deleted";
    EXPECT_EQ(IdOf(t, 1), 2);
}

// Capacity is a 16-bit word and 65535 equals None, so a table this full must refuse growth even
// when growth is allowed.
TEST(Records, ATableOf65535SlotsNeverGrows) {
    DatabaseSpec spec;
    TableSpec t;
    t.Name = "BIG";
    t.RecordSize = 1;
    t.Records.assign(65535, Bytes{1});
    spec.Tables = {t};
    auto db = Load(spec);
    EXPECT_EQ(db->GetTable(0)->AddRecord(true), None);
    EXPECT_EQ(db->GetTable(0)->Capacity(), 65535);
}

// One removal scenario: Count records, with the indexes in Deleted marked deleted, then Remove is
// removed. Ids lists the expected first bytes afterwards, followed by the expected counts.
struct RemoveCase {
    const char *Name;
    int Count;
    std::vector<int> Deleted;
    int Remove;
    std::vector<int> Ids;  // first bytes of the records afterwards
    uint16_t DeletedCount, FirstDeleted;
};

class Remove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(Remove, ClosesTheGapAndKeepsFirstDeletedTrue) {
    const RemoveCase &c = GetParam();
    std::vector<Bytes> recs;
    for (int i = 0; i < c.Count; ++i)
        recs.push_back(
            Rec(4, static_cast<uint8_t>(i + 1), std::find(c.Deleted.begin(), c.Deleted.end(), i) != c.Deleted.end()));
    DatabaseSpec spec = ThreeTables(true, recs);
    auto db = Load(spec);
    TzebTable &t = *db->GetTable(0);
    t.SetCurrentRecord(0);
    // Snapshot everything from SEC's header to the end. A removal must leave it byte for byte
    // unchanged.
    const Bytes later = Bytes(db->Stream().Buffer().begin() + static_cast<ptrdiff_t>(db->GetTable(1)->HeaderPos()),
                              db->Stream().Buffer().end());
    ASSERT_TRUE(t.RemoveRecord(static_cast<uint16_t>(c.Remove)));
    ASSERT_EQ(t.RecordCount(), c.Ids.size());
    for (size_t i = 0; i < c.Ids.size(); ++i) EXPECT_EQ(IdOf(t, static_cast<int>(i)), c.Ids[i]) << i;
    // The slot freed at the old last index must be zeroed.
    EXPECT_EQ(t.ReadRecord(static_cast<uint16_t>(c.Ids.size())), Record(4)) << "the freed slot is zero";
    // Removal never shrinks the table; the freed slot stays in the capacity.
    EXPECT_EQ(t.Capacity(), c.Count);
    EXPECT_EQ(t.DeletedCount(), c.DeletedCount);
    EXPECT_EQ(t.GetFirstDeleted(), c.FirstDeleted);
    ExpectStoredCounts(*db, t);
    EXPECT_EQ(Bytes(db->Stream().Buffer().begin() + static_cast<ptrdiff_t>(db->GetTable(1)->HeaderPos()),
                    db->Stream().Buffer().end()),
              later);
}

// In LiveBeforeADeleted, removing index 2 shifts the deleted record (Id 5) from index 4 to 3, so
// the first-deleted word follows it to 3. In DeletedAmongDeleted, removing deleted index 1 leaves
// Id 4 at index 2 as the only deleted record.
INSTANTIATE_TEST_SUITE_P(Records, Remove,
                         ::testing::Values(RemoveCase{"Last", 5, {}, 4, {1, 2, 3, 4}, 0, None},
                                           RemoveCase{"LiveBeforeADeleted", 5, {4}, 2, {1, 2, 4, 5}, 1, 3},
                                           RemoveCase{"DeletedAmongDeleted", 5, {1, 3}, 1, {1, 3, 4, 5}, 1, 2},
                                           RemoveCase{"LiveAfterADeleted", 5, {1}, 3, {1, 2, 3, 5}, 1, 1},
                                           RemoveCase{"OnlyRecord", 1, {}, 0, {}, 0, None}),
                         [](const auto &Info) { return Info.param.Name; });

// Index 3 is a spare slot inside the capacity but not a record, so the remove is refused.
TEST(Records, RemoveOutsideTheRecordsChangesNothing) {
    auto db = Load(ThreeTables(true, Records(3), 2));
    const Bytes image = db->Stream().Buffer();
    EXPECT_FALSE(db->GetTable(0)->RemoveRecord(3));
    EXPECT_EQ(db->Stream().Buffer(), image);
}

TEST_P(Layouts, DeleteAndUndelete) {
    // Record 4 starts deleted. Deleting 2 makes 2 the first deleted. Undeleting 2 brings the
    // first-deleted word back to 4, and undeleting 4 leaves none.
    auto db = Load(ThreeTables(GetParam(), Records(5, {4})));
    TzebTable &t = *db->GetTable(0);
    t.ChangeDeleted(2, false);
    EXPECT_TRUE(t.IsRecordDeleted(2));
    EXPECT_EQ(t.DeletedCount(), 2);
    EXPECT_EQ(t.GetFirstDeleted(), 2) << "the record deleted last is reused first";
    EXPECT_EQ(IdOf(t, 2), 3) << "its contents stay";
    t.ChangeDeleted(2, true);
    EXPECT_FALSE(t.IsRecordDeleted(2));
    EXPECT_EQ(t.DeletedCount(), 1);
    EXPECT_EQ(t.GetFirstDeleted(), 4);
    t.ChangeDeleted(4, true);
    EXPECT_EQ(t.DeletedCount(), 0);
    EXPECT_EQ(t.GetFirstDeleted(), None);
    ExpectStoredCounts(*db, t);
}

TEST(Records, AskingForTheStateARecordHasChangesNothing) {
    auto db = Load(ThreeTables(true, Records(5, {1})));
    TzebTable &t = *db->GetTable(0);
    const Bytes image = db->Stream().Buffer();
    // Deleting an already deleted record, undeleting a live one and naming index 9, which lies
    // beyond the 5 records, must each leave every byte and count as they were.
    t.ChangeDeleted(1, false);
    t.ChangeDeleted(2, true);
    t.ChangeDeleted(9, false);  // not a record
    EXPECT_EQ(db->Stream().Buffer(), image);
    EXPECT_EQ(t.DeletedCount(), 1);
}

TEST(Records, RecomputeRepairsCountsThatNameNoDeletedRecord) {
    // The header claims two deleted records starting at 1, but no record carries the deleted bit.
    // Recomputing from the flags gives 0 and None.
    DatabaseSpec spec = ThreeTables(true, Records(4));
    spec.Tables[0].DeletedCount = 2;
    spec.Tables[0].FirstDeleted = 1;
    auto db = Load(spec);
    TzebTable &t = *db->GetTable(0);
    t.RecomputeFirstDeleted(None);
    EXPECT_EQ(t.DeletedCount(), 0);
    EXPECT_EQ(t.GetFirstDeleted(), None);
}

TEST_P(Layouts, CompactClosesUpLiveRecordsInOrder) {
    // Deleted {1, 3} leaves Ids 1, 3 and 5, packed in order. The two freed slots are zeroed, the
    // capacity stays 5 and the file length does not change.
    auto db = Load(ThreeTables(GetParam(), Records(5, {1, 3})));
    const uint32_t length = db->Stream().Length();
    db->Compact();
    TzebTable &t = *db->GetTable(0);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.Capacity(), 5);
    EXPECT_EQ(t.DeletedCount(), 0);
    EXPECT_EQ(t.GetFirstDeleted(), None);
    EXPECT_EQ(IdOf(t, 0), 1);
    EXPECT_EQ(IdOf(t, 1), 3);
    EXPECT_EQ(IdOf(t, 2), 5);
    EXPECT_EQ(t.ReadRecord(3), Record(4));
    EXPECT_EQ(t.ReadRecord(4), Record(4));
    // After compaction the current record is 3, which equals the new record count.
    EXPECT_EQ(t.CurrentRecord(), 3);
    EXPECT_EQ(db->Stream().Length(), length);
    ExpectStoredCounts(*db, t);
}

// Tables whose stored header breaks the rules: nothing is written outside
// their slots, and the deleted count never wraps.
TEST(BrokenHeaders, NoOperationWritesOutsideTheSlots) {
    // Each case damages one header word of MAIN after the builder has laid out a sound block.
    struct Case {
        const char *Name;
        void (*Apply)(TableSpec &);
    } cases[] = {
        {"RecordCountAboveCapacity", [](TableSpec &t) { t.RecordCount = 9; }},
        {"DeletedCountTooLow", [](TableSpec &t) { t.DeletedCount = 0; }},
        {"DeletedCountTooHigh", [](TableSpec &t) { t.DeletedCount = 65535; }},
        {"FirstDeletedAnywhere", [](TableSpec &t) { t.FirstDeleted = 2; }},
        {"RecordSizeZero", [](TableSpec &t) { t.RecordSize = 0; }},
    };
    for (const Case &c : cases) {
        // Four records and no spare slot give capacity 4, so the deleted count must never exceed
        // 4.
        DatabaseSpec spec = ThreeTables(true, Records(4, {1}));
        c.Apply(spec.Tables[0]);
        auto db = Load(spec);
        TzebTable &t = *db->GetTable(0);
        const Bytes before = db->Stream().Buffer();
        // Computed once, before the operations. With RecordSize zero the range is empty, so no
        // slot byte may change either.
        const uint64_t slotsEnd = t.DataPos() + uint64_t{t.RecordSize()} * t.Capacity();
        std::mt19937 rng(3);
        for (int step = 0; step < 200; ++step) {
            // Indexes run up to 11, well beyond the 4 records, so out-of-range paths are exercised
            // too.
            const auto index = static_cast<uint16_t>(rng() % 12);
            switch (rng() % 4) {
            case 0: t.AddRecord(false); break;
            case 1: t.RemoveRecord(index); break;
            case 2: t.ChangeDeleted(index, rng() % 2); break;
            case 3: t.Compact(); break;
            }
            ASSERT_LE(t.DeletedCount(), 4) << c.Name;
        }
        const Bytes &after = db->Stream().Buffer();
        ASSERT_EQ(after.size(), before.size()) << c.Name;
        for (size_t i = 0; i < after.size(); ++i) {
            // Only the four count words at header offsets 16 to 23 and the bytes of the slots may
            // differ afterwards.
            const bool counts = i >= t.HeaderPos() + 16 && i < t.HeaderPos() + 24;
            const bool slots = i >= t.DataPos() && i < slotsEnd;
            if (!counts && !slots) {
                ASSERT_EQ(after[i], before[i]) << c.Name << " byte " << i;
            }
        }
    }
}

// Growing a table after an earlier table was dropped at load: directory
// indexes and list positions differ; the right tables move.
TEST(Records, GrowthAfterADroppedTableMovesTheRightTables) {
    DatabaseSpec spec = ThreeTables(true, Records(2));
    // A copy of LAST goes first in the directory, renamed GONE. Its offset of 1 << 30 lies beyond
    // the end, so loading drops it.
    spec.Tables.insert(spec.Tables.begin(), spec.Tables[2]);
    spec.Tables[0].Name = "GONE";
    spec.Tables[0].TableOffset = 1u << 30;  // beyond the end
    for (size_t i = 1; i < 4; ++i) spec.Tables[i].TableOffset.reset();
    // Offsets of the remaining tables as if the dropped block were absent.
    Bytes image = BuildImage(spec);
    TempDir dir;
    const std::string path = dir.Write("dropped.db", image);
    zeb::TzebDatabase db(path, true);
    ASSERT_EQ(db.GetTableCount(), 3);
    TzebTable &main = *db.GetTableByName("MAIN");
    // MAIN is list position 0 after the drop but keeps directory index 1. Growth has to go by
    // directory entry, not by list position.
    ASSERT_EQ(main.DirIndex(), 1);
    EXPECT_EQ(main.AddRecord(true), 2);
    EXPECT_EQ(IdOf(*db.GetTableByName("SEC"), 1), 111);
    EXPECT_EQ(IdOf(*db.GetTableByName("LAST"), 0), 102);
    db.Save();
    const Bytes saved = ReadFile(path);
    EXPECT_EQ(CheckWordProblems(saved, true), "");
    // The word at 16 is the directory entry count. It still counts the dropped entry.
    EXPECT_EQ(Get32(saved, 16), 4u);
    // The first entry's offset word is at 24 + 4.
    EXPECT_EQ(Get32(saved, 24 + 4), (1u << 30) + 4) << "the dropped table's header lies beyond the end, after "
                                                       "the new slot: it moves along and stays beyond the end";
    zeb::TzebDatabase again(path, true);
    EXPECT_EQ(again.GetTableCount(), 3);
    EXPECT_EQ(IdOf(*again.GetTableByName("LAST"), 1), 112);
}

// In a sound file, growing any table gives exactly the file that the builder
// makes with one more zero record in that table.
TEST_P(Layouts, GrowingAnyTableOfASoundFileGivesTheFileWithOneMoreRecord) {
    const DatabaseSpec spec = ThreeTables(GetParam(), Records(3));
    for (size_t grown = 0; grown < spec.Tables.size(); ++grown) {
        SCOPED_TRACE("growing table " + spec.Tables[grown].Name);
        DatabaseSpec expected = spec;
        expected.Tables[grown].Records.push_back(Record(4));
        TempDir dir;
        const std::string path = dir.Write("grow.db", BuildImage(spec));
        zeb::TzebDatabase db(path, GetParam());
        // The new record's index equals the old record count, 3.
        ASSERT_EQ(db.GetTable(static_cast<int32_t>(grown))->AddRecord(true), spec.Tables[grown].Records.size());
        db.Save();
        EXPECT_EQ(ReadFile(path), BuildImage(expected));
    }
}

// Directories that break the order of the blocks: a table's growth moves the
// blocks that lie after its slots in the file, whatever their directory
// index, and no other.
struct DisorderedDirectory {
    const char *Name;
    void (*Damage)(DatabaseSpec &);
    const char *Grown;
    std::vector<std::string> Moved;  // the tables whose blocks lie after the grown one's slots
};

// Lets gtest print a parameter by its Name instead of its raw bytes.
void PrintTo(const DisorderedDirectory &C, std::ostream *Out) { *Out << C.Name; }

class GrowthInADisorderedDirectory : public ::testing::TestWithParam<std::tuple<DisorderedDirectory, bool>> {};

TEST_P(GrowthInADisorderedDirectory, MovesTheBlocksThatLieAfterTheGrownOne) {
    const auto &[c, crc] = GetParam();
    DatabaseSpec spec = ThreeTables(crc, Records(3));
    c.Damage(spec);
    const Bytes image = BuildImage(spec);
    TempDir dir;
    const std::string path = dir.Write("disordered.db", image);
    zeb::TzebDatabase db(path, crc);
    ASSERT_EQ(db.GetTableCount(), 3);
    // Snapshot of Ids and header positions, taken before growth, so the results can be compared
    // against the file as it was.
    std::map<std::string, std::vector<uint8_t>> ids;  // every table's records by name
    std::map<std::string, uint64_t> headers;
    for (const char *name : {"MAIN", "SEC", "LAST"}) {
        const TzebTable &t = *db.GetTableByName(name);
        headers[name] = t.HeaderPos();
        for (int r = 0; r < t.RecordCount(); ++r) ids[name].push_back(IdOf(t, r));
    }

    TzebTable &grown = *db.GetTableByName(c.Grown);
    const uint16_t added = grown.AddRecord(true);
    ASSERT_EQ(added, ids[c.Grown].size());
    for (const char *name : {"MAIN", "SEC", "LAST"}) {
        const bool moved = std::find(c.Moved.begin(), c.Moved.end(), name) != c.Moved.end();
        // Only the blocks listed in Moved shift, each by one 4-byte record.
        EXPECT_EQ(db.GetTableByName(name)->HeaderPos(), headers[name] + (moved ? 4 : 0)) << name;
    }
    db.Save();

    // Reopened, every entry names the block it named before, and the block
    // holds what it held, the grown table one zero record more.
    const Bytes saved = ReadFile(path);
    EXPECT_EQ(saved.size(), image.size() + 4);
    EXPECT_EQ(CheckWordProblems(saved, crc), "");
    zeb::TzebDatabase again(path, crc);
    // The grown table now ends with the zeroed new record, whose Id reads 0.
    ids[c.Grown].push_back(0);
    for (const char *name : {"MAIN", "SEC", "LAST"}) {
        const TzebTable *t = again.GetTableByName(name);
        ASSERT_NE(t, nullptr) << name;
        const bool moved = std::find(c.Moved.begin(), c.Moved.end(), name) != c.Moved.end();
        EXPECT_EQ(t->HeaderPos(), headers[name] + (moved ? 4 : 0)) << name;
        std::vector<uint8_t> read;
        for (int r = 0; r < t->RecordCount(); ++r) read.push_back(IdOf(*t, r));
        // A table naming the grown block sees the grown block.
        EXPECT_EQ(read, ids[t->HeaderPos() == again.GetTableByName(c.Grown)->HeaderPos() ? c.Grown : name]) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, GrowthInADisorderedDirectory,
    ::testing::Combine(
        ::testing::Values(
            // The blocks lie as LAST, MAIN, SEC.
            DisorderedDirectory{"OutOfOrderFirst",
                                [](DatabaseSpec &s) {
                                    // With the blocks in the order LAST, MAIN, SEC, growing MAIN
                                    // moves only SEC. Growing SEC, the last block, moves nothing,
                                    // and growing LAST moves both others.
                                    s.BlockOrder = {2, 0, 1};
                                },
                                "MAIN",
                                {"SEC"}},
            DisorderedDirectory{"OutOfOrderLast",
                                [](DatabaseSpec &s) {
                                    s.BlockOrder = {2, 0, 1};
                                },
                                "SEC",
                                {}},
            DisorderedDirectory{"OutOfOrderEarlier",
                                [](DatabaseSpec &s) {
                                    s.BlockOrder = {2, 0, 1};
                                },
                                "LAST",
                                {"MAIN", "SEC"}},
            // LAST names MAIN's block; its own block lies unnamed at the end.
            DisorderedDirectory{
                "OneBlockNamedTwice", [](DatabaseSpec &s) { s.Tables[2].TableOffset = 0; }, "MAIN", {"SEC"}},
            DisorderedDirectory{
                "OneBlockNamedTwiceGrowingTheOther", [](DatabaseSpec &s) { s.Tables[2].TableOffset = 0; }, "SEC", {}}),
        ::testing::Bool()),
    [](const auto &Info) {
        return std::string(std::get<0>(Info.param).Name) + (std::get<1>(Info.param) ? "Crc" : "Sum");
    });

// A long random sequence of adds, removes and state changes against a plain
// model of the table.
TEST_P(Layouts, RandomSequenceAgreesWithAPlainModel) {
    struct Slot {
        Bytes Data;
    };
    TempDir dir;
    // Six records, with record 2 deleted and 3 spare slots, give a starting capacity of 9.
    const std::string path = dir.Write("random.db", BuildImage(ThreeTables(GetParam(), Records(6, {2}), 3)));
    zeb::TzebDatabase db(path, GetParam());
    TzebTable &t = *db.GetTable(0);
    std::vector<Bytes> model;
    for (int i = 0; i < t.RecordCount(); ++i) model.push_back(t.ReadRecord(static_cast<uint16_t>(i)));
    // The model's own capacity rises only when it grows a full table, mirroring the engine.
    uint16_t capacity = t.Capacity();
    std::mt19937 rng(11);
    uint8_t nextId = 50;

    for (int step = 0; step < 3000; ++step) {
        // op 0 adds, op 1 removes, ops 2 and 3 change a record's state, and op 4 compacts, but
        // only on one draw in twenty.
        const int op = static_cast<int>(rng() % 5);
        if (op == 0) {
            const bool grow = rng() % 2;
            const uint16_t n = t.AddRecord(grow);
            // The model: reuse the lowest-named deleted record, else a spare
            // slot, else grow when allowed.
            auto deleted = [&](const Bytes &r) { return (r.back() & 0x80) != 0; };
            const uint16_t first = t.GetFirstDeleted();
            (void)first;
            int expected = -1;
            bool anyDeleted = std::any_of(model.begin(), model.end(), deleted);
            // While any model record is deleted, the engine must reuse one. The check accepts
            // whichever deleted index it returns.
            if (anyDeleted) {
                ASSERT_LT(n, model.size());
                ASSERT_TRUE(deleted(model[n])) << "reuse takes a deleted record";
                expected = n;
                model[n] = Record(4);
            } else if (model.size() < capacity || grow) {
                expected = static_cast<int>(model.size());
                if (model.size() == capacity) ++capacity;
                model.push_back(Record(4));
            }
            // A refused add (None) maps to -1, the model's value for no record.
            ASSERT_EQ(n == None ? -1 : n, expected);
            if (n != None) {
                t.SetCurrentRecord(n);
                // Writing a new Id through field ID changes the first byte, so later comparisons
                // can tell reused or added records apart.
                t.GetField(0)->SetAsInteger(nextId);
                model[n][0] = nextId++;
            }
        } else if (op == 1 && !model.empty()) {
            const auto i = static_cast<uint16_t>(rng() % model.size());
            // Every index below the model size is a record, so removal must succeed.
            ASSERT_TRUE(t.RemoveRecord(i));
            model.erase(model.begin() + i);
        } else if (op <= 3 && !model.empty()) {
            const auto i = static_cast<uint16_t>(rng() % model.size());
            const bool live = rng() % 2;
            t.ChangeDeleted(i, live);
            // Undeleting clears the top bit of the last byte, and deleting sets it, matching the
            // engine's flag.
            if (live) model[i].back() &= 0x7F;
            else model[i].back() |= 0x80;
        } else if (op == 4 && rng() % 20 == 0) {
            db.Compact();
            // Compaction keeps the live records in order, so erasing the deleted ones from the
            // model gives the expected table.
            std::erase_if(model, [](const Bytes &r) { return (r.back() & 0x80) != 0; });
        }

        ASSERT_EQ(t.RecordCount(), model.size()) << "step " << step;
        ASSERT_EQ(t.Capacity(), capacity);
        uint16_t deletedCount = 0;
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(t.ReadRecord(static_cast<uint16_t>(i)), model[i]) << "step " << step << " record " << i;
            deletedCount += (model[i].back() & 0x80) ? 1 : 0;
        }
        ASSERT_EQ(t.DeletedCount(), deletedCount);
        // The first-deleted word must name a record that is deleted, though not necessarily the
        // lowest-numbered one.
        if (deletedCount == 0) ASSERT_EQ(t.GetFirstDeleted(), None);
        else ASSERT_TRUE(t.GetFirstDeleted() < model.size() && (model[t.GetFirstDeleted()].back() & 0x80));
        ExpectStoredCounts(db, t);
    }
    // After the save, the file must pass the word checks and reopen with the model's records, and
    // LAST must read as before.
    db.Save();
    EXPECT_EQ(CheckWordProblems(ReadFile(path), GetParam()), "");
    zeb::TzebDatabase again(path, GetParam());
    for (size_t i = 0; i < model.size(); ++i)
        EXPECT_EQ(again.GetTable(0)->ReadRecord(static_cast<uint16_t>(i)), model[i]);
    EXPECT_EQ(IdOf(*again.GetTable(2), 1), 112);
}

}  // namespace
