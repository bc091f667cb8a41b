// Undo and redo through the real window, and copy and paste of ranges: the
// file byte for byte as it was after an undo, refused after another program
// changed it, bounded; pastes checked whole and written as one step.
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "EditorHarness.h"
#include "ReplaceDialog.h"
#include "SetValuesDialog.h"
#include "expressions/Expression.h"
#include "zebcore.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT has 12-byte records named U0, U1 and so on. LVL is r % 100, so it fits 7 bits even for 300
// records and equals r below 100; ATK starts at zero.
zebtest::DatabaseSpec Game(int Records = 6, uint16_t Spare = 0) {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 12;
    unit.Fields = {{0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}};
    for (int r = 0; r < Records; ++r) {
        Bytes record = zebtest::Record(12);
        PutText(record, 0, 8, "U" + std::to_string(r));
        zebtest::SetBits(record, 64, 7, static_cast<uint64_t>(r % 100));
        unit.Records.push_back(record);
    }
    unit.SpareSlots = Spare;
    zebtest::DatabaseSpec spec;
    spec.Tables = {unit};
    spec.WrongHeaderCrc = true;  // as a file may come; undo brings it back too
    return spec;
}

// Grid columns count the record number as column 0, so NAME is 1. Model indices and field numbers
// put NAME at 0.
constexpr int NameColumn = 1, LvlColumn = 2, AtkColumn = 3;

class GameSession : public EditorHarness {
  public:
    explicit GameSession(int Records = 6) : GameSession(Game(Records)) {}
    explicit GameSession(const zebtest::DatabaseSpec &Spec) : Path(WriteDatabase("game.db", Spec)) {
        // Its wrong check word is said on opening; it is edited anyway.
        Answers = {QMessageBox::Yes};
        OpenFile(Path);
        // TakeShown drops that opening message, so later counts see only their own messages.
        TakeShown();
        ClickTable(0);
    }
    Bytes File() const { return zebtest::ReadFile(Path.toStdString()); }
    // Ctrl is the default modifier, and Settle lets the window finish before the file is read.
    void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier) {
        QTest::keyClick(&Form(), static_cast<Qt::Key>(KeyCode), Modifiers);
        Settle();
    }
    void EndEdit() {
        // Return commits an open edit and closes its step. With no editor open, only Settle runs.
        if (Editor()) KeyIntoEditor(Qt::Key_Return);
        Settle();
    }
    const QString Path;
};

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyKindOfStepUndoesToTheSameBytes();
    void anEditOfManyKeysIsOneStep();
    void undoIsRefusedAfterAnotherProgramChangedTheFile();
    void theHistoryIsBoundedAndSaysSo();
    void anotherFileClearsTheHistory();
    void copyAndPasteBack();
    void pasteFromASpreadsheet();
    void oneRefusedCellAmongHundredsWritesNothing();
    void aSingleValueFillsTheSelection();
    void aPastePastTheLastRowWritesNothing();
    void controlEnterFillsTheSelectionWithTheTypedText();
    void setValuesPreviewsThenWritesOneStep();
    void aCopiedNameBeyondAsciiIsNoData();
    void theEditMenuRunsWhatTheKeysRun();
    void theEditMenuFollowsTheWindowsState();
};

void HistoryTest::everyKindOfStepUndoesToTheSameBytes() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // files[0] is the opened file, and one snapshot follows each of the six kinds of step, seven
    // in all.
    std::vector<Bytes> files = {editor.File()};
    editor.TypeIntoCell(1, LvlColumn, "42");
    editor.EndEdit();
    files.push_back(editor.File());
    editor.Answers = {QMessageBox::Yes};
    editor.Click(form.addRecordButton);  // add: the table grows
    files.push_back(editor.File());
    editor.ClickCell(3, 1);
    editor.Answers = {QMessageBox::Yes};
    // Row 3 is record 2.
    editor.Click(form.removeRecordButton);  // remove record 2
    files.push_back(editor.File());
    // Two rows of two cells pasted at record 0's LVL write LVL and ATK of records 0 and 1.
    QApplication::clipboard()->setText("7\t-7\r\n8\t-8\r\n");
    editor.ClickCell(1, LvlColumn);
    editor.Key(Qt::Key_V);  // paste
    files.push_back(editor.File());
    editor.OnDialog = [](QDialog &Dialog) {
        if (auto *replace = qobject_cast<zebedit::ReplaceDialog *>(&Dialog)) {
            replace->InTable->setChecked(true);
            replace->FindText->setText("U");
            replace->ReplaceText->setText("V");
        }
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    editor.Key(Qt::Key_H);  // replace
    files.push_back(editor.File());
    // The import file sets record 0's LVL to 55 by record number.
    const std::string data = "REC #,LVL\n0,55\n";
    editor.DataFileToChoose = QString::fromStdString(editor.Dir().Write("levels.csv", Bytes(data.begin(), data.end())));
    editor.Click(form.importButton);  // import
    files.push_back(editor.File());
    QCOMPARE(files.size(), size_t(7));
    // Each step must change the bytes, or the undo comparisons could not tell the steps apart.
    for (size_t i = 1; i < files.size(); ++i) QVERIFY2(files[i] != files[i - 1], qPrintable(QString::number(i)));

    // Undoing from the last step back must restore each earlier snapshot byte for byte, and undo
    // is still on before every one.
    for (size_t i = files.size() - 1; i > 0; --i) {
        QVERIFY(form.undoButton->isEnabled());
        editor.Key(Qt::Key_Z);
        QVERIFY2(editor.File() == files[i - 1], qPrintable(QString("undo to %1").arg(i - 1)));
    }
    QVERIFY(!form.undoButton->isEnabled());
    // After the undos the grid shows the file again: record 0's LVL is 0.
    QCOMPARE(editor.Cell(LvlColumn, 1), "0");  // the grid shows the file
    for (size_t i = 1; i < files.size(); ++i) {
        // Odd steps redo with Ctrl+Y and even ones with Ctrl+Shift+Z, so both redo keys are
        // checked.
        editor.Key(i % 2 ? Qt::Key_Y : Qt::Key_Z,
                   i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(editor.File() == files[i], qPrintable(QString("redo to %1").arg(i)));
    }
    QVERIFY(!form.redoButton->isEnabled());
    // The add and the remove each asked for a confirmation answered Yes.
    QVERIFY(editor.TakeShown().size() >= 2);  // the two confirmations
}

void HistoryTest::anEditOfManyKeysIsOneStep() {
    GameSession editor;
    const Bytes before = editor.File();
    // Each key writes at once, yet Return closes them into one step, so two undos reach the opened
    // bytes and leave undo off.
    editor.TypeIntoCell(1, LvlColumn, "123");  // three writes
    editor.EndEdit();
    editor.TypeIntoCell(2, LvlColumn, "9");
    editor.EndEdit();
    editor.Key(Qt::Key_Z);
    editor.Key(Qt::Key_Z);
    QVERIFY(editor.File() == before);
    QVERIFY(!editor.Form().undoButton->isEnabled());
}

void HistoryTest::undoIsRefusedAfterAnotherProgramChangedTheFile() {
    GameSession editor;
    editor.TypeIntoCell(1, LvlColumn, "5");
    editor.EndEdit();
    // Another program writes a value of its own.
    const int32_t other = ZEBOpen(editor.Path.toLocal8Bit().constData());
    QVERIFY(other >= 0);
    QVERIFY(ZEBFieldSetValueAsInteger(other, "UNIT", "LVL", 3, 77) && ZEBSave(other));
    ZEBClose(other);
    const Bytes outside = editor.File();
    editor.Key(Qt::Key_Z);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    // The undo is refused with one message, and the file keeps the outside write.
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(shown[0].Text.contains("was changed by another program"), qPrintable(shown[0].Text));
    QVERIFY(editor.File() == outside);
    // The grid shows the file as that program left it.
    QCOMPARE(editor.Cell(LvlColumn, 4), QStringLiteral("77"));
}

void HistoryTest::theHistoryIsBoundedAndSaysSo() {
    // Each add grows a 10 MB table by a slot: a step keeps both whole
    // files, so four of them pass the history's 64 MB.
    TableSpec big;
    big.Name = "BIG";
    big.RecordSize = 200;
    big.Fields = {{3, "N", 0, 16}};
    // 50,000 records of 200 bytes make 10,000,000 bytes. Each add keeps two such files, about 20
    // MB a step, so the fourth step would pass 64 MB.
    big.Records.assign(50000, zebtest::Record(200));
    zebtest::DatabaseSpec spec;
    spec.Tables = {big};
    EditorHarness editor;
    const QString path = editor.WriteDatabase("big.db", spec);
    editor.OpenFile(path);
    editor.ClickTable(0);
    // Each add needs its own Yes for its confirmation.
    for (int i = 0; i < 4; ++i) {
        editor.Answers = {QMessageBox::Yes};
        editor.Click(editor.Form().addRecordButton);
    }
    editor.TakeShown();
    int undone = 0;
    // Undo runs until its button turns off. Since the oldest steps were dropped, fewer than four
    // come back, but at least one does.
    while (editor.Form().undoButton->isEnabled()) {
        QTest::keyClick(&editor.Form(), Qt::Key_Z, Qt::ControlModifier);
        editor.Settle();
        ++undone;
    }
    QVERIFY(undone >= 1 && undone < 4);
    // Ctrl+Z with nothing left still answers, with one message.
    QTest::keyClick(&editor.Form(), Qt::Key_Z, Qt::ControlModifier);
    editor.Settle();
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(shown[0].Text.startsWith("Nothing more to undo"), qPrintable(shown[0].Text));
}

void HistoryTest::anotherFileClearsTheHistory() {
    GameSession editor;
    editor.TypeIntoCell(1, LvlColumn, "5");
    editor.EndEdit();
    QVERIFY(editor.Form().undoButton->isEnabled());
    editor.Answers = {QMessageBox::Yes};
    // other.db is written by Game(), whose wrong check word brings a question on opening; the Yes
    // answers it. After the open, no step is left to undo.
    editor.OpenFile(editor.WriteDatabase("other.db", Game()));
    QVERIFY(!editor.Form().undoButton->isEnabled());
}

void HistoryTest::copyAndPasteBack() {
    GameSession editor;
    zebedit::GridView *grid = editor.Form().gridView;
    // Records 0 and 1 of NAME and LVL.
    grid->selectionModel()->select(QItemSelection(editor.Grid().index(0, 0), editor.Grid().index(1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    editor.Key(Qt::Key_C);
    // Cells are separated by tabs, and each row ends in CRLF.
    QCOMPARE(QApplication::clipboard()->text(), "U0\t0\r\nU1\t1\r\n");
    // Whole columns carry their names.
    grid->clearSelection();
    // Model column 2 is ATK. A whole-column copy begins with the field name.
    grid->selectColumn(2);
    editor.Key(Qt::Key_C);
    QVERIFY2(QApplication::clipboard()->text().startsWith("ATK\r\n0\r\n"),
             qPrintable(QApplication::clipboard()->text().left(40)));
    // Pasted at record 4: NAME and LVL of records 4 and 5 become those of 0 and 1.
    QApplication::clipboard()->setText("U0\t0\r\nU1\t1\r\n");
    // Row 5 is record 4, so records 4 and 5 receive the two rows.
    editor.ClickCell(5, NameColumn);
    editor.Key(Qt::Key_V);
    QCOMPARE(ReadString(editor.Path, "UNIT", "NAME", 4), "U0");
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 5), 1);
    // Row 6 is record 5, now named U1.
    QCOMPARE(editor.Cell(NameColumn, 6), "U1");
    QVERIFY(editor.TakeShown().empty());
}

void HistoryTest::pasteFromASpreadsheet() {
    GameSession editor;
    // Quoted cells, a tab and a doubled quote inside them, CRLF line ends,
    // and the field names of a copy of whole columns.
    QApplication::clipboard()->setText("NAME\tLVL\r\n\"A\tB\"\t5\r\n\"say \"\"hi\"\"\"\t6\r\n");
    // The first row matches the field names and is skipped, so the data starts at record 0. The
    // quotes keep the tab in "A\tB", and a doubled quote stands for one.
    editor.ClickCell(1, NameColumn);
    editor.Key(Qt::Key_V);
    QCOMPARE(editor.TakeShown().size(), size_t(0));
    QCOMPARE(ReadString(editor.Path, "UNIT", "NAME", 0), "A\tB");
    QCOMPARE(ReadString(editor.Path, "UNIT", "NAME", 1), "say \"hi\"");
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 1), 6);
}

void HistoryTest::oneRefusedCellAmongHundredsWritesNothing() {
    // 300 records and 300 pasted rows of LVL and ATK make 600 cells.
    GameSession editor(300);
    const Bytes before = editor.File();
    QString text;
    // Row r holds LVL r % 100 and ATK -r, all in range.
    for (int r = 0; r < 300; ++r) text += QString("%1\t%2\r\n").arg(r % 100).arg(-r);
    // The pattern includes the tab before and the line end after, so only record 150's line
    // changes.
    text.replace("\t-150\r\n", "\t-5000\r\n");  // beyond ATK's 12 bits
    QApplication::clipboard()->setText(text);
    editor.ClickCell(1, LvlColumn);
    editor.Key(Qt::Key_V);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    // One refused cell stops the whole paste: the file is untouched and no undo step is made.
    QCOMPARE(shown[0].Text, "Nothing was pasted: 1 of the 600 cells are refused.");
    QVERIFY2(shown[0].Detail.contains("record 150, ATK: \"-5000\": out of range"), qPrintable(shown[0].Detail));
    QVERIFY(editor.File() == before);
    QVERIFY(!editor.Form().undoButton->isEnabled());
}

void HistoryTest::aSingleValueFillsTheSelection() {
    GameSession editor;
    // Model rows 1 to 3 and columns 1 and 2 are LVL and ATK of records 1 to 3.
    editor.Form().gridView->selectionModel()->select(
        QItemSelection(editor.Grid().index(1, 1), editor.Grid().index(3, 2)), QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText("9");
    editor.Key(Qt::Key_V);
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", r), 9);
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", r), 9);
    }
    // Record 4 is outside the selection and keeps LVL 4.
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 4), 4);
    editor.Key(Qt::Key_Z);  // one step
    // A single undo restores record 1's LVL of 1 and record 3's ATK of 0 together.
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 1), 1);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 3), 0);
}

void HistoryTest::controlEnterFillsTheSelectionWithTheTypedText() {
    GameSession editor;
    const Bytes before = editor.File();
    zebedit::GridView *grid = editor.Form().gridView;
    // The helper types into record 1's ATK (row 2), then adds the LVL and ATK of records 1 to 3 to
    // the selection. Select rather than ClearAndSelect keeps the editor open, as the check
    // confirms, and Ctrl+Return then fills.
    const auto selectAndType = [&](const QString &Text) {
        // Typed into record 1's ATK, with LVL and ATK of records 1 to 3 selected.
        editor.TypeIntoCell(2, AtkColumn, Text);
        grid->selectionModel()->select(QItemSelection(editor.Grid().index(1, 1), editor.Grid().index(3, 2)),
                                       QItemSelectionModel::Select);
        QVERIFY(editor.Editor());
        editor.KeyIntoEditor(Qt::Key_Return, Qt::ControlModifier);
    };
    // 1000 fits ATK's 12 bits and not LVL's 7: nothing but the typed cell.
    selectAndType("1000");
    std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    // 1000 fits ATK (-2048 to 2047) but not LVL (0 to 127). The three LVL cells are refused, the
    // fill writes nothing, and record 2's ATK stays 0.
    QCOMPARE(shown[0].Text, "Nothing was filled: 3 of the 6 cells are refused.");
    QVERIFY2(shown[0].Detail.contains("record 2, LVL: \"1000\": out of range"), qPrintable(shown[0].Detail));
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 2), 0);
    // The typed cell itself is written, as a step of its own.
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 1), 1000);

    editor.Key(Qt::Key_Z);  // the typed cell's own step
    QVERIFY(editor.File() == before);
    selectAndType("42");
    QVERIFY(editor.TakeShown().empty());
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", r), 42);
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", r), 42);
    }
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 4), 4);
    // Row 3 is record 2's ATK.
    QCOMPARE(editor.Cell(AtkColumn, 3), "42");
    // One step for the fill, one for the typing: the original bytes.
    editor.Key(Qt::Key_Z);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 3), 3);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 1), 42);
    editor.Key(Qt::Key_Z);
    QVERIFY(editor.File() == before);
}

void HistoryTest::setValuesPreviewsThenWritesOneStep() {
    // QSKIP ends the test when this build evaluates no expressions.
    if (!zebtable::ExpressionsAvailable()) QSKIP("this build evaluates no expressions");
    GameSession editor;
    const Bytes before = editor.File();
    zebedit::GridView *grid = editor.Form().gridView;
    const auto selectLevels = [&] {
        // LVL of records 1 to 3.
        grid->setCurrentIndex(editor.Grid().index(1, 1));
        grid->selectionModel()->select(QItemSelection(editor.Grid().index(1, 1), editor.Grid().index(3, 1)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    QString preview, summary;
    bool applicable = false;
    QString expression = "LVL * 50";
    // The hook types the expression, then keeps the preview text, the summary and whether Apply is
    // enabled.
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *dialog = qobject_cast<zebedit::SetValuesDialog *>(&Dialog);
        if (!dialog) return;
        dialog->ExpressionText->setText(expression);
        preview = dialog->Preview->toPlainText();
        summary = dialog->Summary->text();
        applicable = dialog->ApplyButton->isEnabled();
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    // 3 * 50 is beyond LVL's 7 bits: listed, and nothing can be applied.
    selectLevels();
    editor.Form().SetValues();
    editor.Settle();
    // LVL * 50 gives 50, 100 and 150, and only 150 passes 127. Record 3 is listed first as
    // refused, Apply stays off, and nothing is written despite the Accepted answer.
    QVERIFY2(preview.startsWith("record 3, LVL: out of range: the field holds 0 to 127\nrecord 1, LVL: 1 -> 50"),
             qPrintable(preview));
    QVERIFY(!applicable);
    QVERIFY(editor.File() == before);

    // REC is the record number: 10 * r + r = 11r, i.e. 11, 22 and 33 for records 1 to 3.
    expression = "LVL * 10 + REC";
    selectLevels();
    editor.Form().SetValues();
    editor.Settle();
    QVERIFY(applicable);
    QCOMPARE(preview, "record 1, LVL: 1 -> 11\nrecord 2, LVL: 2 -> 22\nrecord 3, LVL: 3 -> 33");
    for (int r = 1; r <= 3; ++r) QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", r), 11 * r);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 4), 4);
    // Row 4 is record 3, now showing 33.
    QCOMPARE(editor.Cell(LvlColumn, 4), "33");
    editor.Key(Qt::Key_Z);  // one step
    QVERIFY(editor.File() == before);
}

void HistoryTest::aPastePastTheLastRowWritesNothing() {
    GameSession editor;
    const Bytes before = editor.File();
    QApplication::clipboard()->setText("1\r\n2\r\n3\r\n");
    // Three rows from record 4 would need records 4, 5 and 6, and the table has only six.
    editor.ClickCell(5, LvlColumn);  // records 4 and 5 are left
    editor.Key(Qt::Key_V);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(shown[0].Text.contains("reach past the table's last row"), qPrintable(shown[0].Text));
    QVERIFY(editor.File() == before);
    // The paste neither writes nor grows the table.
    QCOMPARE(ReadCounts(editor.Path, 0).Records, 6);
}

void HistoryTest::aCopiedNameBeyondAsciiIsNoData() {
    // LVL renamed by the byte 0xE9: the grid and a copy of its whole column
    // name it "\u00E9LVL" in UTF-8, and the paste knows that row for names.
    zebtest::DatabaseSpec spec = Game();
    // Field 1 is LVL, renamed with one raw byte.
    spec.Tables[0].Fields[1].Name = "\xE9LVL";
    GameSession editor(spec);
    // Model column 1 is LVL.
    editor.Form().gridView->selectColumn(1);
    editor.Key(Qt::Key_C);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(QString::fromUtf8("\xC3\xA9LVL\r\n0\r\n1\r\n")), qPrintable(copied.left(40)));
    QApplication::clipboard()->setText(QString::fromUtf8("\xC3\xA9LVL\r\n7\r\n8\r\n"));
    editor.ClickCell(2, LvlColumn);
    editor.Key(Qt::Key_V);
    QVERIFY(editor.TakeShown().empty());
    // ReadInteger takes the name as stored, with the raw byte. Records 1 and 2 got 7 and 8, and
    // record 3 keeps 3.
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "\xE9LVL", 1), 7);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "\xE9LVL", 2), 8);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "\xE9LVL", 3), 3);
}

void HistoryTest::theEditMenuRunsWhatTheKeysRun() {
    if (!zebtable::ExpressionsAvailable()) QSKIP("this build evaluates no expressions");
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    const Bytes before = editor.File();

    // Set Values from the menu: the dialog for the selected LVL cells.
    form.gridView->setCurrentIndex(editor.Grid().index(1, 1));
    form.gridView->selectionModel()->select(QItemSelection(editor.Grid().index(1, 1), editor.Grid().index(3, 1)),
                                            QItemSelectionModel::ClearAndSelect);
    QString preview;
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *dialog = qobject_cast<zebedit::SetValuesDialog *>(&Dialog);
        // Any dialog other than Set Values fails here.
        QVERIFY(dialog);
        dialog->ExpressionText->setText("LVL + 100");
        preview = dialog->Preview->toPlainText();
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    QVERIFY(form.setValuesAction->isEnabled());
    form.setValuesAction->trigger();
    editor.Settle();
    QCOMPARE(preview, "record 1, LVL: 1 -> 101\nrecord 2, LVL: 2 -> 102\nrecord 3, LVL: 3 -> 103");
    for (int r = 1; r <= 3; ++r) QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", r), 100 + r);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 4), 4);
    const Bytes set = editor.File();

    // Undo from the menu takes back the same step as Ctrl+Z, and redo from
    // the menu puts it back as Ctrl+Y does.
    QVERIFY(form.undoAction->isEnabled());
    form.undoAction->trigger();
    editor.Settle();
    QVERIFY(editor.File() == before);
    // Row 2 is record 1, whose LVL is back to 1.
    QCOMPARE(editor.Cell(LvlColumn, 2), "1");
    QVERIFY(form.redoAction->isEnabled());
    form.redoAction->trigger();
    editor.Settle();
    QVERIFY(editor.File() == set);
    // Ctrl+Z after a menu redo takes the same step back.
    editor.Key(Qt::Key_Z);
    QVERIFY(editor.File() == before);

    // A typed cell: the menu's undo takes back its open edit, as Ctrl+Z.
    editor.TypeIntoCell(2, AtkColumn, "77");
    editor.EndEdit();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 1), 77);
    form.undoAction->trigger();
    editor.Settle();
    QVERIFY(editor.File() == before);
    QCOMPARE(editor.Cell(AtkColumn, 2), "0");
}

void HistoryTest::theEditMenuFollowsTheWindowsState() {
    {
        // No file: nothing to write, undo or set; find is there.
        EditorHarness editor;
        zebedit::MainWindow &form = editor.Form();
        for (QAction *off : {form.undoAction, form.redoAction, form.pasteAction, form.fillAction, form.setValuesAction,
                             form.replaceAction})
            QVERIFY2(!off->isEnabled(), qPrintable(off->text()));
        QVERIFY(form.findAction->isEnabled());
    }
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // Each key sequence is registered once in the window, and the menu
    // shows the keys of its command.
    QStringList keys;
    // Direct-child shortcuts and the shortcuts of every action in the edit menu, toolbar and
    // window are pooled. After sorting, equal neighbours mean one key sequence registered twice,
    // which includes an action with keys placed in two of these lists.
    for (const QShortcut *shortcut : form.findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        keys << shortcut->key().toString();
    for (const QAction *action : form.editMenu->actions() + form.toolBar->actions() + form.actions())
        for (const QKeySequence &sequence : action->shortcuts()) keys << sequence.toString();
    keys.sort();
    for (qsizetype i = 1; i < keys.size(); ++i) QVERIFY2(keys[i] != keys[i - 1], qPrintable(keys[i]));
    QVERIFY(keys.contains(QKeySequence(QKeySequence::Undo).toString()));
    // The menu text ends with a tab and the platform's own text for the undo keys.
    QVERIFY(
        form.undoAction->text().endsWith(u'\t' + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    QVERIFY(form.replaceAction->text().endsWith("\tCtrl+H"));

    editor.TypeIntoCell(2, LvlColumn, "5");
    editor.EndEdit();
    editor.ClickCell(2, LvlColumn);
    // The enabled states are read after aboutToShow, as when the menu opens.
    emit form.editMenu->aboutToShow();
    QVERIFY(form.undoAction->isEnabled());
    QVERIFY(!form.redoAction->isEnabled());
    QVERIFY(form.setValuesAction->isEnabled());
    QVERIFY(form.pasteAction->isEnabled());
    // Read-only: what writes is off, undo too, as their buttons are.
    editor.Click(form.readOnlyButton);
    QVERIFY(form.IsReadOnly());
    emit form.editMenu->aboutToShow();
    for (QAction *off : {form.undoAction, form.pasteAction, form.fillAction, form.setValuesAction, form.replaceAction})
        QVERIFY2(!off->isEnabled(), qPrintable(off->text()));
    // Copy only reads, so it stays on.
    QVERIFY(form.copyAction->isEnabled());
    const Bytes readOnly = editor.File();
    // Triggering the disabled undo does nothing: the file keeps its bytes.
    form.undoAction->trigger();
    editor.Settle();
    QVERIFY(editor.File() == readOnly);
}

QTEST_MAIN(HistoryTest)
#include "editor_history_test.moc"
