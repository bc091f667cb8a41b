// File names in any script through the library's calls, in a program that
// runs as zebedit.exe and zebtool.exe do: with the programs' manifest, whose
// UTF-8 code page makes every 8-bit name the caller passes UTF-8.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture_builder.h"
#include "zebcore.h"

using namespace zebtest;

namespace {

DatabaseSpec Sample() {
    DatabaseSpec spec;
    spec.Crc = true;
    TableSpec t;
    t.Name = "VAL";
    t.RecordSize = 4;
    t.Fields = {{3, "N", 0, 32}};
    t.Records = {Record(4, {7})};
    spec.Tables = {t};
    return spec;
}

std::string LastError() {
    char text[1024] = {};
    ZEBGetLastError(text, sizeof text);
    return text;
}

std::filesystem::path Utf8Path(const std::string &Text) {
    return std::filesystem::path(std::u8string(Text.begin(), Text.end()));
}

struct Case {
    const char *Label, *Folder, *Name;
};

const Case Cases[] = {
    {"Cyrillic", "Дмитрий/Документы", "База.db"},
    {"Greek", "Παιχνίδι", "Βάση δεδομένων.db"},
    {"CJK", "ゲーム/数据", "データ库.db"},
    {"Emoji", "🎮 saves", "🐉 dragons.db"},
};

class UnicodeNames : public ::testing::TestWithParam<Case> {};

TEST(UnicodeCodePage, TheProgramsManifestMakesUtf8TheCodePage) { EXPECT_EQ(::GetACP(), static_cast<UINT>(CP_UTF8)); }

TEST_P(UnicodeNames, OpenSaveAndReopen) {
    TempDir dir;
    const std::string folder = dir.Path() + "/" + GetParam().Folder;
    std::filesystem::create_directories(Utf8Path(folder));
    const std::string path = folder + "/" + GetParam().Name;
    WriteFile(path, BuildImage(Sample()));

    const int32_t db = ZEBOpen(path.c_str());
    ASSERT_GE(db, 0) << LastError();
    EXPECT_EQ(ZEBOpen(path.c_str()), db) << "the same path is the same database";
    ASSERT_TRUE(ZEBFieldSetValueAsInteger(db, "VAL", "N", 0, 4242));
    ASSERT_TRUE(ZEBSave(db)) << LastError();
    ASSERT_TRUE(ZEBClose(db));

    const int32_t again = ZEBOpen(path.c_str());
    ASSERT_GE(again, 0) << LastError();
    EXPECT_EQ(ZEBFieldGetValueAsInteger(again, "VAL", "N", 0), 4242);
    EXPECT_TRUE(ZEBClose(again));
    EXPECT_EQ(CheckWordProblems(ReadFile(path), true), "");
    // Only the file: no temporary file or lock left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Utf8Path(folder)), {}), 1);

    // A file of such a name that is missing is just that, not a name the
    // system could not take.
    const std::string missing = folder + "/нет-" + GetParam().Name;
    EXPECT_EQ(ZEBOpen(missing.c_str()), -1);
    EXPECT_EQ(LastError(), MissingFileReason());
}

INSTANTIATE_TEST_SUITE_P(Scripts, UnicodeNames, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Label); });

}  // namespace
