#include "cells/CellReader.h"

#include <bit>
#include <algorithm>
#include <charconv>
#include <cstring>

#include "cells/CellNumbers.h"
#include "core/HexText.h"
#include "core/Session.h"
#include "cells/TextColumn.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The library copies no value text longer than its stated bound, so this
// buffer holds every text and its zero byte, whatever width a field claims.
constexpr size_t StringBufferSize = size_t{ZEB_MAX_VALUE_TEXT} + 1;

// Strings, and integers wider than the 32-bit value calls, are read through
// the text call, which gives an integer field's whole value in decimal.
bool ReadAsText(FieldKind Kind, uint32_t BitCount) {
    return Kind == FieldKind::Text || (Kind != FieldKind::Float && BitCount > 32);
}

}  // namespace

CellReader::CellReader(const Session &Database, const TableInfo &Table, const FieldInfo &Field, std::string Separator)
    : handle_(Database.Handle()),
      table_(Table.Name),
      field_(Field.Name),
      kind_(Field.Kind),
      bitCount_(Field.BitCount),
      separator_(std::move(Separator)) {
    if (ReadAsText(kind_, bitCount_)) text_ = std::make_unique<char[]>(StringBufferSize + 1);
}

CellReader::~CellReader() = default;

size_t CellReader::MaxCellText() const {
    if (kind_ != FieldKind::Text) return MaxNumberText;
    // A string's text holds at most the field's bytes, and no more than a
    // record: each in the "$"-hex form at worst.
    const uint64_t bytes = (uint64_t{bitCount_} + 7) / 8;
    return MaxStringCellText(static_cast<size_t>(std::min<uint64_t>(bytes, StringBufferSize)));
}

size_t CellReader::Write(int32_t Record, char *Out) {
    if (ReadAsText(kind_, bitCount_)) {
        char *buffer = text_.get();
        buffer[0] = '\0';
        ZEBFieldGetValueAsString(handle_, table_.c_str(), field_.c_str(), Record, &buffer);
        // A string holds at most its field's bytes; a number's decimal text
        // is short.
        const size_t limit = kind_ == FieldKind::Text ? std::min<size_t>(StringBufferSize, (uint64_t{bitCount_} + 7) / 8) : MaxNumberText;
        const std::string_view text(buffer, strnlen(buffer, limit));
        if (kind_ == FieldKind::Text) return WriteStringCellText(text, Out);
        // The decimal text of the field's value taken as a signed 64-bit
        // number; a field of 64 bits or more that is not signed shows it
        // unsigned.
        int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return kind_ == FieldKind::Signed ? FormatSigned(value, Out) : FormatUnsigned(static_cast<uint64_t>(value), Out);
    }
    switch (kind_) {
    case FieldKind::Float:
        return FormatFloat(ZEBFieldGetValueAsFloat(handle_, table_.c_str(), field_.c_str(), Record), separator_, Out);
    case FieldKind::Signed:
        return FormatSigned(ZEBFieldGetValueAsInteger(handle_, table_.c_str(), field_.c_str(), Record), Out);
    default:
        return FormatUnsigned(static_cast<uint32_t>(ZEBFieldGetValueAsInteger(handle_, table_.c_str(), field_.c_str(), Record)),
                              Out);
    }
}

std::string CellReader::Text(int32_t Record) {
    std::string text(MaxCellText(), '\0');
    text.resize(Write(Record, text.data()));
    return text;
}

void CellReader::AppendTo(int32_t Record, TextColumn &Column) {
    Column.EndCell(Write(Record, Column.Extend(MaxCellText())));
}

bool CellReader::ReadsValues() const { return !ReadAsText(kind_, bitCount_); }

void CellReader::AppendValues(int32_t First, int32_t Count, std::vector<uint32_t> &Values) {
    const char *table = table_.c_str(), *field = field_.c_str();
    if (Count <= 0) return;
    // Written through a local pointer: the vector's own members would be
    // read again after every call into the library.
    const size_t at = Values.size();
    Values.resize(at + static_cast<size_t>(Count));
    uint32_t *out = Values.data() + at;
    const int32_t end = First + Count;
    const int32_t handle = handle_;
    if (kind_ == FieldKind::Float) {
        for (int32_t r = First; r < end; ++r)
            *out++ = std::bit_cast<uint32_t>(ZEBFieldGetValueAsFloat(handle, table, field, r));
        return;
    }
    for (int32_t r = First; r < end; ++r) *out++ = static_cast<uint32_t>(ZEBFieldGetValueAsInteger(handle, table, field, r));
}

size_t CellReader::FormatValue(FieldKind Kind, uint32_t Value, std::string_view Separator, char *Out) {
    switch (Kind) {
    case FieldKind::Float: return FormatFloat(std::bit_cast<float>(Value), Separator, Out);
    case FieldKind::Signed: return FormatSigned(static_cast<int32_t>(Value), Out);
    default: return FormatUnsigned(Value, Out);
    }
}

void CellReader::AppendRange(int32_t First, int32_t Count, TextColumn &Column) {
    const char *table = table_.c_str(), *field = field_.c_str();
    const int32_t end = First + Count;
    if (kind_ == FieldKind::Text) {
        // The library writes each text straight into the column's room; only
        // a text shown otherwise than as its bytes (the "$"-hex form, or
        // characters beyond ASCII, two bytes each in UTF-8) is rewritten.
        const size_t room = MaxCellText();
        const size_t bytes = (room - 1) / 2;
        for (int32_t r = First; r < end; ++r) {
            char *out = Column.Extend(room);
            char *text = out;
            text[0] = '\0';
            ZEBFieldGetValueAsString(handle_, table, field, r, &text);
            size_t n = 0;
            bool plain = out[0] != '$';
            for (; n < bytes && out[n] != '\0'; ++n) plain &= static_cast<unsigned char>(out[n] - 32) < 96;
            if (!plain) {
                std::memcpy(text_.get(), out, n);
                n = WriteStringCellText(std::string_view(text_.get(), n), out);
            }
            Column.EndCell(n);
        }
        return;
    }
    if (ReadAsText(kind_, bitCount_)) {
        for (int32_t r = First; r < end; ++r) AppendTo(r, Column);
        return;
    }
    switch (kind_) {
    case FieldKind::Float:
        for (int32_t r = First; r < end; ++r)
            Column.EndCell(FormatFloat(ZEBFieldGetValueAsFloat(handle_, table, field, r), separator_, Column.Extend(MaxNumberText)));
        break;
    case FieldKind::Signed:
        for (int32_t r = First; r < end; ++r)
            Column.EndCell(FormatSigned(ZEBFieldGetValueAsInteger(handle_, table, field, r), Column.Extend(MaxNumberText)));
        break;
    default:
        for (int32_t r = First; r < end; ++r)
            Column.EndCell(FormatUnsigned(static_cast<uint32_t>(ZEBFieldGetValueAsInteger(handle_, table, field, r)),
                                          Column.Extend(MaxNumberText)));
        break;
    }
}

}  // namespace zebtable
