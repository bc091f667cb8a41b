#include "CellReader.h"

#include <charconv>
#include <cstring>

#include "HexText.h"
#include "NumberText.h"
#include "Session.h"
#include "TextColumn.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// No stored text is longer than a record (at most 65,535 bytes), so this
// buffer holds every text the library copies, whatever width a field claims.
constexpr size_t StringBufferSize = 65536;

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
    return kind_ == FieldKind::Text ? MaxStringCellText(StringBufferSize) : MaxNumberText;
}

size_t CellReader::Write(int32_t Record, char *Out) {
    if (ReadAsText(kind_, bitCount_)) {
        char *buffer = text_.get();
        buffer[0] = '\0';
        ZEBFieldGetValueAsString(handle_, table_.c_str(), field_.c_str(), Record, &buffer);
        const std::string_view text(buffer, strnlen(buffer, StringBufferSize));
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

}  // namespace zebtable
