// What the editor guarantees whatever the user does: no dialog while a
// database is open, no action inside another, no change without a word, a
// file that is gone or may not be written said so, bounded table loads that
// can be cancelled, labels that never overlap, and exports that stay beside
// the database. (The harness stops the test with a fatal error whenever a
// dialog comes while a database is open or inside another dialog.)
#include <sys/stat.h>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "EditorHarness.h"
#include "cells/InputRules.h"
#include "core/DatabaseCheck.h"
#include "core/Messages.h"
#include "core/Session.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::FieldSpec;
using zebtest::TableSpec;

namespace {

// UNIT: a record of every kind the editor types into; LOG: many records.
zebtest::DatabaseSpec Game(int LogRecords = 40) {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 18;
    unit.Fields = {{0, "NAME", 0, 64}, {3, "HP", 64, 16},    {2, "ATK", 80, 12},
                   {4, "SPD", 92, 32}, {718, "LVL", 124, 7}, {3, "ELIT", 136, 1}};
    for (int r = 0; r < 6; ++r) {
        Bytes record = zebtest::Record(18);
        PutText(record, 0, 8, "Unit" + std::to_string(r));
        zebtest::SetBits(record, 64, 16, 100 + r);
        zebtest::SetBits(record, 124, 7, 10 + r);
        unit.Records.push_back(record);
    }
    TableSpec log;
    log.Name = "LOG";
    log.RecordSize = 4;
    log.Fields = {{3, "SEQ", 0, 16}, {3, "KIND", 16, 8}};
    for (int r = 0; r < LogRecords; ++r) {
        Bytes record = zebtest::Record(4);
        zebtest::SetBits(record, 0, 16, static_cast<uint64_t>(r));
        log.Records.push_back(record);
    }
    log.SpareSlots = 16;
    zebtest::DatabaseSpec spec;
    spec.Tables = {unit, log};
    return spec;
}

constexpr int NameColumn = 1, HpColumn = 2, AtkColumn = 3, LvlColumn = 5;

class GameSession : public EditorHarness {
  public:
    explicit GameSession(int LogRecords = 40) : Path(WriteDatabase("game.db", Game(LogRecords))) {
        OpenFile(Path);
        ClickTable(0);
    }
    const QString Path;
};

// Posts keys to a widget as a fast typist's keys queue up behind whatever
// the window is doing.
void QueueKeys(QWidget *Target, const QString &Keys) {
    for (const QChar key : Keys) {
        const int code = key.toUpper().unicode();
        QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, QString(key)));
        QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, QString(key)));
    }
}

// Clicks a table and, before the load it starts has run, queues what a user
// does meanwhile.
void ClickTableThen(EditorHarness &Editor, int Index, const std::function<void()> &Meanwhile) {
    QListWidget *list = Editor.Form().tableList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Index)).center());
    Meanwhile();
    Editor.Settle();
}

QString FileCell(const QString &Path, int Field, int Record) {
    zebtable::Session database(Path.toStdString(), zebtable::Session::Access::Read);
    return QString::fromStdString(std::string(zebtable::ReadTableCells(database, 0, {}).CellText(Field, Record)));
}

}  // namespace

class TrustTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void keysQueuedBehindMessagesNeverNest_data();
    void keysQueuedBehindMessagesNeverNest();
    void aFileThatIsGoneIsSaidSo();
    void aFileWithoutWritePermissionOpensReadOnly();
    void readOnlyCanBeChosen();
    void neitherReadOnlyNorDamageCarriesOverToTheNextFile();
    void aForeignOrDamagedFileOpensReadOnlyWithAWarning_data();
    void aForeignOrDamagedFileOpensReadOnlyWithAWarning();
    void aDamagedTableIsRefusedAndThePreviousGridStays();
    void aFieldOnTheDeletedBitOpensWritableWithAWarning();
    void aLongLoadCanBeCancelled();
    void keysTypedDuringALoadComeAfterIt();
    void labelsNeverOverlap();
    void sortAndFocusSurviveAReload();
    void theOpenDialogOffersThePreviousFile();
    void exportNamesStayBesideTheDatabase();
};

void TrustTest::keysQueuedBehindMessagesNeverNest_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("readOnlyFile");  // made read-only after it was shown
    QTest::newRow("hex prefix and letters into HP") << HpColumn << "$x12$q9zz" << false;
    QTest::newRow("too wide for LVL") << LvlColumn << "20099x" << false;
    QTest::newRow("into a file that can no longer be saved") << HpColumn << "12345" << true;
    QTest::newRow("a long name") << NameColumn << "ZebraLongName" << false;
}

void TrustTest::keysQueuedBehindMessagesNeverNest() {
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(bool, readOnlyFile);
    GameSession editor;
    if (readOnlyFile) QFile::setPermissions(editor.Path, QFile::ReadOwner);
    editor.RunDialogsForReal = true;
    // The first key opens the in-place editor; the rest queue up behind it,
    // and behind every message box they cause.
    editor.TypeIntoCell(2, column, keys.left(1));
    // A message may already have ended the edit: then the keys go to the
    // grid, which starts a new one.
    QLineEdit *line = editor.Editor();
    QueueKeys(line ? static_cast<QWidget *>(line) : editor.Form().gridView, keys.mid(1));
    editor.Settle();
    QVERIFY(!editor.TakeShown().empty());
    QApplication::processEvents();

    // The cell shows what the file holds, and the file is whole.
    QCOMPARE(editor.Cell(column, 2), FileCell(editor.Path, column - 1, 1));
    QCOMPARE(zebtest::CheckWordProblems(zebtest::ReadFile(editor.Path.toStdString()), true), std::string());
    if (QLineEdit *open = editor.Editor()) {
        // Whatever the editor still shows is typed text that is either the
        // file's value or waits for more keys.
        const zebtable::FieldInfo field = editor.Grid().Cells().Fields()[static_cast<size_t>(column - 1)];
        const QByteArray typed = open->text().toUtf8();
        const zebtable::CellInput input = zebtable::ParseCellInput(field, typed.toStdString(), ".");
        QVERIFY2(input.State != zebtable::CellInput::Refused, qPrintable(open->text()));
        if (input.State == zebtable::CellInput::Accepted && !readOnlyFile)
            QCOMPARE(QString::fromStdString(input.CellText), editor.Cell(column, 2));
    }
    QFile::setPermissions(editor.Path, QFile::ReadOwner | QFile::WriteOwner);
}

void TrustTest::aFileThatIsGoneIsSaidSo() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    const QStringList row = editor.GridRow(1);
    QVERIFY(QFile::remove(editor.Path));
    const QString cannotOpen =
        QString("The database file %1 cannot be opened: ").arg(QDir::toNativeSeparators(editor.Path));
    const auto expectOneError = [&] {
        const std::vector<ShownMessage> shown = editor.TakeShown();
        QCOMPARE(shown.size(), size_t(1));
#if defined(_WIN32)
        // The system's words for a missing file, which differ by the call that found it.
        QVERIFY2(shown[0].Text.startsWith(cannotOpen), qPrintable(shown[0].Text));
#else
        QCOMPARE(shown[0].Text, cannotOpen + "No such file or directory.");
#endif
        QCOMPARE(shown[0].Caption, "Error!");
    };

    // Another table: the list goes back to the shown one, the rows stay.
    editor.ClickTable(1);
    expectOneError();
    QCOMPARE(form.tableList->currentRow(), 0);
    QCOMPARE(form.tableInfoBox->title(), "Table: UNIT");
    QCOMPARE(editor.GridRow(1), row);

    // Typing: said so, and the cell keeps the value last shown.
    editor.TypeIntoCell(1, HpColumn, "7");
    expectOneError();
    QCOMPARE(editor.Editor()->text(), "100");
    QCOMPARE(editor.Cell(HpColumn, 1), "100");

    // Adding a record: said so.
    editor.Answers = {QMessageBox::Yes};
    editor.Click(form.addRecordButton);
    QCOMPARE(editor.TakeShown().size(), size_t(2));  // the question and the error

    // The export writes what is shown, under the shown table's name, once the
    // folder is there.
    editor.Click(form.exportButton);
    const std::vector<ShownMessage> saved = editor.TakeShown();
    QCOMPARE(saved.size(), size_t(1));
    QCOMPARE(saved[0].Text,
             "Table saved to: " + QDir::toNativeSeparators(QFileInfo(editor.Path).absoluteDir().filePath("UNIT.xls")));
    QVERIFY(!QFileInfo::exists(QFileInfo(editor.Path).absoluteDir().filePath("LOG.xls")));
}

void TrustTest::aFileWithoutWritePermissionOpensReadOnly() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("locked.db", Game());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const Bytes before = zebtest::ReadFile(path.toStdString());
    editor.OpenFile(path);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    QVERIFY(form.IsReadOnly());
    QVERIFY(form.windowTitle().contains("read-only"));
    QVERIFY(form.statusPanel->text().contains("read-only"));
    QVERIFY(form.readOnlyButton->isChecked() && !form.readOnlyButton->isEnabled());
    QVERIFY(!form.addRecordButton->isEnabled() && !form.removeRecordButton->isEnabled());
    QVERIFY(form.exportButton->isEnabled());

    // Keys open no editor and change nothing.
    editor.TypeIntoCell(1, HpColumn, "9");
    QVERIFY(!editor.Editor());
    QVERIFY(editor.TakeShown().empty());
    QVERIFY(zebtest::ReadFile(path.toStdString()) == before);

    editor.Click(form.exportButton);
    QCOMPARE(editor.TakeShown().size(), size_t(1));
    QVERIFY(QFileInfo::exists(QFileInfo(path).absoluteDir().filePath("UNIT.xls")));
}

void TrustTest::readOnlyCanBeChosen() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    QVERIFY(!form.IsReadOnly() && form.readOnlyButton->isEnabled());
    editor.Click(form.readOnlyButton);
    QVERIFY(form.IsReadOnly());
    editor.TypeIntoCell(1, HpColumn, "9");
    QVERIFY(!editor.Editor());
    QVERIFY(!form.addRecordButton->isEnabled());
    editor.Click(form.readOnlyButton);
    QVERIFY(!form.IsReadOnly());
    editor.TypeIntoCell(1, HpColumn, "9");
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "HP", 0), 9);
}

void TrustTest::neitherReadOnlyNorDamageCarriesOverToTheNextFile() {
    EditorHarness editor;
    zebedit::MainWindow &form = editor.Form();
    const QString sound = editor.WriteDatabase("sound.db", Game());
    const QString locked = editor.WriteDatabase("locked.db", Game());
    QFile::setPermissions(locked, QFile::ReadOwner);
    Bytes damagedBytes = zebtest::BuildImage(Game());
    damagedBytes[30] ^= 0x40;  // a directory byte: its check word no longer fits
    const QString damaged = QString::fromStdString(editor.Dir().Write("damaged.db", damagedBytes));
    const auto warnings = [&] {
        int count = 0;
        for (const ShownMessage &message : editor.TakeShown()) count += message.Caption == "Warning";
        return count;
    };

    // Read-only by choice, then a damaged file: still the warning.
    editor.OpenFile(sound);
    editor.Click(form.readOnlyButton);
    QVERIFY(form.IsReadOnly());
    editor.Answers = {QMessageBox::No};
    editor.OpenFile(damaged);
    QCOMPARE(warnings(), 1);
    QVERIFY(form.IsReadOnly());
    // A file that cannot be written, then the damaged one: the warning too.
    editor.OpenFile(locked);
    QVERIFY(form.IsReadOnly());
    editor.Answers = {QMessageBox::No};
    editor.OpenFile(damaged);
    QCOMPARE(warnings(), 1);
    // The next sound file opens for editing, without a word.
    editor.OpenFile(sound);
    QCOMPARE(warnings(), 0);
    QVERIFY(!form.IsReadOnly());
    QVERIFY(!form.readOnlyButton->isChecked());

    // Unlocking the damaged file asks again; "Read-Only" keeps it locked and
    // a key writes nothing.
    editor.Answers = {QMessageBox::No};
    editor.OpenFile(damaged);
    QCOMPARE(warnings(), 1);
    editor.Answers = {QMessageBox::No};
    editor.Click(form.readOnlyButton);
    QCOMPARE(warnings(), 1);
    QVERIFY(form.IsReadOnly());
    QVERIFY(form.readOnlyButton->isChecked());
    editor.ClickTable(0);
    editor.TypeIntoCell(1, HpColumn, "7");
    QVERIFY(zebtest::ReadFile(damaged.toStdString()) == damagedBytes);
    editor.Answers = {QMessageBox::Yes};
    editor.Click(form.readOnlyButton);
    QCOMPARE(warnings(), 1);
    QVERIFY(!form.IsReadOnly());
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
}

void TrustTest::aForeignOrDamagedFileOpensReadOnlyWithAWarning_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("editAnyway");
    QByteArray noise(50000, 0);
    uint32_t x = 12345;
    for (char &c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    QByteArray picture("\x89PNG\r\n\x1a\n", 8);
    picture += QByteArray(2000, '\x11');
    Bytes damaged = zebtest::BuildImage(Game());
    damaged[30] ^= 0x40;  // a directory byte: its check word no longer fits
    const QByteArray damagedBytes(reinterpret_cast<const char *>(damaged.data()),
                                  static_cast<qsizetype>(damaged.size()));
    QTest::newRow("random bytes") << noise << false;
    QTest::newRow("a picture") << picture << false;
    QTest::newRow("a text file") << QByteArray("Dear diary,\nToday I opened a text file as a database.\n").repeated(40)
                                 << false;
    QTest::newRow("a damaged database") << damagedBytes << false;
    QTest::newRow("a damaged database, edited anyway") << damagedBytes << true;
}

void TrustTest::aForeignOrDamagedFileOpensReadOnlyWithAWarning() {
    QFETCH(QByteArray, content);
    QFETCH(bool, editAnyway);
    EditorHarness editor;
    const Bytes bytes(content.begin(), content.end());
    const QString path = QString::fromStdString(editor.Dir().Write("foreign.db", bytes));
    editor.Answers = {editAnyway ? QMessageBox::Yes : QMessageBox::No};
    editor.OpenFile(path);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].Caption, "Warning");
    QVERIFY2(shown[0].Text.startsWith("foreign.db is not a sound database: the check found"),
             qPrintable(shown[0].Text));
    QVERIFY(!shown[0].Detail.isEmpty());
    QCOMPARE(editor.Form().IsReadOnly(), !editAnyway);
    // Whatever table it shows, no key writes a read-only file.
    if (!editAnyway && editor.Form().tableList->count() > 0) {
        editor.ClickTable(0);
        if (editor.Grid().FieldCount() > 0 && editor.Grid().RecordCount() > 0) editor.TypeIntoCell(1, 1, "7");
        QVERIFY(!editor.Editor());
    }
    editor.TakeShown();
    if (!editAnyway) QVERIFY(zebtest::ReadFile(path.toStdString()) == bytes);
}

void TrustTest::aDamagedTableIsRefusedAndThePreviousGridStays() {
    // A file whose header claims tens of thousands of fields over tens of
    // thousands of records, made here rather than kept.
    TableSpec huge;
    huge.Name = "HUGE";
    huge.RecordSize = 4;
    for (int f = 0; f < 30000; ++f) huge.Fields.push_back({3, "F", 0, 8});
    huge.Records.assign(43525, zebtest::Record(4));
    zebtest::DatabaseSpec spec = Game();
    spec.Tables.push_back(huge);
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("damaged.db", spec));
    editor.ClickTable(0);
    const QStringList row = editor.GridRow(1);
    // Its problems were said when it opened, and it opened read-only.
    std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(shown[0].Text.startsWith("damaged.db is not a sound database"), qPrintable(shown[0].Text));
    QVERIFY(editor.Form().IsReadOnly());
    editor.ClickTable(2);
    shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(shown[0].Text.startsWith("Table HUGE is too large to be shown"), qPrintable(shown[0].Text));
    QCOMPARE(editor.Form().tableList->currentRow(), 0);
    QCOMPARE(editor.GridRow(1), row);
}

void TrustTest::aFieldOnTheDeletedBitOpensWritableWithAWarning() {
    // ITEM's STAT holds the last two bits of its records, the second of them
    // the deleted bit; SLOT's TAIL is its records' whole byte.
    TableSpec item;
    item.Name = "ITEM";
    item.RecordSize = 2;
    item.Fields = {{3, "ID", 0, 8}, {3, "STAT", 14, 2}};
    item.Records = {zebtest::Record(2, {1}), zebtest::Record(2, {2})};
    TableSpec slot;
    slot.Name = "SLOT";
    slot.RecordSize = 1;
    slot.Fields = {{3, "TAIL", 0, 8}};
    slot.Records = {zebtest::Record(1, {5})};
    zebtest::DatabaseSpec spec;
    spec.Tables = {item, slot};
    EditorHarness editor;
    const QString path = editor.WriteDatabase("layout.db", spec);
    zebtable::CheckReport check;
    {
        zebtable::Session database(path.toStdString(), zebtable::Session::Access::Read);
        check = zebtable::CheckDatabase(database);
    }
    QCOMPARE(check.ProblemCount, 0);
    QCOMPARE(check.Warnings.size(), size_t(2));
    const QString itemLine = QString::fromStdString(check.Warnings[0]),
                  slotLine = QString::fromStdString(check.Warnings[1]);
    QVERIFY(itemLine.contains("STAT") && slotLine.contains("TAIL"));

    // Opened for editing, without a box; the status bar carries the warnings.
    editor.OpenFile(path);
    zebedit::MainWindow &form = editor.Form();
    QVERIFY(editor.TakeShown().empty());
    QVERIFY(!form.IsReadOnly());
    QVERIFY(!form.layoutWarningPanel->isHidden());
    QCOMPARE(form.layoutWarningPanel->text(), itemLine + "; " + slotLine);
    QCOMPARE(form.layoutWarningPanel->toolTip(), itemLine + "\n" + slotLine);

    // With ITEM shown, its own warning; the field's information carries it
    // while the field is focused.
    editor.ClickTable(0);
    QCOMPARE(form.layoutWarningPanel->text(), itemLine);
    const int idColumn = 1, statColumn = 2;
    editor.ClickCell(1, statColumn);
    QCOMPARE(form.fieldInfoBox->toolTip(), itemLine);
    editor.ClickCell(1, idColumn);
    QCOMPARE(form.fieldInfoBox->toolTip(), QString());

    // 3 would mark record 0 deleted: refused with the layer's message, the
    // file as it was.
    const Bytes before = zebtest::ReadFile(path.toStdString());
    editor.TypeIntoCell(1, statColumn, "3");
    const std::vector<ShownMessage> refused = editor.TakeShown();
    QCOMPARE(refused.size(), size_t(1));
    QCOMPARE(refused[0].Caption, "Error!");
    QCOMPARE(refused[0].Text, QString::fromStdString(zebtable::messages::DeletedBitWrite("ITEM", "STAT", 0, true)));
    QVERIFY(zebtest::ReadFile(path.toStdString()) == before);
    QCOMPARE(editor.Cell(statColumn, 1), "0");

    // 1 leaves the deleted bit as it is: written.
    editor.TypeIntoCell(1, statColumn, "1");
    editor.KeyIntoEditor(Qt::Key_Return);
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(ReadInteger(path, "ITEM", "STAT", 0), 1);
    QCOMPARE(ReadCounts(path, 0).Deleted, 0);
    QCOMPARE(editor.Cell(statColumn, 1), "1");

    // Another file without such a field shows no warning.
    editor.OpenFile(editor.WriteDatabase("game.db", Game()));
    QVERIFY(form.layoutWarningPanel->isHidden());
}

void TrustTest::aLongLoadCanBeCancelled() {
    GameSession editor(40000);
    zebedit::MainWindow &form = editor.Form();
    form.LoadFeedbackAfterMs = 0;  // let the window repaint at the first progress
    const QStringList row = editor.GridRow(1);
    for (const bool byButton : {false, true}) {
        ClickTableThen(editor, 1, [&] {
            if (byButton) {
                QTimer::singleShot(0, [&] { QTest::mouseClick(form.cancelLoadButton, Qt::LeftButton); });
            } else {
                QCoreApplication::postEvent(form.tableList,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
        });
        QCOMPARE(form.tableInfoBox->title(), "Table: UNIT");
        QCOMPARE(form.tableList->currentRow(), 0);
        QCOMPARE(editor.GridRow(1), row);
        QVERIFY(!form.cancelLoadButton->isVisible());
        QVERIFY(editor.TakeShown().empty());
    }
    // Without a cancel the same load completes.
    editor.ClickTable(1);
    QCOMPARE(form.tableInfoBox->title(), "Table: LOG");
    QCOMPARE(editor.Grid().RecordCount(), 40000);
}

void TrustTest::keysTypedDuringALoadComeAfterIt() {
    zebtest::DatabaseSpec spec = Game(40000);
    spec.Tables.push_back(spec.Tables[0]);
    spec.Tables.back().Name = "MORE";
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("three.db", spec));
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    form.LoadFeedbackAfterMs = 0;
    form.tableList->setFocus();
    QSignalSpy loads(&editor.Grid(), &QAbstractItemModel::modelReset);
    // Down, typed while LOG loads, is held back and then selects MORE: two
    // loads, one after the other.
    ClickTableThen(editor, 1, [&] {
        QCoreApplication::postEvent(form.tableList, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(form.tableList, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    });
    editor.Settle();
    QCOMPARE(form.tableList->currentRow(), 2);
    QCOMPARE(form.tableInfoBox->title(), "Table: MORE");
    QCOMPARE(loads.size(), 2);
}

void TrustTest::labelsNeverOverlap() {
    GameSession editor(20000);
    editor.ClickTable(1);
    zebedit::MainWindow &form = editor.Form();
    QCOMPARE(form.recordCountLabel->text(), "Record Count: 20000");
    QCOMPARE(form.capacityLabel->text(), "Capacity: 20016");
    const QList<QWidget *> row = {form.fieldCountLabel, form.recordCountLabel, form.capacityLabel, form.deletedLabel,
                                  form.loadProgress};
    // At the designer's width and at the window's least.
    for (const int width : {form.width(), form.minimumWidth()}) {
        form.resize(width, form.height());
        QCOMPARE(form.width(), width);
        for (int i = 0; i + 1 < row.size(); ++i) {
            QVERIFY2(row[i]->geometry().right() < row[i + 1]->geometry().left(), qPrintable(row[i]->objectName()));
            // Each label is as wide as its text.
            if (auto *label = qobject_cast<QLabel *>(row[i])) QVERIFY(label->width() >= label->sizeHint().width());
        }
        QVERIFY2(form.loadProgress->geometry().right() <= form.tableInfoBox->width(),
                 qPrintable(QString::number(width)));
    }
}

void TrustTest::sortAndFocusSurviveAReload() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    editor.ClickHeader(HpColumn);
    editor.ClickHeader(HpColumn);  // descending: record 5 first
    QCOMPARE(editor.Cell(0, 1), "5");
    editor.ClickCell(3, LvlColumn);  // record 3
    editor.ClickTable(0);            // the same table again
    QCOMPARE(editor.Cell(0, 1), "5");
    QCOMPARE(editor.Cell(0, form.gridView->Row()), "3");
    QCOMPARE(form.gridView->currentIndex().column(), LvlColumn - 1);

    editor.Answers = {QMessageBox::Yes};
    editor.Click(form.addRecordButton);  // the new record, HP 0, sorts last
    QCOMPARE(form.gridView->horizontalHeader()->sortIndicatorSection(), HpColumn - 1);
    QCOMPARE(editor.Cell(0, 1), "5");
    QCOMPARE(editor.Cell(0, form.gridView->Row()), "6");
    QCOMPARE(form.gridView->Row(), 7);
}

void TrustTest::theOpenDialogOffersThePreviousFile() {
    GameSession editor;
    QString offered, selected;
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *open = qobject_cast<QFileDialog *>(&Dialog);
        if (!open) return;
        auto *name = open->findChild<QLineEdit *>("fileNameEdit");
        offered = name ? name->text() : QString();
        selected = name ? name->selectedText() : QString();
    };
    editor.OpenFile(editor.Path);
    QCOMPARE(offered, "game.db");
    QCOMPARE(selected, "game.db");  // typing replaces it
    for (QCompleter *completer : editor.Form().openDialog->findChildren<QCompleter *>())
        QVERIFY(!completer->popup() || !completer->popup()->isVisible());
}

void TrustTest::exportNamesStayBesideTheDatabase() {
    TableSpec odd;
    odd.Name = "../x";
    odd.Fields = {{3, "A", 0, 8}};
    odd.Records = {zebtest::Record(4, {7})};
    zebtest::DatabaseSpec spec;
    spec.Tables = {odd};
    EditorHarness editor;
    const QString path = editor.WriteDatabase("odd.db", spec);
    editor.OpenFile(path);
    editor.ClickTable(0);
    editor.Click(editor.Form().exportButton);
    const QString expected = QFileInfo(path).absoluteDir().filePath("___x.xls");
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].Text, "Table saved to: " + QDir::toNativeSeparators(expected));
    QVERIFY(QFileInfo::exists(expected));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).absoluteDir().filePath("../x.xls")));
}

QTEST_MAIN(TrustTest)
#include "editor_trust_test.moc"
