// The patch as text: one change a line, columns separated by tabs. Cell
// texts and shown names never hold a tab or a line end (a string with a
// control character shows in the "$"-hex form), so no column needs quoting
// and every line reads as the grid shows its cells.
#include <fstream>
#include <string_view>

#include "changes/Patch.h"
#include "core/ActionError.h"
#include "core/HexText.h"
#include "core/Messages.h"

namespace zebtable {
namespace {

// Gives the first column of a change line, the same words ReadPatch recognises. The empty view is
// reached only by a value outside the enum.
std::string_view KindWord(PatchChange::Kind Kind) {
    switch (Kind) {
    case PatchChange::Kind::Cell: return "cell";
    case PatchChange::Kind::Delete: return "delete";
    case PatchChange::Kind::Undelete: return "undelete";
    case PatchChange::Kind::Remove: return "remove";
    case PatchChange::Kind::Add: return "add";
    }
    return {};
}

// Splits at every tab with no quoting, and keeps empty columns: "cell\t3\t\tHP" gives "cell", "3",
// "" and "HP". A line without a tab gives one column, so front() always exists.
std::vector<std::string_view> Columns(std::string_view Line) {
    std::vector<std::string_view> columns;
    size_t start = 0;
    for (;;) {
        const size_t tab = Line.find('\t', start);
        columns.push_back(Line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return columns;
        start = tab + 1;
    }
}

}  // namespace

size_t Patch::ChangeCount() const {
    size_t count = 0;
    for (const PatchTable &table : Tables) count += table.Changes.size();
    return count;
}

// The text used in conflicts and change lists. For table UNIT keyed by NAME, a cell change of
// record Ann, field HP from 15 to 20 reads "table UNIT, record Ann (NAME), field HP: 15 -> 20".
std::string DescribeChange(const PatchTable &Table, const PatchChange &Change) {
    std::string text = "table " + Table.Name + ", record " + Change.Record;
    if (Table.Key) text += " (" + *Table.Key + ")";
    switch (Change.What) {
    case PatchChange::Kind::Cell: return text + ", field " + Change.Field + ": " + Change.Old + " -> " + Change.New;
    case PatchChange::Kind::Delete: return text + ": live -> deleted";
    case PatchChange::Kind::Undelete: return text + ": deleted -> live";
    case PatchChange::Kind::Remove: return text + ": removed";
    case PatchChange::Kind::Add: return text + ": added" + (Change.Deleted ? " (deleted)" : "");
    }
    return text;
}

// Writes the header, then for each table its table line (with the key columns when it is keyed),
// then each change line followed by its value lines. ReadPatch attaches a value line to the add
// line just above it, so this order must hold.
void WritePatch(const Patch &Changes, std::ostream &Out) {
    Out << PatchHeader << '\n';
    for (const PatchTable &table : Changes.Tables) {
        Out << "table\t" << table.Name;
        if (table.Key) Out << "\tkey\t" << *table.Key;
        Out << '\n';
        for (const PatchChange &change : table.Changes) {
            Out << KindWord(change.What) << '\t' << change.Record;
            if (change.What == PatchChange::Kind::Cell)
                Out << '\t' << change.Field << '\t' << change.Old << '\t' << change.New;
            if (change.What == PatchChange::Kind::Add && change.Deleted) Out << "\tdeleted";
            Out << '\n';
            for (const PatchValue &value : change.Values) Out << "value\t" << value.Field << '\t' << value.Text << '\n';
        }
    }
}

// The line number counts every line read, including the header, blank lines and comments, so
// conflicts point at the file's own lines. fail raises ActionError with the name and the current
// number.
Patch ReadPatch(std::istream &In, const std::string &Name) {
    Patch patch;
    std::string line;
    size_t number = 0;
    auto fail = [&](const std::string &What) { throw ActionError(messages::PatchLineUnreadable(Name, number, What)); };
    bool headerSeen = false;
    PatchChange *lastAdd = nullptr;
    while (std::getline(In, line)) {
        ++number;
        // Drops one trailing carriage return, so a file with CRLF line ends reads the same. A
        // carriage return anywhere else is caught by the control-character check below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!headerSeen) {
            if (line != PatchHeader) fail(std::string("not a patch (the first line must be \"") + PatchHeader + "\")");
            headerSeen = true;
            continue;
        }
        // Blank and comment lines are skipped only after the header. Before it, they fail as not a
        // patch.
        if (line.empty() || line.front() == '#') continue;
        // Texts and names hold control characters only in their "$"-hex
        // form; a raw one (a stray carriage return, say) could not be
        // written back as it was read.
        for (const char c : line)
            if (IsControlByte(c) && c != '\t')
                fail("a control character (byte " + std::to_string(static_cast<unsigned char>(c)) +
                     ") outside the \"$\"-hex form");
        const std::vector<std::string_view> columns = Columns(line);
        const std::string_view word = columns.front();
        auto expectColumns = [&](size_t Count) {
            if (columns.size() != Count)
                fail("\"" + std::string(word) + "\" takes " + std::to_string(Count - 1) +
                     " tab-separated columns, not " + std::to_string(columns.size() - 1));
        };
        if (word == "table") {
            // A table line is keyed only with exactly four columns and "key" third. Any other
            // shape must be exactly two columns.
            if (columns.size() == 4 && columns[2] == "key") {
                patch.Tables.push_back({std::string(columns[1]), std::string(columns[3]), {}, number});
            } else {
                expectColumns(2);
                patch.Tables.push_back({std::string(columns[1]), std::nullopt, {}, number});
            }
            // A value line right after a table line has no added record to attach to.
            lastAdd = nullptr;
            continue;
        }
        if (word == "value") {
            expectColumns(3);
            // lastAdd is cleared at every table line and set afresh after each pushed change, so
            // it never outlives a growth of the vector it points into.
            if (!lastAdd) fail("a value outside an added record");
            lastAdd->Values.push_back({std::string(columns[1]), std::string(columns[2]), number});
            continue;
        }
        PatchChange change;
        change.Line = number;
        if (word == "cell") {
            expectColumns(5);
            change.What = PatchChange::Kind::Cell;
            change.Field = columns[2];
            change.Old = columns[3];
            change.New = columns[4];
        } else if (word == "delete" || word == "undelete" || word == "remove") {
            expectColumns(2);
            change.What = word == "delete"     ? PatchChange::Kind::Delete
                          : word == "undelete" ? PatchChange::Kind::Undelete
                                               : PatchChange::Kind::Remove;
        } else if (word == "add") {
            // "add", N, "deleted" adds the record in the deleted state. A third column of any
            // other text fails the column count.
            if (columns.size() == 3 && columns[2] == "deleted") change.Deleted = true;
            else expectColumns(2);
            change.What = PatchChange::Kind::Add;
        } else {
            fail("unknown line \"" + std::string(word) + "\"");
        }
        // Checked after the kind word, so an unknown word is reported as unknown even before any
        // table line.
        if (patch.Tables.empty()) fail("a change before its table");
        change.Record = columns[1];
        patch.Tables.back().Changes.push_back(std::move(change));
        lastAdd = patch.Tables.back().Changes.back().What == PatchChange::Kind::Add
                      ? &patch.Tables.back().Changes.back()
                      : nullptr;
    }
    // Only a read failure sets bad(). Reaching the end of the stream just ends the loop.
    if (In.bad()) throw FileActionError(messages::PatchUnreadable(Name));
    // An empty stream never reaches the header check, so it is refused here.
    if (!headerSeen) fail("an empty file is not a patch");
    return patch;
}

Patch ReadPatchFile(const std::string &Path) {
    // Opened in binary mode, so carriage returns reach ReadPatch as they are on every platform and
    // are stripped there.
    std::ifstream file(Path, std::ios::binary);
    if (!file) throw FileActionError(messages::PatchCannotOpen(Path));
    return ReadPatch(file, Path);
}

}  // namespace zebtable
