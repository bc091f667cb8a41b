#include "uZEB_Field.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "uZEB_Bytes.h"
#include "uZEB_Database.h"
#include "uZEB_Locale.h"
#include "uZEB_Table.h"
#include "uZEB_Text.h"

namespace zeb {
namespace {

// The bytes [First, First + Count) of record slot Record, clipped to the
// record and to the image. Sets Position and returns the number of bytes.
uint64_t ClipToRecord(const TzebTable &Table, int64_t Record, uint64_t First, uint64_t Count, uint64_t &Position) {
    if (First >= Table.RecordSize()) return 0;
    Count = std::min<uint64_t>(Count, Table.RecordSize() - First);
    Position = Table.RecordPos(Record) + First;
    const uint64_t length = Table.Database().Stream().Length();
    if (Position >= length) return 0;
    return std::min<uint64_t>(Count, length - Position);
}

// The characters before the first zero among the Count at Text. A short
// field's are counted in place: a call of the library's search costs more
// than the few bytes it would look at.
size_t TextLength(const char *Text, size_t Count) {
    if (Count > 32) return strnlen(Text, Count);
    size_t length = 0;
    while (length < Count && Text[length] != '\0') ++length;
    return length;
}

bool Addressable(const TzebTable &Table) {
    return Table.CurrentRecord() >= 0 && Table.CurrentRecord() < Table.AddressableRecords();
}

// The 8 bits of Value that start at bit Start (negative: shifted up), with
// the sign repeated beyond bit 63.
uint8_t ValueByte(int64_t Value, int64_t Start) {
    const auto bits = static_cast<uint64_t>(Value);
    const uint64_t fill = Value < 0 ? ~uint64_t{0} : 0;
    if (Start <= -8) return 0;
    if (Start < 0) return static_cast<uint8_t>(bits << -Start);
    if (Start >= 64) return static_cast<uint8_t>(fill);
    uint64_t shifted = bits >> Start;
    if (Start > 56) shifted |= fill << (64 - Start);
    return static_cast<uint8_t>(shifted);
}

}  // namespace

TzebField::TzebField(TzebTable &Table, const uint8_t *Descriptor)
    : fieldType_(DecodeFixed16(Descriptor)),
      bitCount_(DecodeFixed32(Descriptor + 12)),
      bitOffset_(DecodeFixed32(Descriptor + 4)),
      name_(reinterpret_cast<const char *>(Descriptor + 8),
            static_cast<size_t>(std::find(Descriptor + 8, Descriptor + 12, 0) - (Descriptor + 8))),
      table_(Table) {
    const uint64_t shift = bitOffset_ % 8;
    oneWordEnd_ = bitCount_ > 0 && shift + bitCount_ <= 64 ? bitOffset_ / 8 + (shift + bitCount_ + 7) / 8 : UINT64_MAX;
}

uint64_t TzebField::Finish(uint64_t Bits) const {
    if (bitCount_ >= 64) return Bits;
    const uint64_t mask = (uint64_t{1} << bitCount_) - 1;
    Bits &= mask;
    if (fieldType_ == ftSignedInteger && (Bits >> (bitCount_ - 1)) & 1) Bits |= ~mask;
    return Bits;
}

uint64_t TzebField::ReadBits(int64_t Record) const {
    if (oneWordEnd_ <= table_.RecordSize()) {
        const TzebStream &stream = table_.Database().Stream();
        const uint64_t position = table_.RecordPos(Record) + bitOffset_ / 8;
        if (stream.Length() >= 8 && position <= stream.Length() - 8)
            return Finish(LoadLittle<uint64_t>(stream.Data() + position) >> (bitOffset_ % 8));
    }
    return ReadWindow(Record);
}

int32_t TzebField::RecordsInOneLoad(int32_t First, int32_t Count, uint32_t LoadBytes) const {
    // The field lies inside its record, so the record size is at least 1.
    if (Count <= 0 || oneWordEnd_ > table_.RecordSize()) return 0;
    const uint64_t length = table_.Database().Stream().Length();
    const uint64_t position = table_.RecordPos(First) + bitOffset_ / 8;
    if (length < LoadBytes || position > length - LoadBytes) return 0;
    // Records lie at increasing positions: those up to the last whose load
    // ends inside the image.
    const uint64_t records = (length - LoadBytes - position) / table_.RecordSize() + 1;
    return static_cast<int32_t>(std::min<uint64_t>(records, static_cast<uint64_t>(Count)));
}

namespace {

// The column loops of ReadLow32: Count records of Stride bytes from the
// field's first byte at P, all inside the image. Each takes one
// little-endian word of the type Word per record, through Decode.
//
// A column steps across records, touching one cache line of each: the line
// PrefetchAhead records on is asked for early, so that the processor does
// not wait for each in turn. Only lines of records in the range are asked
// for.
constexpr int32_t PrefetchAhead = 16;

inline void Prefetch(const uint8_t *P) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(P);
#else
    (void)P;
#endif
}

template <typename Word, typename Decode>
void ReadWords(const uint8_t *P, size_t Stride, int32_t Count, uint32_t *Out, Decode decode) {
    int32_t i = 0;
    for (; i + PrefetchAhead < Count; ++i) {
        Prefetch(P + static_cast<size_t>(i + PrefetchAhead) * Stride);
        Out[i] = decode(LoadLittle<Word>(P + static_cast<size_t>(i) * Stride));
    }
    for (; i < Count; ++i) Out[i] = decode(LoadLittle<Word>(P + static_cast<size_t>(i) * Stride));
}

// A field that is exactly the word, at a byte boundary: its bits as they
// are, a signed field's sign-extended.
template <typename Word, bool Signed>
void ReadWholeWords(const uint8_t *P, size_t Stride, int32_t Count, uint32_t *Out) {
    using Value = std::conditional_t<Signed, std::make_signed_t<Word>, Word>;
    ReadWords<Word>(P, Stride, Count, Out, [](Word W) { return static_cast<uint32_t>(static_cast<Value>(W)); });
}

// Any other field inside the word: shifted up to its top bit, then down to
// bit 0, which masks off the bits beyond it and, for a signed field, extends
// its sign.
template <typename Word, bool Signed>
void ReadShiftedWords(const uint8_t *P, size_t Stride, int32_t Count, uint32_t Shift, uint32_t BitCount,
                      uint32_t *Out) {
    using Value = std::conditional_t<Signed, std::make_signed_t<Word>, Word>;
    constexpr uint32_t bits = 8 * sizeof(Word);
    const uint32_t up = bits - Shift - BitCount, down = bits - BitCount;
    ReadWords<Word>(P, Stride, Count, Out, [up, down](Word W) {
        return static_cast<uint32_t>(static_cast<Value>(static_cast<Word>(W << up)) >> down);
    });
}

// The bytes of the word a column loop loads for a field that lies inside 64
// bits from its first byte: as few as hold its bits.
uint32_t ColumnWordBytes(uint32_t Shift, uint32_t BitCount) {
    const uint64_t end = uint64_t{Shift} + BitCount;
    return end <= 8 ? 1 : end <= 16 ? 2 : end <= 32 ? 4 : 8;
}

template <bool Signed>
void ReadColumn(const uint8_t *P, size_t Stride, int32_t Count, uint32_t Shift, uint32_t BitCount, uint32_t *Out) {
    if (Shift == 0 && BitCount == 8) return ReadWholeWords<uint8_t, Signed>(P, Stride, Count, Out);
    if (Shift == 0 && BitCount == 16) return ReadWholeWords<uint16_t, Signed>(P, Stride, Count, Out);
    if (Shift == 0 && BitCount == 32) return ReadWholeWords<uint32_t, Signed>(P, Stride, Count, Out);
    switch (ColumnWordBytes(Shift, BitCount)) {
    case 1: return ReadShiftedWords<uint8_t, Signed>(P, Stride, Count, Shift, BitCount, Out);
    case 2: return ReadShiftedWords<uint16_t, Signed>(P, Stride, Count, Shift, BitCount, Out);
    case 4: return ReadShiftedWords<uint32_t, Signed>(P, Stride, Count, Shift, BitCount, Out);
    default: return ReadShiftedWords<uint64_t, Signed>(P, Stride, Count, Shift, BitCount, Out);
    }
}

}  // namespace

void TzebField::ReadLow32(int32_t First, int32_t Count, uint32_t *Out) const {
    if (Count <= 0) return;
    if (fieldType_ == ftString) {
        // A text read as a number, record by record, as the value call reads it.
        const int32_t current = table_.CurrentRecord();
        for (int32_t i = 0; i < Count; ++i) {
            table_.SetCurrentRecord(First + i);
            Out[i] = static_cast<uint32_t>(GetAsInteger());
        }
        table_.SetCurrentRecord(current);
        return;
    }
    // One word per record, as small as the field's bits allow; the records
    // whose word would pass the end of the image are read by the window.
    const uint32_t shift = bitOffset_ % 8;
    const int32_t loaded = RecordsInOneLoad(First, Count, ColumnWordBytes(shift, bitCount_));
    if (loaded > 0) {
        const uint8_t *first = table_.Database().Stream().Data() + table_.RecordPos(First) + bitOffset_ / 8;
        if (fieldType_ == ftSignedInteger) ReadColumn<true>(first, table_.RecordSize(), loaded, shift, bitCount_, Out);
        else ReadColumn<false>(first, table_.RecordSize(), loaded, shift, bitCount_, Out);
    }
    for (int32_t i = loaded; i < Count; ++i) Out[i] = static_cast<uint32_t>(ReadBits(First + i));
}

uint64_t TzebField::ReadWindow(int64_t Record) const {
    if (bitCount_ == 0) return 0;
    const uint32_t shift = bitOffset_ % 8;
    // At most 64 bits of the field are kept: 9 bytes cover them at any shift.
    const uint64_t byteCount = (uint64_t{bitCount_} + 7) / 8;
    uint8_t window[9] = {};
    uint64_t position = 0;
    uint64_t n = ClipToRecord(table_, Record, bitOffset_ / 8, std::min<uint64_t>(byteCount + 1, 9), position);
    if (n) std::memcpy(window, table_.Database().Stream().Data() + position, static_cast<size_t>(n));

    uint64_t bits = DecodeFixed64(window) >> shift;
    if (shift) bits |= uint64_t{window[8]} << (64 - shift);
    return Finish(bits);
}

void TzebField::WriteBits(int64_t Value) {
    if (bitCount_ == 0 || !Addressable(table_)) return;
    const uint32_t shift = bitOffset_ % 8;
    const uint64_t spanBytes = (uint64_t{shift} + bitCount_ + 7) / 8;
    uint64_t position = 0;
    const uint64_t n = ClipToRecord(table_, table_.CurrentRecord(), bitOffset_ / 8, spanBytes, position);
    uint8_t *bytes = table_.Database().Stream().Data() + position;
    const uint64_t endBit = uint64_t{shift} + bitCount_;  // within the span
    for (uint64_t j = 0; j < n; ++j) {
        const uint64_t lowBit = j == 0 ? shift : 0;
        const uint64_t highBit = std::min<uint64_t>(8, endBit - 8 * j);
        const auto mask = static_cast<uint8_t>(((1u << highBit) - 1) & ~((1u << lowBit) - 1));
        const uint8_t source = ValueByte(Value, static_cast<int64_t>(8 * j) - shift);
        bytes[j] = static_cast<uint8_t>((bytes[j] & ~mask) | (source & mask));
    }
}

int64_t TzebField::GetAsInteger() const {
    if (fieldType_ == ftString) {
        TextBuffer scratch;
        return TextToInteger(GetText(scratch));
    }
    return static_cast<int64_t>(ReadBits(table_.CurrentRecord()));
}

float TzebField::GetAsFloat() const {
    if (fieldType_ == ftFloat) return std::bit_cast<float>(static_cast<uint32_t>(ReadBits(table_.CurrentRecord())));
    if (fieldType_ == ftString) {
        TextBuffer scratch;
        return TextToFloat(GetText(scratch), ReadUserDecimalSeparator());
    }
    return static_cast<float>(GetAsInteger());
}

std::string TzebField::GetAsString() const {
    TextBuffer scratch;
    return std::string(GetText(scratch));
}

std::string_view TzebField::GetText(TextBuffer &Scratch) const {
    if (fieldType_ == ftString) return TextOf(table_.CurrentRecord());
    static_assert(std::tuple_size_v<TextBuffer> >= FloatTextSize, "room for a float's text");
    if (fieldType_ == ftFloat)
        return {Scratch.data(), FormatFloatGeneral3(GetAsFloat(), LoadTimeDecimalSeparator(), Scratch.data())};
    const char *end = std::to_chars(Scratch.data(), Scratch.data() + Scratch.size(), GetAsInteger()).ptr;
    return {Scratch.data(), static_cast<size_t>(end - Scratch.data())};
}

std::string_view TzebField::TextOf(int64_t Record) const {
    uint64_t position = 0;
    const uint64_t n = ClipToRecord(table_, Record, bitOffset_ / 8, (uint64_t{bitCount_} + 7) / 8, position);
    if (n == 0) return {};
    const char *text = reinterpret_cast<const char *>(table_.Database().Stream().Data() + position);
    return {text, TextLength(text, static_cast<size_t>(n))};
}

namespace {

// Copies the characters before the first zero among the Count at Text to
// Out; their number. A short text is copied as it is scanned: a call of the
// library's search and copy costs more than the few bytes.
size_t CopyText(const char *Text, size_t Count, char *Out) {
    if (Count > 32) {
        const size_t length = strnlen(Text, Count);
        std::memcpy(Out, Text, length);
        return length;
    }
    size_t length = 0;
    for (; length < Count && Text[length] != '\0'; ++length) Out[length] = Text[length];
    return length;
}

}  // namespace

int32_t TzebField::ReadTexts(int32_t First, int32_t Count, size_t Limit, char *Out, size_t Size) const {
    // The field's bytes clipped to the record once; each record's then
    // clipped to the image, as TextOf clips them.
    const uint64_t start = bitOffset_ / 8, recordSize = table_.RecordSize();
    const uint64_t inRecord =
        start >= recordSize ? 0 : std::min<uint64_t>((uint64_t{bitCount_} + 7) / 8, recordSize - start);
    const TzebStream &stream = table_.Database().Stream();
    const uint64_t length = stream.Length();
    size_t used = 0;
    int32_t done = 0;
    for (; done < Count; ++done) {
        const uint64_t position = table_.RecordPos(First + done) + start;
        const uint64_t bytes = position >= length ? 0 : std::min(inRecord, length - position);
        const auto most = static_cast<size_t>(std::min<uint64_t>(bytes, Limit));
        char *out = Out + used;
        size_t n = 0;
        if (most > 0) {
            const char *text = reinterpret_cast<const char *>(stream.Data() + position);
            if (Size - used > most) {
                n = CopyText(text, most, out);  // room for the longest text and its zero
            } else {
                n = TextLength(text, most);
                if (Size - used < n + 1) break;
                std::memcpy(out, text, n);
            }
        } else if (Size == used) {
            break;
        }
        out[n] = '\0';
        used += n + 1;
    }
    return done;
}

void TzebField::SetAsInteger(int64_t Value) {
    if (fieldType_ == ftString) return;
    TzebValueIndex::Entry *entry = nullptr;
    if (table_.ValueIndex() && Addressable(table_) && !table_.IsDeleted()) entry = table_.ValueIndex()->Find(*this);
    if (!entry) {
        WriteBits(Value);
        return;
    }
    // The record is listed under the value the field reads back, as a build
    // would list it. A value with no place in the index is refused before
    // anything changes; so is one that the field's width turns into such a
    // value (a signed field reads its upper half back as negative numbers),
    // which is written back to what it was.
    TzebValueIndex::CheckValue(*entry, static_cast<int32_t>(Value));
    const auto before = static_cast<int32_t>(GetAsInteger());
    WriteBits(Value);
    const auto after = static_cast<int32_t>(GetAsInteger());
    if (!TzebValueIndex::HasSlot(*entry, after)) {
        WriteBits(before);
        TzebValueIndex::CheckValue(*entry, after);
    }
    table_.ValueIndex()->Move(*entry, table_.CurrentRecord(), before, after);
}

void TzebField::SetAsFloat(float Value) {
    if (fieldType_ == ftString) return;
    SetAsInteger(static_cast<int32_t>(std::bit_cast<uint32_t>(Value)));
}

void TzebField::SetAsString(std::string_view Text) {
    if (fieldType_ != ftString || !Addressable(table_)) return;
    uint64_t position = 0;
    const uint64_t n =
        ClipToRecord(table_, table_.CurrentRecord(), bitOffset_ / 8, (uint64_t{bitCount_} + 7) / 8, position);
    if (n == 0) return;
    // The characters up to the first zero, cut to the field, padded with zeros.
    const size_t untilZero = std::min(Text.find('\0'), Text.size());
    const size_t length = std::min<size_t>(untilZero, static_cast<size_t>(n));
    uint8_t *bytes = table_.Database().Stream().Data() + position;
    if (length) std::memcpy(bytes, Text.data(), length);  // an empty text may have no address
    std::memset(bytes + length, 0, static_cast<size_t>(n) - length);
}

}  // namespace zeb
