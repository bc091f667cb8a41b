// zebfile, the safe replacement of a file, on its own: what it writes, what it
// refuses before touching anything, and that a failure at any step, or a
// replacement given up, leaves the file as it was and no temporary file.
#ifdef _WIN32
#include <windows.h>
#undef ReplaceFile  // zebfile's own, not the system's macro
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileReplacement.h"
#include "WriterLock.h"
#include "fixture_builder.h"

using namespace zebtest;
using zebfile::FailingStep;
using zebfile::FileError;
using zebfile::FileReplacement;

namespace {

// Names of everything in Folder, dot files included, sorted so a listing can be compared with a
// fixed vector.
std::vector<std::string> FolderEntries(const std::string &Folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary file's name: Prefix, sixteen hex digits, ".zebsave"; Path may
// use the system's separators.
bool IsTemporaryName(std::string Path, std::string Prefix) {
    std::replace(Path.begin(), Path.end(), '\\', '/');
    std::replace(Prefix.begin(), Prefix.end(), '\\', '/');
    const std::string suffix = ".zebsave";
    // The length must fit exactly, and Path must start with Prefix; rfind from position 0 serves
    // as a starts-with test.
    if (Path.size() != Prefix.size() + 16 + suffix.size() || Path.rfind(Prefix, 0) != 0) return false;
    // The first non-hex character after the prefix must come exactly sixteen characters later,
    // where .zebsave begins.
    return Path.find_first_not_of("0123456789abcdef", Prefix.size()) == Prefix.size() + 16 &&
           Path.compare(Prefix.size() + 16, suffix.size(), suffix) == 0;
}

// The characters as raw bytes, without a terminating zero.
Bytes Text(const std::string &Characters) { return Bytes(Characters.begin(), Characters.end()); }

// The one-shot replacement, given the bytes as a pointer and a length.
void Replace(const std::string &Path, const Bytes &Data) { zebfile::ReplaceFile(Path, Data.data(), Data.size()); }

// The reason a FileError gives for a full disk, in the system's words.
std::string DiskFull() {
#ifdef _WIN32
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, FormatMessageA allocates the text itself and stores its
    // address in text; LocalFree releases it.
    char *text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ERROR_DISK_FULL, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string reason = text ? text : "";
    if (text) ::LocalFree(text);
    while (!reason.empty() && std::strchr("\r\n. ", reason.back())) reason.pop_back();
    return reason;
#else
    return std::strerror(ENOSPC);
#endif
}

// A failed ASSERT here only returns from this helper; the calling test goes on.
void MakeReadOnly(const std::string &Path) {
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
#endif
}

// Writes one replacement -------------------------------------------------------

TEST(ReplaceFile, ReplacesTheContentAndLeavesNothingElse) {
    TempDir dir;
    // The old content is longer than the new, so a leftover tail would show up in the comparison.
    const std::string path = dir.Write("data.bin", Text("the old content, longer than the new"));
    Replace(path, Text("new"));
    EXPECT_EQ(ReadFile(path), Text("new"));
    // No temporary file may be left beside data.bin.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST(ReplaceFile, CreatesAFileThatDoesNotExistYet) {
    TempDir dir;
    const std::string path = dir.File("new.bin");
    Replace(path, Text("created"));
    EXPECT_EQ(ReadFile(path), Text("created"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"new.bin"});
}

TEST(ReplaceFile, TemporaryFilesLeftByKilledReplacementsGoWhenAWriterTakesTheLock) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    // Left by killed replacements of this file (also the older fixed name),
    // and files that only look alike: another file's, and a stranger's.
    MakeReadOnly(dir.Write(".data.bin.zebsave", Text("half a replacement")));
    dir.Write(".data.bin.0123456789abcdef.zebsave", Text("half a replacement"));
    dir.Write(".data.bin.bak.0123456789abcdef.zebsave", Text("another file's"));
    dir.Write(".data.bin.notes", Text("a stranger's"));
    Replace(path, Text("new"));
    EXPECT_EQ(ReadFile(path), Text("new"));
    // All five entries survive the replacement itself.
    EXPECT_EQ(FolderEntries(dir.Path()).size(), 5u) << "a replacement alone removes nothing but its own";
    {
        // Taking the lock removes both of data.bin's leftovers, even the read-only one. While
        // held, it adds .data.bin.zeblock.
        const zebfile::WriterLock lock(path);
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::vector<std::string>{".data.bin.bak.0123456789abcdef.zebsave", ".data.bin.notes",
                                            ".data.bin.zeblock", "data.bin"}));
    }
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{".data.bin.bak.0123456789abcdef.zebsave", ".data.bin.notes", "data.bin"}))
        << "the lock file goes with its holder";
}

// What may not be replaced is refused before anything is touched ------------------

struct Refusal {
    const char *Name;
    std::function<std::string(const TempDir &)> Prepare;  // returns the path to replace
    std::vector<std::string> MessageParts;
};

// Each entry sets up one path that cannot be replaced. On Windows the system's reason for the
// missing folder is not checked.
const Refusal refusals[] = {
    {"ReadOnlyFile",
     [](const TempDir &Dir) {
         const std::string path = Dir.Write("data.bin", Text("old"));
         MakeReadOnly(path);
         return path;
     },
     {"Cannot replace '", "data.bin", "the file is read-only"}},
    {"FolderInPlaceOfTheFile",
     [](const TempDir &Dir) {
         // A folder where the file should be: the path exists but is not a regular file.
         std::filesystem::create_directory(Dir.File("data.bin"));
         return Dir.File("data.bin");
     },
     {"data.bin", "it is not a regular file"}},
#ifdef _WIN32
    {"MissingFolder",
     [](const TempDir &Dir) { return Dir.File("gone/data.bin"); },
     {"Cannot write into the folder '", "gone"}},
#else
    {"MissingFolder",
     [](const TempDir &Dir) { return Dir.File("gone/data.bin"); },
     {"Cannot write into the folder '", "gone", std::strerror(ENOENT)}},
    {"FileInPlaceOfTheFolder",
     [](const TempDir &Dir) {
         // A plain file where a folder is expected, so the path fails with ENOTDIR.
         Dir.Write("plain", Text("x"));
         return Dir.File("plain/data.bin");
     },
     {"plain", std::strerror(ENOTDIR)}},
    // Root passes every permission check: the missing write bits refuse it
    // all the same.
    {"FolderWithoutWriteBits",
     [](const TempDir &Dir) {
         std::filesystem::create_directory(Dir.File("locked"));
         ::chmod(Dir.File("locked").c_str(), 0555);
         return Dir.File("locked/data.bin");
     },
     {"locked", std::strerror(EACCES)}},
#endif
};

void PrintTo(const Refusal &R, std::ostream *Out) { *Out << R.Name; }

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, BeforeAnythingIsTouchedAndSaysWhy) {
    TempDir dir;
    const std::string path = GetParam().Prepare(dir);
    const std::vector<std::string> before = FolderEntries(dir.Path());
    // Only a regular file's bytes are read and compared later; the folder and missing-path cases
    // skip that check.
    const bool exists = std::filesystem::is_regular_file(path);
    const Bytes content = exists ? ReadFile(path) : Bytes{};

    // The check alone, the one-shot replacement and the streaming constructor must each refuse
    // with the same reasons.
    const std::function<void()> attempts[] = {
        [&] { zebfile::CheckReplaceable(path); },
        [&] { Replace(path, Text("new")); },
        [&] { FileReplacement replacement(path); },
    };
    for (const auto &attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "not refused";
        } catch (const FileError &error) {
            for (const std::string &part : GetParam().MessageParts)
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what() << " / " << part;
        }
        // After each attempt, nothing may appear or vanish, not even a temporary file.
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        if (exists) {
            EXPECT_EQ(ReadFile(path), content);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ZebFile, Refused, ::testing::ValuesIn(refusals),
                         [](const auto &Info) { return Info.param.Name; });

// A failure at any step leaves the file as it was ----------------------------------

struct StepFailure {
    const char *Name;
    FailingStep Step;
    uint64_t AfterBytes;
    std::vector<std::string> MessageParts;
};

// Create fails before any byte is written. DiskFullAfterSomeBytes lets 40000 of the test's 100000
// bytes through before ENOSPC.
const StepFailure stepFailures[] = {
    {"Create", FailingStep::Create, 0, {"create a temporary file"}},
    {"WriteAtOnce", FailingStep::Write, 0, {"Cannot write '", "data.bin", DiskFull()}},
    {"DiskFullAfterSomeBytes", FailingStep::Write, 40000, {"Cannot write '", DiskFull()}},
    {"Flush", FailingStep::Flush, 0, {"Cannot flush '", "data.bin"}},
    {"Rename", FailingStep::Rename, 0, {"rename", "data.bin"}},
};

void PrintTo(const StepFailure &F, std::ostream *Out) { *Out << F.Name; }

class FailingStepOf : public ::testing::TestWithParam<StepFailure> {
  protected:
    // Disarms the injected failure even when a case stops early, so it never reaches later tests.
    void TearDown() override { zebfile::FailStepForTesting(FailingStep::None); }
};

TEST_P(FailingStepOf, AReplacementLeavesTheFileAndNoTemporaryFile) {
    TempDir dir;
    const Bytes old = Text("the file as it was");
    const std::string path = dir.Write("data.bin", old);
    const Bytes data(100000, 0x5A);

    // Armed after the old file is written, so only the replacement meets the failure.
    zebfile::FailStepForTesting(GetParam().Step, GetParam().AfterBytes);
    try {
        Replace(path, data);
        ADD_FAILURE() << "the replacement claimed success";
    } catch (const FileError &error) {
        for (const std::string &part : GetParam().MessageParts)
            EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what() << " / " << part;
    }
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});

    // With the failure disarmed the same replacement must succeed, so the failed one left nothing
    // behind that blocks the next.
    zebfile::FailStepForTesting(FailingStep::None);
    Replace(path, data);
    EXPECT_EQ(ReadFile(path), data);
}

INSTANTIATE_TEST_SUITE_P(ZebFile, FailingStepOf, ::testing::ValuesIn(stepFailures),
                         [](const auto &Info) { return Info.param.Name; });

// The streaming replacement ----------------------------------------------------------

TEST(FileReplacement, WritesAndSeeksBackToPatchWhatItWrote) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    {
        FileReplacement file(path);
        // The temporary file sits beside the target, named .data.bin. plus sixteen hex digits and
        // .zebsave.
        EXPECT_TRUE(IsTemporaryName(file.TemporaryPath(), dir.File(".data.bin."))) << file.TemporaryPath();
        file.Write("header....", 10);
        file.Write("body", 4);
        // So far "header...." then "body", 14 bytes in all. Seeking to offset 6 and writing "1234"
        // overwrites the four dots, giving "header1234body".
        file.Seek(6);
        file.Write("1234", 4);
        EXPECT_EQ(ReadFile(path), Text("old")) << "nothing changes before the commit";
        file.Commit();
    }
    EXPECT_EQ(ReadFile(path), Text("header1234body"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST(FileReplacement, AReplacementGivenUpLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    {
        FileReplacement file(path);
        file.Write("abandoned", 9);
        // The target plus the temporary file while the replacement is open.
        EXPECT_EQ(FolderEntries(dir.Path()).size(), 2u);
    }
    // Leaving the scope without Commit gave the replacement up.
    EXPECT_EQ(ReadFile(path), Text("old"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST(FileReplacement, AFailedWriteIsKeptUntilTheCommit) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    FileReplacement file(path);
    // Armed after the constructor, so only writes fail. The 8-byte write goes past the 4-byte
    // allowance.
    zebfile::FailStepForTesting(FailingStep::Write, 4);
    EXPECT_THROW(file.Write("12345678", 8), FileError);
    zebfile::FailStepForTesting(FailingStep::None);
    EXPECT_THROW(file.Write("9", 1), FileError) << "the replacement stays failed";
    EXPECT_THROW(file.ThrowIfFailed(), FileError);
    EXPECT_THROW(file.Commit(), FileError);
    EXPECT_EQ(ReadFile(path), Text("old"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"}) << "a failed commit removes its file";
}

#ifndef _WIN32
// The stdio stream, as a library that writes through a FILE* uses it.
TEST(FileReplacementStream, WritesSeeksAndCommits) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    FileReplacement file(path);
    // Stream() gives a FILE* over the temporary file for code that writes through stdio.
    FILE *stream = file.Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(file.Stream(), stream) << "one stream";
    // Writes "stream-42-", ten bytes, then 200000 bytes, more than the stream holds in one buffer.
    std::fprintf(stream, "%s-%d-", "stream", 42);
    const Bytes big(200000, 'b');  // more than the stream buffers
    std::fwrite(big.data(), 1, big.size(), stream);
    // Seeking back to 0 and writing STREAM replaces the first six bytes, so the file starts
    // "STREAM-42-".
    ASSERT_EQ(::fseeko(stream, 0, SEEK_SET), 0);
    std::fputs("STREAM", stream);
    // Back at the end, so the direct Write lands after everything the stream has taken.
    ASSERT_EQ(::fseeko(stream, 0, SEEK_END), 0);
    file.Write("!", 1);  // in order with what the stream buffers
    file.Commit();
    Bytes expected = Text("STREAM-42-");
    expected.insert(expected.end(), big.begin(), big.end());
    expected.push_back('!');
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});
}

TEST(FileReplacementStream, AWriteFailureInsideTheStreamIsRaisedByTheCommit) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    // Armed before the constructor. Ten writes of 30000 bytes through the stream pass the
    // 100000-byte allowance.
    zebfile::FailStepForTesting(FailingStep::Write, 100000);
    try {
        // The replacement lives inside the try, so it is destroyed before the catch runs.
        FileReplacement file(path);
        const Bytes chunk(30000, 'c');
        for (int i = 0; i < 10; ++i) std::fwrite(chunk.data(), 1, chunk.size(), file.Stream());
        EXPECT_THROW(file.ThrowIfFailed(), FileError) << "the stream has written more than 100000 bytes by now";
        // Must throw the stored ENOSPC failure rather than commit.
        file.Commit();
        ADD_FAILURE() << "the commit claimed success";
    } catch (const FileError &error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos) << error.what();
    }
    zebfile::FailStepForTesting(FailingStep::None);
    // The old content remains and no temporary file is left.
    EXPECT_EQ(ReadFile(path), Text("old"));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"data.bin"});
}

// Permission bits, owner and links -------------------------------------------------

TEST(ReplaceFile, KeepsPermissionBitsAndWritesBesideALinksTarget) {
    TempDir dir;
    const std::string real = dir.Write("real.bin", Text("old"));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = dir.File("link.bin");
    // A relative link. The replacement must write through it to real.bin and leave the link a
    // link.
    ASSERT_EQ(::symlink("real.bin", link.c_str()), 0);
    Replace(link, Text("new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), Text("new"));
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // Mode 0640 is kept on the replaced file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"link.bin", "real.bin"}));
}

// A link planted at the lock's name, pointing where the writer may create a
// file, or at a file it may not touch: the lock never follows it.
TEST(WriterLock, NeverFollowsALinkAtItsName) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("data"));
    const std::string victim = dir.Write("victim.bin", Text("keep"));
    // First a link to a file that does not exist, then one to a file that does. Removing the lock
    // path first deletes the previous round's link itself, not its target.
    for (const std::string &target : {dir.File("planted.bin"), victim}) {
        SCOPED_TRACE(target);
        const std::string lockPath = zebfile::WriterLock::LockPathFor(path);
        std::filesystem::remove(lockPath);
        // The planted link takes the lock file's own name.
        ASSERT_EQ(::symlink(target.c_str(), lockPath.c_str()), 0);
        try {
            const zebfile::WriterLock lock(path);
            ADD_FAILURE() << "the lock was taken through a link";
        } catch (const FileError &Error) {
            // The refusal must name the link as its reason, compared with the library's own
            // constant.
            EXPECT_EQ(Error.Reason(), zebfile::LinkedLockReason);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File("planted.bin")));
        EXPECT_EQ(ReadFile(victim), Text("keep"));
        EXPECT_TRUE(std::filesystem::is_symlink(lockPath)) << "the link is left for its owner to see";
    }
}

TEST(ReplaceFile, ANewFileGetsTheUsualPermissionsLessTheUsersMask) {
    TempDir dir;
    // umask 027 on the usual 0666 gives 0666 & ~027 = 0640. The old mask is restored at once
    // because the mask is process-wide.
    const mode_t mask = ::umask(027);
    Replace(dir.File("new.bin"), Text("new"));
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(dir.File("new.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, KeepsTheOwnerWhereItMay) {
    // Only root may chown a file to another user, so the test is skipped for anyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    const std::string path = dir.Write("data.bin", Text("old"));
    // 4321 is simply an owner and group other than the one running the test.
    ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
    Replace(path, Text("new"));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
}
#endif

}  // namespace
