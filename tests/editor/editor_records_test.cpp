// Adding and removing records through the tool buttons, answering the
// confirmations from the test, and closing the window.
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "EditorHarness.h"

using namespace zebedittest;
using zebtest::Bytes;

namespace {

// Table R: field N holds 10 * record index + 1 in records 0 to 5 (record 3
// deleted), with the given number of spare slots. Table Z has no records.
zebtest::DatabaseSpec RecordsDatabase(bool Crc, uint16_t SpareSlots) {
    zebtest::TableSpec table;
    table.Name = "R";
    table.RecordSize = 2;
    table.Fields = {{3, "N", 0, 8}};
    // Field N of record r holds 10 * r + 1, so records 0 to 5 read 1, 11, 21, 31, 41 and 51.
    // Record 3 keeps its 31 in the bytes after it is marked deleted, and the grid still shows it.
    for (uint8_t r = 0; r < 6; ++r) table.Records.push_back(zebtest::Record(2, {static_cast<uint8_t>(10 * r + 1)}));
    zebtest::MarkDeleted(table.Records[3]);
    table.SpareSlots = SpareSlots;
    zebtest::TableSpec empty;
    empty.Name = "Z";
    empty.RecordSize = 2;
    empty.Fields = {{3, "M", 0, 8}};
    zebtest::DatabaseSpec database;
    database.Crc = Crc;
    database.Tables = {table, empty};
    return database;
}

// Reads grid column ACol from row 1 down, skipping the header. Column 0 holds record numbers and
// column 1 holds field N.
QStringList Column(EditorHarness &Editor, int ACol) {
    QStringList texts;
    for (int row = 1; row < Editor.Grid().GridRowCount(); ++row) texts << Editor.Cell(ACol, row);
    return texts;
}

// Expects exactly one box from the harness, with the given text, the "Confirm" caption, a question
// icon and only Yes and No buttons.
void ExpectConfirmation(EditorHarness &Editor, const QString &Text) {
    const std::vector<ShownMessage> shown = Editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].Text, Text);
    QCOMPARE(shown[0].Caption, "Confirm");
    QCOMPARE(shown[0].Icon, QMessageBox::Question);
    QCOMPARE(shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
}

}  // namespace

class RecordsTest : public QObject {
    Q_OBJECT

  private slots:
    void addWithYes_data();
    void addWithYes();
    void answeringNoChangesNothing();
    void addToATableWithoutRecords();
    void removeTheFocusedRecord();
    void removeOnASortedGridHitsTheShownRecord();
    void closeButtonClosesTheWindow();
};

// Capacity starts at 6 records plus the spare slots. The first add reuses deleted record 3 and the
// second takes a spare slot if one is left. CRC with 1 spare ends at 7; sum with 2 spares ends at
// 8, with one slot still spare. With 0 spares the table grows by one slot to 7.
void RecordsTest::addWithYes_data() {
    QTest::addColumn<bool>("crc");
    QTest::addColumn<int>("spareSlots");
    QTest::addColumn<int>("capacityAfter");
    QTest::newRow("CRC layout, spare slot") << true << 1 << 7;
    QTest::newRow("CRC layout, table grows") << true << 0 << 7;
    QTest::newRow("sum layout, spare slot") << false << 2 << 8;
    QTest::newRow("sum layout, table grows") << false << 0 << 7;
}

void RecordsTest::addWithYes() {
    QFETCH(bool, crc);
    QFETCH(int, spareSlots);
    QFETCH(int, capacityAfter);
    EditorHarness editor;
    const QString path = editor.WriteDatabase("rec.db", RecordsDatabase(crc, static_cast<uint16_t>(spareSlots)));
    editor.OpenFile(path);
    editor.ClickTable(0);
    // Answers queues the reply that the harness gives to the next box.
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().addRecordButton);
    ExpectConfirmation(editor, "New record will be added. Are You sure?");

    // The deleted record 3 is reused first.
    const Counts reused = ReadCounts(path, 0);
    QCOMPARE(reused.Records, 6);
    QCOMPARE(reused.Deleted, 0);
    // The reused slot shows 0 rather than the old 31, and the deleted count drops to 0 while the
    // record count stays 6.
    QCOMPARE(Column(editor, 1), QStringList({"1", "11", "21", "0", "41", "51"}));

    // Then a spare slot, or one more slot.
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().addRecordButton);
    // The second confirmation is taken without checking, so the boxes do not pile up.
    editor.TakeShown();
    const Counts added = ReadCounts(path, 0);
    QCOMPARE(added.Records, 7);
    QCOMPARE(added.Capacity, capacityAfter);
    QCOMPARE(Column(editor, 0), QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    QCOMPARE(Column(editor, 1).last(), "0");
    QCOMPARE(editor.Form().recordCountLabel->text(), "Record Count: 7");
    QCOMPARE(editor.Form().capacityLabel->text(), QString("Capacity: %1").arg(capacityAfter));
    // After both adds, every check word must match the layout the file was written with, CRC or
    // sum.
    QCOMPARE(zebtest::CheckWordProblems(zebtest::ReadFile(path.toStdString()), crc), std::string());
}

void RecordsTest::answeringNoChangesNothing() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("rec.db", RecordsDatabase(true, 1));
    editor.OpenFile(path);
    editor.ClickTable(0);
    // ClickCell takes the grid row, then the column. Grid row 2 holds record 1, which the removal
    // text names as "#1".
    editor.ClickCell(2, 1);
    const uint64_t identity = FileIdentity(path);
    editor.Answers = {QMessageBox::No};
    editor.Click(editor.Form().addRecordButton);
    ExpectConfirmation(editor, "New record will be added. Are You sure?");
    editor.Answers = {QMessageBox::No};
    editor.Click(editor.Form().removeRecordButton);
    ExpectConfirmation(editor, "Record #1 will be removed. Are You sure?");
    QCOMPARE(FileIdentity(path), identity);
    // Seven grid rows are the header plus all six records, deleted record 3 included.
    QCOMPARE(editor.Grid().GridRowCount(), 7);
}

void RecordsTest::addToATableWithoutRecords() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("rec.db", RecordsDatabase(false, 0));
    editor.OpenFile(path);
    editor.ClickTable(1);
    // Table Z has no records, so there is nothing to remove until the add succeeds.
    QVERIFY(!editor.Form().removeRecordButton->isEnabled());
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().addRecordButton);
    QCOMPARE(ReadCounts(path, 1).Records, 1);
    // The added record is number 0, and its field M reads 0.
    QCOMPARE(editor.GridRow(1), QStringList({"0", "0"}));
    QVERIFY(editor.Form().removeRecordButton->isEnabled());
    QVERIFY(editor.Form().gridView->isEnabled());
}

void RecordsTest::removeTheFocusedRecord() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("rec.db", RecordsDatabase(true, 0));
    editor.OpenFile(path);
    editor.ClickTable(0);
    editor.ClickCell(5, 1);
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().removeRecordButton);
    // Grid row 5 holds record 4 (41). After removal, record 5 (51) takes index 4, while deleted
    // record 3 (31) stays in the grid and in the deleted count.
    ExpectConfirmation(editor, "Record #4 will be removed. Are You sure?");
    QCOMPARE(Column(editor, 1), QStringList({"1", "11", "21", "31", "51"}));
    const Counts after = ReadCounts(path, 0);
    QCOMPARE(after.Records, 5);
    QCOMPARE(after.Deleted, 1);
    QCOMPARE(editor.Form().recordCountLabel->text(), "Record Count: 5");
    QCOMPARE(ReadInteger(path, "R", "N", 4), 51);
}

void RecordsTest::removeOnASortedGridHitsTheShownRecord() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("rec.db", RecordsDatabase(true, 0));
    editor.OpenFile(path);
    editor.ClickTable(0);
    editor.ClickHeader(1);
    // The first header click sorts N ascending and the second reverses it, giving 51, 41, 31, 21,
    // 11, 1.
    editor.ClickHeader(1);  // descending: row 2 shows record 4 (41)
    QCOMPARE(editor.GridRow(2), QStringList({"4", "41"}));
    editor.ClickCell(2, 1);
    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().removeRecordButton);
    ExpectConfirmation(editor, "Record #4 will be removed. Are You sure?");
    // The reload keeps the order, and the record that took index 4 has the
    // focus.
    QCOMPARE(Column(editor, 1), QStringList({"51", "31", "21", "11", "1"}));
    QCOMPARE(ReadInteger(path, "R", "N", 4), 51);
    // The record that took index 4 is the former record 5 (51). It sits first in the descending
    // order, so the focus moves to grid row 1.
    QCOMPARE(editor.Form().gridView->Row(), 1);
    QCOMPARE(editor.Cell(0, editor.Form().gridView->Row()), "4");
}

void RecordsTest::closeButtonClosesTheWindow() {
    EditorHarness editor;
    editor.Click(editor.Form().exitButton);
    // The exit button hides the window without any confirmation being answered.
    QVERIFY(!editor.Form().isVisible());
}

QTEST_MAIN(RecordsTest)
#include "editor_records_test.moc"
