// Sheets of number and text cells: xlrd must see each number as a number of
// exactly the value written (so that a spreadsheet computes with it) and each
// text as a text, whichever record the writer chose for the number.
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkbookTestSupport.h"
#include "WorkbookWriter.h"

namespace zebtest::workbook {
namespace {

struct CellCase {
    const char *What;
    zebtable::SheetCell Cell;
};

// Numbers on both sides of what an RK record holds exactly (whole numbers of
// 30 bits), the extremes of the database's 32-bit fields, fractions and
// floats widened to doubles; texts that look like numbers stay texts.
const CellCase cellCases[] = {
    {"zero", {{}, 0.0}},
    {"negative zero", {{}, -0.0}},
    {"small", {{}, 42.0}},
    {"negative", {{}, -3.0}},
    {"largest RK whole number", {{}, 536870911.0}},
    {"smallest RK whole number", {{}, -536870912.0}},
    {"just beyond RK", {{}, 536870912.0}},
    {"just below RK", {{}, -536870913.0}},
    {"largest unsigned field", {{}, 4294967295.0}},
    {"smallest signed field", {{}, -2147483648.0}},
    {"a tenth", {{}, 0.1}},
    {"float widened", {{}, static_cast<double>(0.1f)}},
    {"large", {{}, 1e20}},
    {"tiny", {{}, 1.5e-5}},
    {"half", {{}, -2.5}},
    {"text of digits", {u"42", std::nullopt}},
    {"empty text", {u"", std::nullopt}},
    {"text", {u"Archer", std::nullopt}},
};

std::string Expected(size_t Row, size_t Column, const zebtable::SheetCell &Cell) {
    char line[96];
    if (Cell.Number) {
        std::snprintf(line, sizeof line, "%zu %zu number %016" PRIx64 "\n", Row, Column,
                      std::bit_cast<uint64_t>(*Cell.Number));
        return line;
    }
    std::string json = "\"";
    for (const char16_t c : Cell.Text) json.push_back(static_cast<char>(c));  // ASCII only here
    return std::to_string(Row) + " " + std::to_string(Column) + " text " + json + "\"\n";
}

// Every case in a column of its own, under a header row of texts, and the
// same cells again in a second row; xlrd shows every cell with its type.
TEST(NumberCells, AreNumbersOfExactlyTheirValueAndTextsStayTexts) {
    ScratchFolder folder;
    const std::string path = folder.File("numbers.xls");
    const size_t columns = std::size(cellCases);
    std::vector<int> asked(3 * columns, 0);
    zebtable::WriteXlsWorkbook(path, u"Sheet", 3, columns, [&](size_t Row, size_t Column) {
        ++asked[Row * columns + Column];
        if (Row == 0) return zebtable::SheetCell{Latin1(cellCases[Column].What), std::nullopt};
        return cellCases[Column].Cell;
    });

    std::string expected;
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < columns; ++column) {
            const zebtable::SheetCell header{Latin1(cellCases[column].What), std::nullopt};
            expected += Expected(row, column, row == 0 ? header : cellCases[column].Cell);
        }
    }
    EXPECT_EQ(XlrdCells(path), expected);
    // Texts are asked for once, numbers twice: before the sheet's texts and
    // when their cells are written.
    for (size_t i = 0; i < asked.size(); ++i) {
        const bool number = i >= columns && cellCases[i % columns].Cell.Number.has_value();
        EXPECT_EQ(asked[i], number ? 2 : 1) << "cell " << i;
    }
}

TEST(NumberCells, ANumberThatIsNotFiniteIsRefusedAndNothingIsLeft) {
    for (const double value : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        ScratchFolder folder;
        const std::string path = folder.File("bad.xls");
        try {
            zebtable::WriteXlsWorkbook(path, u"Sheet", 2, 2, [&](size_t Row, size_t Column) {
                return Row == 1 && Column == 1 ? zebtable::SheetCell{{}, value}
                                               : zebtable::SheetCell{u"x", std::nullopt};
            });
            ADD_FAILURE() << "no error for " << value;
        } catch (const std::runtime_error &Error) {
            EXPECT_EQ(std::string(Error.what()),
                      "The number in row 2, column 2 is not finite; a cell holds none such.");
        }
        EXPECT_TRUE(FolderEntries(folder.Path()).empty());
    }
}

// A cell that turns from a number into a text between the writer's two
// passes would refer to a string that is not its own; the writer stops.
TEST(NumberCells, ACellThatChangesBetweenThePassesIsRefused) {
    ScratchFolder folder;
    int calls = 0;
    EXPECT_THROW(zebtable::WriteXlsWorkbook(
                     folder.File("moving.xls"), u"Sheet", 1, 1,
                     [&](size_t, size_t) {
                         return ++calls == 1 ? zebtable::SheetCell{{}, 1.0} : zebtable::SheetCell{u"one", std::nullopt};
                     }),
                 std::runtime_error);
    EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

}  // namespace
}  // namespace zebtest::workbook
