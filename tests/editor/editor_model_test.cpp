// The grid's model under Qt's model checker: shapes, texts in grid
// coordinates, cells changed after a write, sorting and its persistent
// indexes, deleted records greyed.
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>

#include "GridModel.h"

using zebedit::GridModel;

namespace {

// Shows one field per list of texts, named F0, F1, ...; Deleted marks records.
void Show(GridModel &Model, const std::vector<QStringList> &Columns, int Records, std::vector<bool> Deleted = {}) {
    // Each field's Index and NameOwner are set to its position f in Columns. In grid coordinates,
    // field f then sits in column f + 1, after the record-number column; the test that shows F1 in
    // grid column 2 relies on this.
    std::vector<zebtable::FieldInfo> fields;
    std::vector<std::vector<std::string>> texts;
    for (size_t f = 0; f < Columns.size(); ++f) {
        zebtable::FieldInfo field;
        field.Index = field.NameOwner = static_cast<int>(f);
        field.Name = "F" + std::to_string(f);
        fields.push_back(field);
        auto &column = texts.emplace_back();
        for (const QString &text : Columns[f]) column.push_back(text.toStdString());
    }
    // resize pads Deleted with false up to Records, so callers list flags only as far as the last
    // deleted record. With Records 2 and no flags, both records count as live.
    Deleted.resize(static_cast<size_t>(Records));
    Model.Show(zebtable::TableCells::FromColumns({}, fields, texts, Deleted));
}

// Reads grid column ACol from grid row 1 downward, so the header text in row 0 is left out. Column
// 0 gives record numbers in shown order; column f + 1 gives field f.
QStringList Column(const GridModel &Model, int ACol) {
    QStringList texts;
    for (int row = 1; row < Model.GridRowCount(); ++row) texts << Model.GridCell(ACol, row);
    return texts;
}

}  // namespace

class ModelTest : public QObject {
    Q_OBJECT

  private slots:
    void shapesAndTextsInGridCoordinates();
    void writtenCellsShowAndFollowTheirRecord();
    void sortingOrdersNumbersBeforeTexts_data();
    void sortingOrdersNumbersBeforeTexts();
    void persistentIndexesFollowTheirRecords();
    void deletedRecordsAreGreyed();
    void readOnlyCellsTakeNoEdits();
};

void ModelTest::shapesAndTextsInGridCoordinates() {
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.GridColumnCount(), 2);
    QCOMPARE(model.GridRowCount(), 2);
    model.SetCornerText("REC #");
    Show(model, {{"a", "b", QString::fromUtf8("\xC3\xA9")}, {"1", "2", "3"}}, 3);
    // Grid shape is one column per field plus the record-number column, and one row per record
    // plus the header row. Two fields and three records give 3 x 4.
    QCOMPARE(model.GridColumnCount(), 3);
    QCOMPARE(model.GridRowCount(), 4);
    QCOMPARE(model.GridCell(0, 0), "REC #");
    QCOMPARE(model.GridCell(2, 0), "F1");
    // Grid row 3 holds record 2, so its record-number cell reads "2".
    QCOMPARE(model.GridCell(0, 3), "2");
    QCOMPARE(model.GridCell(1, 2), "b");
    QCOMPARE(model.GridCell(1, 3), QString::fromUtf8("\xC3\xA9"));
    // Model indexes leave out the header row and the record-number column. index(2, 1) is record
    // 2, field F1, so it reads "3", while GridCell(1, 3) reaches record 2 of F0.
    QCOMPARE(model.data(model.index(2, 1)).toString(), "3");
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!model.setData(model.index(0, 0), "typed"));  // only a write changes a cell

    Show(model, {}, 0);  // no fields, no records: still 2 x 2, nothing editable
    QCOMPARE(model.GridColumnCount(), 2);
    QCOMPARE(model.GridRowCount(), 2);
    QCOMPARE(model.GridCell(0, 1), "");
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // Clear also empties the corner text set earlier, unlike Show with no fields.
    model.Clear();
    QCOMPARE(model.GridCell(0, 0), "");
    QVERIFY(!model.HasTable());
}

void ModelTest::writtenCellsShowAndFollowTheirRecord() {
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Show(model, {{"3", "1", "2"}}, 3);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // SetCellText takes the field, then the record. It emits dataChanged only when the text
    // differs from the shown one.
    model.SetCellText(0, 0, "30");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.GridCell(1, 1), "30");
    model.SetCellText(0, 0, "30");  // the same text again is no change
    QCOMPARE(changed.size(), 1);
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(Column(model, 1), QStringList({"1", "2", "30"}));
    // After sorting on field 0, the record-number column shows which record each row holds. The
    // "30" written into record 0 sorts last, so record 0 lands in model row 2, as the next two
    // checks confirm both ways.
    QCOMPARE(Column(model, 0), QStringList({"1", "2", "0"}));
    QCOMPARE(model.RecordOfRow(2), 0);
    QCOMPARE(model.RowOfRecord(0), 2);
    model.SetCellText(0, 1, "x");  // record 1 is shown in row 0
    // The signal carries the model index of the row where the record is now shown, not its record
    // number.
    QCOMPARE(changed.last()[0].toModelIndex(), model.index(0, 0));
}

void ModelTest::sortingOrdersNumbersBeforeTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("integers as numbers") << QStringList{"10", "9", "-1", "100"} << int(Qt::AscendingOrder)
                                         << QStringList{"-1", "9", "10", "100"};
    // Values past the 32-bit signed range still compare as numbers, so 2147483648 sorts between 7
    // and 4294967295.
    QTest::newRow("unsigned beyond 32 bits") << QStringList{"4294967295", "2147483648", "7"} << int(Qt::AscendingOrder)
                                             << QStringList{"7", "2147483648", "4294967295"};
    QTest::newRow("descending") << QStringList{"10", "9", "-1", "100"} << int(Qt::DescendingOrder)
                                << QStringList{"100", "10", "9", "-1"};
    // "-INF" and exponent forms are parsed as numbers: -INF sorts first and 1.5E20 last.
    QTest::newRow("floats and exponents") << QStringList{"1.5E20", "2.25", "-INF", "0.001"} << int(Qt::AscendingOrder)
                                          << QStringList{"-INF", "0.001", "2.25", "1.5E20"};
    // Only "7" parses as a number, so it comes first. The empty text, "$0102" and the letters
    // follow in plain text order.
    QTest::newRow("texts after numbers") << QStringList{"b", "$0102", "7", "a", ""} << int(Qt::AscendingOrder)
                                         << QStringList{"7", "", "$0102", "a", "b"};
}

void ModelTest::sortingOrdersNumbersBeforeTexts() {
    QFETCH(QStringList, texts);
    QFETCH(int, order);
    QFETCH(QStringList, sorted);
    GridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Show(model, {texts}, static_cast<int>(texts.size()));
    model.sort(0, static_cast<Qt::SortOrder>(order));
    QCOMPARE(Column(model, 1), sorted);
    // A column of -1 drops the sort and brings back record order, so the column equals the input
    // again.
    model.sort(-1);
    QCOMPARE(Column(model, 1), texts);
}

void ModelTest::persistentIndexesFollowTheirRecords() {
    GridModel model;
    Show(model, {{"3", "1", "2"}, {"c", "a", "b"}}, 3);
    // Points at record 0, field F1 ("c"). Its row moves with each sort: 2 ascending, 0 descending,
    // and 0 again in record order. Its column never moves.
    const QPersistentModelIndex recordZero = model.index(0, 1);
    model.sort(0, Qt::AscendingOrder);
    QCOMPARE(recordZero.row(), 2);
    QCOMPARE(recordZero.data().toString(), "c");
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(recordZero.row(), 0);
    model.sort(-1);
    QCOMPARE(recordZero.row(), 0);
    QCOMPARE(recordZero.column(), 1);
}

void ModelTest::deletedRecordsAreGreyed() {
    GridModel model;
    Show(model, {{"1", "2"}}, 2, {false, true});
    QVERIFY(!model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    // Only the deleted record 1 gets a foreground brush. Sorting descending moves it to row 0, and
    // the brush moves with it.
    QVERIFY(model.data(model.index(1, 0), Qt::ForegroundRole).value<QBrush>().color().isValid());
    model.sort(0, Qt::DescendingOrder);  // the grey follows its record
    QVERIFY(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
}

void ModelTest::readOnlyCellsTakeNoEdits() {
    GridModel model;
    Show(model, {{"1"}}, 1);
    model.SetReadOnly(true);
    // SetReadOnly clears the editable flag on shown cells, and clearing it again restores the
    // flag.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.SetReadOnly(false);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

QTEST_MAIN(ModelTest)
#include "editor_model_test.moc"
