// The profile of a table's columns: counts, extremes, mean, most frequent
// values and histogram, over live records only, the same whether the cells
// are kept as values or as texts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "cells/ColumnProfile.h"
#include "cells/TableCells.h"
#include "core/Session.h"
#include "fixture_builder.h"

namespace {

using namespace zebtest;

// One record's values, one member per field; Signed goes into an 8-bit field, so each value must
// fit a signed byte.
struct Row {
    int64_t Signed;
    float Float;
    uint64_t Unsigned;
    const char *Text;
    bool Deleted;
};

// Signed: 3 three times, -5 twice, 100 once (the deleted 7 not counted).
// Float: 0 and -0 (one value, "0"), a NaN (no number), 1.5 twice, 2.
const Row Rows[] = {
    {-5, 0.0f, 9, "b", false}, {3, -0.0f, 9, "a", false}, {3, std::numeric_limits<float>::quiet_NaN(), 9, "b", false},
    {-5, 1.5f, 9, "5", false}, {3, 1.5f, 9, "b", false},  {100, 2.0f, 9, "a", false},
    {7, 50.0f, 1, "zz", true},
};

class ColumnProfileTest : public testing::Test {
  protected:
    ColumnProfileTest() {
        TableSpec t;
        t.Name = "PROF";
        t.RecordSize = 8;
        // Each field is given as type, name, bit offset and bit count, so T takes bits 48 to 55,
        // which is byte 6, the byte the loop writes the text into; byte 7 is left for the deleted
        // mark.
        t.Fields = {{2, "S", 0, 8}, {4, "F", 8, 32}, {3, "U", 40, 8}, {0, "T", 48, 8}};
        for (const Row &row : Rows) {
            Bytes record = Record(8);
            // The mask keeps the two's complement low byte, so -5 is stored as 0xFB, which the
            // 8-bit signed field reads back as -5.
            SetBits(record, 0, 8, static_cast<uint64_t>(row.Signed) & 0xFF);
            // bit_cast stores the float's exact bits, so -0 stays apart from 0 in the file and the
            // NaN keeps its pattern.
            SetBits(record, 8, 32, std::bit_cast<uint32_t>(row.Float));
            SetBits(record, 40, 8, row.Unsigned);
            // Only the first character fits the one-byte field, so "zz" on the deleted row is
            // stored as "z".
            record[6] = static_cast<uint8_t>(row.Text[0]);
            MarkDeleted(record, row.Deleted);
            t.Records.push_back(record);
        }
        DatabaseSpec spec;
        spec.Tables = {t};
        path_ = dir_.Write("p.db", BuildImage(spec));
        const zebtable::Session database(path_, zebtable::Session::Access::Read);
        // The cells are read while the session is open; cells_ is optional so that it can be
        // filled here, after the file is written, and outlive the session.
        cells_.emplace(zebtable::ReadTableCells(database, 0, zebtable::ReadOptions{}));
    }

    TempDir dir_;
    std::string path_;
    std::optional<zebtable::TableCells> cells_;
};

TEST_F(ColumnProfileTest, CountsLiveRecordsOnly) {
    const zebtable::ColumnProfile s = zebtable::ProfileColumn(*cells_, 0);
    EXPECT_EQ(s.Field, "S");
    EXPECT_EQ(s.Live, 6u);
    EXPECT_EQ(s.Distinct, 3u);
    EXPECT_EQ(s.Minimum, "-5");
    EXPECT_EQ(s.Maximum, "100");
    // Worked: (3 + 3 + 3 - 5 - 5 + 100) / 6 = 99 / 6 = 16.5.
    EXPECT_EQ(s.Mean, "16.5");
    EXPECT_EQ(s.Top, (std::vector<zebtable::ValueCount>{{"3", 3}, {"-5", 2}, {"100", 1}}));
    std::vector<uint64_t> histogram(zebtable::ProfileHistogramBins, 0);
    histogram[0] = 2;   // -5
    // Twenty bins span -5 to 100, a range of 105; 3 lies 8 above the minimum, and 8 / 105 * 20 is
    // about 1.5, so it falls in bin 1.
    histogram[1] = 3;   // 3 is 8/105 of the way
    histogram[19] = 1;  // 100, the greatest, in the last bin
    EXPECT_EQ(s.Histogram, histogram);

    const zebtable::ColumnProfile u = zebtable::ProfileColumn(*cells_, 2);
    EXPECT_EQ(u.Distinct, 1u);
    EXPECT_EQ(u.Mean, "9");
    // With a single distinct value the range is zero, and all six records land in the first bin.
    EXPECT_EQ(u.Histogram[0], 6u);
}

TEST_F(ColumnProfileTest, FloatsCountZeroOnceAndNoNumberApart) {
    // The NaN's text is taken from the cell itself, so the expected Top needs no spelling of it.
    const std::string nan = cells_->CellText(1, 2);
    const zebtable::ColumnProfile f = zebtable::ProfileColumn(*cells_, 1);
    EXPECT_EQ(f.Live, 6u);
    EXPECT_EQ(f.Distinct, 4u);
    EXPECT_EQ(f.Minimum, "0");
    EXPECT_EQ(f.Maximum, "2");
    // The NaN counts as live and distinct but not in the mean: (0 + 0 + 1.5 + 1.5 + 2) / 5 = 1.
    EXPECT_EQ(f.Mean, "1");
    EXPECT_EQ(f.Top, (std::vector<zebtable::ValueCount>{{"0", 2}, {"1.5", 2}, {"2", 1}, {nan, 1}}));
}

TEST_F(ColumnProfileTest, TextsHaveNoNumbers) {
    const zebtable::ColumnProfile t = zebtable::ProfileColumn(*cells_, 3);
    EXPECT_EQ(t.Distinct, 3u);
    EXPECT_EQ(t.Minimum, std::nullopt);
    EXPECT_EQ(t.Maximum, std::nullopt);  // "5" is a text like the others
    EXPECT_EQ(t.Mean, std::nullopt);
    EXPECT_TRUE(t.Histogram.empty());
    EXPECT_EQ(t.Top, (std::vector<zebtable::ValueCount>{{"b", 3}, {"a", 2}, {"5", 1}}));
    EXPECT_EQ(t.ShortestText, 1u);
    EXPECT_EQ(t.LongestText, 1u);
    // A numeric field reports no text lengths.
    EXPECT_EQ(zebtable::ProfileColumn(*cells_, 0).LongestText, std::nullopt);
}

TEST_F(ColumnProfileTest, ValuesAndTextsGiveTheSameProfile) {
    std::vector<std::vector<std::string>> columns(4);
    std::vector<bool> deleted;
    // Every cell is copied as text, deleted records included, with their deleted marks alongside.
    for (int record = 0; record < cells_->RecordCount(); ++record) {
        deleted.push_back(cells_->IsDeleted(record));
        for (int field = 0; field < 4; ++field)
            columns[static_cast<size_t>(field)].push_back(cells_->CellText(field, record));
    }
    const zebtable::TableCells texts =
        zebtable::TableCells::FromColumns(cells_->Table(), cells_->Fields(), columns, deleted);
    // These two checks show that the tables really keep their cells differently, so the equality
    // below compares two paths through the profile.
    ASSERT_TRUE(cells_->KeepsValues(0));
    ASSERT_FALSE(texts.KeepsValues(0));
    EXPECT_EQ(zebtable::ProfileTable(texts), zebtable::ProfileTable(*cells_));

    // An edited cell counts as the text it shows now.
    zebtable::TableCells edited =
        zebtable::ReadTableCells(zebtable::Session(path_, zebtable::Session::Access::Read), 0, {});
    // Field 0 of record 5 goes from 100 to 3, so 3 is counted four times and 100 no longer
    // appears.
    edited.SetCell(0, 5, "3");
    EXPECT_EQ(zebtable::ProfileColumn(edited, 0).Top, (std::vector<zebtable::ValueCount>{{"3", 4}, {"-5", 2}}));
}

}  // namespace
