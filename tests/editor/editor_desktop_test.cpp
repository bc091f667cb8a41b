// The window as a desktop program: the keyboard focus where the keys are
// meant to go, Esc taking back an edit, a read-only grid that says so, file
// dialogs that delete nothing, panels that follow every action, one name for
// each field type, a window that resizes and remembers its layout, and
// frozen columns. Each case is driven through the real window and reads the
// file back.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorHarness.h"
#include "EditorSettings.h"
#include "FindAllWindow.h"
#include "FindBar.h"
#include "FrozenColumns.h"
#include "RecordInspector.h"
#include "ReplaceDialog.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT: NAME (8-byte string), LVL (16-bit unsigned), SPD (float), X (type 9);
// ITEM: DESC, a 9-byte string that holds a control character in record 0.
zebtest::DatabaseSpec Game() {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 18;
    unit.Fields = {{0, "NAME", 0, 64}, {3, "LVL", 64, 16}, {4, "SPD", 80, 32}, {9, "X", 112, 8}};
    const char *names[] = {"Archer", "Knight", "Golem"};
    for (int r = 0; r < 3; ++r) {
        Bytes record = zebtest::Record(18);
        PutText(record, 0, 8, names[r]);
        zebtest::SetBits(record, 64, 16, static_cast<uint64_t>(10 * (r + 1)));
        zebtest::SetBits(record, 80, 32, FloatBits(-1234.56789f));
        unit.Records.push_back(record);
    }
    TableSpec item;
    item.Name = "ITEM";
    item.RecordSize = 10;  // the last byte holds the deleted bit
    item.Fields = {{0, "DESC", 0, 72}};
    for (const char *desc : {"Shield\x01", "Rope"}) {
        Bytes record = zebtest::Record(10);
        PutText(record, 0, 9, desc);
        item.Records.push_back(record);
    }
    zebtest::DatabaseSpec database;
    database.Tables = {unit, item};
    return database;
}

struct GameSession : EditorHarness {
    QString Path;
    GameSession() : Path(WriteDatabase("game.db", Game())) {
        OpenFile(Path);
        ClickTable(0);
        if (!TakeShown().empty() || Form().IsReadOnly())
            throw std::logic_error("the test database did not open for editing");
    }
};

bool NoneOpen(const EditorHarness &Editor) {
    return NoDatabaseOpen(Editor.Dir().Write("probe.db", zebtest::BuildImage(zebtest::DatabaseSpec{})));
}

// Opens the context menu of field name Field in Names, as a right click
// does, and chooses the item named Item; false when the menu has none.
bool ChooseFromColumnMenu(QHeaderView &Names, int Field, const QString &Item) {
    bool chosen = false;
    QTimer::singleShot(0, &Names, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction *action : menu->actions())
            if (action->text() == Item) {
                chosen = true;
                action->trigger();
            }
        menu->close();
    });
    const QPoint at(Names.sectionViewportPosition(Field) + Names.sectionSize(Field) / 2, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Names.viewport()->mapToGlobal(at));
    QApplication::sendEvent(Names.viewport(), &click);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return chosen;
}

// Where a cell of View begins, on the screen.
QPoint CellOnScreen(const QTableView &View, int Row, int Column) {
    return View.viewport()->mapToGlobal(View.visualRect(View.model()->index(Row, Column)).topLeft());
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

  private slots:
    void findInAllTablesTakesTheKeys();
    void escPutsBackWhatTheCellHeld();
    void escAfterAnotherEditTakesBackOnlyItsOwn();
    void readOnlyGridSaysSoAndStays();
    void fileDialogsDeleteNothing();
    void fieldTypesHaveOneName();
    void inspectorShowsAStringsBytesInOrderAndFollowsEdits();
    void replaceWorksOnTheCharactersOfHexStrings();
    void findWorksOnTheCharactersOfHexStrings();
    void panelsFollowEveryActionAndClearForAnotherFile();
    void namesInTheListAndTheTitleAlike();
    void windowResizesAndRemembersItsLayout();
    void inspectorFloatsAndDocksAgainAtItsWidth();
    void columnsFitTheirTextsAndKeepTheUsersWidths();
    void columnLayoutIsRememberedPerFileAndResets();
    void columnLayoutsAreKeptPerTableAndFieldName();
    void toolWindowsOpenWholeOnTheScreen();
    void frozenColumnsStayAtTheLeftAndTakeEdits();
    void frozenColumnsAreRememberedAndReset();
};

void DesktopTest::findInAllTablesTakesTheKeys() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    editor.ClickCell(1, 1);  // NAME of record 0: the grid has the keys
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    editor.Settle();
    QVERIFY(form.findAllWindow->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(form.findAllWindow));
    QCOMPARE(QApplication::focusWidget(), form.findAllWindow->Text);
    // The keys typed next are the search's, wherever they are delivered.
    QTest::keyClicks(QApplication::focusWidget(), "Mouse");
    editor.Settle();
    QCOMPARE(form.findAllWindow->Text->text(), "Mouse");
    QCOMPARE(ReadString(editor.Path, "UNIT", "NAME", 0), "Archer");
    QCOMPARE(editor.Cell(1, 1), "Archer");
}

void DesktopTest::escPutsBackWhatTheCellHeld() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    editor.TypeIntoCell(1, 2, "123");
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 123);
    QVERIFY(editor.Editor());
    editor.KeyIntoEditor(Qt::Key_Escape);
    QVERIFY(!editor.Editor());
    // Back in the file and in the cell; nothing is left to undo.
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 10);
    QCOMPARE(editor.Cell(2, 1), "10");
    QVERIFY(!form.undoButton->isEnabled());
    QVERIFY(form.redoButton->isEnabled());
    // Esc in an edit that wrote nothing changes nothing.
    const uint64_t identity = FileIdentity(editor.Path);
    editor.TypeIntoCell(1, 2, "-");
    editor.KeyIntoEditor(Qt::Key_Escape);
    QCOMPARE(FileIdentity(editor.Path), identity);
    QCOMPARE(editor.Cell(2, 1), "10");
    QVERIFY(editor.TakeShown().empty());
    QVERIFY(NoneOpen(editor));
}

void DesktopTest::escAfterAnotherEditTakesBackOnlyItsOwn() {
    GameSession editor;
    editor.TypeIntoCell(1, 2, "7");
    editor.KeyIntoEditor(Qt::Key_Return);  // the first edit is done and kept
    editor.TypeIntoCell(2, 2, "99");
    editor.KeyIntoEditor(Qt::Key_Escape);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 7);
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 1), 20);
    QCOMPARE(editor.Cell(2, 1), "7");
    QCOMPARE(editor.Cell(2, 2), "20");
}

void DesktopTest::readOnlyGridSaysSoAndStays() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    editor.Click(form.readOnlyButton);
    QVERIFY(form.IsReadOnly());
    editor.ClickCell(1, 1);
    const QModelIndex before = form.gridView->currentIndex();
    const uint64_t identity = FileIdentity(editor.Path);
    // "K" would jump to Knight's row if typing searched.
    QTest::keyClick(form.gridView, Qt::Key_K);
    editor.Settle();
    QCOMPARE(form.gridView->currentIndex(), before);
    QVERIFY(!editor.Editor());
    QVERIFY2(form.statusPanel->text().contains("Read-only: nothing is written"), qPrintable(form.statusPanel->text()));
    QCOMPARE(FileIdentity(editor.Path), identity);
    // A key that moves still moves.
    QTest::keyClick(form.gridView, Qt::Key_Down);
    QCOMPARE(form.gridView->currentIndex().row(), before.row() + 1);
}

void DesktopTest::fileDialogsDeleteNothing() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    const QString victim = QString::fromStdString(editor.Dir().Write("keep.csv", Bytes{'R', 'E', 'C'}));
    int checked = 0;
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *files = qobject_cast<QFileDialog *>(&Dialog);
        if (!files) return;
        QVERIFY(files->testOption(QFileDialog::ReadOnly));
        // The dialog as the user sees it: the file selected, Delete pressed.
        files->setOption(QFileDialog::DontUseNativeDialog, true);
        files->setDirectory(QFileInfo(victim).absolutePath());
        files->show();
        QVERIFY(QTest::qWaitForWindowExposed(files));
        // The view the dialog shows (a list or details), once the folder,
        // read by a thread of its own, lists the file; the file focused.
        QAbstractItemView *view = nullptr;
        for (auto *candidate : files->findChildren<QAbstractItemView *>())
            if (candidate->isVisible() &&
                (candidate->objectName() == "listView" || candidate->objectName() == "treeView"))
                view = candidate;
        QVERIFY(view);
        const auto victimIndex = [&] {
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                if (index.data().toString() == "keep.csv") return index;
            }
            return QModelIndex();
        };
        QTRY_VERIFY(victimIndex().isValid());
        view->setFocus();
        view->setCurrentIndex(victimIndex());
        view->selectionModel()->select(victimIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A confirmation, were one shown, would be answered Yes by a timer.
        QTimer::singleShot(0, files, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->done(QMessageBox::Yes);
        });
        QTest::keyClick(view, Qt::Key_Delete);
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(victim));
        if (auto *rename = files->findChild<QAction *>(QStringLiteral("qt_rename_action")))
            QVERIFY(!rename->isEnabled());
        if (auto *remove = files->findChild<QAction *>(QStringLiteral("qt_delete_action")))
            QVERIFY(!remove->isEnabled());
        files->hide();
        ++checked;
    };
    editor.OpenFile({});              // the open dialog, cancelled
    editor.Click(form.importButton);  // the import's, cancelled
    QCOMPARE(checked, 2);
    QVERIFY(QFileInfo::exists(victim));
}

void DesktopTest::fieldTypesHaveOneName() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    editor.ClickCell(1, 4);
    QCOMPARE(form.fieldTypeLabel->text(), "Type 9 (read as unsigned)");
    QCOMPARE(form.recordInspector->Fields->item(3, zebedit::RecordInspector::TypeColumn)->text(),
             "Type 9 (read as unsigned)");
    editor.ClickCell(1, 2);
    QCOMPARE(form.fieldTypeLabel->text(), "Unsigned Integer");
    QCOMPARE(form.recordInspector->Fields->item(1, zebedit::RecordInspector::TypeColumn)->text(), "Unsigned Integer");
}

void DesktopTest::inspectorShowsAStringsBytesInOrderAndFollowsEdits() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    editor.ClickCell(1, 1);
    zebedit::RecordInspector &inspector = *form.recordInspector;
    QCOMPARE(inspector.Fields->item(0, zebedit::RecordInspector::HexColumn)->text(), "41 72 63 68 65 72 00 00");
    // The edit shows at once, the focus still in the record.
    editor.TypeIntoCell(1, 2, "4");
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 4);
    QCOMPARE(inspector.Fields->item(1, zebedit::RecordInspector::ValueColumn)->text(), "4");
    QCOMPARE(inspector.Fields->item(1, zebedit::RecordInspector::HexColumn)->text(), "0004");
    editor.KeyIntoEditor(Qt::Key_Escape);
    QCOMPARE(inspector.Fields->item(1, zebedit::RecordInspector::ValueColumn)->text(), "10");
}

void DesktopTest::replaceWorksOnTheCharactersOfHexStrings() {
    GameSession editor;
    editor.ClickTable(1);
    QCOMPARE(editor.Cell(1, 1), "$536869656C6401");
    editor.ClickCell(1, 1);
    editor.OnDialog = [&](QDialog &Dialog) {
        auto *replace = qobject_cast<zebedit::ReplaceDialog *>(&Dialog);
        if (!replace) return;
        replace->FindText->setText("5");
        replace->ReplaceText->setText("55555");
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    QTest::keyClick(&editor.Form(), Qt::Key_H, Qt::ControlModifier);
    editor.Settle();
    // No character 5 anywhere: nothing changed.
    QCOMPARE(ReadString(editor.Path, "ITEM", "DESC", 0), std::string("Shield\x01"));
    editor.OnDialog = [&](QDialog &Dialog) {
        if (auto *replace = qobject_cast<zebedit::ReplaceDialog *>(&Dialog)) {
            replace->FindText->setText("shield");
            replace->ReplaceText->setText("Cape");
        }
    };
    QTest::keyClick(&editor.Form(), Qt::Key_H, Qt::ControlModifier);
    editor.Settle();
    QCOMPARE(ReadString(editor.Path, "ITEM", "DESC", 0), std::string("Cape\x01"));
    QCOMPARE(editor.Cell(1, 1), "$4361706501");
}

void DesktopTest::findWorksOnTheCharactersOfHexStrings() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    editor.ClickTable(1);
    QCOMPARE(editor.Cell(1, 1), "$536869656C6401");
    // Find in all tables: the hex digits 6C of "Shield" are no match, its
    // letters in any case are, and the hit shows the cell as the grid does.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    editor.Settle();
    QTreeWidget *hits = form.findAllWindow->Hits;
    const auto searchAll = [&](const QString &Text) {
        form.findAllWindow->Text->setText(Text);
        QTest::mouseClick(form.findAllWindow->FindButton, Qt::LeftButton);
        editor.Settle();
    };
    searchAll("6C");
    QCOMPARE(hits->topLevelItemCount(), 0);
    searchAll("shield");
    QCOMPARE(hits->topLevelItemCount(), 1);
    QCOMPARE(hits->topLevelItem(0)->text(0), "ITEM");
    QCOMPARE(hits->topLevelItem(0)->text(3), "$536869656C6401");
    // The find bar over the shown table alike.
    form.activateWindow();
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
    editor.Settle();
    form.findBar->Text->setText("5");
    QCOMPARE(form.findBar->Count->text(), "no match");
    form.findBar->Text->setText("ield");
    QCOMPARE(form.findBar->Count->text(), "1 of 1");
}

void DesktopTest::panelsFollowEveryActionAndClearForAnotherFile() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    // Find in all tables, then an edit that adds a hit: the list follows.
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    editor.Settle();
    form.findAllWindow->Text->setText("Rope");
    QTest::mouseClick(form.findAllWindow->FindButton, Qt::LeftButton);
    editor.Settle();
    QCOMPARE(form.findAllWindow->Hits->topLevelItemCount(), 1);
    form.activateWindow();
    editor.TypeIntoCell(3, 1, "Rope");
    editor.KeyIntoEditor(Qt::Key_Return);
    QCOMPARE(form.findAllWindow->Hits->topLevelItemCount(), 2);

    // A replace's report goes with the next change: here its undo.
    editor.ClickCell(1, 2);
    editor.OnDialog = [&](QDialog &Dialog) {
        if (auto *replace = qobject_cast<zebedit::ReplaceDialog *>(&Dialog)) {
            replace->FindText->setText("0");
            replace->ReplaceText->setText("5");
        }
    };
    editor.OtherDialogAnswer = QDialog::Accepted;
    QTest::keyClick(&form, Qt::Key_H, Qt::ControlModifier);
    editor.Settle();
    QVERIFY2(form.statusPanel->text().endsWith("cells replaced"), qPrintable(form.statusPanel->text()));
    editor.Click(form.undoButton);
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(editor.Path));
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "LVL", 0), 10);
    // One cell selected after the reload, the focused one.
    QCOMPARE(form.gridView->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(form.fieldInfoBox->title(), "Field: LVL");

    // Another file: nothing of this one stays.
    const QString other = editor.WriteDatabase("other.db", Game());
    editor.OpenFile(other);
    QCOMPARE(form.findAllWindow->Hits->topLevelItemCount(), 0);
    QCOMPARE(form.findAllWindow->Summary->text(), "");
    QCOMPARE(form.fieldInfoBox->title(), "Field Info:");
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(other));
}

void DesktopTest::namesInTheListAndTheTitleAlike() {
    EditorHarness editor;
    zebtest::DatabaseSpec spec = Game();
    spec.Tables[1].Name =
        "\x01"
        "AB";
    const QString path = editor.WriteDatabase("names.db", spec);
    editor.OpenFile(path);
    QCOMPARE(editor.Form().tableList->item(1)->text(), "$014142");
    editor.ClickTable(1);
    QCOMPARE(editor.Form().tableInfoBox->title(), "Table: $014142");
}

void DesktopTest::windowResizesAndRemembersItsLayout() {
    EditorHarness editor;
    zebedit::MainWindow &form = editor.Form();
    const int gridWidth = form.gridView->width();
    form.resize(1300, 800);
    editor.Settle();
    QCOMPARE(form.gridView->width(), gridWidth + 291);
    QCOMPARE(form.statusBar->geometry().bottom(), 799);
    QCOMPARE(form.fieldInfoBox->geometry().right(), 1300 - 9);
    // The inspector docked, its bar dragged 100 pixels to the left.
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    const int inspectorWidth = form.recordInspector->width();
    QWidget *bar = form.findChild<QWidget *>(QStringLiteral("InspectorSplitHandle"));
    QVERIFY(bar && bar->isVisible());
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(-98, 10), bar->mapToGlobal(QPointF(-98, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-98, 10));
    QCOMPARE(form.recordInspector->width(), inspectorWidth + 100);

    // A new window, as at the next start, has the same layout.
    form.close();
    zebedit::MainWindow next;
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCoreApplication::processEvents();
    QCOMPARE(next.size(), QSize(1300, 800));
    QVERIFY(next.recordInspector->isVisible());
}

void DesktopTest::inspectorFloatsAndDocksAgainAtItsWidth() {
    EditorHarness editor;
    zebedit::MainWindow &form = editor.Form();
    const int gridWidth = form.gridView->width();
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    const int inspectorWidth = form.recordInspector->width();
    QVERIFY(form.gridView->width() < gridWidth - inspectorWidth);
    // Floating: a window of its own, and the grid has the whole width.
    QTest::mouseClick(form.recordInspector->FloatButton, Qt::LeftButton);
    editor.Settle();
    QVERIFY(form.recordInspector->isWindow() && form.recordInspector->isVisible());
    QCOMPARE(form.gridView->width(), gridWidth);
    // Docked again beside the grid, at the width it had, with its bar.
    QTest::mouseClick(form.recordInspector->FloatButton, Qt::LeftButton);
    editor.Settle();
    QVERIFY(!form.recordInspector->isWindow() && form.recordInspector->isVisible());
    QCOMPARE(form.recordInspector->width(), inspectorWidth);
    QWidget *bar = form.findChild<QWidget *>(QStringLiteral("InspectorSplitHandle"));
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(form.recordInspector->x(), bar->geometry().right() + 1);
    // Hidden: the grid has the whole width again.
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    QCOMPARE(form.gridView->width(), gridWidth);
}

void DesktopTest::columnsFitTheirTextsAndKeepTheUsersWidths() {
    GameSession editor;
    zebedit::GridView &grid = *editor.Form().gridView;
    // The float column shows its whole text.
    const QString speed = editor.Cell(3, 1);
    QVERIFY(speed.startsWith("-1234.5678"));
    QVERIFY(grid.columnWidth(2) > QFontMetrics(grid.font()).horizontalAdvance(speed));
    grid.setColumnWidth(0, 200);
    editor.ClickTable(1);
    editor.ClickTable(0);
    QCOMPARE(grid.columnWidth(0), 200);
}

void DesktopTest::columnLayoutIsRememberedPerFileAndResets() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("game.db", Game());
    editor.OpenFile(path);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    QHeaderView *header = form.gridView->horizontalHeader();
    // SPD hidden, X dragged to the front, sorted by LVL descending, a filter
    // on LVL: as the menu and the mouse do it.
    header->setSectionHidden(2, true);
    header->moveSection(header->visualIndex(3), 0);
    header->setSortIndicator(1, Qt::DescendingOrder);
    editor.Settle();
    QTest::keyClicks(form.gridView->Filters().Box(1), ">10");
    editor.Settle();
    QCOMPARE(editor.Grid().ShownRecordCount(), 2);
    form.close();

    // The next run, the same file: the same layout.
    zebedit::MainWindow next;
    next.RunDialog = [&](QDialog &Dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&Dialog)) {
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        return int(QMessageBox::Ok);
    };
    next.show();
    QTest::mouseClick(next.openButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    next.tableList->setCurrentRow(0);
    for (int i = 0; i < 20 && !next.gridView->Grid().HasTable(); ++i) QCoreApplication::processEvents();
    QVERIFY(next.gridView->Grid().HasTable());
    QHeaderView *restored = next.gridView->horizontalHeader();
    QVERIFY(restored->isSectionHidden(2));
    QCOMPARE(restored->logicalIndex(0), 3);
    QCOMPARE(restored->sortIndicatorSection(), 1);
    QCOMPARE(next.gridView->Grid().ShownRecordCount(), 2);
    QCOMPARE(next.gridView->Grid().GridCell(2, 1), "30");  // LVL, highest first

    // Reset, from the header's menu.
    QTimer::singleShot(0, &next, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text() == "Reset Column Layout") action->trigger();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), restored->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(restored->viewport(), &click);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QVERIFY(!restored->isSectionHidden(2));
    QCOMPARE(restored->logicalIndex(0), 0);
    QCOMPARE(restored->sortIndicatorSection(), -1);
    QCOMPARE(next.gridView->Grid().ShownRecordCount(), 3);
}

namespace {

// UNIT's fields in the order given, then ITEM: NAME, WGT.
zebtest::DatabaseSpec Armoury(const std::vector<std::string> &UnitFields) {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 13;
    uint32_t offset = 0;
    for (const std::string &name : UnitFields) {
        unit.Fields.push_back(name == "NAME" ? zebtest::FieldSpec{0, name, offset, 64}
                                             : zebtest::FieldSpec{3, name, offset, 8});
        offset += name == "NAME" ? 64 : 8;
    }
    unit.Records = {zebtest::Record(13)};
    TableSpec item;
    item.Name = "ITEM";
    item.RecordSize = 10;
    item.Fields = {{0, "NAME", 0, 64}, {3, "WGT", 64, 8}};
    item.Records = {zebtest::Record(10)};
    zebtest::DatabaseSpec spec;
    spec.Tables = {unit, item};
    return spec;
}

// A window of a new run that shows table Table of the file at Path.
std::unique_ptr<zebedit::MainWindow> ShowInNewRun(const QString &Path, int Table) {
    auto form = std::make_unique<zebedit::MainWindow>();
    form->RunDialog = [Path](QDialog &Dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&Dialog)) {
            files->selectFile(Path);
            return int(QDialog::Accepted);
        }
        return int(QMessageBox::Ok);
    };
    form->show();
    form->OpenFileArgument(Path);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    form->tableList->setCurrentRow(Table);
    for (int i = 0; i < 20 && !form->IsIdle(); ++i) QCoreApplication::processEvents();
    return form;
}

QStringList HiddenFields(const zebedit::MainWindow &Form) {
    QStringList hidden;
    const QHeaderView *header = Form.gridView->horizontalHeader();
    for (int field = 0; field < header->count(); ++field)
        if (header->isSectionHidden(field)) hidden << Form.gridView->Grid().GridCell(field + 1, 0);
    return hidden;
}

}  // namespace

void DesktopTest::columnLayoutsAreKeptPerTableAndFieldName() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("armoury.db", Armoury({"NAME", "ATK", "DEF"}));
    editor.OpenFile(path);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    QHeaderView *header = form.gridView->horizontalHeader();
    header->setSectionHidden(1, true);  // ATK
    header->resizeSection(2, 90);       // DEF
    // ITEM, never shown before, has WGT where UNIT has ATK: shown.
    editor.ClickTable(1);
    QCOMPARE(HiddenFields(form), QStringList());
    editor.ClickTable(0);
    QCOMPARE(HiddenFields(form), QStringList{"ATK"});
    QCOMPARE(header->sectionSize(2), 90);
    // A position-keyed layout of an older version, left for ITEM with its
    // second column hidden, is not read.
    const QByteArray positional = header->saveState();
    editor.ClickTable(1);
    form.close();
    {
        QSettings settings = zebedit::EditorSettings();
        const QString item = QStringLiteral("layouts/") + QString::fromLatin1(path.toUtf8().toHex()) + u'/' +
                             QString::fromLatin1(QByteArray("ITEM").toHex());
        settings.remove(item);
        settings.setValue(item + "/header", positional);
        settings.setValue(item + "/hex", QVariantList{false, false});
    }

    // The next run: UNIT's fields in another order and one more; each keeps
    // its own layout by name, the new one is shown.
    editor.WriteDatabase("armoury.db", Armoury({"DEF", "NEW", "ATK", "NAME"}));
    const auto unit = ShowInNewRun(path, 0);
    QCOMPARE(HiddenFields(*unit), QStringList{"ATK"});
    QCOMPARE(unit->gridView->horizontalHeader()->sectionSize(0), 90);
    unit->close();
    const auto item = ShowInNewRun(path, 1);
    QCOMPARE(item->gridView->Grid().GridCell(2, 0), QStringLiteral("WGT"));
    QCOMPARE(HiddenFields(*item), QStringList());
    item->close();
    // Left, ITEM's layout is kept by name, and the old one is gone.
    QSettings settings = zebedit::EditorSettings();
    settings.beginGroup(QStringLiteral("layouts/") + QString::fromLatin1(path.toUtf8().toHex()) + u'/' +
                        QString::fromLatin1(QByteArray("ITEM").toHex()));
    QCOMPARE(settings.value("columns").toStringList(), (QStringList{"NAME", "WGT"}));
    QVERIFY(!settings.contains("header"));
}

void DesktopTest::toolWindowsOpenWholeOnTheScreen() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    const QRect screen = form.screen()->availableGeometry();
    // The window at the screen's right edge: no room beside it.
    form.move(screen.right() - form.frameGeometry().width() / 2, screen.top() + 40);
    editor.Settle();
    QTest::keyClick(&form, Qt::Key_F6);
    editor.Settle();
    editor.DataFileToChoose = editor.Path;
    editor.Click(form.compareButton);
    editor.Settle();
    editor.ClickCell(1, 1);
    QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    editor.Settle();
    for (const QWidget *window : {form.findChild<QWidget *>("ProfilePanel"), form.findChild<QWidget *>("ComparePanel"),
                                  static_cast<QWidget *>(form.findAllWindow)}) {
        QVERIFY(window);
        QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
        QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(window->objectName()));
    }
    // Dragged partly off the screen and shown again: whole on it again.
    QWidget *profile = form.findChild<QWidget *>("ProfilePanel");
    QTest::keyClick(&form, Qt::Key_F6);
    editor.Settle();
    profile->move(screen.right() - 50, screen.bottom() - 50);
    QTest::keyClick(&form, Qt::Key_F6);
    editor.Settle();
    QVERIFY(profile->isVisible());
    QVERIFY(screen.contains(profile->frameGeometry()));
}

void DesktopTest::frozenColumnsStayAtTheLeftAndTakeEdits() {
    // UNIT with 40 records, so that the rows scroll too.
    zebtest::DatabaseSpec spec = Game();
    for (int r = 3; r < 40; ++r) {
        Bytes record = zebtest::Record(18);
        PutText(record, 0, 8, "Unit" + std::to_string(r));
        spec.Tables[0].Records.push_back(record);
    }
    EditorHarness editor;
    const QString path = editor.WriteDatabase("game.db", spec);
    editor.OpenFile(path);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    zebedit::GridView &grid = *form.gridView;
    zebedit::FrozenColumns &frozen = grid.Frozen();
    QHeaderView *header = grid.horizontalHeader();
    // NAME and LVL narrow, SPD and X wider than what is left of the grid.
    for (const auto &[column, width] : {std::pair(0, 100), std::pair(1, 100), std::pair(2, 500), std::pair(3, 500)})
        grid.setColumnWidth(column, width);
    QVERIFY(!ChooseFromColumnMenu(*header, 1, "Unfreeze Columns"));  // nothing frozen yet
    QVERIFY(ChooseFromColumnMenu(*header, 1, "Freeze Columns up to Here"));
    QCOMPARE(grid.FrozenCount(), 2);
    QVERIFY(frozen.isVisible());
    QCOMPARE(frozen.CoveredWidth(), 200);

    // Scrolled to the far right: the grid's own columns moved, the frozen
    // ones stay at the left edge of the cells, row for row.
    QScrollBar *across = grid.horizontalScrollBar();
    across->setValue(across->maximum());
    editor.Settle();
    QVERIFY(across->value() > 0);
    QVERIFY(grid.columnViewportPosition(0) < 0);
    const QPoint cells = grid.viewport()->mapToGlobal(QPoint(0, 0));
    QCOMPARE(CellOnScreen(frozen, 0, 0), QPoint(cells.x(), CellOnScreen(grid, 0, 0).y()));
    QCOMPARE(CellOnScreen(frozen, 2, 1), QPoint(cells.x() + 100, CellOnScreen(grid, 2, 1).y()));
    QVERIFY(grid.columnViewportPosition(3) >= frozen.CoveredWidth());
    QVERIFY(frozen.horizontalHeader()->isSectionHidden(2));
    // The frozen columns' filter boxes lie under their names.
    QCOMPARE(grid.Filters().Box(0)->parentWidget(), frozen.horizontalHeader());
    QVERIFY(grid.Filters().Box(0)->isVisible());
    QCOMPARE(grid.Filters().Box(2)->parentWidget(), header);
    // Scrolled down as well: the frozen rows follow.
    QScrollBar *down = grid.verticalScrollBar();
    QVERIFY(down->maximum() > 0);
    down->setValue(down->maximum());
    QCOMPARE(frozen.verticalScrollBar()->value(), down->value());
    QCOMPARE(CellOnScreen(frozen, 39, 0), QPoint(cells.x(), CellOnScreen(grid, 39, 0).y()));
    down->setValue(0);

    // Text typed into a frozen cell is edited there and reaches the file;
    // the grid stays where it was scrolled and has the keys again.
    const int scrolled = across->value();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    editor.TypeIntoCell(2, 1, "Mage");
    QVERIFY(editor.Editor() && frozen.isAncestorOf(editor.Editor()));
    QCOMPARE(ReadString(path, "UNIT", "NAME", 1), "Mage");
    editor.KeyIntoEditor(Qt::Key_Return);
    QVERIFY(!editor.Editor());
    QCOMPARE(editor.Cell(1, 2), "Mage");
    QCOMPARE(across->value(), scrolled);
    QCOMPARE(QApplication::focusWidget(), &grid);

    // The keys move across both parts: Right from LVL brings SPD into sight
    // beside the frozen columns, Left goes back without scrolling.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.currentIndex().column(), 2);
    QCOMPARE(grid.columnViewportPosition(2), frozen.CoveredWidth());
    const int besideFrozen = across->value();
    QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(grid.currentIndex().column(), 1);
    QCOMPARE(across->value(), besideFrozen);
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(grid.currentIndex().column(), 2);

    // A filter typed under a frozen name, and a sort by a frozen name.
    QTest::keyClicks(grid.Filters().Box(0), "mage");
    editor.Settle();
    QCOMPARE(editor.Grid().ShownRecordCount(), 1);
    grid.Filters().Box(0)->clear();
    editor.Settle();
    QCOMPARE(editor.Grid().ShownRecordCount(), 40);
    QHeaderView *frozenNames = frozen.horizontalHeader();
    const QPoint lvl(frozenNames->sectionViewportPosition(1) + 50, frozenNames->viewport()->height() / 2);
    QTest::mouseClick(frozenNames->viewport(), Qt::LeftButton, {}, lvl);
    QTest::mouseClick(frozenNames->viewport(), Qt::LeftButton, {}, lvl);
    editor.Settle();
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(editor.Cell(2, 1), "30");
    QCOMPARE(form.fieldInfoBox->title(), "Field: LVL");

    // The count is of shown columns: with NAME hidden, LVL and SPD are frozen;
    // a frozen name dragged wider widens the grid's column.
    header->setSectionHidden(0, true);
    editor.Settle();
    QVERIFY(!frozen.IsFrozen(0) && frozen.IsFrozen(1) && frozen.IsFrozen(2));
    QCOMPARE(frozen.CoveredWidth(), 600);
    header->setSectionHidden(0, false);
    editor.Settle();
    // X dragged to the front is frozen with NAME.
    header->moveSection(header->visualIndex(3), 0);
    editor.Settle();
    QVERIFY(frozen.IsFrozen(3) && frozen.IsFrozen(0) && !frozen.IsFrozen(1));
    QCOMPARE(frozen.horizontalHeader()->logicalIndex(0), 3);
    header->moveSection(0, 3);
    editor.Settle();
    frozenNames->resizeSection(1, 150);
    QCOMPARE(grid.columnWidth(1), 150);
    QCOMPARE(frozen.CoveredWidth(), 250);

    // Unfrozen from a frozen name's menu: the grid is one view again.
    QVERIFY(ChooseFromColumnMenu(*frozenNames, 0, "Unfreeze Columns"));
    QCOMPARE(grid.FrozenCount(), 0);
    QVERIFY(!frozen.isVisible());
    QCOMPARE(grid.Filters().Box(0)->parentWidget(), header);
    editor.TypeIntoCell(1, 1, "Bow");
    QVERIFY(editor.Editor() && grid.viewport()->isAncestorOf(editor.Editor()));
    editor.KeyIntoEditor(Qt::Key_Return);
    QCOMPARE(ReadString(path, "UNIT", "NAME", 2), "Bow");  // the first row, sorted by LVL descending
}

void DesktopTest::frozenColumnsAreRememberedAndReset() {
    GameSession editor;
    zebedit::MainWindow &form = editor.Form();
    QVERIFY(ChooseFromColumnMenu(*form.gridView->horizontalHeader(), 1, "Freeze Columns up to Here"));
    // Another table, and back: still frozen.
    editor.ClickTable(1);
    QCOMPARE(form.gridView->FrozenCount(), 0);
    editor.ClickTable(0);
    QCOMPARE(form.gridView->FrozenCount(), 2);
    // Another file, then this one again: still frozen.
    editor.OpenFile(editor.WriteDatabase("other.db", Game()));
    editor.ClickTable(0);
    QCOMPARE(form.gridView->FrozenCount(), 0);
    editor.OpenFile(editor.Path);
    editor.ClickTable(0);
    QCOMPARE(form.gridView->FrozenCount(), 2);
    QVERIFY(form.gridView->Frozen().isVisible());
    // Reset Column Layout unfreezes, for good.
    QVERIFY(ChooseFromColumnMenu(*form.gridView->horizontalHeader(), 0, "Reset Column Layout"));
    QCOMPARE(form.gridView->FrozenCount(), 0);
    QVERIFY(!form.gridView->Frozen().isVisible());
    editor.ClickTable(1);
    editor.ClickTable(0);
    QCOMPARE(form.gridView->FrozenCount(), 0);
}

QTEST_MAIN(DesktopTest)
#include "editor_desktop_test.moc"
