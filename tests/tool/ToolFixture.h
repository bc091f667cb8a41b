// The databases the command line is tested on, made by the fixture builder
// in either layout, and the checks every test makes of a file afterwards.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"
#include "fixture_builder.h"

namespace zebtest {

// UNIT: a string, the format's own integer type, a signed integer, a float
// and an unsigned integer at odd bit offsets; four records, the third
// deleted, the fourth's name with a control character; one spare slot.
// ITEM: three unsigned integers, a price held by two records, a code too
// wide for the library's lookup.
inline TableSpec UnitTable() {
    TableSpec t;
    t.Name = "UNIT";
    t.RecordSize = 16;
    t.Fields = {{0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}, {4, "SPD", 83, 32}, {3, "HP", 115, 8}};
    struct Row {
        const char *Name;
        uint64_t Level;
        int64_t Attack;
        float Speed;
        uint64_t Health;
        bool Deleted;
    } rows[] = {
        {"Archer", 5, -3, 1.5f, 100, false},
        {"Knight", 9, 100, 0.25f, 200, false},
        {"Ghost", 1, 0, 0.0f, 7, true},
        {"Tab\tX", 5, 2047, -2.5f, 255, false},
    };
    for (const Row &row : rows) {
        Bytes record = Record(16);
        const std::string name = row.Name;
        for (size_t i = 0; i < name.size(); ++i) record[i] = static_cast<uint8_t>(name[i]);
        SetBits(record, 64, 7, row.Level);
        SetBits(record, 71, 12, static_cast<uint64_t>(row.Attack) & 0xFFF);
        SetBits(record, 83, 32, std::bit_cast<uint32_t>(row.Speed));
        SetBits(record, 115, 8, row.Health);
        MarkDeleted(record, row.Deleted);
        t.Records.push_back(record);
    }
    t.SpareSlots = 1;
    return t;
}

inline TableSpec ItemTable() {
    TableSpec t;
    t.Name = "ITEM";
    t.RecordSize = 9;
    t.Fields = {{3, "ID", 0, 16}, {3, "PRIC", 16, 20}, {3, "CODE", 36, 32}};
    const uint64_t rows[][3] = {{10, 500, 70000}, {11, 750, 80000}, {12, 500, 90000}};
    for (const auto &row : rows) {
        Bytes record = Record(9);
        SetBits(record, 0, 16, row[0]);
        SetBits(record, 16, 20, row[1]);
        SetBits(record, 36, 32, row[2]);
        t.Records.push_back(record);
    }
    return t;
}

// The CSV export of UnitTable.
inline const std::string UnitCsv =
    "REC #,NAME,LVL,ATK,SPD,HP\r\n"
    "0,Archer,5,-3,1.5,100\r\n"
    "1,Knight,9,100,0.25,200\r\n"
    "2,Ghost,1,0,0,7\r\n"
    "3,$5461620958,5,2047,-2.5,255\r\n";

// A database of UNIT and ITEM in a folder of its own, in the layout the
// test's parameter names (true: CRC).
class ToolTest : public ::testing::TestWithParam<bool> {
  protected:
    ToolTest() {
        spec_.Crc = GetParam();
        spec_.Tables = {UnitTable(), ItemTable()};
        db_ = dir_.Write("game.db", BuildImage(spec_));
    }

    std::string Write(const std::string &Name, const std::string &Text) const {
        return dir_.Write(Name, Bytes(Text.begin(), Text.end()));
    }
    std::string Get(const std::string &Table, const std::string &Field, int Record) const {
        const ToolRun run = RunZebtool({"get", db_, Table, Field, std::to_string(Record)});
        EXPECT_EQ(run.Status, 0) << run.Err;
        return run.Out;
    }
    // The file's check words are right, by the fixture's own reckoning.
    void ExpectSound(const std::string &Path) const { EXPECT_EQ(CheckWordProblems(ReadFile(Path), GetParam()), ""); }

    TempDir dir_;
    DatabaseSpec spec_;
    std::string db_;
};

inline std::string LayoutName(const ::testing::TestParamInfo<bool> &Info) { return Info.param ? "Crc" : "Sum"; }

}  // namespace zebtest
