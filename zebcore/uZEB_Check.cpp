#include "uZEB_Check.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "uDBHash.h"
#include "uZEB_Database.h"

namespace zeb {
namespace {

std::string N(uint64_t Value) { return std::to_string(Value); }

// "1 entry", "2 entries".
std::string Count(uint64_t Value, const char *One, const char *Many) {
    return N(Value) + " " + (Value == 1 ? One : Many);
}

std::string Hex32(uint32_t Value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", Value);
    return text;
}

// A name as a line shows it: as stored when every byte is a visible
// character, else "$" and the hex of every byte (as the editor shows such
// text), and "" for an empty name.
std::string ShowName(const std::string &Name) {
    if (Name.empty()) return "\"\"";
    const bool visible = std::all_of(Name.begin(), Name.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '$'; });
    if (visible) return Name;
    static const char digits[] = "0123456789ABCDEF";
    std::string shown = "$";
    for (unsigned char c : Name) {
        shown += digits[c >> 4];
        shown += digits[c & 0xF];
    }
    return shown;
}

// "bytes 24 to 67": the range [Begin, End), its last byte included.
std::string ByteRange(uint64_t Begin, uint64_t End) { return "bytes " + N(Begin) + " to " + N(End - 1); }

// One directory entry as the check sees it.
struct Entry {
    uint32_t Index = 0;
    std::string Name;
    uint64_t Header = 0;               // position of the table header
    const TzebTable *Table = nullptr;  // none: dropped at load, its header beyond the end
    uint64_t BlockEnd = 0;
    // A block that starts at or before this one and reaches into it.
    const Entry *Overlapped = nullptr;
};

class Checker {
  public:
    Checker(const TzebDatabase &Database, const ProblemSink &Sink)
        : db_(Database), sink_(Sink), stream_(Database.Stream()), length_(Database.Stream().Length()) {}

    uint64_t Run() {
        if (!(db_.CrcLayout() ? CrcFileHeaderAndDirectory() : SumFileHeaderAndDirectory())) return count_;
        ReadEntries();
        FindOverlaps();
        const Entry *previous = nullptr;  // the last table before, in directory order
        for (const Entry &entry : entries_) {
            if (!entry.Table) {
                Problem(Where(entry) + "header at byte " + N(entry.Header) + " lies beyond the end of the file (" +
                        FileLength() + "); the table is left out");
                continue;
            }
            CheckTable(entry, previous);
            previous = &entry;
        }
        return count_;
    }

  private:
    void Problem(const std::string &Line) {
        ++count_;
        sink_(Line);
    }

    // The length of the file: "60 bytes".
    std::string FileLength() const { return Count(length_, "byte", "bytes"); }

    static std::string Who(const Entry &E) {
        return "table " + ShowName(E.Name) + " (directory entry " + N(E.Index) + ")";
    }
    static std::string Where(const Entry &E) { return Who(E) + ": "; }

    // The CRC of the format: started from 0xFFFFFFFF, no final inversion.
    // Only called for ranges inside the image.
    uint32_t Crc(uint64_t Begin, uint64_t End) const {
        return CalcCrc32(stream_.Data() + Begin, static_cast<uint32_t>(End - Begin), 0xFFFFFFFFu);
    }

    // False when the file is too short to hold its header: nothing else can
    // be checked then.
    bool CrcFileHeaderAndDirectory() {
        if (length_ < TzebDatabase::CrcHeaderSize) {
            Problem("file header: " + FileLength() + ", shorter than the 24-byte file header");
            return false;
        }
        const uint32_t fileSize = stream_.ReadU32(TzebDatabase::OffFileSize);
        if (fileSize != length_) Problem("file header: FileSize " + N(fileSize) + " but the file has " + FileLength());
        const uint32_t headerCrc = stream_.ReadU32(TzebDatabase::OffHeaderCrc), headerGives = Crc(0, 20);
        if (headerCrc != headerGives)
            Problem("file header: HeaderCrc " + Hex32(headerCrc) + " but bytes 0 to 19 give " + Hex32(headerGives));
        const auto tableCount = static_cast<int32_t>(stream_.ReadU32(TzebDatabase::OffTableCount));
        if (tableCount < 0) Problem("file header: TableCount " + std::to_string(tableCount) + " is negative");

        // The entries and DirectoryCrc, as many entries as TableCount says.
        const uint64_t entriesEnd = TzebDatabase::CrcHeaderSize + uint64_t{db_.DirectoryEntryCount()} * 8;
        if (entriesEnd + 4 > length_) {
            Problem("directory: " + Count(db_.DirectoryEntryCount(), "entry", "entries") + " and DirectoryCrc take " +
                    ByteRange(TzebDatabase::CrcHeaderSize, entriesEnd + 4) + ", past the end of the file (" +
                    FileLength() + ")");
        } else {
            const uint32_t stored = stream_.ReadU32(entriesEnd), gives = Crc(TzebDatabase::CrcHeaderSize, entriesEnd);
            if (stored != gives)
                Problem("directory: DirectoryCrc " + Hex32(stored) + " but its " +
                        Count(db_.DirectoryEntryCount(), "entry gives ", "entries give ") + Hex32(gives));
        }
        return true;
    }

    bool SumFileHeaderAndDirectory() {
        if (length_ < 4) {
            Problem("file header: " + FileLength() + ", shorter than the 4-byte FileSum");
            return false;
        }
        const uint32_t stored = stream_.ReadU32(0), sum = db_.ComputeCheckWord();
        if (stored != sum)
            Problem("file header: FileSum " + Hex32(stored) + " but the bytes after it sum to " + Hex32(sum));

        // The loader's scan stopped at the first entry whose first byte is 0,
        // or at the end of the file.
        const uint64_t end = 4 + uint64_t{db_.DirectoryEntryCount()} * TzebDatabase::SumEntrySize;
        if (end >= length_) {
            Problem("directory: " + Count(db_.DirectoryEntryCount(), "entry", "entries") +
                    " and no DirectoryEnd before the end of the file (" + FileLength() + ")");
        } else if (end + 4 > length_) {
            Problem("directory: DirectoryEnd at " + ByteRange(end, end + 4) + " runs past the end of the file (" +
                    FileLength() + ")");
        }
        return true;
    }

    void ReadEntries() {
        const uint64_t base = db_.TableDataBase();
        auto table = db_.Tables().begin();  // in directory order
        entries_.reserve(db_.ReadableEntryCount());
        for (uint32_t d = 0; d < db_.ReadableEntryCount(); ++d) {
            Entry entry;
            entry.Index = d;
            const TableEntry stored = db_.ReadEntry(d);
            entry.Header = base + stored.TableOffset;
            if (table != db_.Tables().end() && (*table)->DirIndex() == static_cast<int32_t>(d)) {
                entry.Table = table->get();
                entry.Name = entry.Table->Name();
                entry.Header = entry.Table->HeaderPos();
                entry.BlockEnd = entry.Table->BlockEnd();
                ++table;
            } else {
                const auto *name = reinterpret_cast<const char *>(stored.TableName);
                entry.Name.assign(name, std::find(name, name + 4, '\0'));
            }
            entries_.push_back(std::move(entry));
        }
    }

    // Sorted by position, each block that starts before the furthest end
    // reached so far overlaps the block that reaches it.
    void FindOverlaps() {
        std::vector<Entry *> blocks;
        for (Entry &entry : entries_)
            if (entry.Table) blocks.push_back(&entry);
        std::stable_sort(blocks.begin(), blocks.end(),
                         [](const Entry *a, const Entry *b) { return a->Header < b->Header; });
        const Entry *furthest = nullptr;
        for (Entry *block : blocks) {
            if (furthest && block->Header < furthest->BlockEnd) block->Overlapped = furthest;
            if (!furthest || block->BlockEnd > furthest->BlockEnd) furthest = block;
        }
    }

    void CheckTable(const Entry &E, const Entry *Previous) {
        const TzebTable &t = *E.Table;
        const std::string where = Where(E);

        const auto [first, isFirst] = tablesByName_.emplace(t.Name(), &E);
        if (!isFirst) Problem(where + "same name as " + Who(*first->second) + "; calls by name reach only that one");

        // Where the block lies.
        if (Previous && E.Header < Previous->Header)
            Problem(where + "block lies before the block of " + Who(*Previous) + ", out of directory order");
        if (E.Overlapped) {
            const Entry &other = *E.Overlapped;
            if (other.Header == E.Header) Problem(where + "names the same block as " + Who(other));
            else
                Problem(where + "block at " + ByteRange(E.Header, E.BlockEnd) + " overlaps the block of " + Who(other) +
                        " at " + ByteRange(other.Header, other.BlockEnd));
        }
        if (E.BlockEnd > length_)
            Problem(where + "block at " + ByteRange(E.Header, E.BlockEnd) + " reaches past the end of the file (" +
                    FileLength() + ")");
        if (t.GetFieldCount() < t.StoredFieldCount())
            Problem(where + "FieldCount " + N(t.StoredFieldCount()) + " but the file holds " +
                    Count(t.GetFieldCount(), "descriptor", "descriptors"));

        // A block that overlaps another is not read through: its slots and
        // check word belong to the other too, and reading every such block
        // could take as long as the file is long, for each of them.
        const bool readSlots = !E.Overlapped;
        if (db_.CrcLayout()) CheckWords(E, readSlots);
        Counts(E, readSlots);
        Fields(E);
    }

    void CheckWords(const Entry &E, bool ReadSlots) {
        const TzebTable &t = *E.Table;
        const uint64_t header = t.HeaderPos();
        if (header + TzebTable::CrcHeaderSize <= length_) {
            const uint32_t stored = stream_.ReadU32(header + TzebTable::OffHeaderCrc);
            const uint32_t gives = Crc(header, header + TzebTable::OffHeaderCrc);
            if (stored != gives)
                Problem(Where(E) + "TableHeaderCrc " + Hex32(stored) + " but the header's bytes give " + Hex32(gives));
        }
        if (ReadSlots && E.BlockEnd <= length_) {
            const uint32_t stored = stream_.ReadU32(t.DataCrcPos());
            const uint32_t gives = Crc(header + TzebTable::CrcHeaderSize, t.DataCrcPos());
            if (stored != gives)
                Problem(Where(E) + "TableDataCrc " + Hex32(stored) + " but the descriptors and slots give " +
                        Hex32(gives));
        }
    }

    void Counts(const Entry &E, bool ReadSlots) {
        const TzebTable &t = *E.Table;
        const std::string where = Where(E);
        if (t.RecordSize() == 0) Problem(where + "RecordSize 0: records have no bytes and no deleted bit");
        if (t.RecordCount() > t.Capacity())
            Problem(where + "RecordCount " + N(t.RecordCount()) + " above Capacity " + N(t.Capacity()));
        const uint16_t inUse = t.AddressableRecords();
        if (ReadSlots) {
            uint32_t deleted = 0;
            if (t.RecordSize() != 0)
                for (uint32_t r = 0; r < inUse; ++r) deleted += t.IsRecordDeleted(static_cast<uint16_t>(r));
            if (deleted != t.DeletedCount())
                Problem(where + "DeletedCount " + N(t.DeletedCount()) + " but " + Count(deleted, "record", "records") +
                        " in use " + (deleted == 1 ? "is" : "are") + " marked deleted");
        }
        const uint16_t firstDeleted = t.GetFirstDeleted();
        if (firstDeleted == TzebTable::NoRecord) return;
        if (firstDeleted >= inUse)
            Problem(where + "FirstDeleted " + N(firstDeleted) + " names a record not in use (" + N(inUse) + " in use)");
        else if (!t.IsRecordDeleted(firstDeleted))
            Problem(where + "FirstDeleted " + N(firstDeleted) + " names a live record");
    }

    void Fields(const Entry &E) {
        const TzebTable &t = *E.Table;
        std::unordered_map<std::string, size_t> byName;
        const uint64_t recordBits = uint64_t{t.RecordSize()} * 8;
        for (size_t i = 0; i < t.Fields().size(); ++i) {
            const TzebField &field = *t.Fields()[i];
            const std::string where = Where(E) + "field " + N(i) + " " + ShowName(field.Name()) + ": ";
            const auto [first, isFirst] = byName.emplace(field.Name(), i);
            if (!isFirst)
                Problem(where + "same name as field " + N(first->second) + "; calls by name reach only that one");
            if (t.RecordSize() == 0 || field.BitCount() == 0) continue;  // RecordSize 0 is told once for the table
            if (field.FieldType() == ftString) {
                // Strings take whole bytes.
                const uint64_t begin = field.BitOffset() / 8, end = begin + (uint64_t{field.BitCount()} + 7) / 8;
                // A field that reaches onto the deleted bit is a layout, not
                // damage: the front ends warn of it and guard their writes.
                if (end > t.RecordSize())
                    Problem(where + ByteRange(begin, end) + " reach outside the record (" +
                            ByteRange(0, t.RecordSize()) + ")");
            } else {
                const uint64_t begin = field.BitOffset(), end = begin + field.BitCount();
                const std::string bits = "bits " + N(begin) + " to " + N(end - 1);
                if (end > recordBits)
                    Problem(where + bits + " reach outside the record (bits 0 to " + N(recordBits - 1) + ")");
            }
        }
    }

    const TzebDatabase &db_;
    const ProblemSink &sink_;
    const TzebStream &stream_;
    const uint64_t length_;
    uint64_t count_ = 0;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, const Entry *> tablesByName_;
};

}  // namespace

uint64_t CheckDatabase(const TzebDatabase &Database, const ProblemSink &Sink) { return Checker(Database, Sink).Run(); }

}  // namespace zeb
