// Comparing the open file with another in the real window: differing cells
// shaded, F7 and Shift+F7 stepping through them, a value and a record copied
// from the other file (saved once, checked, undone in one step), and a patch
// previewed, refused on a conflict and applied whole.
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "ComparePanel.h"
#include "EditorHarness.h"
#include "GridModel.h"
#include "MainWindow.h"

using namespace zebedittest;
using namespace zebtest;

namespace {

// UNIT: B, C (unsigned bytes) and V (a signed byte); four records.
DatabaseSpec Units(std::vector<std::vector<uint8_t>> Rows) {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 4;
    // The fields sit at offsets 0, 8 and 16 with width 8, so B, C and V read bytes 0, 1 and 2 of a
    // record, the same positions as each row's values; a row's fourth byte is never set.
    unit.Fields = {{3, "B", 0, 8}, {3, "C", 8, 8}, {2, "V", 16, 8}};
    for (const auto &row : Rows) {
        Bytes record = Record(4);
        for (size_t i = 0; i < row.size(); ++i) record[i] = row[i];
        unit.Records.push_back(record);
    }
    DatabaseSpec spec;
    // With the checksum on, the copy and patch tests can use CheckWordProblems(..., true) to
    // confirm that each write keeps the file's checks valid.
    spec.Crc = true;
    spec.Tables = {unit};
    return spec;
}

// Opens open.db, selects its only table and compares it with other.db, which differs in three
// cells: record 0 field C (2 against 20) and record 2 fields B (7 against 70) and V (9 against
// 90).
class CompareSession : public EditorHarness {
  public:
    CompareSession()
        : Path(WriteDatabase("open.db", Units({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}))),
          Other(WriteDatabase("other.db", Units({{1, 20, 3}, {4, 5, 6}, {70, 8, 90}, {10, 11, 12}}))) {
        OpenFile(Path);
        ClickTable(0);
        // Set before the click, so the file the compare button asks for is other.db.
        DataFileToChoose = Other;
        Click(Form().compareButton);
        Settle();
    }
    Bytes File() const { return ReadFile(Path.toStdString()); }
    // The focused cell as record and field.
    std::pair<int, int> Focus() {
        // The model row is mapped through RecordOfRow, so a grid row need not equal a record
        // number; the column is taken as the field index.
        const QModelIndex at = Form().gridView->currentIndex();
        return {Grid().RecordOfRow(at.row()), at.column()};
    }
    // The inverse of Focus: turns a record and a field into the model index to focus.
    void FocusCell(int Record, int Field) {
        Form().gridView->setCurrentIndex(Grid().index(Grid().RowOfRecord(Record), Field));
    }
    const QString Path, Other;
};

}  // namespace

class CompareTest : public QObject {
    Q_OBJECT

  private slots:
    void differingCellsAreMarkedAndSteppedThrough();
    void aValueOrARecordIsCopiedAsOneUndoStep();
    void aPatchIsPreviewedAndAConflictWritesNothing();
    void theComparisonFollowsEveryChange();
};

void CompareTest::differingCellsAreMarkedAndSteppedThrough() {
    CompareSession editor;
    QVERIFY(editor.Form().comparePanel->isVisible());
    const std::vector<std::pair<int, int>> differing = {{0, 1}, {2, 0}, {2, 2}};
    for (int record = 0; record < 4; ++record)
        for (int field = 0; field < 3; ++field) {
            const bool expected =
                std::find(differing.begin(), differing.end(), std::pair(record, field)) != differing.end();
            // IsDifferent takes the field first and then the record, the reverse of the pairs in
            // differing.
            QCOMPARE(editor.Grid().IsDifferent(field, record), expected);
        }
    editor.FocusCell(1, 0);
    // Forward from the focus, wrapping; backward the same way.
    const std::pair<int, int> forward[] = {{2, 0}, {2, 2}, {0, 1}, {2, 0}};
    for (const auto &expected : forward) {
        editor.Form().NextDifference();
        QCOMPARE(editor.Focus(), expected);
    }
    // From (2,0), the first step back wraps past the start to (0,1) and the next reaches (2,2).
    const std::pair<int, int> backward[] = {{0, 1}, {2, 2}};
    for (const auto &expected : backward) {
        editor.Form().PreviousDifference();
        QCOMPARE(editor.Focus(), expected);
    }
    // Stepping through differences, wrapping included, shows no message.
    QVERIFY(editor.TakeShown().empty());
    // Cells are listed by their field's name.
    const QListWidget *list = editor.Form().comparePanel->Differences;
    // The open file's value comes first, then the other file's.
    QVERIFY(!list->findItems(QStringLiteral("record 0, field C: 2 | 20"), Qt::MatchContains).isEmpty());
    // Another file ends the comparison: nothing stays marked.
    editor.OpenFile(editor.Other);
    editor.ClickTable(0);
    QVERIFY(!editor.Form().comparePanel->isVisible());
    QVERIFY(!editor.Grid().IsDifferent(1, 0));
}

void CompareTest::aValueOrARecordIsCopiedAsOneUndoStep() {
    struct Case {
        bool WholeRecord;
        int Record, Field;
        std::vector<std::pair<const char *, int>> Expected;  // field and value of the record afterwards
    } cases[] = {
        {false, 2, 2, {{"B", 7}, {"C", 8}, {"V", 90}}},
        {true, 2, 1, {{"B", 70}, {"C", 8}, {"V", 90}}},
    };
    // Each case gets a new session, since each copies into the file and then undoes it.
    for (const Case &c : cases) {
        CompareSession editor;
        const Bytes before = editor.File();
        editor.FocusCell(c.Record, c.Field);
        // In the record case the focus is on field C, which does not differ, yet B and V are
        // copied with the rest of the record.
        if (c.WholeRecord) editor.Form().CopyRecordFromOther();
        else editor.Form().CopyValueFromOther();
        editor.Settle();
        QCOMPARE(editor.Focus(), std::pair(c.Record, c.Field));  // the copied cell stays focused
        QVERIFY(editor.TakeShown().empty());
        for (const auto &[field, value] : c.Expected)
            QCOMPARE(ReadInteger(editor.Path, "UNIT", field, c.Record), value);
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "C", 0), 2);  // the other differences stay
        QCOMPARE(CheckWordProblems(editor.File(), true), std::string());
        // Field C of record 0 still differs, so the copy touched only the focused record.
        QVERIFY(editor.Grid().IsDifferent(1, 0));
        QCOMPARE(editor.Grid().IsDifferent(2, c.Record), false);

        // A single undo must bring back the exact bytes, which shows the copy was one step.
        editor.Form().UndoChange();
        editor.Settle();
        QVERIFY(editor.File() == before);
        QVERIFY(editor.Grid().IsDifferent(2, c.Record));
    }
}

void CompareTest::aPatchIsPreviewedAndAConflictWritesNothing() {
    CompareSession editor;
    const Bytes before = editor.File();
    // Writes a patch text into the harness folder and returns its path for the file choice.
    const auto patch = [&](const std::string &Name, const std::string &Text) {
        return QString::fromStdString(editor.Dir().Write(Name, Bytes(Text.begin(), Text.end())));
    };
    // Each cell line gives record, field, expected old value and new value; record 1 field C holds
    // 5, not 9, so this patch has one conflict while record 0 field B (1) matches.
    editor.DataFileToChoose =
        patch("conflict.zebpatch", "zebpatch 1\ntable\tUNIT\ncell\t0\tB\t1\t5\ncell\t1\tC\t9\t6\n");
    editor.Click(editor.Form().patchButton);
    editor.Settle();
    std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].Caption, QStringLiteral("Error!"));
    QVERIFY(shown[0].Text.contains(QStringLiteral("1 conflict(s); nothing was written")));
    // The matching change to record 0 was not written either: a patch with a conflict is refused
    // as a whole.
    QVERIFY(editor.File() == before);

    editor.DataFileToChoose = patch("clean.zebpatch", "zebpatch 1\ntable\tUNIT\ncell\t0\tB\t1\t5\ncell\t1\tC\t5\t6\n");
    // Declining the preview must leave the file unchanged.
    editor.Answers = {QMessageBox::No};
    editor.Click(editor.Form().patchButton);
    editor.Settle();
    shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY(shown[0].Text.contains(QStringLiteral("Apply the 2 change(s)")));
    // Two listed changes are joined by a single newline.
    QCOMPARE(shown[0].Detail.count(QLatin1Char('\n')), 1);  // both changes listed
    QVERIFY(editor.File() == before);

    editor.Answers = {QMessageBox::Yes};
    editor.Click(editor.Form().patchButton);
    editor.Settle();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "B", 0), 5);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "C", 1), 6);
    QCOMPARE(CheckWordProblems(editor.File(), true), std::string());
    // The whole patch is undone in one step.
    editor.Form().UndoChange();
    editor.Settle();
    QVERIFY(editor.File() == before);
}

void CompareTest::theComparisonFollowsEveryChange() {
    CompareSession editor;
    const QListWidget *list = editor.Form().comparePanel->Differences;
    const auto listed = [&](const QString &Line) { return !list->findItems(Line, Qt::MatchContains).isEmpty(); };
    QVERIFY(editor.Form().comparePanel->Title->text().endsWith(QStringLiteral("1 table(s) differ, 3 cell(s).")));
    // Two typed edits that make new differences: listed, shaded, counted,
    // and reached by F7.
    editor.TypeIntoCell(2, 1, QStringLiteral("44\r"));
    // Grid rows and columns are one past record and field: this types 12 into record 3 field C,
    // against 11 in the other file, just as the first edit put 44 into record 1 field B.
    editor.TypeIntoCell(4, 2, QStringLiteral("12\r"));
    editor.Settle();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "B", 1), 44);
    QVERIFY(editor.Grid().IsDifferent(0, 1));
    QVERIFY(editor.Grid().IsDifferent(1, 3));
    QVERIFY(listed(QStringLiteral("record 1, field B: 44 | 4")));
    QVERIFY(listed(QStringLiteral("record 3, field C: 12 | 11")));
    // Three differences at the start plus the two new ones make five.
    QVERIFY(editor.Form().comparePanel->Title->text().endsWith(QStringLiteral("1 table(s) differ, 5 cell(s).")));
    // From record 0 field C, the next difference is now record 1 field B, made by the typed edit.
    editor.FocusCell(0, 1);
    editor.Form().NextDifference();
    QCOMPARE(editor.Focus(), std::pair(1, 0));
    // An undo takes the difference away again.
    editor.Form().UndoChange();
    editor.Settle();
    // The undo reverts the later edit, record 3 field C, so the count drops to four.
    QVERIFY(!editor.Grid().IsDifferent(1, 3));
    QVERIFY(!listed(QStringLiteral("record 3, field C")));
    QVERIFY(editor.Form().comparePanel->Title->text().endsWith(QStringLiteral("4 cell(s).")));
    // A record deleted in one file only: the line says which.
    DatabaseSpec gone = Units({{1, 2, 3}, {44, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    MarkDeleted(gone.Tables[0].Records[1]);
    // Comparing again with a new file replaces the earlier comparison.
    editor.DataFileToChoose = editor.WriteDatabase("gone.db", gone);
    editor.Click(editor.Form().compareButton);
    editor.Settle();
    QVERIFY(listed(QStringLiteral("record 1: deleted in the other file only")));
    QVERIFY(editor.TakeShown().empty());
}

QTEST_MAIN(CompareTest)
#include "editor_compare_test.moc"
