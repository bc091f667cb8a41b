// Writers of one file: processes that write at once lose nothing, a damaged
// file is refused unless forced, and a save works whatever form of name the
// file is given by. Tests whose suite name holds "Main" run under wine too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <thread>
#endif

#include "ToolFixture.h"

using namespace zebtest;

namespace {

bool Contains(const std::string &Text, const std::string &Part) { return Text.find(Part) != std::string::npos; }

using ToolWriters = ToolTest;
using ToolMainWriters = ToolTest;

}  // namespace

TEST_P(ToolWriters, ADamagedFileIsRefusedUnlessForced) {
    DatabaseSpec damagedSpec = spec_;
    damagedSpec.WrongHeaderCrc = damagedSpec.WrongFileSum = true;
    const Bytes damaged = BuildImage(damagedSpec);
    const std::string data = Write("hp.csv", "REC #,HP\n0,1\n");
    const std::string patch = dir_.File("hp.patch");
    {
        const std::string changed = dir_.Write("changed.db", BuildImage(spec_));
        ASSERT_EQ(RunZebtool({"set", changed, "UNIT", "HP", "0", "1"}).Status, 0);
        const ToolRun diff =
            RunZebtool({"diff", dir_.Write("sound.db", BuildImage(spec_)), changed, "--format", "patch"});
        ASSERT_EQ(diff.Status, 1) << diff.Err;
        Write("hp.patch", diff.Out);
    }
    const std::vector<std::vector<std::string>> commands = {
        {"set", "UNIT", "HP", "0", "9"}, {"add", "UNIT"}, {"remove", "UNIT", "1"},  {"delete", "UNIT", "1"},
        {"undelete", "UNIT", "2"},       {"compact"},     {"import", "UNIT", data}, {"apply", patch},
    };
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(command.front());
        WriteFile(db_, damaged);
        std::vector<std::string> args{command.front(), db_};
        args.insert(args.end(), command.begin() + 1, command.end());
        const ToolRun refused = RunZebtool(args);
        EXPECT_EQ(refused.Status, 1);
        EXPECT_TRUE(Contains(refused.Err, GetParam() ? "HeaderCrc" : "FileSum")) << refused.Err;
        EXPECT_TRUE(Contains(refused.Err, "is damaged (the check found 1 problem); nothing was written"))
            << refused.Err;
        EXPECT_EQ(ReadFile(db_), damaged);

        args.push_back("--force");
        const ToolRun forced = RunZebtool(args);
        EXPECT_EQ(forced.Status, 0) << forced.Err;
        EXPECT_EQ(RunZebtool({"check", db_}).Out, "ok\n");
    }
}

#if !defined(_WIN32)
TEST_P(ToolWriters, ProcessesWritingOneFileAtOnceLoseNothing) {
    // A table of many records, so that every save takes a while.
    TableSpec log;
    log.Name = "LOG";
    log.RecordSize = 16;
    log.Fields = {{3, "VAL", 0, 32}};
    log.Records.assign(20000, Record(16));
    log.SpareSlots = 0;
    spec_.Tables.push_back(log);
    db_ = dir_.Write("game.db", BuildImage(spec_));
    constexpr int Writers = 4, Rounds = 12;
    int records = 20000;
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<ToolRun> runs(Writers + 1);
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w)
            writers.emplace_back([&, w] {
                runs[w] = RunZebtool({"set", db_, "LOG", "VAL", std::to_string(w), std::to_string(round * 10 + w)});
            });
        // And one writer that grows the file while the others write.
        writers.emplace_back([&] { runs[Writers] = RunZebtool({"add", db_, "LOG"}); });
        for (std::thread &writer : writers) writer.join();
        ++records;
        for (const ToolRun &run : runs) EXPECT_EQ(run.Status, 0) << run.Err;
        // Every change that reported success is in the file.
        for (int w = 0; w < Writers; ++w) EXPECT_EQ(Get("LOG", "VAL", w), std::to_string(round * 10 + w) + "\n");
        const ToolRun info = RunZebtool({"info", db_});
        EXPECT_TRUE(Contains(info.Out, std::to_string(records))) << info.Out;
        EXPECT_EQ(RunZebtool({"check", db_}).Out, "ok\n");
    }
    // Nothing is left beside the file: no lock, no temporary file.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.db"});
}
#endif

TEST_P(ToolMainWriters, SavesWorkWithBareRelativeAndAbsoluteNames) {
    std::filesystem::create_directory(dir_.File("sub"));
    const std::string inSub = dir_.File("sub/w.db");
    WriteFile(inSub, BuildImage(spec_));
    WriteFile(dir_.File("w.db"), BuildImage(spec_));
    struct Case {
        const char *Name;
        std::string Path;
    } cases[] = {
        {"bare", "w.db"},
        {"relative", "./w.db"},
        {"into a folder", "sub/w.db"},
        {"absolute", dir_.File("w.db")},
#if defined(_WIN32)
        {"backslashes", ".\\sub\\w.db"},
#endif
    };
    int value = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ++value;
        const ToolRun run = RunZebtool({"set", c.Path, "UNIT", "HP", "0", std::to_string(value)}, {}, dir_.Path());
        EXPECT_EQ(run.Status, 0) << run.Err;
        const std::string saved = c.Path.find("sub") != std::string::npos ? inSub : dir_.File("w.db");
        EXPECT_EQ(RunZebtool({"get", saved, "UNIT", "HP", "0"}).Out, std::to_string(value) + "\n");
        ExpectSound(saved);
    }
}

// Folders and files named in any script, and a path longer than Windows'
// classic limit: given as arguments, written, read back, and named in a
// message as they were written.
TEST_P(ToolMainWriters, NamesInAnyScriptAndLongPathsWork) {
    const std::string longFolder = std::string(90, 'x') + "/" + std::string(90, 'y') + "/" + std::string(90, 'z');
    const std::string cases[][2] = {
        {"Дмитрий/Документы", "База.db"}, {"Παιχνίδι", "Βάση δεδομένων.db"}, {"ゲーム/数据", "データ库.db"},
        {"🎮 saves", "🐉 dragons.db"},      {longFolder, "Длинный путь.db"},
    };
    int value = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c[1]);
        const std::string folder = dir_.File(c[0]);
        // The names are UTF-8 here, which std::filesystem takes as such only from char8_t.
        std::filesystem::create_directories(std::u8string(folder.begin(), folder.end()));
        const std::string db = folder + "/" + c[1];
        WriteFile(db, BuildImage(spec_));
        ++value;
        const ToolRun set = RunZebtool({"set", db, "UNIT", "HP", "0", std::to_string(value)});
        EXPECT_EQ(set.Status, 0) << set.Err;
        EXPECT_EQ(RunZebtool({"get", db, "UNIT", "HP", "0"}).Out, std::to_string(value) + "\n");
        ExpectSound(db);
        const std::string missing = folder + "/нет-" + c[1];
        const ToolRun failed = RunZebtool({"info", missing});
        EXPECT_EQ(failed.Status, 2);
        EXPECT_TRUE(Contains(failed.Err, missing)) << failed.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolWriters, ::testing::Bool(), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ToolMainWriters, ::testing::Bool(), LayoutName);
