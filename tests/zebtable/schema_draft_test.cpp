// A drafted schema finds the enums and references planted in a generated
// file, and nothing where the data suggests nothing.
#include <gtest/gtest.h>

#include "core/Session.h"
#include "fixture_builder.h"
#include "schema/SchemaDraft.h"

namespace {

using namespace zebtest;

void PutText(Bytes &Record, size_t Offset, const std::string &Text) {
    for (size_t i = 0; i < Text.size(); ++i) Record[Offset + i] = static_cast<uint8_t>(Text[i]);
}

// HERO (200 records, one deleted): CLS takes 5 values (an enum), WPN names
// one of WEAP's 40 records, GEM one of GEMS' IDs, ZERO is always 0, HP is
// spread wide (nothing). WEAP.KIND takes 3 values over too few records for
// an enum.
Bytes Planted() {
    TableSpec hero;
    hero.Name = "HERO";
    hero.RecordSize = 12;
    hero.Fields = {{0, "NAME", 0, 32}, {3, "CLS", 32, 8},  {3, "WPN", 40, 8},
                   {3, "GEM", 48, 16}, {3, "ZERO", 64, 8}, {3, "HP", 72, 16}};
    for (uint64_t r = 0; r < 200; ++r) {
        Bytes record = Record(12);
        PutText(record, 0, "H" + std::to_string(r));
        SetBits(record, 32, 8, r % 5);
        SetBits(record, 40, 8, r == 77 ? 250 : r % 40);  // the deleted record's weapon reaches nothing
        SetBits(record, 48, 16, 500 + (r % 30) * 7);
        SetBits(record, 72, 16, 100 + (r * 37) % 4900);
        MarkDeleted(record, r == 77);
        hero.Records.push_back(record);
    }
    TableSpec weapons;
    weapons.Name = "WEAP";
    weapons.RecordSize = 8;
    weapons.Fields = {{0, "NAME", 0, 32}, {3, "PWR", 32, 16}, {3, "KIND", 48, 8}};
    for (uint64_t r = 0; r < 40; ++r) {
        Bytes record = Record(8);
        PutText(record, 0, "W" + std::to_string(r));
        SetBits(record, 32, 16, r * 13);
        SetBits(record, 48, 8, r % 3);
        weapons.Records.push_back(record);
    }
    TableSpec gems;
    gems.Name = "GEMS";
    gems.RecordSize = 8;
    gems.Fields = {{3, "ID", 0, 16}, {0, "TITL", 16, 32}};
    for (uint64_t r = 0; r < 30; ++r) {
        Bytes record = Record(8);
        SetBits(record, 0, 16, 500 + r * 7);
        PutText(record, 2, "G" + std::to_string(r));
        gems.Records.push_back(record);
    }
    DatabaseSpec spec;
    spec.Tables = {hero, weapons, gems};
    return BuildImage(spec);
}

TEST(SchemaDraft, FindsPlantedEnumsReferencesAndConstants) {
    const TempDir dir;
    const zebtable::Session database(dir.Write("planted.db", Planted()), zebtable::Session::Access::Read);
    const zebtable::SchemaFile draft = zebtable::DraftSchema(database);
    ASSERT_EQ(draft.Tables.size(), 3u);
    ASSERT_EQ(draft.Table("HERO")->Fields.size(), 6u);

    const zebtable::FieldNotes *cls = draft.Field("HERO", "CLS");
    ASSERT_TRUE(cls->Enum);
    EXPECT_EQ(*cls->Enum, (std::vector<zebtable::EnumEntry>{{0, ""}, {1, ""}, {2, ""}, {3, ""}, {4, ""}}));
    EXPECT_EQ(draft.Field("HERO", "WPN")->Reference, (zebtable::FieldReference{"WEAP", "", "NAME"}));
    EXPECT_EQ(draft.Field("HERO", "GEM")->Reference, (zebtable::FieldReference{"GEMS", "ID", "TITL"}));
    EXPECT_EQ(draft.Field("HERO", "ZERO")->Description, "Holds 0 in every live record.");

    zebtable::FieldNotes none;
    none.Name = "HP";
    EXPECT_EQ(*draft.Field("HERO", "HP"), none);
    EXPECT_FALSE(draft.Field("WEAP", "KIND")->Enum);       // 3 values, but over 40 records only
    EXPECT_FALSE(draft.Field("WEAP", "KIND")->Reference);  // 0 to 2: too small a part of any table

    // What is written reads back as drafted.
    EXPECT_EQ(zebtable::ParseSchema(zebtable::SchemaText(draft), "draft"), draft);
}

}  // namespace
