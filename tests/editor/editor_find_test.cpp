// Finding, filtering, replacing and inspecting through the real window:
// the filter boxes under the field names, the find bar, find in all tables,
// replace with its preview, and the record inspector's bits.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorHarness.h"
#include "FindAllWindow.h"
#include "FindBar.h"
#include "RecordInspector.h"
#include "ReplaceDialog.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT: NAME (string), LVL (7-bit integer at bit 64), ATK (12-bit signed at
// bit 71, across bytes), SPD (float at bit 83), GOLD (32-bit unsigned at bit
// 115); ITEM: DESC, PRIC.
zebtest::DatabaseSpec Game(bool Crc) {
    // UNIT records are 20 bytes (160 bits), so GOLD, ending at bit 147, fits. The filter, find and
    // inspector checks below count on these offsets and widths.
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 20;
    unit.Fields = {
        {0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}, {4, "SPD", 83, 32}, {3, "GOLD", 115, 32}};
    // LVL 127 is the 7-bit maximum, ATK 2047 and -2048 are the 12-bit signed limits, and GOLD
    // 4294967295 and 2147483648 need all 32 unsigned bits. Each filter case therefore picks its
    // own set of rows.
    const char *names[] = {"Archer", "Knight", "Golem", "Archmage", "Rat", "Ogre"};
    const int levels[] = {10, 20, 30, 40, 50, 127};
    const int attacks[] = {-5, 0, 2047, -2048, 100, -1};
    const float speeds[] = {1.5f, 0.25f, 3.0f, -3.0f, 0.5f, 0.0f};
    const uint32_t gold[] = {0, 4294967295u, 2147483648u, 7, 70, 700};
    for (int r = 0; r < 6; ++r) {
        Bytes record = zebtest::Record(20);
        PutText(record, 0, 8, names[r]);
        zebtest::SetBits(record, 64, 7, static_cast<uint64_t>(levels[r]));
        // The cast through int64_t sign-extends a negative attack, and its low 12 bits land in the
        // record: -5 becomes 4096 - 5 = 4091, hex FFB, as the inspector data expects.
        zebtest::SetBits(record, 71, 12, static_cast<uint64_t>(static_cast<int64_t>(attacks[r])));
        // FloatBits gives the float's 32-bit pattern, so SPD is stored as raw bits, not as a
        // converted integer.
        zebtest::SetBits(record, 83, 32, FloatBits(speeds[r]));
        zebtest::SetBits(record, 115, 32, gold[r]);
        unit.Records.push_back(record);
    }
    TableSpec item;
    item.Name = "ITEM";
    item.RecordSize = 12;
    item.Fields = {{0, "DESC", 0, 64}, {3, "PRIC", 64, 16}};
    // ITEM rows carry only a description and leave PRIC zero. "Archery" is the hit that find in
    // all tables gets in this second table.
    for (const char *desc : {"Archery", "Rope", "Map"}) {
        Bytes record = zebtest::Record(12);
        PutText(record, 0, 8, desc);
        item.Records.push_back(record);
    }
    zebtest::DatabaseSpec spec;
    spec.Crc = Crc;
    spec.Tables = {unit, item};
    return spec;
}

class GameSession : public EditorHarness {
  public:
    // Path is set before the body runs, so OpenFile gets the written database. ClickTable(0) then
    // puts UNIT in the grid.
    explicit GameSession(bool Crc = true) : Path(WriteDatabase("game.db", Game(Crc))) {
        OpenFile(Path);
        ClickTable(0);
    }
    // The record numbers of the rows shown.
    QStringList Records() const {
        QStringList records;
        // Grid row 1 holds the first shown record, as the Cell uses below bear out, so the loop
        // starts there and reads column 0, the record number. The const_cast lets this const
        // helper reach Grid().
        for (int row = 1; row < const_cast<GameSession *>(this)->Grid().GridRowCount(); ++row) records << Cell(0, row);
        return records;
    }
    void TypeFilter(int Field, const QString &Text) {
        QLineEdit *box = Form().gridView->Filters().Box(Field);
        box->setFocus();
        // Selecting all first makes the typed text replace the earlier filter instead of adding to
        // it.
        box->selectAll();
        QTest::keyClicks(box, Text);
        // keyClicks types nothing for an empty string, so Backspace is what clears the selected
        // old filter.
        if (Text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        // Settle lets the grid apply the filter before callers read the rows.
        Settle();
    }
    const QString Path;
};

}  // namespace

class FindTest : public QObject {
    Q_OBJECT

  private slots:
    // A fixed US English locale keeps the decimal point in "0.25" and texts such as "6 of 6
    // records" the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyFilterOperator_data();
    void everyFilterOperator();
    void filtersAndSortCombineAndClear();
    void commandsOnFilteredRowsActOnTheirRecord();
    void findWrapsAndCounts();
    void findInAllTables();
    void replaceShowsAPreviewAndWritesOnce();
    void cancelledReplaceLeavesTheFileAsItWas();
    void inspectorShowsTheBits_data();
    void inspectorShowsTheBits();
    void hexColumnsTakeTheirTextBack();
};

// LVLs are 10, 20, 30, 40, 50 and 127, so "20..40" keeps records 1 to 3 with both ends included
// and "$1E" is 30. "$FFF" is the 12-bit pattern of ATK -1, which is record 5. "-3..0.25" keeps SPD
// 0.25, -3 and 0, which are records 1, 3 and 5. "arch" matches Archer and Archmage in any letter
// case.
void FindTest::everyFilterOperator_data() {
    QTest::addColumn<bool>("crc");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("records");
    struct Case {
        const char *Name;
        int Field;
        const char *Filter;
        QStringList Records;
    } cases[] = {
        {"equal", 1, "30", {"2"}},
        {"equal sign", 1, "=30", {"2"}},
        {"not equal", 1, "<>30", {"0", "1", "3", "4", "5"}},
        {"less", 1, "<30", {"0", "1"}},
        {"less or equal", 1, "<=30", {"0", "1", "2"}},
        {"greater", 1, ">50", {"5"}},
        {"greater or equal", 1, ">=50", {"4", "5"}},
        {"range", 1, "20..40", {"1", "2", "3"}},
        {"open range", 1, "100..", {"5"}},
        {"hex", 1, "$1E", {"2"}},
        {"signed below zero", 2, "<0", {"0", "3", "5"}},
        {"signed hex pattern", 2, "$FFF", {"5"}},
        {"float range", 3, "-3..0.25", {"1", "3", "5"}},
        {"unsigned beyond 31 bits", 4, ">2147483647", {"1", "2"}},
        {"text contains in any case", 0, "arch", {"0", "3"}},
        {"regular expression", 0, "/^[AK]/", {"0", "1", "3"}},
        {"no match", 1, ">1000", {}},
    };
    // Each case runs twice, once on a file with a CRC check word and once with a sum, under names
    // like "equal, CRC".
    for (const bool crc : {true, false})
        for (const Case &c : cases)
            QTest::newRow(qPrintable(QString("%1, %2").arg(c.Name, crc ? "CRC" : "sum")))
                << crc << c.Field << c.Filter << c.Records;
}

void FindTest::everyFilterOperator() {
    QFETCH(bool, crc);
    QFETCH(int, field);
    QFETCH(QString, filter);
    QFETCH(QStringList, records);
    GameSession editor(crc);
    editor.TypeFilter(field, filter);
    QCOMPARE(editor.Records(), records);
    // The panel counts shown rows against all six, e.g. "1 of 6 records" for "equal" and "0 of 6
    // records" for "no match".
    QCOMPARE(editor.Form().shownRecordsPanel->text(), QString("%1 of 6 records").arg(records.size()));
}

void FindTest::filtersAndSortCombineAndClear() {
    GameSession editor;
    editor.TypeFilter(1, ">10");
    editor.TypeFilter(2, ">=0");
    // LVL > 10 drops record 0, and ATK >= 0 then drops records 3 (-2048) and 5 (-1), leaving 1, 2
    // and 4: the two filters combine.
    QCOMPARE(editor.Records(), QStringList({"1", "2", "4"}));
    editor.ClickHeader(3);
    // The first click sorts SPD ascending and the second reverses it: 3.0, 0.5 and 0.25 give
    // records 2, 4, 1.
    editor.ClickHeader(3);  // SPD descending
    QCOMPARE(editor.Records(), QStringList({"2", "4", "1"}));
    // A filter that is no filter is marked, and filters nothing.
    editor.TypeFilter(2, ">x");
    QVERIFY(!editor.Form().gridView->Filters().Box(2)->toolTip().isEmpty());
    // The bad ATK filter leaves only LVL > 10, so records 1 to 5 come back, still by SPD
    // descending: 3.0, 0.5, 0.25, 0.0, -3.0.
    QCOMPARE(editor.Records(), QStringList({"2", "4", "1", "5", "3"}));
    editor.TypeFilter(1, "");
    editor.TypeFilter(2, "");
    QCOMPARE(editor.Records().size(), 6);
    QCOMPARE(editor.Form().shownRecordsPanel->text(), "6 of 6 records");
}

void FindTest::commandsOnFilteredRowsActOnTheirRecord() {
    GameSession editor;
    editor.TypeFilter(0, "/^[GKO]/");  // Knight, Golem, Ogre
    QCOMPARE(editor.Records(), QStringList({"1", "2", "5"}));
    // Row 2 of the filtered grid is Golem. The value reaches record 2 before Return is pressed,
    // and record 1 keeping 20 shows the row was not taken as a record number.
    editor.TypeIntoCell(2, 2, "99");  // LVL of Golem, record 2
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 2), 99);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 1), 20);
    // Return closes the open editor so the next click reaches the grid.
    editor.KeyIntoEditor(Qt::Key_Return);
    editor.ClickCell(3, 1);  // Ogre, record 5
    // The confirmation is answered Yes in advance. Its text names record #5, the record behind row
    // 3, not the row.
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().removeRecordButton);
    QCOMPARE(editor.TakeShown().front().Text, "Record #5 will be removed. Are You sure?");
    QCOMPARE(ReadCounts(editor.Path, 0).Records, 5);
    // The reload keeps the filter.
    QCOMPARE(editor.Records(), QStringList({"1", "2"}));
}

void FindTest::findWrapsAndCounts() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // Ctrl+F opens the find bar on the window.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    editor.Settle();
    QVERIFY(form.findBar->isVisible());
    QTest::keyClicks(form.findBar->Text, "ar");  // Archer, Archmage (and no number holds "ar")
    editor.Settle();
    // The first match becomes current at model row 0 (Archer). Return steps to row 3 (Archmage).
    QCOMPARE(form.findBar->Count->text(), "1 of 2");
    QCOMPARE(form.gridView->currentIndex().row(), 0);
    QTest::keyClick(form.findBar->Text, Qt::Key_Return);
    QCOMPARE(form.findBar->Count->text(), "2 of 2");
    QCOMPARE(form.gridView->currentIndex().row(), 3);
    QTest::keyClick(form.findBar->Text, Qt::Key_Return);  // wraps to the first
    QCOMPARE(form.findBar->Count->text(), "1 of 2");
    QTest::keyClick(form.findBar->Text, Qt::Key_Return, Qt::ShiftModifier);  // and back
    QCOMPARE(form.findBar->Count->text(), "2 of 2");
    // Matches are shaded in the grid.
    QVERIFY(editor.Grid().data(editor.Grid().index(0, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!editor.Grid().data(editor.Grid().index(1, 0), Qt::BackgroundRole).isValid());

    form.findBar->MatchCase->setChecked(true);  // no "ar" in any letter case but the given
    // With match case on, Archer and Archmage hold only "Ar", so the count drops at once, without
    // Return.
    QCOMPARE(form.findBar->Count->text(), "no match");
    form.findBar->MatchCase->setChecked(false);
    // Whole cell needs the entire text to equal "7", which only record 3's GOLD does.
    form.findBar->WholeCell->setChecked(true);
    form.findBar->Text->setText("7");
    QCOMPARE(form.findBar->Count->text(), "1 of 1");  // GOLD 7, not 70 or 700 or 127
    // Only shown rows count.
    editor.TypeFilter(1, "<50");
    // LVL < 50 keeps records 0 to 3, so record 3's GOLD 7 is still shown, and the count then reads
    // "1 matches".
    QCOMPARE(form.findBar->Count->text(), "1 matches");
    editor.TypeFilter(1, ">50");
    // LVL > 50 leaves only record 5, whose GOLD 700 is not a whole-cell 7.
    QCOMPARE(form.findBar->Count->text(), "no match");
}

void FindTest::findInAllTables() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // Ctrl+Shift+F opens the find-in-all-tables window. Its search runs on the button click, not
    // on typing.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    editor.Settle();
    QVERIFY(form.findAllWindow->isVisible());
    form.findAllWindow->Text->setText("archer");
    QTest::mouseClick(form.findAllWindow->FindButton, Qt::LeftButton);
    editor.Settle();
    QTreeWidget *hits = form.findAllWindow->Hits;
    // "archer" hits Archer in UNIT and, as contained text, Archery in ITEM, listed in table order.
    // The columns are table, record, field and cell text.
    QCOMPARE(hits->topLevelItemCount(), 2);
    QCOMPARE(hits->topLevelItem(0)->text(0), "UNIT");
    QCOMPARE(hits->topLevelItem(1)->text(0), "ITEM");
    QCOMPARE(hits->topLevelItem(1)->text(1), "0");
    QCOMPARE(hits->topLevelItem(1)->text(2), "DESC");
    QCOMPARE(hits->topLevelItem(1)->text(3), "Archery");
    // A double click shows that table, record and field.
    emit hits->itemDoubleClicked(hits->topLevelItem(1), 0);
    editor.Settle();
    QCOMPARE(form.tableInfoBox->title(), "Table: ITEM");
    QCOMPARE(form.tableList->currentRow(), 1);
    // The double click selects ITEM in the table list (row 1), titles the box with it, and makes
    // record 0, field 0 current.
    QCOMPARE(form.gridView->currentIndex(), editor.Grid().index(0, 0));
    QVERIFY(NoDatabaseOpen(editor.Dir().Write("probe.db", zebtest::BuildImage({}))));
}

void FindTest::replaceShowsAPreviewAndWritesOnce() {
    GameSession editor;
    // ClickCell(1, 2) makes record 0's LVL current, and the preview below shows the replace then
    // covers only that column.
    editor.ClickCell(1, 2);  // the LVL column
    zebedit::ReplaceDialog *shown = nullptr;
    QStringList preview, refusals;
    // The hook runs when the harness shows a dialog. It sets both texts, then copies each preview
    // row as old>new along with its refusal column, and the harness answers with
    // OtherDialogAnswer.
    editor.OnDialog = [&](QDialog &Dialog) {
        shown = qobject_cast<zebedit::ReplaceDialog *>(&Dialog);
        if (!shown) return;
        shown->FindText->setText("0");
        shown->ReplaceText->setText("9");
        for (int row = 0; row < shown->Preview->rowCount(); ++row) {
            preview << shown->Preview->item(row, 1)->text() + ">" + shown->Preview->item(row, 2)->text();
            refusals << shown->Preview->item(row, 3)->text();
        }
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    // Comparing FileIdentity before and after shows the file was written.
    const uint64_t before = FileIdentity(editor.Path);
    QTest::keyClick(&editor.Form(), Qt::Key_H, Qt::ControlModifier);
    editor.Settle();
    QVERIFY(shown);
    // In LVL only: 10..50 become 19..59; 127 has no 0.
    QCOMPARE(preview, QStringList({"10>19", "20>29", "30>39", "40>49", "50>59"}));
    QCOMPARE(refusals, QStringList({"", "", "", "", ""}));
    QVERIFY(FileIdentity(editor.Path) != before);
    // Records 0 to 4 now hold 19, 29, 39, 49 and 59, and record 5 keeps 127.
    for (int r = 0; r < 5; ++r) QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", r), 10 * (r + 1) + 9);
    QCOMPARE(editor.Cell(2, 5), "59");
    // CheckWordProblems returns an empty text, so the check word still agrees with the written
    // bytes.
    QCOMPARE(zebtest::CheckWordProblems(zebtest::ReadFile(editor.Path.toStdString()), true), std::string());
}

void FindTest::cancelledReplaceLeavesTheFileAsItWas() {
    GameSession editor;
    const Bytes before = zebtest::ReadFile(editor.Path.toStdString());
    QStringList refusals;
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *dialog = qobject_cast<zebedit::ReplaceDialog *>(&Dialog);
        if (!dialog) return;
        // InTable widens the replace to every field of UNIT, so numbers in both LVL and ATK are
        // tried.
        dialog->InTable->setChecked(true);
        dialog->FindText->setText("0");
        dialog->ReplaceText->setText("99");
        // Only rows with a refusal text are kept, under their label from column 0.
        for (int row = 0; row < dialog->Preview->rowCount(); ++row)
            if (!dialog->Preview->item(row, 3)->text().isEmpty()) refusals << dialog->Preview->item(row, 0)->text();
    };
    // Rejected after the preview was built: nothing may be written, so the bytes must stay equal.
    editor.OtherDialogAnswer = QDialog::Rejected;
    QTest::keyClick(&editor.Form(), Qt::Key_H, Qt::ControlModifier);
    editor.Settle();
    // 50 -> 599 is beyond LVL's 7 bits, 100 -> 1999 beyond ATK's 12.
    QVERIFY(refusals.contains("record 4, LVL"));
    QVERIFY(refusals.contains("record 4, ATK"));
    QVERIFY(zebtest::ReadFile(editor.Path.toStdString()) == before);
}

void FindTest::inspectorShowsTheBits_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("binary");
    // Each spans triple is a byte and the first and last bit used inside it.
    QTest::addColumn<QList<int>>("spans");  // byte, first bit, last bit, ...
    // LVL 10 at bit 64 starts at byte 8, bit 0 (shown as "8.0"). Its 7 bits are 0001010, or 0x0A,
    // all in byte 8, bits 0 to 6.
    QTest::newRow("LVL: 7 bits from byte 8") << 1 << "8.0"
                                             << "0A"
                                             << "0001010" << QList<int>{8, 0, 6};
    // ATK at bit 71 starts at bit 7 of byte 8. One bit there, eight in byte 9 and three in byte 10
    // make twelve, and -5 in 12 bits is 4091, or 0xFFB.
    QTest::newRow("ATK: 12 bits from bit 7 of byte 8, across two bytes")
        << 2 << "8.7"
        << "FFB"
        << "111111111011" << QList<int>{8, 7, 7, 9, 0, 7, 10, 0, 2};
    // NAME covers bytes 0 to 7 whole. No binary text is given, so that column is not compared for
    // it.
    QTest::newRow("NAME: whole bytes") << 0 << "0.0"
                                       << "41 72 63 68 65 72 00 00" << QString()
                                       << QList<int>{0, 0, 7, 1, 0, 7, 2, 0, 7, 3, 0, 7,
                                                     4, 0, 7, 5, 0, 7, 6, 0, 7, 7, 0, 7};
}

void FindTest::inspectorShowsTheBits() {
    QFETCH(int, field);
    QFETCH(QString, offset);
    QFETCH(QString, hex);
    QFETCH(QString, binary);
    QFETCH(QList<int>, spans);
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // F4 shows the record inspector.
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    QVERIFY(form.recordInspector->isVisible());
    // Column field + 1 skips the record-number column, so the field index matches the inspector's
    // row.
    editor.ClickCell(1, field + 1);  // record 0: Archer, LVL 10, ATK -5
    zebedit::RecordInspector &inspector = *form.recordInspector;
    QCOMPARE(inspector.ShownRecord(), 0);
    QCOMPARE(inspector.State->text(), "Record 0: live, 20 bytes");
    QCOMPARE(inspector.SelectedField(), field);
    QCOMPARE(inspector.Fields->item(field, zebedit::RecordInspector::OffsetColumn)->text(), offset);
    QCOMPARE(inspector.Fields->item(field, zebedit::RecordInspector::HexColumn)->text(), hex);
    if (!binary.isEmpty())
        QCOMPARE(inspector.Fields->item(field, zebedit::RecordInspector::BinaryColumn)->text(), binary);
    // The value column must agree with the grid's text for the same cell.
    QCOMPARE(inspector.Fields->item(field, zebedit::RecordInspector::ValueColumn)->text(), editor.Cell(field + 1, 1));
    QList<int> highlighted;
    // The spans are flattened into triples so they can be compared with the data's list.
    for (const zebtable::BitSpan &span : inspector.HighlightedBits())
        highlighted << static_cast<int>(span.Byte) << static_cast<int>(span.First) << static_cast<int>(span.Last);
    QCOMPARE(highlighted, spans);
    // Selecting another line selects that field's cell in the grid.
    inspector.Fields->setCurrentCell(4, 0);
    QCOMPARE(form.gridView->currentIndex().column(), 4);
    // Moving in the grid moves the inspector.
    editor.ClickCell(2, 2);
    // Row 2, column 2 is record 1's LVL, so the inspector shows record 1 with field 1 selected.
    QCOMPARE(inspector.ShownRecord(), 1);
    QCOMPARE(inspector.SelectedField(), 1);
}

void FindTest::hexColumnsTakeTheirTextBack() {
    GameSession editor;
    // Field 2 is ATK. Hex shows all 12 bits after a $: record 0's -5 is $FFB and record 1's 0 is
    // $000.
    editor.Grid().SetHexColumn(2, true);  // ATK, 12 bits
    QCOMPARE(editor.Cell(3, 1), "$FFB");
    QCOMPARE(editor.Cell(3, 2), "$000");
    // "$800" is taken as a 12-bit pattern, so it writes -2048 and shows no message.
    editor.TypeIntoCell(2, 3, "$800");
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 1), -2048);
    editor.KeyIntoEditor(Qt::Key_Return);
    editor.Settle();
    // After Return the cell shows the same "$800" text back.
    QCOMPARE(editor.Cell(3, 2), "$800");
}

QTEST_MAIN(FindTest)
#include "editor_find_test.moc"
