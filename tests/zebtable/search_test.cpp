// Finding, filtering and replacing over a table's cells as the grid shows
// them.
#include <gtest/gtest.h>

#include "cells/CellFilter.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"
#include "records/RecordBits.h"
#include "zebcore.h"

using namespace zebtable;

namespace {

FieldInfo Field(int Index, const char *Name, uint16_t Type, uint32_t Bits) {
    FieldInfo field;
    field.Index = field.NameOwner = Index;
    field.Name = Name;
    field.Type = Type;
    field.BitCount = Bits;
    field.Kind = KindOfType(Type);
    return field;
}

// NAME (string), LVL (7-bit integer), ATK (12-bit signed), SPD (float), GOLD
// (32-bit unsigned).
TableCells Units() {
    const std::vector<FieldInfo> fields = {Field(0, "NAME", ZEB_FT_STRING, 64), Field(1, "LVL", ZEB_FT_INTEGER, 7),
                                           Field(2, "ATK", ZEB_FT_SIGNED_INTEGER, 12),
                                           Field(3, "SPD", ZEB_FT_FLOAT, 32),
                                           Field(4, "GOLD", ZEB_FT_UNSIGNED_INTEGER, 32)};
    const std::vector<std::vector<std::string>> columns = {
        {"Archer", "knight", "Golem", "\xC3\x89lan", "Archmage", "$0102"},
        {"10", "20", "30", "40", "50", "127"},
        {"-5", "0", "2047", "-2048", "100", "-1"},
        {"1.5", "0.25", "1E20", "-3", "INF", "0"},
        {"0", "4294967295", "2147483648", "7", "70", "700"},
    };
    return TableCells::FromColumns({}, fields, columns, std::vector<bool>(6, false));
}

std::vector<uint32_t> AllRecords() { return {0, 1, 2, 3, 4, 5}; }

std::vector<uint32_t> Filtered(const TableCells &Cells, int Field, const std::string &Text) {
    std::vector<ColumnFilter> filters(static_cast<size_t>(Cells.FieldCount()));
    filters[static_cast<size_t>(Field)] = ColumnFilter::Parse(Cells.Fields()[static_cast<size_t>(Field)], Text, ".");
    EXPECT_EQ(filters[static_cast<size_t>(Field)].Error(), "");
    return FilterRecords(Cells, filters, AllRecords());
}

}  // namespace

TEST(ColumnFilter, EveryOperatorOnNumberColumns) {
    const TableCells cells = Units();
    struct Case {
        int Field;
        std::string Text;
        std::vector<uint32_t> Records;
    } cases[] = {
        {1, "30", {2}},
        {1, "= 30", {2}},
        {1, "<> 30", {0, 1, 3, 4, 5}},
        {1, "<30", {0, 1}},
        {1, "<=30", {0, 1, 2}},
        {1, ">50", {5}},
        {1, ">=50", {4, 5}},
        {1, "20..40", {1, 2, 3}},
        {1, "..20", {0, 1}},
        {1, "100..", {5}},
        {1, "$1E", {2}},  // hex as cells take it
        {2, "<0", {0, 3, 5}},
        {2, "$FFF", {5}},  // the 12-bit pattern of -1
        {2, "-2048..-5", {0, 3}},
        {3, ">1", {0, 2, 4}},
        {3, "-3..0.25", {1, 3, 5}},
        {4, ">2147483647", {1, 2}},  // unsigned values beyond 32-bit signed
        {4, "4294967295", {1}},
        {4, "7..700", {3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cells.Fields()[static_cast<size_t>(c.Field)].Name + " " + c.Text);
        EXPECT_EQ(Filtered(cells, c.Field, c.Text), c.Records);
    }
}

TEST(ColumnFilter, TextColumnsTakeTextOrARegularExpression) {
    const TableCells cells = Units();
    EXPECT_EQ(Filtered(cells, 0, "arch"), (std::vector<uint32_t>{0, 4}));      // any letter case
    EXPECT_EQ(Filtered(cells, 0, "\xC3\xA9lan"), (std::vector<uint32_t>{3}));  // Latin-1 letters fold too
    EXPECT_EQ(Filtered(cells, 0, "/^[A-Z]/"), (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(Filtered(cells, 0, "/^\\$/"), (std::vector<uint32_t>{5}));
    EXPECT_EQ(Filtered(cells, 0, ""), AllRecords());
}

TEST(ColumnFilter, WhatIsNoFilterSaysWhyAndFiltersNothing) {
    const TableCells cells = Units();
    for (const auto &[field, text] :
         std::vector<std::pair<int, std::string>>{{1, "abc"}, {1, ".."}, {2, ">x"}, {0, "/[/"}}) {
        SCOPED_TRACE(text);
        const ColumnFilter filter = ColumnFilter::Parse(cells.Fields()[static_cast<size_t>(field)], text, ".");
        EXPECT_FALSE(filter.IsActive());
        EXPECT_FALSE(filter.Error().empty());
        EXPECT_TRUE(filter.Matches("anything"));
    }
}

TEST(ColumnFilter, FiltersCombineAndKeepTheOrderGiven) {
    const TableCells cells = Units();
    std::vector<ColumnFilter> filters(5);
    filters[1] = ColumnFilter::Parse(cells.Fields()[1], ">10", ".");
    filters[2] = ColumnFilter::Parse(cells.Fields()[2], ">=0", ".");
    EXPECT_EQ(FilterRecords(cells, filters, {5, 4, 3, 2, 1, 0}), (std::vector<uint32_t>{4, 2, 1}));
}

TEST(FindCells, MatchCaseAndWholeCell) {
    TableCells cells = Units();
    EXPECT_EQ(FindCells(cells, "arch", {}), (std::vector<CellRef>{{0, 0}, {0, 4}}));
    EXPECT_EQ(FindCells(cells, "arch", {.MatchCase = true}), std::vector<CellRef>{});
    EXPECT_EQ(FindCells(cells, "0", {.WholeCell = true}), (std::vector<CellRef>{{2, 1}, {3, 5}, {4, 0}}));
    EXPECT_EQ(FindCells(cells, "7", {}),
              (std::vector<CellRef>{{1, 5}, {2, 2}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}));
    // No hit across the end of one cell and the start of the next.
    EXPECT_EQ(FindCells(cells, "rk", {}), std::vector<CellRef>{});
    EXPECT_EQ(FindCells(cells, "", {}), std::vector<CellRef>{});
    // A cell written since the load is found by its new text only.
    cells.SetCell(0, 1, "Archon");
    EXPECT_EQ(FindCells(cells, "arch", {}), (std::vector<CellRef>{{0, 0}, {0, 1}, {0, 4}}));
    cells.SetCell(0, 0, "Bow");
    EXPECT_EQ(FindCells(cells, "arch", {}), (std::vector<CellRef>{{0, 1}, {0, 4}}));
}

TEST(FindCells, StringsInTheHexFormAreFoundByTheirCharacters) {
    const std::vector<FieldInfo> fields = {Field(0, "ITEM", ZEB_FT_STRING, 72), Field(1, "LVL", ZEB_FT_INTEGER, 16)};
    // "Shield\x01", "A5\x02" and "$A" in the "$"-hex form; "Five5" as plain
    // text. The number column's texts are no strings: they match as shown.
    TableCells cells =
        TableCells::FromColumns({}, fields, {{"$536869656C6401", "$413502", "Five5", "$2441"}, {"5", "53", "0", "1"}},
                                std::vector<bool>(4, false));
    struct Case {
        std::string Needle;
        FindOptions Options;
        std::vector<CellRef> Found;
    } cases[] = {
        {"5", {}, {{0, 1}, {0, 2}, {1, 0}, {1, 1}}},  // not the hex digits 5 of "Shield"
        {"53", {}, {{1, 1}}},
        {"$", {}, {{0, 3}}},  // the character, not the form's mark
        {"$41", {}, {}},
        {"shield", {}, {{0, 0}}},
        {"shield", {.MatchCase = true}, {}},
        {"Shield\x01", {.MatchCase = true, .WholeCell = true}, {{0, 0}}},
        {"a5\x02", {.WholeCell = true}, {{0, 1}}},
        {"413502", {.WholeCell = true}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Needle);
        EXPECT_EQ(FindCells(cells, c.Needle, c.Options), c.Found);
    }
    // A cell written since the load is found by the characters it holds now.
    cells.SetCell(0, 2, "$4D6F753501");
    EXPECT_EQ(FindCells(cells, "mou5", {}), (std::vector<CellRef>{{0, 2}}));
    EXPECT_EQ(FindCells(cells, "4D", {}), std::vector<CellRef>{});
}

TEST(PlanReplace, PreviewsEveryChangeWithTheRefusalsOfTheRules) {
    const TableCells cells = Units();
    ReplacePlan plan = PlanReplace(cells, "0", "9", {}, 1, ".");
    // LVL: 10 -> 19, 20 -> 29, 30 -> 39, 40 -> 49, 50 -> 59; all fit 7 bits.
    ASSERT_EQ(plan.Cells.size(), 5u);
    EXPECT_EQ(plan.NewTexts[4], "59");
    EXPECT_EQ(plan.Accepted().size(), 5u);

    plan = PlanReplace(cells, "0", "99", {}, std::nullopt, ".");
    // 100 -> 1999 is beyond ATK's 12 bits; 50 -> 5999 beyond LVL's 7.
    const auto refused =
        std::count_if(plan.Refusals.begin(), plan.Refusals.end(), [](const auto &R) { return !R.empty(); });
    EXPECT_GT(refused, 0);
    EXPECT_EQ(plan.Accepted().size(), plan.Cells.size() - static_cast<size_t>(refused));
    for (size_t i = 0; i < plan.Cells.size(); ++i) {
        if (plan.Cells[i] == CellRef{1, 4}) {
            EXPECT_EQ(plan.OldTexts[i], "50");
            EXPECT_EQ(plan.Refusals[i], "out of range: the field holds 0 to 127");
        }
    }

    plan = PlanReplace(cells, "archer", "Bowman", {.WholeCell = true}, std::nullopt, ".");
    ASSERT_EQ(plan.Cells.size(), 1u);
    EXPECT_EQ(plan.NewTexts[0], "Bowman");
    EXPECT_EQ(PlanReplace(cells, "Arch", "Bow", {}, 0, ".").NewTexts, (std::vector<std::string>{"Bower", "Bowmage"}));
}

TEST(RecordBits, FieldsAtOddPositionsAndAcrossBytes) {
    EXPECT_EQ(BytePosition(13), "1.5");
    EXPECT_EQ(BytePosition(0), "0.0");
    struct Case {
        uint32_t Offset, Count, RecordSize;
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> Spans;
    } cases[] = {
        {13, 5, 4, {{1, 5, 7}, {2, 0, 1}}},  // starts and ends inside bytes
        {8, 16, 4, {{1, 0, 7}, {2, 0, 7}}},  // whole bytes
        {3, 2, 4, {{0, 3, 4}}},              // inside one byte
        {28, 12, 4, {{3, 4, 7}}},            // clipped to the record
        {40, 8, 4, {}},                      // outside the record
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Offset);
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> spans;
        for (const BitSpan &span : FieldBitSpans(c.Offset, c.Count, c.RecordSize))
            spans.emplace_back(span.Byte, span.First, span.Last);
        EXPECT_EQ(spans, c.Spans);
    }
    // Bits 13 to 17 of a record whose byte 1 is A0 and byte 2 is 03: 11101.
    const std::vector<uint8_t> record = {0x00, 0xA0, 0x03, 0x00};
    EXPECT_EQ(FieldBitsBinary(record, 13, 5), "11101");
    EXPECT_EQ(FieldBitsHex(record, 13, 5), "1D");
    EXPECT_EQ(FieldBitsHex(record, 8, 16), "03A0");
    EXPECT_EQ(FieldBitsBinary(record, 28, 8), "00000000");  // past the record: zeros
    // A string's bytes in file order, not one number.
    EXPECT_EQ(FieldBytesHex(record, 8, 16), "A0 03");
    EXPECT_EQ(FieldBytesHex({'S', 'h', 0x01}, 0, 24), "53 68 01");
}

TEST(PlanReplace, StringsInTheHexFormAreReplacedInTheirCharacters) {
    const std::vector<FieldInfo> fields = {Field(0, "ITEM", ZEB_FT_STRING, 72)};
    // "Shield\x01" and "A5\x02" in the "$"-hex form; "Five5" as plain text.
    const TableCells cells =
        TableCells::FromColumns({}, fields, {{"$536869656C6401", "$413502", "Five5"}}, std::vector<bool>(3, false));
    // The hex digits 5 of "Shield" are no match; the character 5 is.
    ReplacePlan plan = PlanReplace(cells, "5", "55555", {}, std::nullopt, ".");
    ASSERT_EQ(plan.Cells, (std::vector<CellRef>{{0, 1}, {0, 2}}));
    EXPECT_EQ(plan.NewTexts[0], "$41353535353502");
    EXPECT_EQ(plan.NewTexts[1], "Five55555");
    // Letters match in any case, and a text that needs no hex any more is
    // written as its characters.
    plan = PlanReplace(cells, "shield\x01", "Sword", {.WholeCell = true}, std::nullopt, ".");
    ASSERT_EQ(plan.Cells, (std::vector<CellRef>{{0, 0}}));
    EXPECT_EQ(plan.NewTexts[0], "Sword");
    EXPECT_EQ(plan.Refusals[0], "");
}

TEST(FieldTypeText, OneNameForEveryCode) {
    EXPECT_EQ(FieldTypeText(ZEB_FT_STRING), "String");
    EXPECT_EQ(FieldTypeText(ZEB_FT_SIGNED_INTEGER), "Signed Integer");
    EXPECT_EQ(FieldTypeText(9), "Type 9 (read as unsigned)");
}
