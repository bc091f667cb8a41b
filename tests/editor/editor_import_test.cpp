// Import through the real window: the data file chosen, the preview of what
// would change (or of what is refused), and the accepted plan written as one
// save and one undo step, or nothing written at all.
#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "EditorHarness.h"
#include "ImportDialog.h"
#include "zebcore.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT: NAME (8 bytes), LVL (7 bits, 0..127), ATK (12 bits); records U0..U5.
zebtest::DatabaseSpec Game() {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 12;
    unit.Fields = {{0, "NAME", 0, 64}, {718, "LVL", 64, 7}, {2, "ATK", 71, 12}};
    for (int r = 0; r < 6; ++r) {
        Bytes record = zebtest::Record(12);
        PutText(record, 0, 8, "U" + std::to_string(r));
        zebtest::SetBits(record, 64, 7, static_cast<uint64_t>(r));
        unit.Records.push_back(record);
    }
    unit.SpareSlots = 2;
    zebtest::DatabaseSpec spec;
    spec.Tables = {unit};
    return spec;
}

class GameSession : public EditorHarness {
  public:
    GameSession() : Path(WriteDatabase("game.db", Game())) {
        OpenFile(Path);
        ClickTable(0);
    }
    Bytes File() const { return zebtest::ReadFile(Path.toStdString()); }
    // Imports Data (a CSV file's text); Look sees the import dialog before
    // it is answered with Answer.
    void Import(const std::string &Data, const std::function<void(zebedit::ImportDialog &)> &Look,
                int Answer = QDialog::Accepted) {
        DataFileToChoose = QString::fromStdString(Dir().Write("data.csv", Bytes(Data.begin(), Data.end())));
        OnDialog = [Look](QDialog &Dialog) {
            if (auto *import = qobject_cast<zebedit::ImportDialog *>(&Dialog)) Look(*import);
        };
        OtherDialogAnswer = Answer;
        Click(Form().importButton);
    }
    const QString Path;
};

}  // namespace

class ImportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void thePreviewFollowsTheOptionsAndTheImportWritesIt();
    void aRefusedValueWritesNothing();
    void aFileChangedSinceThePreviewIsNotOverwritten();
};

void ImportTest::thePreviewFollowsTheOptionsAndTheImportWritesIt() {
    GameSession editor;
    const Bytes before = editor.File();
    editor.Import("NAME,LVL,ATK\nU1,50,7\nU3,3,300\nNEW,9,9\n", [](zebedit::ImportDialog &Dialog) {
        // Matched by record number, the rows lack their column.
        QVERIFY(!Dialog.Plan());
        QVERIFY(!Dialog.ImportButton->isEnabled());
        // By name, the row that matches no record is refused...
        Dialog.KeyField->setCurrentText("NAME");
        QVERIFY(Dialog.Plan() && Dialog.Plan()->Refused());
        QVERIFY(!Dialog.ImportButton->isEnabled());
        QVERIFY2(Dialog.Report->toPlainText().contains("line 4"), qPrintable(Dialog.Report->toPlainText()));
        // ... until such rows are added.
        Dialog.AddUnmatched->setChecked(true);
        QVERIFY(Dialog.ImportButton->isEnabled());
        const QString report = Dialog.Report->toPlainText();
        for (const char *line : {"cells changed: 6", "cells unchanged: 3", "records added: 1 (6)",
                                 "line 2, record 1, LVL: 1 -> 50", "line 3, record 3, ATK: 0 -> 300"})
            QVERIFY2(report.contains(line), qPrintable(report));
    });
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 1), 50);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "ATK", 3), 300);
    QCOMPARE(ReadString(editor.Path, "UNIT", "NAME", 6), std::string("NEW"));
    QCOMPARE(editor.Grid().RecordCount(), 7);
    QCOMPARE(editor.Cell(2, 2), QString("50"));  // the grid shows what was written

    QTest::keyClick(&editor.Form(), Qt::Key_Z, Qt::ControlModifier);
    editor.Settle();
    QVERIFY(editor.File() == before);
    QVERIFY(!editor.Form().undoButton->isEnabled());
}

void ImportTest::aRefusedValueWritesNothing() {
    GameSession editor;
    const uint64_t identity = FileIdentity(editor.Path);
    // The import button may not take a refused plan; were it accepted anyway,
    // the window still writes nothing.
    editor.Import("REC #,LVL\n0,100\n1,200\n", [](zebedit::ImportDialog &Dialog) {
        QVERIFY(Dialog.Plan() && Dialog.Plan()->RefusalCount == 1);
        QVERIFY(!Dialog.ImportButton->isEnabled());
        const QString report = Dialog.Report->toPlainText();
        QVERIFY2(report.contains("line 3, column \"LVL\", value \"200\"") &&
                     report.contains("Nothing was written: 1 refusal."),
                 qPrintable(report));
    });
    QCOMPARE(FileIdentity(editor.Path), identity);
    QVERIFY(!editor.Form().undoButton->isEnabled());
}

void ImportTest::aFileChangedSinceThePreviewIsNotOverwritten() {
    GameSession editor;
    const std::string path = editor.Path.toStdString();
    editor.Import("REC #,LVL\n0,100\n", [&path](zebedit::ImportDialog &Dialog) {
        QVERIFY(Dialog.ImportButton->isEnabled());
        // Another program changes the record while the preview shows.
        const int32_t db = ZEBOpen(path.c_str());
        QVERIFY(ZEBFieldSetValueAsInteger(db, "UNIT", "LVL", 0, 77) && ZEBSave(db) && ZEBClose(db));
    });
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].Icon, QMessageBox::Critical);
    QVERIFY2(shown[0].Text.contains("changed since the import was checked"), qPrintable(shown[0].Text));
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 77);
}

QTEST_MAIN(ImportTest)
#include "editor_import_test.moc"
