// A sequence of calls decoded from the input (see call_script.h) on a small
// valid database, with the library's promises checked after every step:
//  - RecordCount is at most Capacity, DeletedCount is the number of records
//    whose deleted bit is set, and FirstDeleted names a deleted record, or is
//    65535 when there is none;
//  - query answers equal a plain scan of the live records holding the value,
//    also after value writes have moved records between buckets;
//  - right after a save every check word of the file is right, no temporary
//    file is left, and reopening gives back what was saved;
//  - the database check leaves the image as it was and finds nothing right
//    after a save or an open; between them it finds at most check words
//    that no longer match, since the calls keep everything else sound;
//  - each call does what it reports (a value written reads back, an added
//    record is all zero and live, a removal shortens the table by one), and
//    a call that names no existing table, field or record changes nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "call_script.h"
#include "fuzz_support.h"

using namespace zebfuzz;

namespace {

// One record as the calls see it: its deleted bit, and for each field of the table, in the order
// of the table's field list, the integer reading and the text reading; the defaulted comparison
// compares all three.
struct RecordState {
    bool Deleted = false;
    std::vector<int32_t> Integers;
    std::vector<std::string> Texts;
    bool operator==(const RecordState &) const = default;
};

struct TableState {
    std::string Name;
    int32_t FieldCount = 0, Capacity = 0, RecordCount = 0, DeletedCount = 0, FirstDeleted = 0;
    std::vector<FieldInfo> Fields;
    std::vector<RecordState> Records;
    // Fields is left out of the comparison, so two snapshots are equal when names, counts and
    // every record's readings agree.
    bool operator==(const TableState &Other) const {
        return Name == Other.Name && FieldCount == Other.FieldCount && Capacity == Other.Capacity &&
               RecordCount == Other.RecordCount && DeletedCount == Other.DeletedCount &&
               FirstDeleted == Other.FirstDeleted && Records == Other.Records;
    }
};

// The vector starts zeroed and holds at least one byte, so text shorter than the buffer is always
// followed by a zero for the std::string below; on a failed call the result is empty and Ok is
// false.
std::string GetText(int32_t Handle, const std::string &Table, const FieldInfo &Field, int32_t Record, bool &Ok) {
    std::vector<char> buffer(static_cast<size_t>(std::max(Field.BitCount, 1)));
    char *p = buffer.data();
    Ok = ZEBFieldGetValueAsString(Handle, Table.c_str(), Field.Name.c_str(), Record, &p);
    return Ok ? std::string(buffer.data()) : std::string();
}

// Everything the calls can see of a database.
std::vector<TableState> Snapshot(int32_t Handle) {
    // Tables are read by index from 0 to the table count, so the snapshot's order is the
    // database's order, which Compact and Remove rely on when they match tables by position.
    std::vector<TableState> tables;
    const int32_t count = ZEBDatabaseGetTableCount(Handle);
    for (int32_t t = 0; t < count; ++t) {
        TableProperties p;
        TableState s;
        Check(TableAt(Handle, t, p, s.Name), "table " + std::to_string(t));
        s.FieldCount = p.FieldCount;
        s.Capacity = p.Capacity;
        s.RecordCount = p.RecordCount;
        s.DeletedCount = p.DeletedCount;
        s.FirstDeleted = p.FirstDeleted;
        s.Fields = FieldsOf(Handle, s.Name, p.FieldCount);
        // Records holds one entry per index up to AddressableRecords(p), and the rest of the
        // harness uses Records.size() as the table's record count when picking records and
        // scanning queries.
        for (int32_t r = 0; r < AddressableRecords(p); ++r) {
            RecordState record;
            record.Deleted = ZEBTableRecordDeleted(Handle, s.Name.c_str(), r);
            for (const FieldInfo &f : s.Fields) {
                bool ok = false;
                record.Integers.push_back(ZEBFieldGetValueAsInteger(Handle, s.Name.c_str(), f.Name.c_str(), r));
                record.Texts.push_back(GetText(Handle, s.Name, f, r, ok));
                // Every field kind, numbers included, must give a text form for every record in
                // range, deleted or not.
                Check(ok, "text of " + s.Name + "." + f.Name + " record " + std::to_string(r));
            }
            s.Records.push_back(record);
        }
        tables.push_back(s);
    }
    return tables;
}

// ZEBFUZZ_TRACE=1 in the environment prints each step as it is run, to
// follow a failing input.
void Trace(const std::string &Step) {
    // Read once per process; only the variable's presence counts, so even ZEBFUZZ_TRACE=0 turns
    // tracing on.
    static const bool enabled = std::getenv("ZEBFUZZ_TRACE") != nullptr;
    if (enabled) std::fprintf(stderr, "  %s\n", Step.c_str());
}

// Checks one table's counters against its own records; with no deleted records FirstDeleted must
// be 65535, otherwise it must fall below RecordCount and name a record whose bit is set.
void CheckCounts(const TableState &T, const std::string &Step) {
    const std::string where = Step + ": table " + T.Name + ": ";
    Check(T.RecordCount <= T.Capacity, where + "RecordCount above Capacity");
    int32_t deleted = 0;
    for (const RecordState &r : T.Records) deleted += r.Deleted;
    Check(deleted == T.DeletedCount, where + "DeletedCount " + std::to_string(T.DeletedCount) + " but " +
                                         std::to_string(deleted) + " records have the deleted bit");
    if (deleted == 0) {
        Check(T.FirstDeleted == 65535, where + "FirstDeleted " + std::to_string(T.FirstDeleted) + " with none deleted");
    } else {
        // The comparison with RecordCount comes first so that an out-of-range FirstDeleted fails
        // the check instead of indexing past Records.
        Check(T.FirstDeleted < T.RecordCount && T.Records[static_cast<size_t>(T.FirstDeleted)].Deleted,
              where + "FirstDeleted " + std::to_string(T.FirstDeleted) + " names no deleted record");
    }
}

// Owns one database file and its open handle; state_ is the snapshot after the latest step and
// saved_ the snapshot at the last save or open, so a reopen can be compared with it.
class Session {
  public:
    // saved_ starts as the freshly opened fixture, so a reopen before any save must give the
    // fixture back unchanged.
    Session(const zebtest::DatabaseSpec &Fixture, const std::string &Path) : path_(Path), crc_(Fixture.Crc) {
        zebtest::WriteFile(path_, zebtest::BuildImage(Fixture));
        Open();
        saved_ = state_;
        CheckSoundness("open", true);
    }
    ~Session() {
        if (handle_ >= 0) ZEBClose(handle_);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void Step(ScriptReader &Script) {
        // The modulo maps every byte to an operation; the Op::Count case is never reached and only
        // completes the switch.
        const auto op = static_cast<Op>(Script.Byte() % static_cast<uint8_t>(Op::Count));
        // Taken before the call, since a handler that finds an invalid target sets
        // unchangedExpected_ and the new snapshot must then equal this one.
        const std::vector<TableState> before = state_;
        switch (op) {
        case Op::SetInteger: SetValue(Script, op); break;
        case Op::SetFloat: SetValue(Script, op); break;
        case Op::SetString: SetValue(Script, op); break;
        case Op::Add: Add(Script); break;
        case Op::Remove: Remove(Script); break;
        case Op::Delete: ChangeDeleted(Script, false); break;
        case Op::Undelete: ChangeDeleted(Script, true); break;
        case Op::Compact: Compact(); break;
        case Op::Query: Query(Script); break;
        case Op::Read: Read(Script); break;
        case Op::Save: Save(); break;
        case Op::Reopen: Reopen(); break;
        case Op::Count: break;
        }
        const std::string step = "step " + std::to_string(step_++);
        Refresh(step);
        if (unchangedExpected_) Check(state_ == before, "a call that failed its checks changed the database");
        // Cleared here so the expectation covers only the step that set it.
        unchangedExpected_ = false;
        // Only a save or a reopen demands that the database check find nothing; after other steps
        // stale check words are allowed.
        CheckSoundness(step, op == Op::Save || op == Op::Reopen);
    }

  private:
    // A table, field and record chosen from script bytes, which may on purpose name something that
    // does not exist; the pointers point into state_ and stay valid only until the next Refresh.
    struct Target {
        const TableState *Table = nullptr;  // none: a table the database lacks
        std::string TableName;
        const FieldInfo *Field = nullptr;  // none: a field the table lacks
        std::string FieldName;
        int32_t Record = 0;
        bool RecordValid = false;
        bool Valid() const { return Table && Field && RecordValid; }
    };

    Target PickTable(ScriptReader &Script) {
        Target t;
        // One value past the tables stands for a missing table: with 3 tables, byte 7 gives 7 % 4
        // = 3, so the table is "NONE".
        const size_t pick = Script.Byte() % (state_.size() + 1);
        t.Table = pick < state_.size() ? &state_[pick] : nullptr;
        t.TableName = t.Table ? t.Table->Name : "NONE";
        return t;
    }
    void PickField(ScriptReader &Script, Target &T) {
        const size_t count = T.Table ? T.Table->Fields.size() : 0;
        // As with tables, the last value of the modulo names the missing field "NOPE".
        const size_t pick = Script.Byte() % (count + 1);
        T.Field = pick < count ? &T.Table->Fields[pick] : nullptr;
        T.FieldName = T.Field ? T.Field->Name : "NOPE";
    }
    void PickRecord(ScriptReader &Script, Target &T) {
        const uint8_t b = Script.Byte();
        const int32_t records = T.Table ? static_cast<int32_t>(T.Table->Records.size()) : 0;
        // Byte 255 gives -1, and the modulo leaves two indices past the end: with 5 records, byte
        // 12 gives 12 % 7 = 5, one past the last record, so RecordValid is false.
        T.Record = b == 255 ? -1 : b % (records + 2);
        T.RecordValid = T.Table && T.Record >= 0 && T.Record < records;
    }

    // Script bytes are taken as table, field, record, then the value, so the order of these reads
    // is the input format for the three set operations.
    void SetValue(ScriptReader &Script, Op Kind) {
        Target t = PickTable(Script);
        PickField(Script, t);
        PickRecord(Script, t);
        const char *table = t.TableName.c_str(), *field = t.FieldName.c_str();
        const std::string what = "set " + t.TableName + "." + t.FieldName + " record " + std::to_string(t.Record);
        bool ok = false;
        if (Kind == Op::SetInteger) {
            const auto value = static_cast<int32_t>(Script.Word32());
            ok = ZEBFieldSetValueAsInteger(handle_, table, field, t.Record, value);
            Trace(what + " to integer " + std::to_string(value) + ": " + std::to_string(ok));
            if (ok) Check(ZEBFieldGetValueAsInteger(handle_, table, field, t.Record) == value, what + " reads back");
        } else if (Kind == Op::SetFloat) {
            const uint32_t bits = Script.Word32();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            ok = ZEBFieldSetValueAsFloat(handle_, table, field, t.Record, value);
            Trace(what + " to float " + std::to_string(value) + ": " + std::to_string(ok));
            if (ok) {
                const float back = ZEBFieldGetValueAsFloat(handle_, table, field, t.Record);
                // The bit comparison lets a NaN pass when its bits survive, since a NaN never
                // equals itself.
                Check(back == value || std::memcmp(&back, &value, sizeof value) == 0, what + " reads back");
            }
        } else {
            // At most 7 bytes with a zero left at the end; a zero byte from the script ends the
            // text early.
            char text[8] = {};
            const size_t length = Script.Byte() % 8;
            for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(Script.Byte());
            ok = ZEBFieldSetValueAsString(handle_, table, field, t.Record, text);
            Trace(what + " to text '" + text + "': " + std::to_string(ok));
            if (ok) {
                // The getter copies at most BitCount - 1 characters: a narrow
                // number field reads back a cut text form.
                const size_t limit = static_cast<size_t>(std::max(t.Field->BitCount - 1, 0));
                bool read = false;
                // Compared with the written text cut to the field's width; for a field of 4 bits,
                // only the first 3 characters are expected back.
                Check(GetText(handle_, t.TableName, *t.Field, t.Record, read) == std::string(text).substr(0, limit) &&
                          read,
                      what + " reads back");
            }
        }
        // A call on a missing table, field or record must fail and leave every snapshot reading as
        // it was.
        if (!t.Valid()) {
            Check(!ok, what + " succeeded without a valid table, field and record");
            unchangedExpected_ = true;
        }
        // The bucket of the last query follows value writes.
        recheckQuery_ = tracked_.Active && t.Table && t.TableName == tracked_.Table;
    }

    void Add(ScriptReader &Script) {
        Target t = PickTable(Script);
        const uint8_t grow = Script.Byte();
        const int32_t added = ZEBTableRecordAdd(handle_, t.TableName.c_str(), grow);
        const std::string what = "add to " + t.TableName;
        Trace(what + (grow ? " with growth: " : ": ") + std::to_string(added));
        if (!t.Table) {
            Check(added == 65535, what + " (no such table) added a record");
            unchangedExpected_ = true;
            return;
        }
        const TableState &b = *t.Table;
        // A deleted slot is reused first, then the next free slot, or a new one when growth is
        // asked for and Capacity is below 65535; otherwise 65535 marks failure. For FULL (3 of 3
        // slots, none deleted), growth 0 expects 65535 and nonzero growth expects 3.
        int32_t expected = 65535;
        if (b.DeletedCount > 0) expected = b.FirstDeleted;
        else if (b.RecordCount < b.Capacity || (grow != 0 && b.Capacity < 65535)) expected = b.RecordCount;
        Check(added == expected, what + " gave " + std::to_string(added) + ", expected " + std::to_string(expected));
        if (added == 65535) {
            unchangedExpected_ = true;
            return;
        }
        // Adding, removing and changing deleted bits stop the query recheck for that table, since
        // only value writes are checked to keep the last query result current.
        Untrack(t.TableName);
        Check(!ZEBTableRecordDeleted(handle_, t.TableName.c_str(), added), what + ": the new record is deleted");
        for (const FieldInfo &f : b.Fields) {
            const char *table = t.TableName.c_str(), *field = f.Name.c_str();
            bool ok = false;
            // Text is checked only for string fields, because a number field's zero may have a
            // text form that is not empty.
            const bool zero = ZEBFieldGetValueAsInteger(handle_, table, field, added) == 0 &&
                              ZEBFieldGetValueAsFloat(handle_, table, field, added) == 0.0f &&
                              (f.FieldType != ZEB_FT_STRING || GetText(handle_, t.TableName, f, added, ok).empty());
            Check(zero, what + ": field " + f.Name + " of the new record is not zero");
        }
    }

    void Remove(ScriptReader &Script) {
        Target t = PickTable(Script);
        PickRecord(Script, t);
        const bool removed = ZEBTableRecordRemove(handle_, t.TableName.c_str(), t.Record);
        Trace("remove " + t.TableName + " record " + std::to_string(t.Record) + ": " + std::to_string(removed));
        // Success is expected exactly for an index inside the table, deleted records included.
        Check(removed == t.RecordValid, "remove " + t.TableName + " record " + std::to_string(t.Record));
        if (!removed) {
            unchangedExpected_ = true;
            return;
        }
        Untrack(t.TableName);
        TableProperties p;
        std::string name;
        // state_ still holds the snapshot from before this step, so the pointer difference gives
        // the table's index.
        Check(TableAt(handle_, static_cast<int32_t>(t.Table - state_.data()), p, name) &&
                  p.RecordCount == t.Table->RecordCount - 1 && p.Capacity == t.Table->Capacity,
              "remove " + t.TableName + ": RecordCount must drop by one and Capacity stay");
    }

    void ChangeDeleted(ScriptReader &Script, bool Live) {
        Target t = PickTable(Script);
        PickRecord(Script, t);
        // Only the low byte of the flag counts.
        const int32_t flag = Live ? (Script.Byte() | 1) | 0x100 : 0x100;
        const bool ok = ZEBTableRecordChangeDeleted(handle_, t.TableName.c_str(), t.Record, flag);
        const std::string what =
            std::string(Live ? "undelete " : "delete ") + t.TableName + " record " + std::to_string(t.Record);
        Trace(what + ": " + std::to_string(ok));
        if (!t.RecordValid) {
            Check(!ok, what + " succeeded on a record that does not exist");
            unchangedExpected_ = true;
            return;
        }
        Untrack(t.TableName);
        const bool deleted = ZEBTableRecordDeleted(handle_, t.TableName.c_str(), t.Record);
        // The result must tell whether the record ended in the state asked for, so a delete always
        // succeeds on a valid record while an undelete may fail.
        Check(ok == (deleted != Live), what + ": the result does not tell the record's state");
        if (!Live) Check(ok, what + " failed");
    }

    void Compact() {
        Trace("compact");
        Check(ZEBDatabaseCompact(handle_), "compact");
        tracked_.Active = false;
        // state_ still holds the snapshot from before the call, since Refresh has not run yet.
        const std::vector<TableState> before = state_;
        Refresh("compact");
        for (size_t i = 0; i < state_.size(); ++i) {
            const TableState &b = before[i], &a = state_[i];
            // Matching by index assumes the tables keep their number and order; for ITEM with 5
            // records, one of them deleted, RecordCount must drop to 4.
            Check(a.DeletedCount == 0 && a.Capacity == b.Capacity && a.RecordCount == b.RecordCount - b.DeletedCount,
                  "compact " + a.Name + ": deleted records must go and Capacity stay");
        }
    }

    void Query(ScriptReader &Script) {
        Target t = PickTable(Script);
        PickField(Script, t);
        const int32_t value = Script.Word16();
        Trace("query " + t.TableName + "." + t.FieldName + " = " + std::to_string(value));
        tracked_.Active = false;
        // A missing table or field must find nothing, and tracking is dropped without starting a
        // new one.
        if (!t.Table || !t.Field) {
            const int32_t found = ZEBQueryFindUnsignedInt(handle_, t.TableName.c_str(), t.FieldName.c_str(), value);
            Check(found == 0, "query on a missing table or field found records");
            return;
        }
        const auto records = static_cast<int32_t>(t.Table->Records.size());
        // Only a query that passed its check becomes the tracked query to recheck after later
        // value writes.
        if (CheckQuery(handle_, t.TableName, records, *t.Field, value)) tracked_ = {true, t.TableName, *t.Field, value};
    }

    void Read(ScriptReader &Script) {
        Target t = PickTable(Script);
        PickField(Script, t);
        PickRecord(Script, t);
        const char *table = t.TableName.c_str(), *field = t.FieldName.c_str();
        Trace("read " + t.TableName + "." + t.FieldName + " record " + std::to_string(t.Record));
        const int32_t i = ZEBFieldGetValueAsInteger(handle_, table, field, t.Record);
        const float f = ZEBFieldGetValueAsFloat(handle_, table, field, t.Record);
        char buffer[64];
        char *p = buffer;
        const bool text = ZEBFieldGetValueAsString(handle_, table, field, t.Record, &p);
        // Valid reads only have to run; a missing target must read as zero and give no text.
        if (!t.Valid()) Check(i == 0 && f == 0.0f && !text, "reading a missing table, field or record");
    }

    void Save() {
        Trace("save");
        Check(ZEBSave(handle_), "save");
        // After a save, the file on disk must have no leftover temporary file and every check word
        // right, as the fixture was built with or without them.
        Check(!FileExists(TemporaryFileOf(path_)), "the save left its temporary file");
        const std::string problems = zebtest::CheckWordProblems(zebtest::ReadFile(path_), crc_);
        Check(problems.empty(), "check words right after a save: " + problems);
        Refresh("save");
        saved_ = state_;
    }

    void Reopen() {
        Trace("close and reopen");
        Check(ZEBClose(handle_), "close");
        handle_ = -1;
        tracked_.Active = false;
        Open();
        // Any change made after the last save must be gone after the reopen.
        Check(state_ == saved_, "reopening did not give back what was saved");
    }

    void Open() {
        handle_ = ZEBOpen(path_.c_str());
        Check(handle_ >= 0, "the database file does not open");
        Refresh("open");
    }

    // The database check: nothing right after a save or an open, and at
    // most stale check words otherwise.
    void CheckSoundness(const std::string &Step, bool JustSavedOrOpened) {
        // After a save or an open any finding fails; otherwise each finding must be a stale check
        // word.
        for (const std::string &line : CheckDatabase(handle_, Step)) {
            Check(!JustSavedOrOpened, Step + ": the check finds a problem in a saved database: " + line);
            Check(IsCheckWordLine(line), Step + ": the calls made a problem other than a stale check word: " + line);
        }
    }

    void Untrack(const std::string &Table) {
        if (tracked_.Table == Table) tracked_.Active = false;
    }

    // Takes a new snapshot, checks each table's counters, and reads the query result even when no
    // query is tracked; the scan comparison runs only when a value write hit the tracked table.
    void Refresh(const std::string &Step) {
        state_ = Snapshot(handle_);
        for (const TableState &t : state_) CheckCounts(t, Step);
        ReadQueryResult(Step);  // whatever the last result is, reading it is safe
        if (recheckQuery_ && tracked_.Active) {
            for (const TableState &t : state_) {
                if (t.Name != tracked_.Table) continue;
                // The scan uses the new snapshot's record count, so records written since the
                // query are judged by their current values.
                const ExpectedQuery expected = ScanForValue(handle_, t.Name, static_cast<int32_t>(t.Records.size()),
                                                            tracked_.Field, tracked_.Value);
                const std::vector<int32_t> result = ReadQueryResult(Step);
                Check(result == expected.Records, Step + ": after value writes the query result is " +
                                                      Describe(result) + ", the scan " + Describe(expected.Records));
            }
        }
        // Reset every time, so a value write triggers at most one recheck.
        recheckQuery_ = false;
    }

    // The last query that passed its check: its table, field and value, kept to compare the
    // library's result with a new scan after value writes.
    struct Tracked {
        bool Active = false;
        std::string Table;
        FieldInfo Field;
        int32_t Value = 0;
    };

    std::string path_;
    // Whether the fixture has check words; it tells CheckWordProblems which layout to expect.
    bool crc_;
    int32_t handle_ = -1;
    std::vector<TableState> state_, saved_;
    Tracked tracked_;
    bool recheckQuery_ = false;
    bool unchangedExpected_ = false;
    int step_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    ScriptReader script(Data, Size);
    const auto &fixtures = CallFixtures();
    // The first byte picks one of the four fixtures: byte 6 gives 6 % 4 = 2, the OneByte and
    // NoFields database with check words; each input rebuilds the file from scratch.
    const size_t fixture = script.Byte() % fixtures.size();
    Trace("database " + std::to_string(fixture));
    Session session(fixtures[fixture], ScratchFile("calls.db"));
    while (!script.AtEnd()) session.Step(script);
    return 0;
}
