// The record inspector: the focused record as stored. One line per field
// (name, type, bit offset as byte.bit, width, the raw bits in hex (a
// string's bytes in file order) and in binary, the value as the grid shows
// it, the range the field holds); the record's bytes in hex, 16 to a line,
// with the bytes of the selected field marked and its bits, and only its
// bits, highlighted; and the record's deleted state. It docks beside the
// grid or floats in a window of its own.
#pragma once

#include <QWidget>
#include <vector>

#include "records/RecordBits.h"

class QLabel;
class QListWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace zebedit {

class RecordInspector : public QWidget {
    Q_OBJECT

  public:
    explicit RecordInspector(QWidget *Parent);

    QTableWidget *Fields;
    QTextEdit *Bytes;
    QLabel *State;
    QToolButton *FloatButton;
    // "Referenced by": the records of other tables whose references (in the
    // schema in use) reach the shown record; activating one shows it.
    QLabel *ReferencedByTitle;
    QListWidget *ReferencedBy;
    // The bits of the record's flag fields (those the schema names bits
    // of), one check box each, named InspectorFlag_FIELD_BIT.
    QWidget *FlagsBox;

    enum Column {
        NameColumn,
        TypeColumn,
        OffsetColumn,
        WidthColumn,
        HexColumn,
        BinaryColumn,
        ValueColumn,
        RangeColumn
    };
    struct FieldLine {
        QString Name, Type, Value, Range;
        // A string's bytes in file order, a number's bits as one value.
        QString Hex;
        uint32_t BitOffset = 0, BitCount = 0;
    };
    void ShowRecord(int Record, bool Deleted, const std::vector<uint8_t> &RecordBytes,
                    const std::vector<FieldLine> &Lines);
    void ShowNothing(const QString &Why);
    // The lines of "Referenced by"; hidden when no schema names a reference
    // to the table (Shown false).
    void ShowReferences(const QStringList &Lines, bool Shown);
    struct FlagLine {
        int Field = 0, Bit = 0;
        QString FieldName, Label;
        bool On = false;
    };
    // The flag check boxes; none hides them. Editable false greys them.
    void ShowFlags(const std::vector<FlagLine> &Flags, bool Editable);
    // Selects a field's line without reporting it.
    void SelectField(int Field);
    int SelectedField() const;
    int ShownRecord() const { return record_; }
    // The bits of the selected field that the byte view highlights.
    const std::vector<zebtable::BitSpan> &HighlightedBits() const { return highlighted_; }

  signals:
    void FieldSelected(int Field);
    void ReferenceChosen(int Line);
    // The user ticked or cleared a flag's box.
    void FlagToggled(int Field, int Bit, bool On);

  private:
    void ShowBytes();

    int record_ = -1;
    std::vector<uint8_t> bytes_;
    std::vector<FieldLine> lines_;
    std::vector<zebtable::BitSpan> highlighted_;
    bool quiet_ = false;
};

}  // namespace zebedit
