// The window as a desktop program: the keyboard focus where the keys are
// meant to go, Esc taking back an edit, a read-only grid that says so, file
// dialogs that delete nothing, panels that follow every action, one name for
// each field type, and a window that resizes and remembers its layout. Each
// case is driven through the real window and reads the file back.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorHarness.h"
#include "FindAllWindow.h"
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
        if (!TakeShown().empty() || Form().IsReadOnly()) throw std::logic_error("the test database did not open for editing");
    }
};

bool NoneOpen(const EditorHarness &Editor) {
    return NoDatabaseOpen(Editor.Dir().Write("probe.db", zebtest::BuildImage(zebtest::DatabaseSpec{})));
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
    void panelsFollowEveryActionAndClearForAnotherFile();
    void namesInTheListAndTheTitleAlike();
    void windowResizesAndRemembersItsLayout();
    void columnsFitTheirTextsAndKeepTheUsersWidths();
    void columnLayoutIsRememberedPerFileAndResets();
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
            if (candidate->isVisible() && (candidate->objectName() == "listView" || candidate->objectName() == "treeView"))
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
        if (auto *rename = files->findChild<QAction *>(QStringLiteral("qt_rename_action"))) QVERIFY(!rename->isEnabled());
        if (auto *remove = files->findChild<QAction *>(QStringLiteral("qt_delete_action"))) QVERIFY(!remove->isEnabled());
        files->hide();
        ++checked;
    };
    editor.OpenFile({});  // the open dialog, cancelled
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
    QCOMPARE(form.recordInspector->Fields->item(3, zebedit::RecordInspector::TypeColumn)->text(), "Type 9 (read as unsigned)");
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
    spec.Tables[1].Name = "\x01" "AB";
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
    QMouseEvent move(QEvent::MouseMove, QPointF(-98, 10), bar->mapToGlobal(QPointF(-98, 10)), Qt::NoButton, Qt::LeftButton, {});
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

QTEST_MAIN(DesktopTest)
#include "editor_desktop_test.moc"
