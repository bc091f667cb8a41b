/*
 * Gives BIFF8 record identifiers readable names for error messages such as those
 * BiffRecordReader::Fail builds. An identifier outside the switch is shown in hexadecimal.
 */
#include "BiffRecords.h"

#include <cstdio>

namespace zebtable::workbook {

std::string RecordName(uint16_t Id) {
    switch (Id) {
    case RecordId::Formula: return "FORMULA record";
    case RecordId::Eof: return "EOF record";
    case RecordId::FilePass: return "FILEPASS record";
    case RecordId::Continue: return "CONTINUE record";
    case RecordId::BoundSheet: return "BOUNDSHEET record";
    case RecordId::MulRk: return "MULRK record";
    case RecordId::MulBlank: return "MULBLANK record";
    case RecordId::Sst: return "SST record";
    case RecordId::LabelSst: return "LABELSST record";
    case RecordId::Blank: return "BLANK record";
    case RecordId::Number: return "NUMBER record";
    case RecordId::Label: return "LABEL record";
    case RecordId::BoolErr: return "BOOLERR record";
    case RecordId::String: return "STRING record";
    case RecordId::Array: return "ARRAY record";
    case RecordId::Table: return "TABLE record";
    case RecordId::Rk: return "RK record";
    case RecordId::SharedFormula: return "SHRFMLA record";
    case RecordId::Bof: return "BOF record";
    default: break;
    }
    // "record 0x", four hex digits and the null take 14 bytes. A 16-bit Id never needs more than
    // four digits, and %04X pads 7 to "record 0x0007", so the text always fits.
    char text[24];
    std::snprintf(text, sizeof text, "record 0x%04X", static_cast<unsigned>(Id));
    return text;
}

}  // namespace zebtable::workbook
