// The command line in pipes: "-" for standard input and output, -h and -V
// on every command, and the stable text form of a file.
#include <string>
#include <vector>

#include "ToolFixture.h"

namespace zebtest {
namespace {

class ToolPipes : public ToolTest {};

// Each command runs twice: once naming the database file, once with "-" and the same file handed
// to the tool as standard input through the second argument of RunZebtool. Status and output must
// match between the two runs.
TEST_P(ToolPipes, DashReadsADatabaseFromStandardInput) {
    for (const std::vector<std::string> &command : {std::vector<std::string>{"info", "-"},
                                                    {"fields", "-", "UNIT"},
                                                    {"export", "-", "UNIT"},
                                                    {"get", "-", "UNIT", "HP", "0"},
                                                    {"check", "-"},
                                                    {"dump", "-"},
                                                    {"diff", "-", "OTHER"}}) {
        SCOPED_TRACE(command.front());
        // fromFile swaps both "-" and "OTHER" for the database path. fromInput swaps only "OTHER",
        // so diff compares the piped bytes against the very same file.
        std::vector<std::string> fromFile = command, fromInput = command;
        for (std::string &arg : fromFile)
            if (arg == "-" || arg == "OTHER") arg = db_;
        for (std::string &arg : fromInput)
            if (arg == "OTHER") arg = db_;
        const ToolRun expected = RunZebtool(fromFile), piped = RunZebtool(fromInput, db_);
        EXPECT_EQ(piped.Status, expected.Status) << piped.Err;
        // info is compared only from its first newline onward, so its first line may differ
        // between the two runs. Every other command must match byte for byte.
        if (command.front() == "info")
            EXPECT_EQ(piped.Out.substr(piped.Out.find('\n')), expected.Out.substr(expected.Out.find('\n')));
        else EXPECT_EQ(piped.Out, expected.Out);
    }
    // Nothing on standard input is no database.
    const std::string empty = Write("empty", "");
    // An empty standard input must fail with status 1 and print nothing on standard output. The
    // error must report a 0-byte file header.
    const ToolRun info = RunZebtool({"info", "-"}, empty);
    EXPECT_EQ(info.Status, 1);
    EXPECT_EQ(info.Out, "");
    EXPECT_NE(info.Err.find("is no database: file header: 0 bytes, shorter than"), std::string::npos) << info.Err;
}

TEST_P(ToolPipes, DashReadsImportDataFromStandardInput) {
    // Import reads the rows from "-". The header "REC #" and HP selects the record and the field,
    // and each format is written with its own separator.
    for (const std::string format : {"csv", "tsv"}) {
        SCOPED_TRACE(format);
        const std::string sep = format == "csv" ? "," : "\t";
        const std::string data = Write("data", "REC #" + sep + "HP\n1" + sep + "77\n");
        const ToolRun run = RunZebtool({"import", db_, "UNIT", "-", "--format", format}, data);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(Get("UNIT", "HP", 1), "77\n");
        // HP of record 1 is set back to 5 after each round. Without that, the tsv round would find
        // 77 already stored and have nothing to import.
        ASSERT_EQ(RunZebtool({"set", db_, "UNIT", "HP", "1", "5"}).Status, 0);
    }
    // Without --format, an import from "-" is wrong usage, status 2.
    const ToolRun unnamed = RunZebtool({"import", db_, "UNIT", "-"}, Write("data", "REC #,HP\n1,77\n"));
    EXPECT_EQ(unnamed.Status, 2);
    EXPECT_NE(unnamed.Err.find("needs --format"), std::string::npos) << unnamed.Err;
}

TEST_P(ToolPipes, PatchFromStandardInputAndMergeToStandardOutput) {
    // other is a byte copy of the database in which only record 0's HP differs, set to 9. That is
    // the one change the patch carries.
    const std::string other = dir_.File("other.db");
    WriteFile(other, ReadFile(db_));
    ASSERT_EQ(RunZebtool({"set", other, "UNIT", "HP", "0", "9"}).Status, 0);
    // The patch text is taken from diff's standard output and stored in a file. apply then reads
    // that file back through "-".
    const std::string patch = Write("p.patch", RunZebtool({"diff", db_, other, "--format", "patch"}).Out);
    const std::string copy = dir_.File("copy.db");
    WriteFile(copy, ReadFile(db_));
    EXPECT_EQ(RunZebtool({"apply", copy, "-"}, patch).Status, 0);
    // diff returning 0 means copy and other now have no difference. A differing pair gives status
    // 1 elsewhere in these tests.
    EXPECT_EQ(RunZebtool({"diff", copy, other}).Status, 0);

    // merge is given db_ twice plus other, and writes its result to standard output through "-".
    // That result, saved as a file, must equal other and pass ExpectSound.
    const ToolRun merged = RunZebtool({"merge", db_, db_, other, "--output", "-"});
    ASSERT_EQ(merged.Status, 0) << merged.Err;
    const std::string result = Write("merged.db", merged.Out);
    EXPECT_EQ(RunZebtool({"diff", result, other}).Status, 0);
    ExpectSound(result);
    EXPECT_EQ(RunZebtool({"export", db_, "UNIT", "--output", "-"}).Out, UnitCsv);
}

TEST_P(ToolPipes, DumpIsStableAndComplete) {
    // Two dumps of one file must be identical. Everything before the first "table\tITEM" line is
    // then checked whole.
    const ToolRun first = RunZebtool({"dump", db_}), second = RunZebtool({"dump", db_});
    EXPECT_EQ(first.Status, 0);
    EXPECT_EQ(first.Out, second.Out);
    // The layout line follows the suite parameter. The fields are packed back to back: NAME 0+64
    // gives LVL's bit 64, 64+7=71 for ATK, 71+12=83 for SPD, 83+32=115 for HP. Records are listed
    // by index with their live or deleted state, deleted record 2 included.
    EXPECT_EQ(first.Out.substr(0, first.Out.find("table\tITEM")), std::string("layout\t") +
                                                                      (GetParam() ? "CRC" : "sum") +
                                                                      "\n"
                                                                      "table\tUNIT\tcapacity 5\trecords 4\tdeleted 1\n"
                                                                      "field\tNAME\tString\tbit 0\twidth 64\n"
                                                                      "field\tLVL\tInteger\tbit 64\twidth 7\n"
                                                                      "field\tATK\tSigned Integer\tbit 71\twidth 12\n"
                                                                      "field\tSPD\tFloat\tbit 83\twidth 32\n"
                                                                      "field\tHP\tUnsigned Integer\tbit 115\twidth 8\n"
                                                                      "0\tlive\tArcher\t5\t-3\t1.5\t100\n"
                                                                      "1\tlive\tKnight\t9\t100\t0.25\t200\n"
                                                                      "2\tdeleted\tGhost\t1\t0\t0\t7\n"
                                                                      "3\tlive\t$5461620958\t5\t2047\t-2.5\t255\n");
}

TEST_P(ToolPipes, JsonKeepsNegativeZero) {
    // The edit goes into a copy of spec_, so only this test's image holds the negative zero.
    DatabaseSpec spec = spec_;
    SetBits(spec.Tables[0].Records[0], 83, 32, 0x80000000u);  // SPD of record 0: -0.0
    const std::string path = dir_.Write("zero.db", BuildImage(spec));
    const ToolRun run = RunZebtool({"export", path, "UNIT", "--format", "json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Record 0's SPD must print as -0, keeping its sign. The deleted Ghost's zero SPD prints as
    // plain 0, which also shows that a JSON export includes deleted records.
    EXPECT_NE(run.Out.find("\"NAME\":\"Archer\",\"LVL\":5,\"ATK\":-3,\"SPD\":-0,"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"NAME\":\"Ghost\",\"LVL\":1,\"ATK\":0,\"SPD\":0,"), std::string::npos) << run.Out;
}

// A plain TEST with no database, run for each command. rfind(prefix, 0) == 0 checks that the
// output starts with the usage line for that command.
TEST(ToolPipesHelp, EveryCommandTakesHelpAndVersion) {
    for (const char *command : {"info", "fields", "export", "import", "get", "set", "find", "add", "remove", "delete",
                                "undelete", "compact", "check", "diff", "apply", "merge", "dump"}) {
        SCOPED_TRACE(command);
        for (const char *help : {"-h", "--help"}) {
            const ToolRun run = RunZebtool({command, help});
            EXPECT_EQ(run.Status, 0);
            EXPECT_EQ(run.Out.rfind(std::string("usage: zebtool ") + command, 0), 0u) << run.Out;
        }
        for (const char *version : {"-V", "--version"}) {
            const ToolRun run = RunZebtool({command, version});
            EXPECT_EQ(run.Status, 0);
            EXPECT_EQ(run.Out.rfind("zebtool ", 0), 0u) << run.Out;
        }
    }
    // Without a command, -V and --version must print the same text, and -h must print what the
    // help command prints.
    EXPECT_EQ(RunZebtool({"-V"}).Out, RunZebtool({"--version"}).Out);
    EXPECT_EQ(RunZebtool({"-h"}).Out, RunZebtool({"help"}).Out);
}

// The suite runs once with false and once with true. In the dump test, true expects the CRC layout
// line and false the sum one.
INSTANTIATE_TEST_SUITE_P(Layouts, ToolPipes, ::testing::Bool(), LayoutName);

}  // namespace
}  // namespace zebtest
