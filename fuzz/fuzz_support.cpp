/*
 * Shared helpers for the fuzz targets: aborting on a broken invariant, a scratch folder for the
 * process, reading tables and fields through the ZEB calls, checking query answers against a plain
 * scan, and running the database check. CheckQuery makes the query call, reads its result, then
 * scans the live records for what it should have found. CheckDatabase compares the database's
 * image before and after the check call, so a check that writes anything fails. ScratchFile builds
 * every path on the one folder that ScratchFolder creates on first use.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "zebcore_Registry.h"

namespace zebfuzz {

void Fail(const std::string &Message) {
    // Printed and flushed before abort, because abort runs no exit handlers and the fuzzer keeps
    // the input that aborted.
    std::fprintf(stderr, "\n*** invariant broken: %s\n", Message.c_str());
    std::fflush(stderr);
    std::abort();
}

const std::string &ScratchFolder() {
    // The lambda runs once per process; /dev/shm is used when it can be written and searched,
    // otherwise the system's temporary directory.
    static const std::string folder = [] {
        std::string base = "/dev/shm";
        if (::access(base.c_str(), W_OK | X_OK) != 0) base = std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/zebfuzz-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the path of the folder it
        // created.
        if (!::mkdtemp(pattern.data())) Fail("cannot create a scratch folder under " + base);
        // Removed at exit, also when libFuzzer ends the run normally.
        static std::string removeAtExit;
        // atexit takes a plain function, so the lambda cannot capture the path and reads it from
        // this static string instead.
        removeAtExit = pattern;
        std::atexit([] {
            // The error_code overload keeps a failed removal at exit from throwing.
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return pattern;
    }();
    return folder;
}

std::string ScratchFile(const std::string &Name) { return ScratchFolder() + "/" + Name; }

std::string TemporaryFileOf(const std::string &Path) {
    // Example: "/s/open.db" gives "/s/.open.db.zebsave"; with no slash rfind gives npos, npos + 1
    // wraps to 0, and "open.db" gives ".open.db.zebsave".
    const auto slash = Path.rfind('/');
    return Path.substr(0, slash + 1) + "." + Path.substr(slash + 1) + ".zebsave";
}

bool FileExists(const std::string &Path) { return ::access(Path.c_str(), F_OK) == 0; }

bool TableAt(int32_t Handle, int32_t Index, TableProperties &Properties, std::string &Name) {
    char name[5] = {};
    Properties = TableProperties{};
    Properties.Name = name;
    if (!ZEBTableGetProperties(Handle, Index, &Properties)) return false;
    // Name pointed at the local buffer during the call, so it is cleared before the properties
    // leave this function.
    Properties.Name = nullptr;
    Name = name;
    return true;
}

std::vector<FieldInfo> FieldsOf(int32_t Handle, const std::string &Table, int32_t FieldCount) {
    std::vector<FieldInfo> fields;
    for (int32_t i = 0; i < FieldCount; ++i) {
        char name[5] = {};
        FieldProperties p{};
        p.Name = name;
        Check(ZEBFieldGetProperties(Handle, Table.c_str(), i, &p),
              "field " + std::to_string(i) + " of " + Table + " below FieldCount has no properties");
        fields.push_back(FieldInfo{name, p.BitCount, p.FieldType});
    }
    return fields;
}

int32_t AddressableRecords(const TableProperties &Properties) {
    // Records that can be read: RecordCount capped by Capacity, so a count of 10 with a capacity
    // of 4 gives 4.
    return std::min(Properties.RecordCount, Properties.Capacity);
}

ExpectedQuery ScanForValue(int32_t Handle, const std::string &Table, int32_t Records, const FieldInfo &Field,
                           int32_t Value) {
    ExpectedQuery expected;
    // Cast to unsigned, so a negative BitCount becomes large and is refused by the 27-bit test.
    const auto bits = static_cast<uint32_t>(Field.BitCount);
    // Text and float fields have no value index; fields of 27 bits or more
    // cannot have one.
    if (Field.FieldType == ZEB_FT_STRING || Field.FieldType == ZEB_FT_FLOAT || bits >= 27) {
        expected.Refused = true;
        return expected;
    }
    // For 8 bits the limit is 256, so values 0 to 255 fit.
    const int64_t limit = int64_t{1} << bits;
    if (Value < 0 || Value >= limit) expected.Refused = true;
    for (int32_t r = 0; r < Records; ++r) {
        if (ZEBTableRecordDeleted(Handle, Table.c_str(), r)) continue;
        const int32_t v = ZEBFieldGetValueAsInteger(Handle, Table.c_str(), Field.Name.c_str(), r);
        // Any live value outside the field's range also makes the expected answer a refusal.
        if (v < 0 || v >= limit) expected.Refused = true;
        if (v == Value) expected.Records.push_back(r);
    }
    // A refusal carries no records, so only found == 0 is compared.
    if (expected.Refused) expected.Records.clear();
    return expected;
}

std::vector<int32_t> ReadQueryResult(const std::string &Context) {
    const int32_t size = ZEBQueryGetResultSize();
    std::vector<int32_t> records;
    for (int32_t i = 0; i < size; ++i) {
        const int32_t r = ZEBQueryGetResult(i);
        Check(r >= 0, Context + ": result position " + std::to_string(i) + " below the size answers -1");
        records.push_back(r);
    }
    Check(ZEBQueryGetResult(size) == -1, Context + ": the position equal to the size must answer -1");
    Check(ZEBQueryGetResult(-1) == -1, Context + ": position -1 must answer -1");
    // Sorted because the scan lists records in ascending order and the two are compared for
    // equality; the query's own order is not checked.
    std::sort(records.begin(), records.end());
    return records;
}

bool CheckQuery(int32_t Handle, const std::string &Table, int32_t Records, const FieldInfo &Field, int32_t Value) {
    const int32_t found = ZEBQueryFindUnsignedInt(Handle, Table.c_str(), Field.Name.c_str(), Value);
    const std::string context = "query " + Table + "." + Field.Name + " = " + std::to_string(Value);
    const std::vector<int32_t> result = found > 0 ? ReadQueryResult(context) : std::vector<int32_t>{};
    const ExpectedQuery expected = ScanForValue(Handle, Table, Records, Field, Value);
    if (expected.Refused) {
        Check(found == 0, context + " must fail but found " + std::to_string(found));
        return false;
    }
    Check(found == static_cast<int32_t>(expected.Records.size()),
          context + " found " + std::to_string(found) + ", the scan " + Describe(expected.Records));
    if (found > 0) {
        Check(result == expected.Records,
              context + " answered " + Describe(result) + ", the scan " + Describe(expected.Records));
    } else {
        // When nothing is found the result must also be empty.
        Check(ZEBQueryGetResultSize() == 0, context + " found nothing, so the result must be empty");
    }
    return found > 0;
}

std::vector<std::string> CheckDatabase(int32_t Handle, const std::string &Context) {
    const Bytes before = ImageOf(Handle);
    // One 1 MiB buffer, reused by every call.
    static std::vector<char> report(1 << 20);
    const int32_t count = ZEBDatabaseCheck(Handle, report.data(), static_cast<int32_t>(report.size()));
    Check(ImageOf(Handle) == before, Context + ": the check changed the database's image");
    Check(count >= 0, Context + ": the check of an open database failed");
    // A null buffer with size 0 must still count the same problems.
    Check(ZEBDatabaseCheck(Handle, nullptr, 0) == count, Context + ": the check counts differently without a buffer");
    const std::string text(report.data());
    const int32_t size = ZEBDatabaseCheckReportSize(Handle);
    // The told size includes the terminating zero, so "ok" gives 3; it is compared only when the
    // report fits the buffer.
    Check(size > static_cast<int32_t>(report.size()) || size == static_cast<int32_t>(text.size() + 1),
          Context + ": the report takes " + std::to_string(text.size() + 1) + " bytes, but its size is told as " +
              std::to_string(size));
    if (count == 0) {
        Check(text == "ok", Context + ": no problem, but the report is '" + text + "'");
        return {};
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Check(!line.empty(), Context + ": an empty line in the check's report");
        lines.push_back(line);
    }
    // The buffer holds every line unless the report is longer than it.
    Check(lines.size() == static_cast<size_t>(count) || text.size() + 200 > report.size(),
          Context + ": the check counts " + std::to_string(count) + " problems but reports " +
              std::to_string(lines.size()) + " lines");
    return lines;
}

bool IsCheckWordLine(const std::string &Line) {
    return Line.find("Crc 0x") != std::string::npos || Line.find("FileSum 0x") != std::string::npos ||
           Line.find("FileSize ") != std::string::npos;
}

Bytes ImageOf(int32_t Handle) {
    // The image comes from the registry of open databases; a handle that is not open fails here.
    const zeb::TzebDatabase *database = zeb::api::OpenDatabases ? zeb::api::OpenDatabases->Find(Handle) : nullptr;
    Check(database != nullptr, "no open database under handle " + std::to_string(Handle));
    return database->Stream().Buffer();
}

std::string Describe(const std::vector<int32_t> &Records) {
    std::string text = "{";
    // Records 3 and 7 give "{3 7}"; no records give "{}".
    for (size_t i = 0; i < Records.size(); ++i) text += (i ? " " : "") + std::to_string(Records[i]);
    return text + "}";
}

}  // namespace zebfuzz
