// How an export treats the file system: what it replaces, and that a failed
// export leaves the folder as it was and says why.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileReplacement.h"
#include "WorkbookTestSupport.h"
#include "WorkbookWriter.h"

namespace zebtest::workbook {
namespace {

using ExportStep = zebfile::FailingStep;
using zebfile::FailStepForTesting;

// Bytes that are not a workbook at all. A successful export must replace them, and after a failed
// export the file must still hold exactly these bytes.
const std::string OldWorkbook = "an older export";

// Text for the cell at zero-based Row and Column. For example, Filler(2, 5) gives "row 2 column 5
// " followed by three characters above 0x7F, so every cell carries non-ASCII text through Latin1.
std::u16string Filler(size_t Row, size_t Column) {
    return Latin1("row " + std::to_string(Row) + " column " + std::to_string(Column) + " \xE4\xF6\xFC");
}

// Builds the table cell by cell from Filler: Rows rows of Columns texts each. The same values then
// feed the export through Cells() and the comparison with xlrd.
TextTable FillerTable(size_t Rows, size_t Columns) {
    TextTable table;
    table.Columns = Columns;
    table.Rows.resize(Rows);
    for (size_t r = 0; r < Rows; ++r) {
        for (size_t c = 0; c < Columns; ++c) table.Rows[r].push_back(Filler(r, c));
    }
    return table;
}

// Keeps only the low twelve mode bits (permissions plus setuid, setgid and sticky). The file-type
// bits are dropped so the result can be compared with a plain value such as 0640.
mode_t PermissionsOf(const std::string &Path) {
    struct stat st {};
    ::stat(Path.c_str(), &st);
    return st.st_mode & 07777;
}

// The earlier file is given 0640 first, so the test can tell whether the file that replaced it
// kept those bits. The folder must then hold only Table.xls, with no temporary file beside it.
TEST(ExportFile, ReplacesAnEarlierExportKeepingItsPermissions) {
    ScratchFolder folder;
    const std::string path = folder.File("Table.xls");
    WriteFileBytes(path, OldWorkbook);
    ::chmod(path.c_str(), 0640);
    const TextTable table = FillerTable(3, 3);

    zebtable::WriteXlsWorkbook(path, u"Table", 3, 3, table.Cells());

    EXPECT_EQ(PermissionsOf(path), 0640u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Table.xls"});
    ReaderVerdict verdict = CompareWithXlrd(path, u"Table", table);
    EXPECT_TRUE(verdict.Same) << verdict.Report;
}

TEST(ExportFile, WritesBesideTheTargetOfALink) {
    ScratchFolder folder;
    ASSERT_EQ(::mkdir(folder.File("real").c_str(), 0755), 0);
    const std::string target = folder.File("real/Table.xls");
    WriteFileBytes(target, OldWorkbook);
    ASSERT_EQ(::symlink("real/Table.xls", folder.File("Link.xls").c_str()), 0);
    const TextTable table = FillerTable(2, 2);

    zebtable::WriteXlsWorkbook(folder.File("Link.xls"), u"Table", 2, 2, table.Cells());

    struct stat st {};
    ASSERT_EQ(::lstat(folder.File("Link.xls").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FolderEntries(folder.File("real")), std::vector<std::string>{"Table.xls"});
    ReaderVerdict verdict = CompareWithXlrd(target, u"Table", table);
    EXPECT_TRUE(verdict.Same) << verdict.Report;
}

// One way for an export to fail: what the case prepares, the export it
// attempts, and words the error message must contain.
struct FailureCase {
    // Printed for a failing parameter and used as the test name's suffix, so it must stay a valid
    // identifier.
    const char *Name;
    std::function<std::string(const ScratchFolder &)> Prepare;  // returns the export's path
    size_t Rows;
    size_t Columns;
    // Each part must occur somewhere in the error's what(); their order is not checked.
    std::vector<std::string> MessageParts;
    zebtable::SheetCellText Cell;  // the table's cells when not the filler
};

// Returns only the path; nothing exists there before the export.
std::string InFolder(const ScratchFolder &Folder) { return Folder.File("Table.xls"); }

// Puts OldWorkbook at the path first, so the case also checks that a failed export leaves an
// earlier file as it was.
std::string OverOlderExport(const ScratchFolder &Folder) {
    WriteFileBytes(Folder.File("Table.xls"), OldWorkbook);
    return Folder.File("Table.xls");
}

// Builds a Prepare that arms the injected failure of Step after AfterBytes bytes, then writes the
// older export. Step and AfterBytes are copied into the lambda because it lives on in the static
// table, and nothing is armed until a case's Prepare runs.
std::function<std::string(const ScratchFolder &)> FailingStep(ExportStep Step, uint64_t AfterBytes) {
    return [=](const ScratchFolder &Folder) {
        FailStepForTesting(Step, AfterBytes);
        return OverOlderExport(Folder);
    };
}

// Limit messages name both the given count and the limit, e.g. "257 columns" with "at most 256". A
// null Cell means the Filler texts. In TextLongerThanACellHolds the long text sits at zero-based
// row 1, column 2, which the message must call row 2, column 3.
const FailureCase failureCases[] = {
    {"TooManyColumns", InFolder, 2, 257, {"257 columns", "at most 256"}, nullptr},
    {"TooManyRows", InFolder, 65537, 1, {"65537 rows", "at most 65536"}, nullptr},
    {"TooManyColumnsOverOlderExport", OverOlderExport, 1, 300, {"300 columns"}, nullptr},
    {"FolderWithoutWriteBits",
     [](const ScratchFolder &Folder) {
         ::mkdir(Folder.File("locked").c_str(), 0755);
         ::chmod(Folder.File("locked").c_str(), 0555);
         // The folder exists with mode 0555, so only creating a file inside it fails, and EACCES
         // is the reason expected.
         return Folder.File("locked/Table.xls");
     },
     2,
     2,
     {"locked", std::strerror(EACCES)},
     nullptr},
    {"MissingFolder",
     [](const ScratchFolder &Folder) { return Folder.File("gone/Table.xls"); },
     2,
     2,
     {"gone", std::strerror(ENOENT)},
     nullptr},
    {"ReadOnlyOlderExport",
     [](const ScratchFolder &Folder) {
         std::string path = OverOlderExport(Folder);
         ::chmod(path.c_str(), 0444);
         return path;
     },
     2,
     2,
     {"Table.xls", "read-only"},
     nullptr},
    {"FolderInPlaceOfTheFile",
     [](const ScratchFolder &Folder) {
         ::mkdir(Folder.File("Table.xls").c_str(), 0755);
         return Folder.File("Table.xls");
     },
     2,
     2,
     {"Table.xls", "not a regular file"},
     nullptr},
    {"DiskFullAtOnce", FailingStep(ExportStep::Write, 0), 20, 10, {"Table.xls", std::strerror(ENOSPC)}, nullptr},
    {"DiskFullHalfWay", FailingStep(ExportStep::Write, 150000), 400, 50, {"Table.xls", std::strerror(ENOSPC)}, nullptr},
    {"FlushFails", FailingStep(ExportStep::Flush, 0), 20, 10, {"flush", std::strerror(EIO)}, nullptr},
    {"RenameFails", FailingStep(ExportStep::Rename, 0), 20, 10, {"rename", std::strerror(EXDEV)}, nullptr},
    {"TextLongerThanACellHolds",
     OverOlderExport,
     3,
     3,
     {"row 2, column 3", "32768 characters", "at most 32767"},
     [](size_t Row, size_t Column) { return Row == 1 && Column == 2 ? std::u16string(32768, u'x') : u"x"; }},
    {"CellsNoLongerAvailable",
     OverOlderExport,
     30,
     3,
     {"the grid went away"},
     [](size_t Row, size_t) -> std::u16string {
         // Thrown at the first cell of zero-based row 20 of 30. The test expects this text to
         // reach the caller inside the runtime_error the export throws.
         if (Row == 20) throw std::runtime_error("the grid went away");
         return u"x";
     }},
};

// Lets googletest print a parameter by its Name instead of dumping its bytes.
void PrintTo(const FailureCase &Case, std::ostream *Out) { *Out << Case.Name; }

class FailedExport : public ::testing::TestWithParam<FailureCase> {
  protected:
    // Disarms any injected failure even when a case ends early, so it cannot reach later tests.
    void TearDown() override { FailStepForTesting(ExportStep::None); }
};

TEST_P(FailedExport, SaysWhyAndLeavesTheFolderAsItWas) {
    const FailureCase &c = GetParam();
    ScratchFolder folder;
    // Prepare works inside the fresh scratch folder and may arm an injected failure before
    // returning the path.
    const std::string path = c.Prepare(folder);
    // The listing and the file's bytes are taken after Prepare, so they include what the case set
    // up, and they must be exactly what remains after the failed export.
    const std::vector<std::string> entriesBefore = FolderEntries(folder.Path());
    const std::string contentBefore = ReadFileBytes(path);
    // A case without its own cell function falls back to Filler.
    const zebtable::SheetCellText cell = c.Cell ? c.Cell : zebtable::SheetCellText(Filler);

    try {
        zebtable::WriteXlsWorkbook(path, u"Table", c.Rows, c.Columns, cell);
        // Reached only if the export returned normally, which every case here counts as an error.
        ADD_FAILURE() << "the export claimed success";
    } catch (const std::runtime_error &error) {
        for (const std::string &part : c.MessageParts)
            EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
    }

    // Disarmed before the folder is inspected, so the checks below run without the injected
    // failure.
    FailStepForTesting(ExportStep::None);
    EXPECT_EQ(FolderEntries(folder.Path()), entriesBefore);
    EXPECT_EQ(ReadFileBytes(path), contentBefore);
    // The top-level listing only shows "locked"; this also checks that the locked folder itself is
    // still empty.
    if (path.find("/locked/") != std::string::npos) {
        EXPECT_TRUE(FolderEntries(folder.File("locked")).empty());
    }
}

// Each case becomes a test named after its Name, e.g.
// Failures/FailedExport.SaysWhyAndLeavesTheFolderAsItWas/TooManyRows.
INSTANTIATE_TEST_SUITE_P(Failures, FailedExport, ::testing::ValuesIn(failureCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Real file systems of their own, where the kernel lets this process mount
// one: a tiny one that fills up, and a read-only one.
class SmallFileSystem : public ::testing::Test {
  protected:
    // Mounts a tmpfs with Options at a folder in the scratch folder, or skips.
    std::string Mount(const char *Options, unsigned long Flags = 0) {
        const std::string mountPoint = folder_.File("mounted");
        // A failed mkdir is recorded as a test failure, but the mount is still attempted.
        if (::mkdir(mountPoint.c_str(), 0755) != 0) ADD_FAILURE() << "cannot create " << mountPoint;
        // mount(2) normally needs root or CAP_SYS_ADMIN. When it fails, the reason is kept for
        // GTEST_SKIP and an empty path is returned, which each test checks before going on.
        if (::mount("zebworkbook-test", mountPoint.c_str(), "tmpfs", Flags, Options) != 0) {
            skipReason_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
            return {};
        }
        return mountPoint;
    }
    // The scratch folder that holds the mount point.
    ScratchFolder folder_;
    std::string skipReason_;
};

TEST_F(SmallFileSystem, FullDiskFailsWithTheReason) {
    // A 64 KiB tmpfs: 2000 rows of 20 filler texts, each about twenty characters, cannot fit. So
    // ENOSPC must come from a real file system, not an injected failure.
    const std::string mountPoint = Mount("size=64k");
    if (mountPoint.empty()) GTEST_SKIP() << skipReason_;
    const std::string path = mountPoint + "/Table.xls";
    WriteFileBytes(path, OldWorkbook);

    try {
        zebtable::WriteXlsWorkbook(path, u"Table", 2000, 20, Filler);
        ADD_FAILURE() << "the export claimed success";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos) << error.what();
    }
    // Only the earlier file remains and it still holds OldWorkbook, so the partly written
    // temporary file is gone.
    EXPECT_EQ(FolderEntries(mountPoint), std::vector<std::string>{"Table.xls"});
    EXPECT_EQ(ReadFileBytes(path), OldWorkbook);
}

TEST_F(SmallFileSystem, ReadOnlyFolderFailsWithTheReason) {
    // mode=0777 makes the mount's root writable by its permission bits. That leaves the read-only
    // mount as the only refusal, so the reason must be EROFS rather than EACCES.
    const std::string mountPoint = Mount("size=64k,mode=0777", MS_RDONLY);
    if (mountPoint.empty()) GTEST_SKIP() << skipReason_;

    try {
        zebtable::WriteXlsWorkbook(mountPoint + "/Table.xls", u"Table", 2, 2, Filler);
        ADD_FAILURE() << "the export claimed success";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(EROFS)), std::string::npos) << error.what();
    }
    // Nothing appears on the read-only mount, not even a temporary file.
    EXPECT_TRUE(FolderEntries(mountPoint).empty());
}

}  // namespace
}  // namespace zebtest::workbook
