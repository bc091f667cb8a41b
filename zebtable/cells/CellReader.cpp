#include "cells/CellReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "cells/CellNumbers.h"
#include "cells/ExactFloat.h"
#include "cells/TextColumn.h"
#include "core/ActionError.h"
#include "core/HexText.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The library copies no value text longer than its stated bound, so this
// buffer holds every text and its zero byte, whatever width a field claims.
constexpr size_t StringBufferSize = size_t{ZEB_MAX_VALUE_TEXT} + 1;

// Strings, and numbers wider than the 32-bit value calls, are kept as texts:
// strings read through the text call, wide numbers through the 64-bit call.
bool ReadAsText(FieldKind Kind, uint32_t BitCount) { return Kind == FieldKind::Text || BitCount > 32; }

}  // namespace

CellReader::CellReader(const Session &Database, const TableInfo &Table, const FieldInfo &Field,
                       std::string_view Separator, Form Texts)
    : handle_(Database.Handle()),
      table_(Table.Name),
      field_(Field.Name),
      kind_(Field.Kind),
      bitCount_(Field.BitCount),
      form_(Texts),
      separator_(Separator) {
    if (kind_ == FieldKind::Text) text_ = std::make_unique<char[]>(StringBufferSize + 1);
}

CellReader::~CellReader() = default;

size_t CellReader::MaxCellText() const {
    if (kind_ != FieldKind::Text) return MaxNumberText;
    // A string's text holds at most the field's bytes, and no more than a
    // record: each in the "$"-hex form at worst.
    const uint64_t bytes = (uint64_t{bitCount_} + 7) / 8;
    return MaxStringCellText(static_cast<size_t>(std::min<uint64_t>(bytes, StringBufferSize)));
}

size_t CellReader::Write(int32_t Record, Form Texts, char *Out) {
    const char *table = table_.c_str(), *field = field_.c_str();
    if (kind_ == FieldKind::Text) {
        char *buffer = text_.get();
        buffer[0] = '\0';
        ZEBFieldGetValueAsString(handle_, table, field, Record, &buffer);
        // A string holds at most its field's bytes.
        const size_t limit = std::min<size_t>(StringBufferSize, (uint64_t{bitCount_} + 7) / 8);
        return WriteStringCellText(std::string_view(buffer, strnlen(buffer, limit)), Out);
    }
    if (bitCount_ > 32) {
        // The whole value: a signed field's sign-extended, any other's bits.
        const int64_t value = ZEBFieldGetValueAsInt64(handle_, table, field, Record);
        switch (kind_) {
        case FieldKind::Float:
            if (Texts == Form::Exact) return FormatExactFloat(static_cast<uint64_t>(value), bitCount_, separator_, Out);
            return FormatFloat(std::bit_cast<float>(static_cast<uint32_t>(value)), separator_, Out);
        case FieldKind::Signed: return FormatSigned(value, Out);
        default: return FormatUnsigned(static_cast<uint64_t>(value), Out);
        }
    }
    switch (kind_) {
    case FieldKind::Float:
        // The integer call gives a float field's bit pattern as it is; a
        // float result would be a value, whose NaN payload a 32-bit caller's
        // floating-point unit may change.
        if (Texts == Form::Exact)
            return FormatExactFloat(static_cast<uint32_t>(ZEBFieldGetValueAsInteger(handle_, table, field, Record)),
                                    bitCount_, separator_, Out);
        return FormatFloat(ZEBFieldGetValueAsFloat(handle_, table, field, Record), separator_, Out);
    case FieldKind::Signed: return FormatSigned(ZEBFieldGetValueAsInteger(handle_, table, field, Record), Out);
    default:
        return FormatUnsigned(static_cast<uint32_t>(ZEBFieldGetValueAsInteger(handle_, table, field, Record)), Out);
    }
}

std::string CellReader::Text(int32_t Record) {
    std::string text(MaxCellText(), '\0');
    text.resize(Write(Record, form_, text.data()));
    return text;
}

std::string CellReader::ShownText(int32_t Record) {
    std::string text(MaxCellText(), '\0');
    text.resize(Write(Record, Form::Grid, text.data()));
    return text;
}

void CellReader::AppendTo(int32_t Record, TextColumn &Column) {
    Column.EndCell(Write(Record, form_, Column.Extend(MaxCellText())));
}

bool CellReader::ReadsValues() const { return !ReadAsText(kind_, bitCount_); }

void CellReader::AppendValues(int32_t First, int32_t Count, std::vector<uint32_t> &Values) {
    // A block at a time through a buffer that stays in the cache, appended
    // as read: no zeros written first into room that the values then fill.
    uint32_t block[512];
    for (int32_t done = 0; done < Count;) {
        const int32_t n = std::min<int32_t>(Count - done, static_cast<int32_t>(std::size(block)));
        ReadValues(First + done, n, block);
        Values.insert(Values.end(), block, block + n);
        done += n;
    }
}

void CellReader::ReadValues(int32_t First, int32_t Count, uint32_t *Out) {
    // One call for the whole range: a float's pattern and an integer's 32
    // bits, as the value calls give them.
    if (ZEBFieldReadValues(handle_, table_.c_str(), field_.c_str(), First, Count, Out) != Count)
        throw ActionError(messages::ValuesNotRead(NameText(table_), NameText(field_), LastCallError()));
}

int32_t CellReader::ReadTexts(int32_t First, int32_t Count) {
    // The buffer holds at least the first text, so that every call reads one.
    const int32_t read = ZEBFieldReadTexts(handle_, table_.c_str(), field_.c_str(), First, Count, text_.get(),
                                           static_cast<int32_t>(StringBufferSize));
    if (read <= 0) throw ActionError(messages::ValuesNotRead(NameText(table_), NameText(field_), LastCallError()));
    return read;
}

size_t CellReader::FormatValue(const FieldInfo &Field, Form Texts, uint32_t Value, std::string_view Separator,
                               char *Out) {
    if (Texts == Form::Exact && Field.Kind == FieldKind::Float)
        return FormatExactFloat(Value, Field.BitCount, Separator, Out);
    return FormatValue(Field.Kind, Value, Separator, Out);
}

size_t CellReader::FormatValue(FieldKind Kind, uint32_t Value, std::string_view Separator, char *Out) {
    switch (Kind) {
    case FieldKind::Float: return FormatFloat(std::bit_cast<float>(Value), Separator, Out);
    case FieldKind::Signed: return FormatSigned(static_cast<int32_t>(Value), Out);
    default: return FormatUnsigned(Value, Out);
    }
}

void CellReader::AppendRange(int32_t First, int32_t Count, TextColumn &Column) {
    const int32_t end = First + Count;
    if (kind_ == FieldKind::Text) {
        // The texts of many records at a time, each copied into the column's
        // room as it is scanned for its end; only a text shown otherwise than
        // as its bytes (the "$"-hex form, or characters beyond ASCII, two
        // bytes each in UTF-8) is rewritten.
        const size_t room = MaxCellText();
        for (int32_t r = First; r < end;) {
            const int32_t n = ReadTexts(r, end - r);
            const char *text = text_.get();
            for (int32_t i = 0; i < n; ++i) {
                char *out = Column.Extend(room);
                size_t length = 0;
                bool plain = text[0] != '$';
                for (; text[length] != '\0'; ++length) {
                    out[length] = text[length];
                    plain &= static_cast<unsigned char>(text[length] - 32) < 96;
                }
                Column.EndCell(plain ? length : WriteStringCellText(std::string_view(text, length), out));
                text += length + 1;
            }
            r += n;
        }
        return;
    }
    if (ReadAsText(kind_, bitCount_)) {
        for (int32_t r = First; r < end; ++r) AppendTo(r, Column);
        return;
    }
    // Numbers: read a block of values at a time, then made text (a float's
    // exact form from its bits as well).
    const bool exactFloat = form_ == Form::Exact && kind_ == FieldKind::Float;
    uint32_t values[1024];
    for (int32_t r = First; r < end;) {
        const int32_t n = std::min<int32_t>(end - r, static_cast<int32_t>(std::size(values)));
        ReadValues(r, n, values);
        for (int32_t i = 0; i < n; ++i) {
            char *out = Column.Extend(MaxNumberText);
            Column.EndCell(exactFloat ? FormatExactFloat(values[i], bitCount_, separator_, out)
                                      : FormatValue(kind_, values[i], separator_, out));
        }
        r += n;
    }
}

}  // namespace zebtable
