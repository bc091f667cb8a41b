// Reads the cells of one field as the grid shows them, through the value
// calls: signed integers in decimal, every other integer type as its unsigned
// value, floats in the general format with 15 significant digits, strings as
// their characters or in the "$"-hex form. Typed back into the cell, every
// such text gives the value the field holds, except a float's that the grid
// cannot show exactly: a reader of exact texts (for the exchange formats)
// writes those in the exact form of ExactFloat.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"

namespace zebtable {

class Session;
class TextColumn;

class CellReader {
  public:
    // Field must be a field of Table as the calls by name reach them (the
    // first field of its name). The session must outlive the reader.
    enum class Form { Grid, Exact };
    CellReader(const Session &Database, const TableInfo &Table, const FieldInfo &Field, std::string_view Separator,
               Form Texts = Form::Grid);
    ~CellReader();
    CellReader(CellReader &&) noexcept = default;
    CellReader &operator=(CellReader &&) noexcept = default;

    // The text of record Record (below the table's RecordCount).
    std::string Text(int32_t Record);
    // The text the grid shows for record Record, whatever the reader's form.
    std::string ShownText(int32_t Record);
    void AppendTo(int32_t Record, TextColumn &Column);
    // The texts of records First to First + Count - 1, one cell each: the
    // loop of a whole column, with the field's kind decided once.
    void AppendRange(int32_t First, int32_t Count, TextColumn &Column);

    // Numbers of 32 bits or fewer can be kept as their 32 bits and made
    // text only when shown: the value calls' results as they are, a float's
    // as its bit pattern.
    bool ReadsValues() const;
    // String fields' texts are read many records at a time by AppendRange.
    bool ReadsTexts() const { return kind_ == FieldKind::Text; }
    void AppendValues(int32_t First, int32_t Count, std::vector<uint32_t> &Values);
    // The text of a value AppendValues read, for a field of Kind.
    static size_t FormatValue(FieldKind Kind, uint32_t Value, std::string_view Separator, char *Out);
    // The same in the form Texts, for Field.
    static size_t FormatValue(const FieldInfo &Field, Form Texts, uint32_t Value, std::string_view Separator,
                              char *Out);

    // The most bytes one cell's text of this field takes.
    size_t MaxCellText() const;

  private:
    // The values of records First to First + Count - 1 at Out, in one call
    // of the library. Raises ActionError with the library's reason when it
    // cannot read them.
    void ReadValues(int32_t First, int32_t Count, uint32_t *Out);
    // The texts of a string field's records from First on, Count above 0,
    // into the reader's buffer, each followed by a zero byte, in one call of
    // the library; the number of records read, at least one. Raises
    // ActionError with the library's reason when it cannot read them.
    int32_t ReadTexts(int32_t First, int32_t Count);
    // Writes the text in the form Texts at Out, which has room for
    // MaxCellText bytes; the number of bytes written.
    size_t Write(int32_t Record, Form Texts, char *Out);

    int32_t handle_;
    std::string table_, field_;
    FieldKind kind_;
    uint32_t bitCount_;
    Form form_;
    std::string separator_;
    std::unique_ptr<char[]> text_;  // the library's string buffer
};

}  // namespace zebtable
