// Every value a file holds comes back to the same bits through every text
// form the product writes: random databases of both layouts, every field
// type, widths 1 to 64 at odd bit offsets, special floats, control and high
// bytes in strings, deleted records and spare slots. Each database is
// written by this test's own writer and every result read by its own
// reader, never through the library. A fixed seed runs in every test run;
// ZEB_ROUNDTRIP_RUNS=N (and ZEB_ROUNDTRIP_SEED=S) runs longer by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "cells/CellEdit.h"
#include "cells/InputRules.h"
#include "cells/TableCells.h"
#include "changes/Diff.h"
#include "changes/Patch.h"
#include "changes/PatchApply.h"
#include "core/Session.h"
#include "exchange/Import.h"
#include "exchange/TableExport.h"
#include "fixture_builder.h"

using namespace zebtable;
using Bytes = std::vector<uint8_t>;

namespace {

// ---- the test's own model of a database file ----

struct FieldModel {
    // The type code, bit offset and bit count as written into the field's descriptor, and the name
    // copied into its name bytes.
    uint16_t Type;
    uint32_t BitOffset, BitCount;
    std::string Name;
};

struct TableModel {
    std::string Name;
    uint16_t RecordSize = 0;
    std::vector<FieldModel> Fields;
    // The in-use slots come first, then the spare ones; a slot's last byte holds the deleted mark
    // in its top bit.
    std::vector<Bytes> Slots;  // every slot, in use and spare
    // How many leading slots are in use; this is at most Slots.size().
    uint16_t RecordCount = 0;
};

struct DatabaseModel {
    bool Crc = true;
    std::vector<TableModel> Tables;
};

// Little-endian writers; Put16 keeps only the low 16 bits of Value.
void Put16(Bytes &Out, size_t At, uint32_t Value) {
    Out[At] = static_cast<uint8_t>(Value);
    Out[At + 1] = static_cast<uint8_t>(Value >> 8);
}
void Put32(Bytes &Out, size_t At, uint32_t Value) {
    for (int i = 0; i < 4; ++i) Out[At + static_cast<size_t>(i)] = static_cast<uint8_t>(Value >> (8 * i));
}
// The reads use at(), so an offset past the image throws std::out_of_range.
uint32_t Get16(const Bytes &In, size_t At) { return In.at(At) | uint32_t{In.at(At + 1)} << 8; }
uint32_t Get32(const Bytes &In, size_t At) { return Get16(In, At) | Get16(In, At + 2) << 16; }

// CRC-32 with the polynomial 0x04C11DB7, most significant bit first, initial
// value 0xFFFFFFFF and no final inversion.
uint32_t Crc(const Bytes &In, size_t At, size_t Length) {
    // Each byte is XORed into the top byte of the register, which is then shifted eight times,
    // XORing in the polynomial whenever the top bit shifts out.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = At; i < At + Length; ++i) {
        crc ^= uint32_t{In[i]} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// A slot is deleted when the top bit of its last byte is set.
bool Deleted(const TableModel &Table, size_t Slot) { return (Table.Slots[Slot].back() & 0x80) != 0; }

Bytes Write(const DatabaseModel &Model) {
    const size_t n = Model.Tables.size();
    // A table header takes 32 bytes in the CRC layout plus a 4-byte header CRC, and 28 bytes in
    // the other.
    const size_t headerSize = Model.Crc ? 36 : 28;
    // Table data starts after the file header, the directory and one check word: 24 + 8n + 4 bytes
    // in the CRC layout, 4 + 16n + 4 in the other; two CRC-layout tables give 44.
    const size_t base = Model.Crc ? 28 + 8 * n : 8 + 16 * n;
    Bytes image(base, 0);
    std::vector<size_t> offsets;
    for (const TableModel &table : Model.Tables) {
        const size_t at = image.size();
        // Directory offsets count from the start of the table data, not from the start of the
        // file.
        offsets.push_back(at - base);
        const size_t descriptors = 16 * table.Fields.size();
        // A table block holds its header, 16 bytes per field descriptor, every slot including the
        // spare ones, and in the CRC layout a trailing 4-byte CRC.
        image.resize(at + headerSize + descriptors + table.Slots.size() * table.RecordSize + (Model.Crc ? 4 : 0), 0);
        // Record size lies 4 bytes further in the sum layout, while the counts from at + 16 onward
        // sit at the same offsets in both layouts.
        const size_t h = Model.Crc ? at : at + 4;  // the words the layouts share, at their CRC-layout offsets
        Put16(image, h + 4, table.RecordSize);
        // Deleted records are counted among the in-use slots only, along with the first one's
        // index; 0xFFFF means none.
        uint32_t deleted = 0, first = 0xFFFF;
        for (size_t r = 0; r < table.RecordCount; ++r)
            if (Deleted(table, r)) {
                ++deleted;
                if (first == 0xFFFF) first = static_cast<uint32_t>(r);
            }
        // The capacity counts every slot, the spare ones included; the record count at at + 18
        // counts only those in use.
        Put16(image, at + 16, static_cast<uint32_t>(table.Slots.size()));
        Put16(image, at + 18, table.RecordCount);
        Put16(image, at + 20, deleted);
        Put16(image, at + 22, first);
        Put16(image, at + 24, static_cast<uint32_t>(table.Fields.size()));
        // A descriptor holds the type at 0, the bit offset at 4, the name at 8 and the bit count
        // at 12, so a name has four bytes.
        size_t d = at + headerSize;
        for (const FieldModel &field : table.Fields) {
            Put16(image, d, field.Type);
            Put32(image, d + 4, field.BitOffset);
            std::memcpy(&image[d + 8], field.Name.data(), field.Name.size());
            Put32(image, d + 12, field.BitCount);
            d += 16;
        }
        for (const Bytes &slot : table.Slots) {
            std::memcpy(&image[d], slot.data(), slot.size());
            d += slot.size();
        }
        if (Model.Crc) {
            // One CRC covers the first 32 bytes of the table header; the other covers the
            // descriptors and slots and is stored right after the last slot.
            Put32(image, at + 32, Crc(image, at, 32));
            Put32(image, d, Crc(image, at + headerSize, d - at - headerSize));
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const std::string &name = Model.Tables[i].Name;
        // In the CRC layout an entry is 8 bytes, the name then the offset; in the other it is 16
        // bytes, the name, the offset at +8 and the block length at +12.
        const size_t e = Model.Crc ? 24 + 8 * i : 4 + 16 * i;
        std::memcpy(&image[e], name.data(), name.size());
        Put32(image, e + (Model.Crc ? 4 : 8), static_cast<uint32_t>(offsets[i]));
        if (!Model.Crc) {
            // A block runs to the next table's offset, or to the end of the image for the last
            // table.
            const size_t end = i + 1 < n ? offsets[i + 1] : image.size() - base;
            Put32(image, e + 12, static_cast<uint32_t>(end - offsets[i]));
        }
    }
    if (Model.Crc) {
        // The word ReadSlots tests to tell the layouts apart.
        Put32(image, 0, 0x08004244u);
        Put32(image, 8, static_cast<uint32_t>(image.size()));
        Put32(image, 16, static_cast<uint32_t>(n));
        // Header CRC over bytes 0 to 19, then the directory CRC over all the entries.
        Put32(image, 20, Crc(image, 0, 20));
        Put32(image, 24 + 8 * n, Crc(image, 24, 8 * n));
    } else {
        // Every byte after the sum word is added, wrapping modulo 2^32, and this is done last
        // because the sum covers everything written before it.
        uint32_t sum = 0;
        for (size_t i = 4; i < image.size(); ++i) sum += image[i];
        Put32(image, 0, sum);
    }
    return image;
}

// Every slot of every table of an image, read by the structure the image
// states. The reader checks the counts, the check words and the field
// descriptors against the model as it goes.
std::vector<std::vector<Bytes>> ReadSlots(const Bytes &Image, const DatabaseModel &Model) {
    std::vector<std::vector<Bytes>> tables;
    const bool crc = Get32(Image, 0) == 0x08004244u;
    EXPECT_EQ(crc, Model.Crc);
    // The sum layout stores no table count, so the count is taken from the model.
    const size_t n = crc ? Get32(Image, 16) : Model.Tables.size();
    const size_t base = crc ? 28 + 8 * n : 8 + 16 * n;
    if (crc) {
        EXPECT_EQ(Get32(Image, 20), Crc(Image, 0, 20));
        EXPECT_EQ(Get32(Image, 8), Image.size());
    } else {
        uint32_t sum = 0;
        for (size_t i = 4; i < Image.size(); ++i) sum += Image[i];
        EXPECT_EQ(Get32(Image, 0), sum);
        // The word between the directory and the table data must be zero.
        EXPECT_EQ(Image.at(4 + 16 * n), 0);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t at = base + Get32(Image, crc ? 24 + 8 * i + 4 : 4 + 16 * i + 8);
        const size_t h = crc ? at : at + 4;
        const uint32_t recordSize = Get16(Image, h + 4), capacity = Get16(Image, at + 16),
                       fields = Get16(Image, at + 24);
        const TableModel &model = Model.Tables.at(i);
        EXPECT_EQ(recordSize, model.RecordSize);
        EXPECT_EQ(capacity, model.Slots.size());
        EXPECT_EQ(Get16(Image, at + 18), model.RecordCount);
        // Slots begin after the table header and all of its descriptors.
        const size_t data = at + (crc ? 36 : 28) + 16 * fields;
        for (size_t f = 0; f < fields; ++f) {
            EXPECT_EQ(Get16(Image, at + (crc ? 36 : 28) + 16 * f), model.Fields.at(f).Type);
            EXPECT_EQ(Get32(Image, at + (crc ? 36 : 28) + 16 * f + 12), model.Fields.at(f).BitCount);
        }
        if (crc) {
            EXPECT_EQ(Get32(Image, at + 32), Crc(Image, at, 32));
            // The data CRC sits directly after capacity times recordSize bytes of slots.
            EXPECT_EQ(Get32(Image, data + capacity * recordSize),
                      Crc(Image, at + 36, data + capacity * recordSize - at - 36));
        }
        auto &slots = tables.emplace_back();
        // Every slot is copied out, spare ones included, so the spare bytes are compared as well.
        for (size_t r = 0; r < capacity; ++r)
            slots.emplace_back(Image.begin() + static_cast<std::ptrdiff_t>(data + r * recordSize),
                               Image.begin() + static_cast<std::ptrdiff_t>(data + (r + 1) * recordSize));
    }
    return tables;
}

// Bit i of the value comes from bit Offset + i, counting each byte from its lowest bit; Offset 3
// and Count 2 read bits 3 and 4 of byte 0.
uint64_t FieldBits(const Bytes &Slot, uint32_t Offset, uint32_t Count) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < Count; ++i) value |= uint64_t{(Slot[(Offset + i) / 8] >> ((Offset + i) % 8)) & 1u} << i;
    return value;
}
// Sets only the field's own bits; the bits of neighbouring fields and of the gaps keep their
// values.
void SetFieldBits(Bytes &Slot, uint32_t Offset, uint32_t Count, uint64_t Value) {
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t bit = Offset + i;
        const auto mask = static_cast<uint8_t>(1u << (bit % 8));
        Slot[bit / 8] = static_cast<uint8_t>(((Value >> i) & 1) ? Slot[bit / 8] | mask : Slot[bit / 8] & ~mask);
    }
}

// ---- random databases ----

class Generator {
  public:
    explicit Generator(uint64_t Seed) : random_(Seed) {}

    DatabaseModel Database() {
        DatabaseModel model;
        // The CRC layout is chosen half the time, with one or two tables.
        model.Crc = Below(2) == 0;
        const size_t tables = 1 + Below(2);
        for (size_t t = 0; t < tables; ++t) model.Tables.push_back(Table("T" + std::to_string(t)));
        return model;
    }

    // Every field of every record in use given another value; the rest of
    // each record (gaps, the deleted bit) as it was.
    void Refill(DatabaseModel &Model) {
        // Only in-use slots are refilled; spare slots stay all zero.
        for (TableModel &table : Model.Tables)
            for (size_t r = 0; r < table.RecordCount; ++r)
                for (const FieldModel &field : table.Fields) FillField(table.Slots[r], field);
    }

  private:
    size_t Below(size_t N) { return static_cast<size_t>(random_() % N); }

    TableModel Table(std::string Name) {
        TableModel table;
        table.Name = std::move(Name);
        static constexpr uint16_t Types[] = {0, 2, 3, 4, 718, 9};
        static constexpr uint32_t Widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 52, 56, 57, 63, 64};
        // The first field starts at bit 0 to 4, so most offsets are not byte aligned.
        uint32_t bit = static_cast<uint32_t>(Below(5));
        const size_t fields = 1 + Below(7);
        for (size_t f = 0; f < fields; ++f) {
            FieldModel field;
            field.Type = Types[Below(std::size(Types))];
            field.Name = "F" + std::to_string(f);
            if (field.Type == 0) {
                // Rounds up to a whole byte, so bit 13 becomes 16.
                bit = (bit + 7) / 8 * 8;  // strings take whole bytes
                field.BitCount = 8 * static_cast<uint32_t>(1 + Below(6));
            } else if (field.Type == 4 && Below(4) != 0) {
                field.BitCount = 32;
            } else {
                // One time in three the width is any value from 1 to 64; otherwise it comes from
                // the list of widths near byte and word edges.
                field.BitCount =
                    Below(3) == 0 ? static_cast<uint32_t>(1 + Below(64)) : Widths[Below(std::size(Widths))];
            }
            field.BitOffset = bit;
            // The next field starts after a gap of 0 to 3 bits.
            bit += field.BitCount + static_cast<uint32_t>(Below(4));
            table.Fields.push_back(field);
        }
        // The deleted bit lies beyond every field, and a string's bytes
        // before the record's last byte.
        table.RecordSize = static_cast<uint16_t>((bit + 8) / 8 + Below(2));
        // One to five in-use records and zero to two spare slots.
        table.RecordCount = static_cast<uint16_t>(1 + Below(5));
        const size_t spare = Below(3);
        for (size_t r = 0; r < table.RecordCount + spare; ++r) {
            Bytes slot(table.RecordSize, 0);
            if (r < table.RecordCount) {
                // The whole slot is made random first, so the gaps between fields hold bits that
                // every round trip must keep.
                for (uint8_t &byte : slot) byte = static_cast<uint8_t>(random_());
                // The deleted bit is set one time in four and cleared otherwise.
                slot.back() = static_cast<uint8_t>((slot.back() & 0x7F) | (Below(4) == 0 ? 0x80 : 0));
                for (const FieldModel &field : table.Fields) FillField(slot, field);
            }
            table.Slots.push_back(std::move(slot));
        }
        return table;
    }

    void FillField(Bytes &Slot, const FieldModel &Field) {
        if (Field.Type == 0) {
            // Up to the field's bytes, then zeros: control, high and plain
            // bytes, at times a leading "$".
            const uint32_t bytes = Field.BitCount / 8;
            // Length is 0 up to the field's full width, so a full string has no terminating zero.
            const size_t length = Below(bytes + 1);
            for (uint32_t i = 0; i < bytes; ++i) {
                uint8_t byte = 0;
                if (i < length) {
                    switch (Below(4)) {
                    // Bytes 1 to 31 are never zero, so a string's length is fixed by the first
                    // zero; printable bytes are drawn twice as often as the other two kinds.
                    case 0: byte = static_cast<uint8_t>(1 + Below(31)); break;
                    case 1: byte = static_cast<uint8_t>(128 + Below(128)); break;
                    default: byte = static_cast<uint8_t>(32 + Below(95)); break;
                    }
                    if (i == 0 && Below(6) == 0) byte = '$';
                }
                Slot[Field.BitOffset / 8 + i] = byte;
            }
            return;
        }
        uint64_t value = random_();
        // Half of the 32-bit float fields take one of a fixed list of bit patterns.
        if (Field.Type == 4 && Field.BitCount == 32 && Below(2) == 0) {
            static constexpr uint32_t Special[] = {0x80000000u, 0x00000000u, 0x7FC00000u, 0x7FC00001u, 0xFFC00000u,
                                                   0x7F800001u, 0xFFFFFFFFu, 0x7F800000u, 0xFF800000u, 0x7F7FFFFFu,
                                                   0xFF7FFFFFu, 0x00000001u, 0x80000001u, 0x3FC00000u};
            value = Special[Below(std::size(Special))];
        } else if (Below(4) == 0) {
            // The ends of the field's range.
            static constexpr uint64_t Ends[] = {0, 1, ~uint64_t{0}, uint64_t{1} << 63, (uint64_t{1} << 63) - 1};
            value = Ends[Below(std::size(Ends))];
            // Half of these become 2^(w-1) or 2^(w-1) - 1 for width w, the top bit alone or every
            // bit below it; width 8 gives 128 or 127.
            if (Field.BitCount < 64 && Below(2) == 0) value = (uint64_t{1} << (Field.BitCount - 1)) - Below(2);
        }
        SetFieldBits(Slot, Field.BitOffset, Field.BitCount, value);
    }

    std::mt19937_64 random_;
};

// ---- JSON, read back by the test ----

// The values of the flat objects of a JSON export, one object a line, each
// value as the text a cell takes: a number's literal, a string's content.
std::vector<std::vector<std::pair<std::string, std::string>>> ReadJsonObjects(const std::string &Text) {
    std::vector<std::vector<std::pair<std::string, std::string>>> objects;
    size_t i = 0;
    const auto string = [&] {
        std::string out;
        for (++i; Text.at(i) != '"'; ++i) {
            if (Text[i] != '\\') {
                out.push_back(Text[i]);
                continue;
            }
            const char escaped = Text.at(++i);
            if (escaped == 'u') {
                out.push_back(static_cast<char>(std::stoi(Text.substr(i + 1, 4), nullptr, 16)));
                i += 4;
            } else {
                out.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped);
            }
        }
        ++i;
        return out;
    };
    for (; i < Text.size(); ++i) {
        if (Text[i] != '{') continue;
        auto &object = objects.emplace_back();
        ++i;
        // Reads key and value pairs until the closing brace; only flat objects with no nested ones
        // are read.
        while (Text.at(i) != '}') {
            if (Text[i] == ',') ++i;
            const std::string key = string();
            ++i;  // ':'
            if (Text.at(i) == '"') {
                object.emplace_back(key, string());
            } else {
                // A value that is not a string runs up to the next comma or closing brace.
                const size_t end = Text.find_first_of(",}", i);
                object.emplace_back(key, Text.substr(i, end - i));
                i = end;
            }
        }
    }
    return objects;
}

// ---- the round trips ----

uint64_t Setting(const char *Name, uint64_t Default) {
    const char *text = std::getenv(Name);
    // An unset or empty variable gives Default; any other text is read as a decimal number.
    return text && *text ? std::strtoull(text, nullptr, 10) : Default;
}

class ExactRoundTrip : public ::testing::Test {
  protected:
    // The slots of the file at Path, which must equal the original's.
    void ExpectOriginal(const std::string &Path, const std::string &Trip) {
        SCOPED_TRACE(Trip);
        // ReadSlots also checks the file's structure and check words against original_.
        const std::vector<std::vector<Bytes>> slots = ReadSlots(zebtest::ReadFile(Path), original_);
        ASSERT_EQ(slots.size(), original_.Tables.size());
        for (size_t t = 0; t < slots.size(); ++t) {
            const TableModel &table = original_.Tables[t];
            for (size_t r = 0; r < table.Slots.size(); ++r) {
                // Equal slots are skipped; otherwise each differing field is reported first, then
                // the whole slot, which also catches the gaps and the deleted bit.
                if (slots[t][r] == table.Slots[r]) continue;
                for (const FieldModel &field : table.Fields) {
                    // A string is compared from the start of its first byte, in whole bytes.
                    const uint32_t offset = field.Type == 0 ? field.BitOffset / 8 * 8 : field.BitOffset;
                    EXPECT_EQ(FieldBits(slots[t][r], offset, field.BitCount),
                              FieldBits(table.Slots[r], offset, field.BitCount))
                        << "table " << table.Name << " record " << r << " field " << field.Name << " type "
                        << field.Type << " width " << field.BitCount;
                }
                EXPECT_EQ(slots[t][r], table.Slots[r]) << "table " << table.Name << " record " << r;
            }
        }
    }

    // A copy of the original whose fields hold other values.
    std::string Other(const std::string &Name) { return dir_.Write(Name, Write(other_)); }

    void Run(uint64_t Seed) {
        Generator generator(Seed);
        original_ = generator.Database();
        // other_ has the same structure with other field values, so each import or patch into it
        // must bring every value back.
        other_ = original_;
        generator.Refill(other_);
        source_ = dir_.Write("source.db", Write(original_));
        // Checks first that the test's own writer and reader agree before any product code is
        // involved.
        ExpectOriginal(source_, "the test's own writer and reader");

        const std::pair<ExportFormat, std::string> formats[] = {
            {ExportFormat::Csv, "csv"}, {ExportFormat::Tsv, "tsv"}, {ExportFormat::Workbook, "xls"}};
        for (const auto &[format, name] : formats) {
            const std::string target = Other(name + ".db");
            for (const TableModel &table : original_.Tables) {
                const std::string data = dir_.File(table.Name + "." + name);
                {
                    const Session database(source_, Session::Access::Read);
                    const TableInfo info = *FindTable(ReadTables(database), table.Name);
                    if (format == ExportFormat::Workbook) {
                        ExportTableToWorkbook(database, info, data);
                    } else {
                        std::ofstream out(data, std::ios::binary);
                        ExportTable(database, info, format, out);
                    }
                }
                ImportRequest request;
                request.Table = table.Name;
                request.DataPath = data;
                Session database(target, Session::Access::Write);
                const ImportOutcome outcome = ApplyImport(database, request);
                for (const ImportRefusal &refusal : outcome.Plan.Refusals)
                    ADD_FAILURE() << name << " line " << refusal.Line << " " << refusal.Column << " " << refusal.Value
                                  << ": " << refusal.Reason;
            }
            // Checked only after every table has been imported.
            ExpectOriginal(target, name + " export and import");
        }

        // JSON has no import: each value it holds goes through the rules a
        // typed value follows, which must give the field's bits.
        for (size_t t = 0; t < original_.Tables.size(); ++t) {
            const TableModel &table = original_.Tables[t];
            std::ostringstream out;
            std::vector<FieldInfo> fields;
            {
                const Session database(source_, Session::Access::Read);
                const TableInfo info = *FindTable(ReadTables(database), table.Name);
                fields = ReadFields(database, info);
                ExportTable(database, info, ExportFormat::Json, out);
            }
            const auto objects = ReadJsonObjects(out.str());
            ASSERT_EQ(objects.size(), table.RecordCount);
            for (size_t r = 0; r < objects.size(); ++r) {
                // Two leading members and then one per field; the second one holds the deleted
                // state.
                ASSERT_EQ(objects[r].size(), fields.size() + 2);
                EXPECT_EQ(objects[r][1].second, Deleted(table, r) ? "true" : "false");
                for (size_t f = 0; f < fields.size(); ++f) {
                    const FieldModel &field = table.Fields[f];
                    const std::string &text = objects[r][f + 2].second;
                    const CellInput input = ParseCellInput(fields[f], text, ".");
                    SCOPED_TRACE("JSON table " + table.Name + " record " + std::to_string(r) + " field " + field.Name +
                                 ": " + text);
                    if (field.Type == 0) {
                        const size_t offset = field.BitOffset / 8;
                        std::string bytes(
                            table.Slots[r].begin() + static_cast<std::ptrdiff_t>(offset),
                            table.Slots[r].begin() + static_cast<std::ptrdiff_t>(offset + field.BitCount / 8));
                        // The expected string is the field's bytes up to the first zero byte.
                        bytes.resize(std::min(bytes.find('\0'), bytes.size()));
                        // An input read as empty is counted as the empty string.
                        EXPECT_EQ(input.State == CellInput::Empty ? std::string() : input.Bytes, bytes);
                        continue;
                    }
                    ASSERT_EQ(input.State, CellInput::Accepted) << input.Reason;
                    // The integer is cut down to the field's width before comparing; width 8 turns
                    // -1 into 0xFF.
                    const uint64_t mask = field.BitCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << field.BitCount) - 1;
                    EXPECT_EQ(static_cast<uint64_t>(input.IntegerArgument) & mask,
                              FieldBits(table.Slots[r], field.BitOffset, field.BitCount));
                }
            }
        }

        {
            const std::string target = Other("patch.db");
            std::stringstream text;
            {
                // The patch runs from the target's other values to the source's, so applying it to
                // the target must give back the original.
                const std::unique_ptr<FirstDatabase> first = [&] {
                    const Session before(target, Session::Access::Read);
                    return std::make_unique<FirstDatabase>(before, DiffOptions{});
                }();
                const Session after(source_, Session::Access::Read);
                // The patch is written as text and read back from that text, so its text form
                // takes part in the round trip.
                WritePatch(MakePatch(*first, after, {}), text);
            }
            {
                Session database(target, Session::Access::Write);
                const PatchOutcome outcome = ApplyPatch(database, ReadPatch(text, "patch"));
                for (const PatchConflict &conflict : outcome.Conflicts)
                    ADD_FAILURE() << "patch line " << conflict.Line << " " << conflict.Change << ": "
                                  << conflict.Reason;
            }
            ExpectOriginal(target, "diff and apply");
        }

        // Every cell's own text typed into it, as the grid and get show it:
        // nothing is written.
        for (size_t t = 0; t < original_.Tables.size(); ++t) {
            Session database(source_, Session::Access::Write);
            const TableCells cells = ReadTableCells(database, static_cast<int>(t), {});
            for (int f = 0; f < cells.FieldCount(); ++f)
                for (int r = 0; r < cells.RecordCount(); ++r) {
                    const std::string text = cells.CellText(f, r);
                    // An empty cell's text is skipped, since typing it enters no value.
                    if (text.empty()) continue;  // an empty cell is no value typed
                    const EditResult result = EditCell(database, {original_.Tables[t].Name, f, r},
                                                       cells.Fields()[static_cast<size_t>(f)], text, ".");
                    // Every edit must report Unchanged, so the file stays as it was written.
                    EXPECT_EQ(result.State, EditResult::Unchanged) << "typed " << text << ": " << result.Reason;
                }
        }
        ExpectOriginal(source_, "the grid's texts typed back");
    }

    zebtest::TempDir dir_;
    DatabaseModel original_, other_;
    std::string source_;
};

TEST_F(ExactRoundTrip, EveryValueComesBackToItsBits) {
    // A fixed seed and 12 runs unless the environment says otherwise.
    const uint64_t seed = Setting("ZEB_ROUNDTRIP_SEED", 20261213);
    const uint64_t runs = Setting("ZEB_ROUNDTRIP_RUNS", 12);
    for (uint64_t run = 0; run < runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
        // Each run uses seed + run, which the trace shows, so a failing run can be run again
        // alone.
        Run(seed + run);
        // Stops at the first failing run, so later runs add no further reports.
        if (HasFailure()) break;
    }
}

}  // namespace
