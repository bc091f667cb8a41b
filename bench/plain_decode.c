/*
 * Reads a database image's first table straight from its bytes and sums every cell, as a plain C
 * reference for the library's integer reads. PlainFirstTable finds the record block and copies the
 * field descriptors, and PlainDecodeEveryCell walks the records with them. Number fields are taken
 * by WindowBits or WordBits, then masked and sign-extended, and text fields go through
 * PlainTextNumber.
 */
#include "plain_decode.h"

static uint32_t Get16(const uint8_t *P) { return (uint32_t)P[0] | (uint32_t)P[1] << 8; }
static uint32_t Get32(const uint8_t *P) { return Get16(P) | Get16(P + 2) << 16; }
static uint64_t Get64(const uint8_t *P) { return (uint64_t)Get32(P) | (uint64_t)Get32(P + 4) << 32; }

int PlainFirstTable(const uint8_t *Image, size_t Length, PlainTable *Table, PlainField *Fields, int MaxFields) {
    // The 28-byte fixed header must be present, and then the directory of 8-byte entries must fit
    // in the image.
    if (Length < 28) return -1;
    const uint32_t entries = Get32(Image + 16);
    if (entries == 0 || 28 + 8 * (uint64_t)entries > Length) return -1;
    // The table header lies after the fixed header and directory, at the offset held in the first
    // directory entry's second word.
    const uint64_t header = 28 + 8 * (uint64_t)entries + Get32(Image + 24 + 4);
    if (header + 36 > Length) return -1;
    const uint8_t *h = Image + header;
    const uint32_t fieldCount = Get16(h + 24);
    Table->RecordSize = Get16(h + 4);
    Table->RecordCount = Get16(h + 18);
    // Records follow the 36-byte table header and all fieldCount 16-byte descriptors, including
    // any past MaxFields that are not copied.
    const uint64_t records = header + 36 + 16 * (uint64_t)fieldCount;
    if (records + (uint64_t)Table->RecordSize * Table->RecordCount > Length) return -1;
    Table->Records = Image + records;
    int count = 0;
    for (uint32_t f = 0; f < fieldCount && count < MaxFields; ++f, ++count) {
        const uint8_t *d = h + 36 + 16 * f;
        Fields[count].Type = (uint16_t)Get16(d);
        Fields[count].BitOffset = Get32(d + 4);
        Fields[count].BitCount = Get32(d + 12);
    }
    return count;
}

int64_t PlainTextNumber(const uint8_t *P, uint32_t Bytes) {
    uint32_t i = 0;
    while (i < Bytes && P[i] == ' ') ++i;
    int negative = i < Bytes && P[i] == '-';
    if (i < Bytes && (P[i] == '-' || P[i] == '+')) ++i;
    int64_t value = 0;
    // Reading stops at the first non-digit, and text with no digits gives 0: "  -42x" gives -42.
    for (; i < Bytes && P[i] >= '0' && P[i] <= '9'; ++i) value = value * 10 + (P[i] - '0');
    return negative ? -value : value;
}

// The field's bits as the format describes them: the window of ByteCount + 1
// bytes from the field's first byte, clipped to the record, taken
// little-endian, shifted and masked.
static uint64_t WindowBits(const uint8_t *Record, uint32_t RecordSize, const PlainField *Field) {
    const uint32_t first = Field->BitOffset / 8;
    // One byte beyond the field's own covers a field that starts mid-byte: BitOffset 13 with
    // BitCount 5 reads bytes 1 and 2, then shifts by 5.
    uint32_t window = (Field->BitCount + 7) / 8 + 1;
    if (window > 8) window = 8;
    uint64_t bits = 0;
    for (uint32_t i = 0; i < window && first + i < RecordSize; ++i) bits |= (uint64_t)Record[first + i] << (8 * i);
    return bits >> (Field->BitOffset % 8);
}

// The same bits from one 8-byte load, where the image holds 8 bytes there.
static uint64_t WordBits(const uint8_t *Record, const PlainField *Field, const uint8_t *End) {
    const uint8_t *first = Record + Field->BitOffset / 8;
    uint64_t bits = 0;
    // Near the end of the image, the bytes at or past End stay zero instead of being read.
    if (first + 8 <= End) {
        bits = Get64(first);
    } else {
        for (uint32_t i = 0; i < 8 && first + i < End; ++i) bits |= (uint64_t)first[i] << (8 * i);
    }
    return bits >> (Field->BitOffset % 8);
}

int64_t PlainDecodeEveryCell(const PlainTable *Table, const PlainField *Fields, int FieldCount, const uint8_t *End,
                             int WordLoads) {
    int64_t sum = 0;
    for (uint32_t r = 0; r < Table->RecordCount; ++r) {
        const uint8_t *record = Table->Records + (size_t)r * Table->RecordSize;
        for (int f = 0; f < FieldCount; ++f) {
            const PlainField *field = &Fields[f];
            // Type 0 fields are read as text, taking the number their bytes begin with.
            if (field->Type == 0) {
                sum += (int32_t)PlainTextNumber(record + field->BitOffset / 8, (field->BitCount + 7) / 8);
                continue;
            }
            uint64_t bits = WordLoads ? WordBits(record, field, End) : WindowBits(record, Table->RecordSize, field);
            if (field->BitCount < 64) {
                const uint64_t mask = ((uint64_t)1 << field->BitCount) - 1;
                bits &= mask;
                // Type 2 is sign-extended: a 5-bit value 10110 (22) becomes -10.
                if (field->Type == 2 && (bits >> (field->BitCount - 1)) & 1) bits |= ~mask;
            }
            sum += (int32_t)bits;
        }
    }
    return sum;
}
