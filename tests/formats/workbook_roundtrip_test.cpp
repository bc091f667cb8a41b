// Tables written by the project's spreadsheet writer (the front-end layer's
// WriteXlsWorkbook) and read back by the workbook reader, cell for cell.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BiffBuilder.h"
#include "DelimitedTestSupport.h"
#include "WorkbookWriter.h"
#include "workbook/read/WorkbookReader.h"

namespace zebtest::formats {
namespace {

using zebtable::workbook::WorkbookError;
using zebtable::workbook::WorkbookReader;

// A workbook file under the test's temporary folder, removed afterwards.
class WorkbookFile {
  public:
    WorkbookFile() {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = ::testing::TempDir() + "formats_" + test->name() + ".xls";
    }
    ~WorkbookFile() { std::remove(path_.c_str()); }
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
};

void Write(const std::string &Path, const std::string &SheetName, const Rows &Table) {
    const size_t columns = Table.empty() ? 0 : Table.front().size();
    zebtable::WriteXlsWorkbook(Path, Utf16Of(SheetName), Table.size(), columns,
                               [&](size_t Row, size_t Column) { return Utf16Of(Table[Row][Column]); });
}

void ExpectReadsBack(const Rows &Table, const std::string &SheetName = "Sheet") {
    WorkbookFile file;
    Write(file.Path(), SheetName, Table);
    WorkbookReader reader = WorkbookReader::OpenFile(file.Path());
    EXPECT_EQ(reader.SheetName(), SheetName);
    EXPECT_EQ(reader.RowCount(), Table.size());
    EXPECT_EQ(reader.ColumnCount(), Table.empty() ? 0 : Table.front().size());
    std::vector<std::string> row;
    size_t next = 0;
    while (reader.ReadRow(row)) {
        ASSERT_LT(next, Table.size());
        ASSERT_EQ(row, Table[next]) << "row " << next + 1 << ": " << Show({row});
        ++next;
        ASSERT_EQ(reader.RowNumber(), next);
    }
    EXPECT_EQ(next, Table.size());
}

// Characters of one byte beyond ASCII, of two bytes of UTF-16, and of
// surrogate pairs.
const char *const Samples[] = {
    "caf\xC3\xA9 na\xC3\xAFve \xC2\xA9 \xC3\xBF",                        // Latin-1 only: one byte each in the file
    "\xCE\x94\xCE\xB5\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xBD\xCE\xB1",  // Greek
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                              // CJK
    "\xF0\x9F\x98\x80 smile \xF0\x9F\x9A\x80",                           // beyond the 16-bit plane
    "plain",
};

TEST(WorkbookRoundTripTest, AHeaderAndCellsOfEveryWidthWithEmptyOnes) {
    Rows table{{"Name",
                "Gr\xC3\xB6\xC3\x9F"
                "e",
                "\xE5\x90\x8D\xE5\x89\x8D", "Emoji \xF0\x9F\x98\x80", ""}};
    for (size_t r = 0; r < 40; ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < 5; ++c) {
            // Empty cells scattered, the last row and the last column empty.
            const bool empty = r == 39 || c == 4 || (r + c) % 3 == 0;
            row.push_back(empty ? "" : Samples[(r + c) % 5] + std::to_string(r));
        }
        table.push_back(row);
    }
    ExpectReadsBack(table, "Monsters \xC3\x9F \xCE\xB1");
}

// Every byte value the editor maps to a character (its 8-bit strings are
// Latin-1), control characters included.
TEST(WorkbookRoundTripTest, EveryLatin1Character) {
    Rows table;
    for (int first = 0; first < 256; first += 16) {
        std::string text;
        for (int c = first; c < first + 16; ++c) {
            if (c == 0) continue;
            if (c < 0x80) {
                text.push_back(static_cast<char>(c));
            } else {
                text.push_back(static_cast<char>(0xC0 | (c >> 6)));
                text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        table.push_back({text, std::string(1, '\0') + "nul"});
    }
    ExpectReadsBack(table);
}

// Strings of up to the longest a cell holds, one-byte and UTF-16, with
// surrogate pairs, so that many go on in CONTINUE records at every kind of
// place.
TEST(WorkbookRoundTripTest, LongStringsAcrossContinueRecords) {
    Rows table;
    for (size_t r = 0; r < 24; ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < 3; ++c) {
            const size_t n = r * 3 + c;
            const size_t length = n < 6 ? 32767 - n : 1 + (n * 2741) % 9000;
            std::string text;
            switch (n % 4) {
            case 0:
                for (size_t k = 0; k < length; ++k) text.push_back(static_cast<char>('a' + k % 26));
                break;
            case 1:
                for (size_t k = 0; k < length; ++k) text += "\xC3\xA9";
                break;
            case 2:
                for (size_t k = 0; k < length; ++k) text += "\xD0\x96";
                break;
            default:
                for (size_t k = 0; k + 1 < length; k += 2) text += "\xF0\x9F\x90\xB1";
                break;
            }
            row.push_back(text);
        }
        table.push_back(row);
    }
    ExpectReadsBack(table);
}

TEST(WorkbookRoundTripTest, TheLargestSheetsAndTheEmptyOne) {
    Rows tall;
    for (size_t r = 0; r < 65536; ++r) tall.push_back({"r" + std::to_string(r), std::to_string(r * 7)});
    ExpectReadsBack(tall);

    std::vector<std::string> wide;
    for (size_t c = 0; c < 256; ++c) wide.push_back("c" + std::to_string(c));
    ExpectReadsBack({wide, std::vector<std::string>(256)});

    ExpectReadsBack({});
}

// A written workbook cut short or with bytes changed, through the compound
// file reader: either it reads or it is refused with a reason.
TEST(WorkbookRoundTripTest, ADamagedFileIsReadOrRefused) {
    WorkbookFile file;
    Rows table;
    for (size_t r = 0; r < 200; ++r) table.push_back({Samples[r % 5], std::to_string(r)});
    Write(file.Path(), "Sheet", table);
    std::ifstream in(file.Path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 4096u);

    size_t refused = 0, read = 0;
    auto attempt = [&](const Bytes &Damaged) {
        try {
            WorkbookReader reader = WorkbookReader::OpenBytes(Damaged);
            std::vector<std::string> row;
            while (reader.ReadRow(row)) ASSERT_EQ(row.size(), reader.ColumnCount());
            ++read;
        } catch (const WorkbookError &error) {
            EXPECT_NE(std::string(error.what()), "");
            ++refused;
        }
    };
    for (size_t length = 0; length < bytes.size(); length += 61) {
        attempt(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    for (size_t at = 0; at < bytes.size(); at += 7) {
        Bytes changed = bytes;
        changed[at] ^= 0xA5;
        attempt(changed);
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(read, 0u);
}

}  // namespace
}  // namespace zebtest::formats
