// Telling CSV from TSV by a file's name.
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "formats/DelimitedFormat.h"

namespace zebtest::formats {
namespace {

using zebtable::formats::DelimitedFormat;
using zebtable::formats::FormatOfPath;

// Only the extension of the last path component counts, in any letter case. TSV is chosen for
// .tsv, .tab and .txt. "archive.tar.csv" is CSV by its final extension, and "dir.csv/table.tsv" is
// TSV despite the directory's name.
TEST(FormatOfPathTest, TheExtensionTellsTheFormatInAnyLetterCase) {
    const struct {
        const char *Path;
        DelimitedFormat Format;
    } cases[] = {
        {"table.csv", DelimitedFormat::Csv},
        {"/data/Monsters.CSV", DelimitedFormat::Csv},
        {"C:\\Export\\items.Csv", DelimitedFormat::Csv},
        {"table.tsv", DelimitedFormat::Tsv},
        {"table.TAB", DelimitedFormat::Tsv},
        {"copied.txt", DelimitedFormat::Tsv},
        {"dir.csv/table.tsv", DelimitedFormat::Tsv},
        {"archive.tar.csv", DelimitedFormat::Csv},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(FormatOfPath(c.Path), c.Format);
    }
}

// An override is returned whatever the name, even a name that would otherwise be refused. Without
// an override, a name with no known final extension throws invalid_argument whose message holds
// the path in double quotes. That covers ".csv" with nothing before the dot, "table." with nothing
// after it, and "table.csv.bak".
TEST(FormatOfPathTest, AnOverrideWinsAndAnUnknownNameIsRefused) {
    EXPECT_EQ(FormatOfPath("table.csv", DelimitedFormat::Tsv), DelimitedFormat::Tsv);
    EXPECT_EQ(FormatOfPath("no-extension", DelimitedFormat::Csv), DelimitedFormat::Csv);
    for (const char *path : {"table.xls", "no-extension", ".csv", "dir.csv/table", "table.csv.bak", "table."}) {
        SCOPED_TRACE(path);
        try {
            FormatOfPath(path);
            FAIL() << "a format was guessed";
        } catch (const std::invalid_argument &error) {
            EXPECT_NE(std::string(error.what()).find(std::string("\"") + path + "\""), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace zebtest::formats
