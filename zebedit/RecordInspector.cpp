/*
 * Shows one record as stored: a table with one line per field, and an HTML view of the record's
 * bytes in hex with the selected field's bytes and bits marked. ShowRecord keeps copies of the
 * bytes and field lines, refills the table while keeping the same row selected, and redraws the
 * byte view through ShowBytes. Choosing a row redraws the byte view and emits FieldSelected, but
 * only when quiet_ is clear, so refills and SelectField stay silent. ShowNothing empties
 * everything, including the references and the flag boxes. ShowFlags rebuilds one check box per
 * flag bit, and each box reports its own toggles through FlagToggled.
 */
#include "RecordInspector.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zebedit {
namespace {

// Background colours: FullByte for a byte whose every bit lies in the selected field, PartByte for
// a byte the field covers only in part, and FieldBit for each of the field's own bits in the
// binary lines.
constexpr const char *FullByte = "#ffd54f", *PartByte = "#fff3c4", *FieldBit = "#ffb300";

// Two upper-case hex digits, zero-padded, so 10 gives "0A".
QString ByteHex(uint8_t Byte) { return QStringLiteral("%1").arg(Byte, 2, 16, QChar(u'0')).toUpper(); }

}  // namespace

RecordInspector::RecordInspector(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("RecordInspector"));
    setWindowTitle(QStringLiteral("Record Inspector"));
    auto *title = new QLabel(QStringLiteral("<b>Record Inspector</b>"), this);
    FloatButton = new QToolButton(this);
    FloatButton->setObjectName(QStringLiteral("InspectorFloat"));
    FloatButton->setText(QStringLiteral("\u2750"));
    FloatButton->setToolTip(QStringLiteral("Float the inspector in a window of its own, or dock it again"));
    FloatButton->setAutoRaise(true);
    State = new QLabel(this);
    State->setObjectName(QStringLiteral("InspectorState"));
    // Eight columns, in the order of the Column enum and of the texts ShowRecord puts in each row.
    Fields = new QTableWidget(0, 8, this);
    Fields->setObjectName(QStringLiteral("InspectorFields"));
    Fields->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Offset"),
                                       QStringLiteral("Bits"), QStringLiteral("Hex"), QStringLiteral("Binary"),
                                       QStringLiteral("Value"), QStringLiteral("Range")});
    Fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    Fields->setSelectionMode(QAbstractItemView::SingleSelection);
    Fields->verticalHeader()->hide();
    Fields->verticalHeader()->setDefaultSectionSize(20);
    Bytes = new QTextEdit(this);
    Bytes->setObjectName(QStringLiteral("InspectorBytes"));
    Bytes->setReadOnly(true);
    Bytes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    ReferencedByTitle = new QLabel(QStringLiteral("Referenced by:"), this);
    ReferencedBy = new QListWidget(this);
    ReferencedBy->setObjectName(QStringLiteral("InspectorReferencedBy"));
    // Both stay hidden until ShowReferences is called with Shown true.
    ReferencedByTitle->hide();
    ReferencedBy->hide();
    // The signal carries the row of the activated item, which is its index in the Lines last given
    // to ShowReferences.
    connect(ReferencedBy, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *Item) { emit ReferenceChosen(ReferencedBy->row(Item)); });

    FlagsBox = new QWidget(this);
    FlagsBox->setObjectName(QStringLiteral("InspectorFlags"));
    // FlagsBox owns this layout, and ShowFlags adds its widgets to it through FlagsBox->layout().
    new QVBoxLayout(FlagsBox);
    FlagsBox->layout()->setContentsMargins(0, 0, 0, 0);
    FlagsBox->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(FloatButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(State);
    // The stretch factors 3, 2 and 1 share spare height among the field table, the byte view and
    // the reference list; the other widgets keep their natural height.
    layout->addWidget(Fields, 3);
    layout->addWidget(Bytes, 2);
    layout->addWidget(FlagsBox);
    layout->addWidget(ReferencedByTitle);
    layout->addWidget(ReferencedBy, 1);

    // The lambda takes only the new current row. The byte view follows every change of row, but
    // FieldSelected is emitted only when quiet_ is clear and the row is not -1, which is what an
    // emptied table gives.
    connect(Fields, &QTableWidget::currentCellChanged, this, [this](int Row) {
        ShowBytes();
        if (!quiet_ && Row >= 0) emit FieldSelected(Row);
    });
}

void RecordInspector::ShowRecord(int Record, bool Deleted, const std::vector<uint8_t> &RecordBytes,
                                 const std::vector<FieldLine> &Lines) {
    // Read before the table is refilled, so that the same field line stays selected when moving
    // between records of one table.
    const int selected = SelectedField();
    record_ = Record;
    bytes_ = RecordBytes;
    lines_ = Lines;
    State->setText(QStringLiteral("Record %1: %2, %3 bytes")
                       .arg(Record)
                       .arg(Deleted ? QStringLiteral("deleted") : QStringLiteral("live"))
                       .arg(bytes_.size()));
    // Set while the rows are replaced, because setRowCount and setCurrentCell can move the current
    // cell, and that move must not be reported as the user's choice of field.
    quiet_ = true;
    Fields->setRowCount(static_cast<int>(lines_.size()));
    for (size_t i = 0; i < lines_.size(); ++i) {
        const FieldLine &line = lines_[i];
        // Texts in column order; the offset and binary texts are worked out here from the bit
        // position and bytes_, and the rest are shown as the caller gave them.
        const QString texts[] = {
            line.Name,
            line.Type,
            QString::fromStdString(zebtable::BytePosition(line.BitOffset)),
            QString::number(line.BitCount),
            line.Hex,
            QString::fromStdString(zebtable::FieldBitsBinary(bytes_, line.BitOffset, line.BitCount)),
            line.Value,
            line.Range};
        for (int column = 0; column < 8; ++column)
            Fields->setItem(static_cast<int>(i), column, new QTableWidgetItem(texts[column]));
    }
    Fields->resizeColumnsToContents();
    // The old row is selected again only if it still exists; with fewer lines the selection is
    // left as setRowCount left it.
    if (selected >= 0 && selected < Fields->rowCount()) Fields->setCurrentCell(selected, 0);
    quiet_ = false;
    // Called even though the row may be unchanged and no signal came, because the bytes themselves
    // are new.
    ShowBytes();
}

void RecordInspector::ShowNothing(const QString &Why) {
    // Shown false hides the reference list and its title, and an empty flag list hides the flag
    // boxes.
    ShowReferences({}, false);
    ShowFlags({}, false);
    // -1 is what ShownRecord reports while no record is shown.
    record_ = -1;
    bytes_.clear();
    lines_.clear();
    highlighted_.clear();
    State->setText(Why);
    Fields->setRowCount(0);
    Bytes->clear();
}

void RecordInspector::SelectField(int Field) {
    quiet_ = true;
    // Keeps the current column so the table does not scroll sideways, using column 0 when there is
    // none. ShowBytes follows because the cell may not have changed and then no signal redraws the
    // view.
    Fields->setCurrentCell(Field, Fields->currentColumn() < 0 ? 0 : Fields->currentColumn());
    quiet_ = false;
    ShowBytes();
}

int RecordInspector::SelectedField() const { return Fields->currentRow(); }

void RecordInspector::ShowBytes() {
    // A table row is an index into lines_, since ShowRecord fills row i from lines_[i].
    const int field = SelectedField();
    highlighted_.clear();
    if (field >= 0 && static_cast<size_t>(field) < lines_.size()) {
        const FieldLine &line = lines_[static_cast<size_t>(field)];
        // Each span names one byte of the record and the first and last bit of the field within
        // that byte.
        highlighted_ = zebtable::FieldBitSpans(line.BitOffset, line.BitCount, static_cast<uint32_t>(bytes_.size()));
    }
    // A span with First 0 and Last 7 marks its byte 2 and is drawn in FullByte; any narrower span
    // marks it 1 and is drawn in PartByte.
    std::vector<int> cover(bytes_.size(), 0);  // 0 none, 1 some bits, 2 every bit
    for (const zebtable::BitSpan &span : highlighted_) cover[span.Byte] = span.First == 0 && span.Last == 7 ? 2 : 1;

    // The bytes in hex, 16 to a line; the field's bytes marked.
    QString html = QStringLiteral("<pre style=\"margin:0\">");
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // Each line starts with the offset of its first byte in four hex digits, and every line
        // after the first starts on a new line, so byte 16 opens the line "0010  ".
        if (i % 16 == 0)
            html += QStringLiteral("%1%2  ").arg(i ? QStringLiteral("\n") : QString()).arg(i, 4, 16, QChar(u'0'));
        const QString hex = ByteHex(bytes_[i]);
        // Each byte is followed by a space, whether it is highlighted or not.
        html += cover[i] ? QStringLiteral("<span style=\"background:%1\">%2</span> ")
                               .arg(cover[i] == 2 ? FullByte : PartByte, hex)
                         : hex + u' ';
    }
    // The field's bytes bit by bit, most significant first, only its bits
    // highlighted.
    if (!highlighted_.empty()) {
        // The name is escaped because it goes into HTML.
        html += QStringLiteral("\n\n%1:").arg(lines_[static_cast<size_t>(field)].Name.toHtmlEscaped());
        for (const zebtable::BitSpan &span : highlighted_) {
            html += QStringLiteral("\n  byte %1  ").arg(span.Byte);
            // Bits are printed from 7 down to 0, and bit k is highlighted when First <= k <= Last.
            // For example, a span with First 2 and Last 4 over the byte 0xFF prints "111", then a
            // highlighted "111", then "11".
            for (int bit = 7; bit >= 0; --bit) {
                const QChar digit = (bytes_[span.Byte] >> bit) & 1 ? u'1' : u'0';
                const bool inField =
                    static_cast<uint32_t>(bit) >= span.First && static_cast<uint32_t>(bit) <= span.Last;
                html += inField ? QStringLiteral("<span style=\"background:%1\">%2</span>").arg(FieldBit, digit)
                                : QString(digit);
            }
        }
    }
    html += QStringLiteral("</pre>");
    // setHtml replaces the whole view, so no trace of the previous field stays.
    Bytes->setHtml(html);
}

// Empty Lines with Shown true shows the title "Referenced by: nothing" above an empty list.
void RecordInspector::ShowReferences(const QStringList &Lines, bool Shown) {
    ReferencedBy->clear();
    ReferencedBy->addItems(Lines);
    ReferencedByTitle->setText(Lines.isEmpty() ? QStringLiteral("Referenced by: nothing")
                                               : QStringLiteral("Referenced by:"));
    ReferencedByTitle->setVisible(Shown);
    ReferencedBy->setVisible(Shown);
}

void RecordInspector::ShowFlags(const std::vector<FlagLine> &Flags, bool Editable) {
    // The list of children changes as each is deleted: delete from a copy.
    qDeleteAll(FlagsBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    QString shownField;
    for (const FlagLine &flag : Flags) {
        // A bold heading comes before each run of flags whose field name differs from the one
        // before, so one field's flags are grouped only when they come in a row.
        if (flag.FieldName != shownField) {
            shownField = flag.FieldName;
            FlagsBox->layout()->addWidget(
                new QLabel(QStringLiteral("<b>%1</b>").arg(shownField.toHtmlEscaped()), FlagsBox));
        }
        auto *box = new QCheckBox(QStringLiteral("%1: %2").arg(flag.Bit).arg(flag.Label), FlagsBox);
        // The name is built from the field index and the bit, so Field 3, Bit 5 gives
        // InspectorFlag_3_5.
        box->setObjectName(QStringLiteral("InspectorFlag_%1_%2").arg(flag.Field).arg(flag.Bit));
        // The state is set before connect, so setting the initial state emits no FlagToggled.
        box->setChecked(flag.On);
        box->setEnabled(Editable);
        // The flag is captured by value, so the lambda does not keep a reference into Flags.
        connect(box, &QCheckBox::toggled, this, [this, flag](bool On) { emit FlagToggled(flag.Field, flag.Bit, On); });
        FlagsBox->layout()->addWidget(box);
    }
    // No flags hides the box, including any heading.
    FlagsBox->setVisible(!Flags.empty());
}

}  // namespace zebedit
