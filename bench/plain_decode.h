/* Decoding every cell of a table straight from the bytes of a database
 * image, in plain C and without the library: the floor that reading the same
 * cells through the value calls is measured against. */
#ifndef ZEB_PLAIN_DECODE_H
#define ZEB_PLAIN_DECODE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PlainField {
    uint16_t Type;
    uint32_t BitOffset, BitCount;
} PlainField;

/* The first table of a CRC-layout image: where its records begin, their size
 * and number, and up to MaxFields of its field descriptors. Returns the
 * number of fields, or -1 when the image is too short for what it claims. */
typedef struct PlainTable {
    const uint8_t *Records;
    uint32_t RecordSize, RecordCount;
} PlainTable;
int PlainFirstTable(const uint8_t *Image, size_t Length, PlainTable *Table, PlainField *Fields, int MaxFields);

/* The number a text of Bytes bytes begins with, as the integer call reads a
 * text field: spaces, a sign, decimal digits. */
int64_t PlainTextNumber(const uint8_t *P, uint32_t Bytes);

/* Every field of every record as the integer call reads it (numbers of up to
 * 56 bits from their bits, signed fields sign-extended; text fields as the
 * decimal number their text begins with), summed as 32-bit values. Numbers
 * are taken from their window of bytes, byte by byte, as the format
 * describes it, or with WordLoads from one 8-byte load. End is the end of
 * the image: no byte at or past it is read. */
int64_t PlainDecodeEveryCell(const PlainTable *Table, const PlainField *Fields, int FieldCount, const uint8_t *End,
                             int WordLoads);

#ifdef __cplusplus
}
#endif

#endif
