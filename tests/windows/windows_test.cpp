// What only the Windows build has: share modes while a file is read, file
// attributes and Windows links kept by a save, the system's case-insensitive
// path comparison and the decimal separator of the regional settings.
#include <windows.h>
#undef ReplaceFile  // the file layer's own, not the system's macro

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

#include "WindowsText.h"
#include "fixture_builder.h"
#include "uZEB_Errors.h"
#include "uZEB_FileSystem.h"
#include "uZEB_Locale.h"
#include "zebcore.h"

using namespace zebtest;

namespace {

// Builds a one-table database image whose only record holds the characters 1.5 at its start and
// the float 1.5 in F32. Crc goes to the builder, and the tests that pass true check the saved
// image with CheckWordProblems(..., true).
DatabaseSpec Sample(bool Crc) {
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec t;
    t.Name = "VAL";
    t.RecordSize = 12;
    t.Fields = {{0, "STR", 0, 64}, {4, "F32", 64, 32}};
    Bytes record = Record(12, {'1', '.', '5'});
    SetBits(record, 64, 32, 0x3FC00000u);  // 1.5
    t.Records = {record};
    spec.Tables = {t};
    return spec;
}

// A handle to a file held by "another program" for the length of a test.
class OtherProgramsHandle {
  public:
    // Opens only an existing file. On failure CreateFileA returns INVALID_HANDLE_VALUE, which
    // Valid reports, so each test asserts Valid before it relies on the share mode. Share is the
    // set of accesses that this handle still allows later opens to have.
    OtherProgramsHandle(const std::string &Path, DWORD Access, DWORD Share)
        : handle_(::CreateFileA(Path.c_str(), Access, Share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~OtherProgramsHandle() {
        if (Valid()) ::CloseHandle(handle_);
    }
    // Copying is deleted, so the handle is closed exactly once, by the destructor at the end of
    // the owning scope.
    OtherProgramsHandle(const OtherProgramsHandle &) = delete;
    OtherProgramsHandle &operator=(const OtherProgramsHandle &) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// The names in Folder, for messages, and how many there are.
std::string NamesIn(const std::string &Folder) {
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(Folder))
        names += entry.path().filename().string() + " ";
    return names;
}

size_t FilesIn(const std::string &Folder) {
    // Counts entries by walking a directory_iterator to its end; a subfolder counts as one entry.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}

// Share modes ---------------------------------------------------------------

TEST(WindowsSharing, AFileThatAnotherProgramWritesCannotBeOpened) {
    TempDir dir;
    const std::string path = dir.Write("db.bin", BuildImage(Sample(true)));
    {
        // The writer has write access and shares read and write. A later open is refused if its
        // own share mode leaves out write sharing, so ZEBOpen and ReadWholeFile failing here shows
        // that both open the file without letting others write.
        OtherProgramsHandle writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.Valid());
        EXPECT_EQ(ZEBOpen(path.c_str()), -1);
        std::vector<uint8_t> buffer;
        EXPECT_THROW(zeb::fs::ReadWholeFile(path, buffer), zeb::FileError);
    }
    // The writer's scope has ended and its handle is closed, so the same path must load now; this
    // tells a share violation apart from a damaged image.
    const int32_t db = ZEBOpen(path.c_str());
    EXPECT_GE(db, 0) << "opens once the writer has gone";
    EXPECT_TRUE(ZEBClose(db));
}

TEST(WindowsSharing, ReadersThatLetOthersOnlyReadDoNotStopALoad) {
    TempDir dir;
    const std::string path = dir.Write("db.bin", BuildImage(Sample(false)));
    // This handle only reads and lets others only read, so any open that asks for write access
    // would fail; a successful load shows the loader asks for read access alone.
    OtherProgramsHandle reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.Valid());
    const int32_t db = ZEBOpen(path.c_str());
    EXPECT_GE(db, 0);
    EXPECT_EQ(ZEBDatabaseGetTableCount(db), 1);
    EXPECT_TRUE(ZEBClose(db));
}

// Saving --------------------------------------------------------------------

TEST(WindowsSave, KeepsTheFilesAttributes) {
    TempDir dir;
    const Bytes image = BuildImage(Sample(true));
    const std::string path = dir.Write("db.bin", image);
    // Hidden and archive are set. The mask below also takes in read-only, so a save that added
    // that flag fails the comparison too.
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes));
    const int32_t db = ZEBOpen(path.c_str());
    ASSERT_GE(db, 0);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, "changed"));
    EXPECT_TRUE(ZEBSave(db));
    EXPECT_TRUE(ZEBClose(db));
    // Other flags are masked out; of the three checked, exactly hidden and archive must remain.
    EXPECT_EQ(::GetFileAttributesA(path.c_str()) & (attributes | FILE_ATTRIBUTE_READONLY), attributes);
    const Bytes saved = ReadFile(path);
    EXPECT_NE(saved, image);
    EXPECT_EQ(CheckWordProblems(saved, true), "");
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file left";
}

TEST(WindowsSave, AFileInUseWithoutDeleteSharingStaysAsItWas) {
    TempDir dir;
    const Bytes image = BuildImage(Sample(false));
    const std::string path = dir.Write("db.bin", image);
    const int32_t db = ZEBOpen(path.c_str());
    ASSERT_GE(db, 0);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, "changed"));
    {
        // Sharing only read, this handle keeps anyone from deleting, renaming over or writing the
        // file, so the save cannot replace it and must report failure.
        OtherProgramsHandle reader(path, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.Valid());
        EXPECT_FALSE(ZEBSave(db));
    }
    // A failed save must leave the original bytes intact and remove any temporary file it made.
    // The edit stays in memory, as the next save shows.
    EXPECT_EQ(ReadFile(path), image);
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file left: " << NamesIn(dir.Path());
    EXPECT_TRUE(ZEBSave(db)) << "saves once the file is free";
    EXPECT_NE(ReadFile(path), image);
    EXPECT_TRUE(ZEBClose(db));
}

TEST(WindowsSave, ATemporaryFileLeftReadOnlyByAnInterruptedSaveIsReplaced) {
    TempDir dir;
    const std::string path = dir.Write("db.bin", BuildImage(Sample(true)));
    // A file with the name the save uses for its temporary copy, made read-only as if an
    // interrupted save had left it; the save must still get rid of it.
    const std::string leftover = dir.Write(".db.bin.zebsave", Bytes{1, 2, 3});
    ASSERT_TRUE(::SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_READONLY));
    const int32_t db = ZEBOpen(path.c_str());
    ASSERT_GE(db, 0);
    EXPECT_TRUE(ZEBSave(db));
    EXPECT_TRUE(ZEBClose(db));
    // One entry means the leftover is gone and nothing new remains beside the database.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
    EXPECT_EQ(CheckWordProblems(ReadFile(path), true), "");
}

TEST(WindowsSave, WritesBesideASymbolicLinksTarget) {
    TempDir dir;
    const Bytes image = BuildImage(Sample(true));
    const std::string real = dir.Write("real.bin", image);
    const std::string link = dir.File("link.bin");
    // The target is given relative, so it resolves against the link's own folder, which is also
    // where real.bin lies.
    if (!::CreateSymbolicLinkA(link.c_str(), "real.bin", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this system lets no unprivileged program create symbolic links (error " << ::GetLastError()
                     << ")";
    // A link that the system cannot follow would make the later steps fail for reasons outside the
    // code under test.
    if (::GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system makes symbolic links that it cannot follow (wine 8 does so)";
    const int32_t db = ZEBOpen(link.c_str());
    ASSERT_GE(db, 0);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, "linked"));
    EXPECT_TRUE(ZEBSave(db));
    EXPECT_TRUE(ZEBClose(db));
    // The reparse-point flag shows the save wrote through to the target and did not replace the
    // link with a plain file. The target's bytes must change, and two entries, link and target,
    // must remain.
    EXPECT_TRUE(::GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) << "the link is still a link";
    const Bytes saved = ReadFile(real);
    EXPECT_NE(saved, image);
    EXPECT_EQ(CheckWordProblems(saved, true), "");
    EXPECT_EQ(FilesIn(dir.Path()), 2u) << "no temporary file left";
}

// Paths ---------------------------------------------------------------------

TEST(WindowsPaths, CompareWithoutLetterCaseAndWithoutNormalising) {
    struct Case {
        const char *A, *B;
        bool Same;
    };
    const Case cases[] = {
        {"C:\\Data\\Items.db", "c:\\data\\ITEMS.DB", true},
        {"items.db", "items.db", true},
        {"items.db", "items.db ", false},
        {"items.db", "itens.db", false},
        {"Data\\items.db", "Data/items.db", false},
        {"items.db", ".\\items.db", false},
    };
    for (const Case &c : cases) EXPECT_EQ(zeb::fs::SamePath(c.A, c.B), c.Same) << c.A << " / " << c.B;
    // Letters beyond ASCII, by the ANSI code page's letter case.
    if (::GetACP() == 1252) {
        EXPECT_TRUE(zeb::fs::SamePath("\xC4pfel.db", "\xE4PFEL.DB"));
        EXPECT_FALSE(zeb::fs::SamePath("\xC4pfel.db", "Apfel.db"));
    }
}

// Paths beyond the system's classic limit reach the wide calls as full paths
// with the "\\?\" prefix, which lifts that limit on every Windows; shorter
// ones as they are.
TEST(WindowsPaths, LongPathsTakeTheFormWithoutALengthLimit) {
    // Three 100-character folders put every long case well past the classic limit, while the first
    // case stays short and must come back unchanged.
    const std::string folders = std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" + std::string(100, 'c');
    const std::wstring wideFolders =
        std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') + L"\\" + std::wstring(100, L'c');
    struct Case {
        std::string Path;
        std::wstring Wide;
    };
    const Case cases[] = {
        {"C:\\data\\items.db", L"C:\\data\\items.db"},
        {"C:\\" + folders + "\\items.db", L"\\\\?\\C:\\" + wideFolders + L"\\items.db"},
        {"C:/" + folders + "/./x/../items.db", L"\\\\?\\C:\\" + wideFolders + L"\\items.db"},
        {"\\\\server\\share\\" + folders + "\\items.db", L"\\\\?\\UNC\\server\\share\\" + wideFolders + L"\\items.db"},
        {"\\\\?\\C:\\" + folders + "\\items.db", L"\\\\?\\C:\\" + wideFolders + L"\\items.db"},
    };
    for (const Case &c : cases) EXPECT_TRUE(zebfile::win::WidePath(c.Path) == c.Wide) << c.Path;
}

// A program without the programs' UTF-8 manifest passes names in the
// system's code page, as every caller always did.
TEST(WindowsPaths, ACallerWithoutTheManifestNamesFilesInTheSystemsCodePage) {
    // The test program must not run with UTF-8 as its ANSI code page, or the narrow name would be
    // taken as UTF-8.
    ASSERT_NE(::GetACP(), static_cast<UINT>(CP_UTF8));
    if (::GetACP() != 1252) GTEST_SKIP() << "no sample name for code page " << ::GetACP();
    TempDir dir;
    // The narrow name is written in code page 1252 bytes. The check below looks the file up by its
    // wide spelling, which matches only if the file layer converted the name through the system
    // code page.
    const std::string path = dir.Write("D\xE9p\xF4t.db", BuildImage(Sample(true)));
    const int32_t db = ZEBOpen(path.c_str());
    ASSERT_GE(db, 0);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, "ok"));
    ASSERT_TRUE(ZEBSave(db));
    EXPECT_TRUE(ZEBClose(db));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.Path()) / L"D\u00E9p\u00F4t.db"))
        << NamesIn(dir.Path());
    // One entry means the save neither left a temporary file nor wrote the database under a
    // second, differently converted name.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// Regional settings ---------------------------------------------------------

// Under wine the user's regional settings follow the Unix locale the program
// starts with; ctest runs this once more with LC_ALL=de_DE.UTF-8.
TEST(WindowsUserLocale, TheDecimalSeparatorComesFromTheRegionalSettings) {
    struct Case {
        const wchar_t *Locale;
        char Separator;
    };
    const Case cases[] = {{L"en-US", '.'}, {L"en-GB", '.'}, {L"de-DE", ','}, {L"fr-FR", ','}};
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // The user's locale name, not the C runtime's, picks the expected separator; a locale outside
    // the table skips the test.
    ASSERT_GT(::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    const Case *known = nullptr;
    for (const Case &c : cases)
        if (std::wcscmp(c.Locale, name) == 0) known = &c;
    if (!known) GTEST_SKIP() << "no expectation for this user locale";
    const char separator = known->Separator, other = separator == '.' ? ',' : '.';

    // The C runtime's locale, whose separator is the full stop, plays no part.
    std::setlocale(LC_ALL, "C");
    // The C locale is set first, and its separator is always a full stop, so a comma here can only
    // come from the regional settings.
    EXPECT_EQ(zeb::ReadUserDecimalSeparator(), separator);

    TempDir dir;
    const int32_t db = ZEBOpen(dir.Write("db.bin", BuildImage(Sample(true))).c_str());
    ASSERT_GE(db, 0);
    // Under en-US these are "2.5" and "2,5"; under de-DE they swap.
    const std::string withSeparator = std::string("2") + separator + "5";
    const std::string withOther = std::string("2") + other + "5";
    // Text with the user's separator must convert to 2.5 through the float getter, and text with
    // the other separator must give 0.0.
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, withSeparator.c_str()));
    EXPECT_EQ(ZEBFieldGetValueAsFloat(db, "VAL", "STR", 0), 2.5f);
    ASSERT_TRUE(ZEBFieldSetValueAsString(db, "VAL", "STR", 0, withOther.c_str()));
    EXPECT_EQ(ZEBFieldGetValueAsFloat(db, "VAL", "STR", 0), 0.0f);
    char text[32] = {};
    char *buffer = text;
    // F32 still holds 1.5 from Sample, so its text must use the user's separator: "1,5" under
    // de-DE. The getter writes into the 32-byte text through the pointer in buffer.
    ASSERT_TRUE(ZEBFieldGetValueAsString(db, "VAL", "F32", 0, &buffer));
    EXPECT_EQ(std::string(text), std::string("1") + separator + "5");
    EXPECT_TRUE(ZEBClose(db));
}

}  // namespace
