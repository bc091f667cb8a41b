// TzebField: one field descriptor of a table, and the codec that reads and
// writes the field's value in the table's current record, in place in the
// database image. Numeric fields are bit-packed, least significant bit first;
// string fields occupy whole bytes. Every access is clipped to the record and
// to the image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeb {

class TzebTable;

enum FieldTypeCode : uint16_t {
    ftString = 0,
    ftSignedInteger = 2,
    ftUnsignedInteger = 3,
    ftFloat = 4,
    ftInteger = 718,
};

class TzebField {
  public:
    static constexpr uint32_t DescriptorSize = 16;

    // Descriptor: the 16 stored bytes of the field's descriptor.
    TzebField(TzebTable &Table, const uint8_t *Descriptor);

    // The descriptor as stored; it never changes.
    uint16_t FieldType() const { return fieldType_; }
    uint32_t BitCount() const { return bitCount_; }
    uint32_t BitOffset() const { return bitOffset_; }
    const std::string &Name() const { return name_; }

    // The values of the table's current record.
    int64_t GetAsInteger() const;
    float GetAsFloat() const;
    std::string GetAsString() const;

    // The low 32 bits of GetAsInteger for the Count records from First on,
    // all addressable, into Out in record order: a whole column at a time,
    // each read bounds-checked as the value of the current record is. The
    // current record is left as it was.
    void ReadLow32(int32_t First, int32_t Count, uint32_t *Out) const;

    // GetAsString's text without allocating: a view of a text field's bytes
    // in the image, or of a number's text written into Scratch. Valid until
    // the image or Scratch changes.
    using TextBuffer = std::array<char, 32>;
    std::string_view GetText(TextBuffer &Scratch) const;
    // A string field's text in record slot Record, addressable, as GetText
    // views it for the current record: the bytes up to the first zero,
    // clipped to the record and the image. The current record is left as it
    // was.
    std::string_view TextOf(int64_t Record) const;
    // The texts TextOf gives for a string field's Count records from First
    // on, all addressable, each cut to Limit bytes, into Out one after
    // another, each followed by a zero byte, while they fit whole in Size
    // bytes: the number of records written. The current record is left as
    // it was.
    int32_t ReadTexts(int32_t First, int32_t Count, size_t Limit, char *Out, size_t Size) const;

    // Raise IndexError, writing nothing, when the field has a value index
    // and the value, or what the field reads back after it, has no place in it.
    void SetAsInteger(int64_t Value);
    void SetAsFloat(float Value);
    void SetAsString(std::string_view Text);

    // Integer kinds may be indexed; strings and floats never are.
    bool IsIndexable() const { return fieldType_ != ftString && fieldType_ != ftFloat; }

  private:
    // The field's bits of record slot Record; for fields wider than 64 bits,
    // their lowest 64 bits.
    uint64_t ReadBits(int64_t Record) const;
    // ReadBits by the format's window, clipped to the record and the image.
    uint64_t ReadWindow(int64_t Record) const;
    // How many of the Count records from First on can be read with loads of
    // LoadBytes bytes from the field's first byte: all those before the first
    // whose load would pass the end of the image; none for a field that is
    // not read with one load.
    int32_t RecordsInOneLoad(int32_t First, int32_t Count, uint32_t LoadBytes) const;
    // Stores the low BitCount bits of Value (sign-filled beyond 64 bits),
    // leaving every other bit of the record as it was.
    void WriteBits(int64_t Value);

    // Takes the field's BitCount low bits and, for a signed field, extends
    // the sign.
    uint64_t Finish(uint64_t Bits) const;

    uint16_t fieldType_;
    uint32_t bitCount_;
    uint32_t bitOffset_;
    std::string name_;
    TzebTable &table_;

    // A field whose bits all lie within the 8 bytes from its first byte is
    // read with one 8-byte load, where the image holds 8 bytes there and the
    // field lies inside its record: what the load takes beyond the field is
    // masked off. OneWordEnd is one past the last byte the field's bits
    // touch, counted in the record, or past any record for other fields.
    uint64_t oneWordEnd_;
};

}  // namespace zeb
