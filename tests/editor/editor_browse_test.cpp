// The main window, opening a file and browsing a table, driven through the
// real widgets.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "EditorHarness.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::DatabaseSpec;
using zebtest::FieldSpec;
using zebtest::TableSpec;

// Registers Bytes with Qt's meta-type system so it can be held in a QVariant, which QTest data
// columns need.
Q_DECLARE_METATYPE(Bytes)

namespace {

// SpareSlots and any other TableSpec field not set here keep their defaults.
TableSpec Table(const std::string &Name, uint16_t RecordSize, std::vector<FieldSpec> Fields,
                std::vector<Bytes> Records = {}) {
    TableSpec t;
    t.Name = Name;
    t.RecordSize = RecordSize;
    t.Fields = std::move(Fields);
    t.Records = std::move(Records);
    return t;
}

DatabaseSpec Database(bool Crc, std::vector<TableSpec> Tables) {
    DatabaseSpec d;
    d.Crc = Crc;
    d.Tables = std::move(Tables);
    return d;
}

// Three tables of different shapes.
DatabaseSpec ThreeTables(bool Crc) {
    // In table ONE, field A is type 3 and field B type 2, at bits 0 and 8 with 8 bits each. Its
    // first byte holds 11 in record 0 and 22 in record 1, and record 1 carries the deleted mark.
    // TWO has a field but no records. TRE has no fields and one 1-byte record.
    Bytes a = zebtest::Record(4), b = zebtest::Record(4);
    zebtest::SetBits(a, 0, 8, 11);
    zebtest::SetBits(b, 0, 8, 22);
    zebtest::MarkDeleted(b);
    TableSpec first = Table("ONE", 4, {{3, "A", 0, 8}, {2, "B", 8, 8}}, {a, b});
    // Three empty slots beyond the two records, so the capacity checked later is 2 + 3 = 5.
    first.SpareSlots = 3;
    return Database(Crc, {first, Table("TWO", 2, {{3, "X", 0, 8}}), Table("TRE", 1, {}, {Bytes{0}})});
}

// Labels are found by their object names, the same names windowHasItsComponents checks.
QString LabelText(QWidget *Form, const char *Name) { return Form->findChild<QLabel *>(Name)->text(); }

}  // namespace

// Every test builds its own EditorHarness, so each one starts with fresh temporary folders, fresh
// settings and a new window.
class BrowseTest : public QObject {
    Q_OBJECT

  private slots:
    void windowHasItsComponents_data();
    void windowHasItsComponents();
    void windowOpensAtTheDesignersSizeAndResizes();
    void openingAFileListsItsTables_data();
    void openingAFileListsItsTables();
    void gridShowsEachTypeAsTheFileHoldsIt_data();
    void gridShowsEachTypeAsTheFileHoldsIt();
    void floatsUseTheLocaleSeparator();
    void gridShowsEveryRecordWithCounts();
    void tableWithoutFields();
    void tableWithoutRecords();
    void secondOfTwoTablesWithOneName();
    void anotherFileAfterATableWasShown();
    void failedOpenKeepsTheShownFile_data();
    void failedOpenKeepsTheShownFile();
    void cancelledOpenChangesNothing();
    void fileNamedOnTheCommandLineOpens();
    void namesInAnyScriptOpenAndSave_data();
    void namesInAnyScriptOpenAndSave();
    void windowCarriesTheProgramsIcon();
    void choosingTheSameTableAgainRereadsTheFile();
    void keyboardSelectionLoadsTheTable();
    void headerClickSortsNumbersAsNumbers();
    void screenshotOfALoadedTable();
};

// Each row gives an object name, a class, a place, a text and whether the widget starts enabled.
// An invalid QRect skips the place check, and a width of -1 checks only the top-left corner. The
// export, add and remove buttons and the grid stay disabled until a table is loaded.
void BrowseTest::windowHasItsComponents_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // QRect() has zero size and is invalid, so rows with any compare no geometry at all.
    const QRect any;
    QTest::newRow("ToolBar1") << "ToolBar1"
                              << "QToolBar" << QRect(0, 0, 1009, 33) << "" << true;
    QTest::newRow("ToolButton1") << "ToolButton1"
                                 << "QToolButton" << any << "Open Any Korvex DB" << true;
    QTest::newRow("ToolButton4") << "ToolButton4"
                                 << "QToolButton" << any << "Save DB to XLS" << false;
    QTest::newRow("ToolButton9") << "ToolButton9"
                                 << "QToolButton" << any << "Add Record" << false;
    QTest::newRow("ToolButton7") << "ToolButton7"
                                 << "QToolButton" << any << "Remove Record" << false;
    QTest::newRow("ToolButton5") << "ToolButton5"
                                 << "QToolButton" << any << "Close/Exit" << true;
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "QGroupBox" << QRect(10, 48, 150, 50) << "DB Info: " << true;
    QTest::newRow("Label2") << "Label2"
                            << "QLabel" << QRect(8, 24, -1, -1) << "Table Count:" << true;
    QTest::newRow("GroupBox2") << "GroupBox2"
                               << "QGroupBox" << QRect(168, 48, 601, 50) << "Table Info:" << true;
    QTest::newRow("Label4") << "Label4"
                            << "QLabel" << QRect(8, 24, -1, -1) << "Field Count:" << true;
    QTest::newRow("Label6") << "Label6"
                            << "QLabel" << QRect(120, 24, -1, -1) << "Record Count:" << true;
    QTest::newRow("Label8") << "Label8"
                            << "QLabel" << QRect(248, 24, -1, -1) << "Capacity:" << true;
    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(352, 24, -1, -1) << "Deleted:" << true;
    QTest::newRow("ProgressBar1") << "ProgressBar1"
                                  << "QProgressBar" << QRect(456, 24, 129, 15) << "" << true;
    QTest::newRow("GroupBox3") << "GroupBox3"
                               << "QGroupBox" << QRect(776, 48, 225, 50) << "Fieald Info:" << true;
    QTest::newRow("Label3") << "Label3"
                            << "QLabel" << QRect(10, 24, -1, -1) << "Size:" << true;
    QTest::newRow("Label9") << "Label9"
                            << "QLabel" << QRect(74, 24, -1, -1) << "Type:" << true;
    QTest::newRow("ListBox1") << "ListBox1"
                              << "QListWidget" << QRect(10, 112, 150, 545) << "" << true;
    QTest::newRow("StringGrid1") << "StringGrid1"
                                 << "QTableView" << QRect(168, 112, 833, 545) << "" << false;
    QTest::newRow("StatusBar1") << "StatusBar1"
                                << "QStatusBar" << QRect(0, 667, 1009, 22) << "" << true;
    QTest::newRow("OpenDialog1") << "OpenDialog1"
                                 << "QFileDialog" << any << "" << true;
}

// The place check runs in designer coordinates, whatever height the style gives the menu bar.
void BrowseTest::windowHasItsComponents() {
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    EditorHarness editor;
    auto *widget = editor.Form().findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QVERIFY(widget->inherits(className.toLatin1().constData()));
    // The window's components at their places in the window below its
    // menu bar; a group box's at theirs in the box.
    QRect actual = widget->geometry();
    // A widget outside a group box is measured from the window's top-left corner, minus the menu
    // bar's height. A widget inside a box keeps its geometry relative to the box.
    if (!qobject_cast<QGroupBox *>(widget->parentWidget()))
        actual.moveTopLeft(widget->mapTo(&editor.Form(), QPoint(0, 0)) - QPoint(0, editor.Form().mainMenu->height()));
    if (place.isValid()) QCOMPARE(actual, place);
    // For QRect(x, y, -1, -1), width() is -1, so isValid() is false and only the position is
    // compared. The label's size then follows its text and font.
    if (place.width() < 0) QCOMPARE(actual.topLeft(), place.topLeft());
    // A tool button's text is its tooltip, and the button must also carry an icon. A group box is
    // checked by its title and a label by its text.
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        QCOMPARE(button->toolTip(), text);
        QVERIFY(!button->icon().isNull());
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        QCOMPARE(box->title(), text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
    }
    QCOMPARE(widget->isEnabled(), enabled);
}

// The expected height is 689 plus the menu bar's height, because the designer's height leaves the
// menu out.
void BrowseTest::windowOpensAtTheDesignersSizeAndResizes() {
    EditorHarness editor;
    zebedit::MainWindow &form = editor.Form();
    // Without remembered settings, the designer's size; it may grow and be
    // maximised.
    QCOMPARE(form.size(), QSize(1009, 689 + form.mainMenu->height()));
    QCOMPARE(form.mainMenu->geometry(), QRect(0, 0, 1009, form.mainMenu->height()));
    // The minimum width below 1009 and the maximum above it show the window can shrink and grow
    // from its starting size.
    QVERIFY(form.minimumSize().width() < 1009 && form.maximumSize().width() > 1009);
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowTitle().contains("zebedit"));
    QCOMPARE(form.openDialog->nameFilters(), QStringList{"Any Korvex DB (*)"});
    QCOMPARE(form.tableList->count(), 0);
    QCOMPARE(form.loadProgress->value(), 0);
    // Buttons in the tool bar's order, each after a separator; the ones
    // beyond the designer's five after them.
    const QList<QAction *> actions = form.toolBar->actions();
    const QList<QToolButton *> order = {
        form.openButton,     form.exportButton,  form.addRecordButton, form.removeRecordButton, form.exitButton,
        form.readOnlyButton, form.findButton,    form.inspectorButton, form.undoButton,         form.redoButton,
        form.importButton,   form.compareButton, form.patchButton,     form.schemaButton,       form.profileButton};
    // Fifteen buttons make 30 actions: each button's action follows its own separator, at indices
    // 2i and 2i + 1.
    QCOMPARE(actions.size(), 2 * order.size());
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(actions[2 * i]->isSeparator());
        QCOMPARE(form.toolBar->widgetForAction(actions[2 * i + 1]), order[i]);
    }
}

// The same image in both layouts the fixture builder writes, selected by DatabaseSpec::Crc.
void BrowseTest::openingAFileListsItsTables_data() {
    QTest::addColumn<bool>("crc");
    QTest::newRow("CRC layout") << true;
    QTest::newRow("sum layout") << false;
}

void BrowseTest::openingAFileListsItsTables() {
    QFETCH(bool, crc);
    EditorHarness editor;
    const QString path = editor.WriteDatabase("game.db", ThreeTables(crc));
    editor.OpenFile(path);
    zebedit::MainWindow &form = editor.Form();

    QCOMPARE(form.DatabaseFileName, path);
    QCOMPARE(form.tableList->count(), 3);
    QCOMPARE(form.tableList->item(0)->text(), "ONE");
    QCOMPARE(form.tableList->item(1)->text(), "TWO");
    QCOMPARE(form.tableList->item(2)->text(), "TRE");
    // Opening lists the tables without selecting one, so no table loads and the grid stays
    // disabled.
    QVERIFY(form.tableList->selectedItems().isEmpty());
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(path));
    QCOMPARE(form.databaseInfoBox->title(), "DB: game.db");
    QCOMPARE(form.tableCountLabel->text(), "Table Count: 3");
    QVERIFY(!form.exportButton->isEnabled() && !form.addRecordButton->isEnabled() &&
            !form.removeRecordButton->isEnabled());
    QVERIFY(!form.gridView->isEnabled());
    // Even with no table shown, the grid keeps two columns and two rows, the blank placeholder
    // that anotherFileAfterATableWasShown also checks.
    QCOMPARE(editor.Grid().GridColumnCount(), 2);
    QCOMPARE(editor.Grid().GridRowCount(), 2);
    QVERIFY(editor.TakeShown().empty());
}

// Type codes follow the cases: 0 string, 2 signed, 3 unsigned, 4 float, and other codes read as
// unsigned. Signed values are sign-extended from their bit count, so 40-bit 0xFFFFFFFFFB shows as
// -5 and 12-bit 0xFFF as -1. Floats show 15 significant digits, so 1.1f shows as 1.10000002384186.
// They switch to E notation beyond the fixed cases shown, 1e15 and 0.001.
void BrowseTest::gridShowsEachTypeAsTheFileHoldsIt_data() {
    QTest::addColumn<bool>("crc");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<quint64>("number");   // numeric fields
    QTest::addColumn<QByteArray>("text");  // string fields
    QTest::addColumn<QString>("shown");

    struct Case {
        const char *Name;
        int Type, Offset, Bits;
        quint64 Number;
        QByteArray Text;
        QString Shown;
    };
    // A string holding a control byte, or one that begins with '$', is shown as '$' followed by
    // the hex of each byte. For example, "A\x1FB" shows as $411F42. A zero byte ends the text, and
    // byte 0xE9 shows as é.
    const Case cases[] = {
        {"unsigned 32 bits all ones", 3, 8, 32, 0xFFFFFFFF, {}, "4294967295"},
        {"unsigned 40 bits beyond 32", 3, 8, 40, 0x800000001ull, {}, "34359738369"},
        {"unsigned 64 bits all ones", 3, 8, 64, ~0ull, {}, "18446744073709551615"},
        {"signed 40 bits negative", 2, 11, 40, 0xFFFFFFFFFBull, {}, "-5"},
        {"unsigned 16 bits at odd offset", 3, 13, 16, 54321, {}, "54321"},
        {"signed 8 bits lowest", 2, 8, 8, 0x80, {}, "-128"},
        {"signed 12 bits at odd offset", 2, 19, 12, 0xFFF, {}, "-1"},
        {"integer 10 bits at odd offset", 718, 13, 10, 1000, {}, "1000"},
        {"integer 32 bits high bit", 718, 8, 32, 0x80000000, {}, "2147483648"},
        {"other type code reads as unsigned", 9, 8, 8, 200, {}, "200"},
        {"float 1.1", 4, 8, 32, FloatBits(1.1f), {}, "1.10000002384186"},
        {"float 0.5 at odd offset", 4, 11, 32, FloatBits(0.5f), {}, "0.5"},
        {"float negative", 4, 8, 32, FloatBits(-2.5f), {}, "-2.5"},
        {"float largest fixed", 4, 8, 32, FloatBits(1e15f), {}, "999999986991104"},
        {"float large scientific", 4, 8, 32, FloatBits(1e16f), {}, "1.00000002725642E16"},
        {"float small fixed", 4, 8, 32, FloatBits(0.001f), {}, "0.00100000004749745"},
        {"float small scientific", 4, 8, 32, FloatBits(1e-4f), {}, "9.99999974737875E-5"},
        {"float negative zero", 4, 8, 32, 0x80000000, {}, "0"},
        {"float infinity", 4, 8, 32, 0x7F800000, {}, "INF"},
        {"string plain", 0, 8, 64, 0, "Knight", "Knight"},
        {"string filling its field", 0, 8, 32, 0, "ABCD", "ABCD"},
        {"string with a control character", 0, 8, 32, 0,
         QByteArray("A\x1F"
                    "B"),
         "$411F42"},
        {"string with a zero byte ends there", 0, 8, 32, 0, QByteArray("AB\0\x1F", 4), "AB"},
        {"string with non-ASCII bytes", 0, 8, 32, 0, "\xE9t\xE9", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {"string beginning with a dollar shows its hex form", 0, 8, 32, 0, "$12", "$243132"},
        {"string at odd offset uses whole bytes", 0, 13, 16, 0, "Hi", "Hi"},
        {"string of one bit shows nothing", 0, 8, 1, 0, "A", ""},
    };
    // Every case runs once in each layout. Row names are the case name followed by "CRC" or "sum".
    for (const bool crc : {true, false})
        for (const Case &c : cases)
            QTest::newRow(qPrintable(QString("%1, %2").arg(c.Name, crc ? "CRC" : "sum")))
                << crc << c.Type << c.Offset << c.Bits << c.Number << c.Text << c.Shown;
}

// The record is 12 bytes, or 96 bits. The widest case ends at bit 8 + 64 = 72, so every value
// fits.
void BrowseTest::gridShowsEachTypeAsTheFileHoldsIt() {
    QFETCH(bool, crc);
    QFETCH(int, type);
    QFETCH(int, bitOffset);
    QFETCH(int, bitCount);
    QFETCH(quint64, number);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);

    // Record 0 holds the value, record 1 nothing, record 2 the value and the
    // deleted mark; a neighbour field sits in the bits before the value.
    const FieldSpec field{static_cast<uint16_t>(type), "VAL", static_cast<uint32_t>(bitOffset),
                          static_cast<uint32_t>(bitCount)};
    std::vector<Bytes> records(3, zebtest::Record(12));
    for (int r : {0, 2}) {
        // Text is written from byte BitOffset / 8 over (BitCount + 7) / 8 bytes. For example,
        // offset 13 with 16 bits writes 2 bytes from byte 1. That is how "uses whole bytes" reads
        // it back, and 1 bit writes the single byte 'A' that shows as nothing.
        if (type == 0) PutText(records[r], field.BitOffset / 8, (field.BitCount + 7) / 8, text.toStdString());
        else zebtest::SetBits(records[r], field.BitOffset, field.BitCount, number);
        // PAD's bits 0 to 7 are all set, so a value read that strayed into its neighbour's bits
        // would show it. PAD itself shows as 255.
        zebtest::SetBits(records[r], 0, 8, 0xFF);
    }
    zebtest::MarkDeleted(records[2]);
    EditorHarness editor;
    editor.OpenFile(
        editor.WriteDatabase("types.db", Database(crc, {Table("T", 12, {{3, "PAD", 0, 8}, field}, records)})));
    editor.ClickTable(0);

    // Grid row r shows record r - 1. Row 2 is the empty record 1, and row 3 is the deleted record
    // 2, which still shows its value.
    QCOMPARE(editor.GridRow(0), QStringList({"REC #", "PAD", "VAL"}));
    QCOMPARE(editor.GridRow(1), QStringList({"0", "255", shown}));
    QCOMPARE(editor.Cell(0, 2), "1");
    QCOMPARE(editor.Cell(2, 3), shown);
    QCOMPARE(editor.Cell(0, 3), "2");
}

// The German locale is made the default before the window exists. It is restored once the table is
// loaded, and the cell text is formatted by then.
void BrowseTest::floatsUseTheLocaleSeparator() {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Bytes record = zebtest::Record(4);
    zebtest::SetBits(record, 0, 32, FloatBits(1.1f));
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("f.db", Database(true, {Table("F", 4, {{4, "V", 0, 32}}, {record})})));
    editor.ClickTable(0);
    QLocale::setDefault(previous);
    QCOMPARE(editor.Cell(1, 1), "1,10000002384186");
}

void BrowseTest::gridShowsEveryRecordWithCounts() {
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("game.db", ThreeTables(true)));
    zebedit::MainWindow &form = editor.Form();
    editor.ClickTable(0);

    // Columns are the record number plus fields A and B. Rows are the header plus both records.
    QCOMPARE(editor.Grid().GridColumnCount(), 3);
    QCOMPARE(editor.Grid().GridRowCount(), 3);
    QCOMPARE(editor.GridRow(0), QStringList({"REC #", "A", "B"}));
    QCOMPARE(editor.GridRow(1), QStringList({"0", "11", "0"}));
    QCOMPARE(editor.GridRow(2), QStringList({"1", "22", "0"}));  // the deleted record too
    QCOMPARE(form.tableInfoBox->title(), "Table: ONE");
    QCOMPARE(LabelText(&form, "Label4"), "Field Count: 2");
    QCOMPARE(LabelText(&form, "Label6"), "Record Count: 2");
    // The two records plus the three spare slots from ThreeTables.
    QCOMPARE(LabelText(&form, "Label8"), "Capacity: 5");
    QCOMPARE(LabelText(&form, "Label1"), "Deleted: 1");
    // The field information is the focused cell's: the first.
    QCOMPARE(form.fieldInfoBox->title(), "Field: A");
    QCOMPARE(form.loadProgress->value(), 0);
    QVERIFY(form.gridView->isEnabled() && form.tableList->isEnabled());
    QVERIFY(form.exportButton->isEnabled() && form.addRecordButton->isEnabled() &&
            form.removeRecordButton->isEnabled());
    // The default width of the record-number column and the default row height.
    QCOMPARE(form.gridView->columnWidth(0), 64);
    QCOMPARE(form.gridView->verticalHeader()->defaultSectionSize(), 21);
}

// Even with no fields, the grid keeps a blank second column, and the table's one record is
// numbered 0.
void BrowseTest::tableWithoutFields() {
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("game.db", ThreeTables(false)));
    editor.ClickTable(2);
    zebedit::MainWindow &form = editor.Form();
    QCOMPARE(editor.Grid().GridColumnCount(), 2);
    QCOMPARE(editor.GridRow(0), QStringList({"REC #", ""}));
    QCOMPARE(editor.GridRow(1), QStringList({"0", ""}));
    QCOMPARE(LabelText(&form, "Label4"), "Field Count: 0");
}

// With no records, the grid keeps a blank data row but stays disabled. Remove is off, while Add
// and Export stay on.
void BrowseTest::tableWithoutRecords() {
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("game.db", ThreeTables(true)));
    editor.ClickTable(1);
    zebedit::MainWindow &form = editor.Form();
    QCOMPARE(editor.Grid().GridRowCount(), 2);
    QCOMPARE(editor.GridRow(0), QStringList({"REC #", "X"}));
    QCOMPARE(editor.GridRow(1), QStringList({"", ""}));
    QVERIFY(!form.gridView->isEnabled());
    QVERIFY(!form.removeRecordButton->isEnabled());
    QVERIFY(form.addRecordButton->isEnabled() && form.exportButton->isEnabled());
    QCOMPARE(LabelText(&form, "Label6"), "Record Count: 0");
}

void BrowseTest::secondOfTwoTablesWithOneName() {
    // Fields and values are read by name, and the library finds the first
    // table of a name: the grid shows that table whole, its counts included,
    // so that the rows and the counts agree.
    Bytes one = zebtest::Record(2, {5}), two = zebtest::Record(2, {7});
    TableSpec first = Table("SAME", 2, {{3, "F", 0, 8}}, {one});
    // The second table's two fields and three records appear nowhere in the checks below.
    TableSpec second = Table("SAME", 2, {{3, "G", 0, 8}, {3, "H", 8, 4}}, {two, two, two});
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("twins.db", Database(true, {first, second})));
    editor.ClickTable(1);
    zebedit::MainWindow &form = editor.Form();
    QCOMPARE(LabelText(&form, "Label4"), "Field Count: 1");
    QCOMPARE(LabelText(&form, "Label6"), "Record Count: 1");
    QCOMPARE(editor.Grid().GridRowCount(), 2);
    QCOMPARE(editor.GridRow(0), QStringList({"REC #", "F"}));
    QCOMPARE(editor.GridRow(1), QStringList({"0", "5"}));
}

// As Explorer starts the program for a file dropped on it: the path in the
// system's own form, shown so in the status bar.
void BrowseTest::fileNamedOnTheCommandLineOpens() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("game.db", ThreeTables(true));
    zebedit::MainWindow &form = editor.Form();
    // The argument is given with native separators, but DatabaseFileName holds the path in Qt's
    // '/' form, as the comparison below shows. Settle runs the open to its end before the checks.
    form.OpenFileArgument(QDir::toNativeSeparators(path));
    editor.Settle();
    QCOMPARE(form.DatabaseFileName, path);
    QCOMPARE(form.tableList->count(), 3);
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(path));
    QVERIFY(editor.TakeShown().empty());

    // A name that is no file is refused like a failed open from the dialog.
    form.OpenFileArgument(QString::fromStdString(editor.Dir().File("missing.db")));
    editor.Settle();
    const auto shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY2(shown.front().Text.contains("missing.db"), qPrintable(shown.front().Text));
    QCOMPARE(form.DatabaseFileName, path);
}

void BrowseTest::anotherFileAfterATableWasShown() {
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("first.db", ThreeTables(true)));
    editor.ClickTable(0);
    // Focuses record 0's first field, so the field information shows A before the second file is
    // opened.
    editor.ClickCell(1, 1);
    zebedit::MainWindow &form = editor.Form();
    QCOMPARE(form.fieldInfoBox->title(), "Field: A");

    // A sum-layout file with one field and no records, opened over the table shown from the first
    // file.
    const QString second = editor.WriteDatabase("second.db", Database(false, {Table("ZED", 2, {{3, "Q", 0, 8}})}));
    editor.OpenFile(second);
    QCOMPARE(form.tableList->count(), 1);
    QCOMPARE(form.tableList->item(0)->text(), "ZED");
    QVERIFY(form.tableList->selectedItems().isEmpty());
    QCOMPARE(editor.Grid().GridColumnCount(), 2);
    // After the open, the grid is back to the blank two-by-two placeholder.
    QCOMPARE(editor.GridRow(0), QStringList({"", ""}));
    QCOMPARE(editor.GridRow(1), QStringList({"", ""}));
    QVERIFY(!form.gridView->isEnabled());
    QVERIFY(!form.exportButton->isEnabled() && !form.addRecordButton->isEnabled() &&
            !form.removeRecordButton->isEnabled());
    // The boxes and labels get their designer captions back, without values.
    QCOMPARE(form.tableInfoBox->title(), "Table Info:");
    QCOMPARE(LabelText(&form, "Label6"), "Record Count:");
    // Nothing of the file shown before stays: the field information too.
    QCOMPARE(form.fieldInfoBox->title(), "Field Info:");
    QCOMPARE(form.fieldTypeLabel->text(), "Type:");
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(second));
    QCOMPARE(form.databaseInfoBox->title(), "DB: second.db");
}

void BrowseTest::failedOpenKeepsTheShownFile_data() {
    QTest::addColumn<QString>("badName");
    // An empty reason checks only the message's prefix, for a system whose wording for a folder
    // opened as a file is not fixed.
    QTest::addColumn<QString>("reason");
#if defined(_WIN32)
    // The system's words; wine has none for a folder opened as a file.
    QTest::newRow("missing file") << "missing.db"
                                  << "File not found";
    QTest::newRow("a folder") << "folder"
                              << "";
#else
    QTest::newRow("missing file") << "missing.db"
                                  << "No such file or directory";
    QTest::newRow("a folder") << "folder"
                              << "Is a directory";
#endif
}

void BrowseTest::failedOpenKeepsTheShownFile() {
    QFETCH(QString, badName);
    QFETCH(QString, reason);
    EditorHarness editor;
    const QString good = editor.WriteDatabase("good.db", ThreeTables(true));
    // A folder with the name the "a folder" row tries to open as a database.
    QDir(editor.Dir().Path().c_str()).mkdir("folder");
    editor.OpenFile(good);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    const QStringList rowBefore = editor.GridRow(1);

    const QString bad = QString::fromStdString(editor.Dir().File(badName.toStdString()));
    editor.OpenFile(bad);
    const auto shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].Caption, "Error!");
    const QString cannotOpen = QString("The database file %1 cannot be opened: ").arg(QDir::toNativeSeparators(bad));
    // The message is the prefix, then the system's reason, then a period.
    if (reason.isEmpty()) QVERIFY2(shown[0].Text.startsWith(cannotOpen), qPrintable(shown[0].Text));
    else QCOMPARE(shown[0].Text, cannotOpen + reason + ".");
    QCOMPARE(form.DatabaseFileName, good);
    QCOMPARE(form.tableList->count(), 3);
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(good));
    QCOMPARE(form.tableInfoBox->title(), "Table: ONE");
    QCOMPARE(editor.GridRow(1), rowBefore);

    // Every later action works on the file that is shown.
    editor.ClickTable(1);
    QCOMPARE(form.tableInfoBox->title(), "Table: TWO");
    QVERIFY(editor.TakeShown().empty());
}

// An empty path makes RunDialog reject the open dialog, so nothing is opened.
void BrowseTest::cancelledOpenChangesNothing() {
    EditorHarness editor;
    const QString good = editor.WriteDatabase("good.db", ThreeTables(true));
    editor.OpenFile(good);
    editor.OpenFile(QString());
    QCOMPARE(editor.Form().DatabaseFileName, good);
    QCOMPARE(editor.Form().tableList->count(), 3);
}

void BrowseTest::namesInAnyScriptOpenAndSave_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("Cyrillic") << QStringLiteral("Дмитрий/Документы") << QStringLiteral("База.db");
    QTest::newRow("Greek") << QStringLiteral("Παιχνίδι") << QStringLiteral("Βάση δεδομένων.db");
    QTest::newRow("CJK") << QStringLiteral("ゲーム/数据") << QStringLiteral("データ库.db");
    QTest::newRow("emoji") << QStringLiteral("🎮 saves") << QStringLiteral("🐉 dragons.db");
    // Three nested folders of 90 characters each: 272 characters before the file name.
    const QString longFolder = QString(90, 'x') + '/' + QString(90, 'y') + '/' + QString(90, 'z');
    QTest::newRow("long path") << longFolder << QStringLiteral("Длинный путь.db");
}

// Through the Open dialog's answer and as the program's argument; a value
// typed in is saved into the file of that name, and a failure names the file
// as it is written.
void BrowseTest::namesInAnyScriptOpenAndSave() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    EditorHarness editor;
    const QDir dir(QString::fromStdString(editor.Dir().Path()));
    // mkpath creates every level of the nested folders.
    QVERIFY(dir.mkpath(folder));
    const QString path = dir.filePath(folder + '/' + name);
    {
        // The image is written with QFile, which takes the name as a QString.
        const Bytes image = zebtest::BuildImage(ThreeTables(true));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(reinterpret_cast<const char *>(image.data()), static_cast<qint64>(image.size())),
                 static_cast<qint64>(image.size()));
    }
    zebedit::MainWindow &form = editor.Form();
    editor.OpenFile(path);
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(form.DatabaseFileName, path);
    QCOMPARE(form.tableList->count(), 3);
    QCOMPARE(form.statusPanel->text(), QDir::toNativeSeparators(path));
    QCOMPARE(form.databaseInfoBox->title(), "DB: " + name);
    QCOMPARE(form.windowTitle(), "zebedit - " + name);

    editor.ClickTable(0);
    // Types 77 into record 0, field A. Return commits the edit, and the value is then read back
    // from the file on disk through the library.
    editor.TypeIntoCell(1, 1, "77");
    editor.KeyIntoEditor(Qt::Key_Return);
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(ReadInteger(path, "ONE", "A", 0), 77);

    // Opens another file first, so that reopening by argument is a real change of file.
    editor.OpenFile(editor.WriteDatabase("other.db", ThreeTables(false)));
    form.OpenFileArgument(QDir::toNativeSeparators(path));
    editor.Settle();
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(form.DatabaseFileName, path);

    // A name in the same script that does not exist must show up in the message in native form.
    const QString missing = dir.filePath(folder + QStringLiteral("/нет-") + name);
    editor.OpenFile(missing);
    const auto shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY2(shown[0].Text.startsWith(
                 QString("The database file %1 cannot be opened: ").arg(QDir::toNativeSeparators(missing))),
             qPrintable(shown[0].Text));
}

void BrowseTest::windowCarriesTheProgramsIcon() {
    EditorHarness editor;
    const QList<QSize> sizes = editor.Form().windowIcon().availableSizes();
    // Each of these square sizes must be among the icon's available sizes.
    for (const int size : {16, 32, 48, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void BrowseTest::choosingTheSameTableAgainRereadsTheFile() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("game.db", ThreeTables(true));
    editor.OpenFile(path);
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    // A width set by the user, which must survive the reread below.
    form.gridView->setColumnWidth(0, 150);

    // Another program changes the file; the editor keeps nothing open.
    DatabaseSpec changed = ThreeTables(true);
    zebtest::SetBits(changed.Tables[0].Records[0], 0, 8, 99);
    // Record 0's first byte becomes 99 in the rewritten file. Clicking the same table again has to
    // read the file anew to show it.
    zebtest::WriteFile(path.toStdString(), zebtest::BuildImage(changed));
    editor.ClickTable(0);
    QCOMPARE(editor.Cell(1, 1), "99");
    // The width the user gave the column stays.
    QCOMPARE(form.gridView->columnWidth(0), 150);
}

void BrowseTest::keyboardSelectionLoadsTheTable() {
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("game.db", ThreeTables(true)));
    editor.ClickTable(0);
    zebedit::MainWindow &form = editor.Form();
    form.tableList->setFocus();
    // Down moves the list's selection to the next table and loads it, while the keyboard focus
    // stays in the list.
    QTest::keyClick(form.tableList, Qt::Key_Down);
    editor.Settle();
    QCOMPARE(form.tableInfoBox->title(), "Table: TWO");
    QVERIFY(form.tableList->hasFocus());
    QTest::keyClick(form.tableList, Qt::Key_Down);
    editor.Settle();
    QCOMPARE(form.tableInfoBox->title(), "Table: TRE");
}

void BrowseTest::headerClickSortsNumbersAsNumbers() {
    std::vector<Bytes> records;
    // Records 0 to 3 hold 9, 100, 10 and 2. A text sort would give 10, 100, 2, 9.
    for (uint8_t value : {9, 100, 10, 2}) records.push_back(zebtest::Record(2, {value}));
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("sort.db", Database(true, {Table("S", 2, {{3, "N", 0, 8}}, records)})));
    editor.ClickTable(0);
    const auto column = [&](int ACol) {
        QStringList texts;
        for (int row = 1; row < editor.Grid().GridRowCount(); ++row) texts << editor.Cell(ACol, row);
        return texts;
    };
    editor.ClickHeader(1);
    QCOMPARE(column(1), QStringList({"2", "9", "10", "100"}));
    // The record numbers follow the sorted values: 2 is in record 3, 9 in 0, 10 in 2 and 100 in 1.
    QCOMPARE(column(0), QStringList({"3", "0", "2", "1"}));
    editor.ClickHeader(1);
    QCOMPARE(column(1), QStringList({"100", "10", "9", "2"}));
    // A third click on the header returns the records to file order.
    editor.ClickHeader(1);
    QCOMPARE(column(0), QStringList({"0", "1", "2", "3"}));
}

void BrowseTest::screenshotOfALoadedTable() {
    std::vector<Bytes> records;
    const char *names[] = {"Archer", "Knight", "Golem", "Wyvern", "Scout", "Mage"};
    // Thirty records. The names cycle through six, HP is 100 + 37r, ATK is r * 71 % 4096 in 12
    // bits and SPD is 0.25r as a float. Records with r % 7 == 3 (3, 10, 17 and 24) carry the
    // deleted mark.
    for (int r = 0; r < 30; ++r) {
        Bytes record = zebtest::Record(16);
        PutText(record, 0, 8, names[r % 6]);
        zebtest::SetBits(record, 64, 16, 100 + 37 * r);
        zebtest::SetBits(record, 80, 12, static_cast<uint64_t>(r * 71 % 4096));
        zebtest::SetBits(record, 92, 32, FloatBits(0.25f * static_cast<float>(r)));
        if (r % 7 == 3) zebtest::MarkDeleted(record);
        records.push_back(record);
    }
    TableSpec units =
        Table("UNIT", 16, {{0, "NAME", 0, 64}, {3, "HP", 64, 16}, {2, "ATK", 80, 12}, {4, "SPD", 92, 32}}, records);
    EditorHarness editor;
    editor.OpenFile(editor.WriteDatabase("demo.db", Database(true, {units, Table("ITEM", 2, {{3, "X", 0, 8}})})));
    editor.ClickTable(0);
    // A filter in use and the record inspector beside the grid.
    QLineEdit *filter = editor.Form().gridView->Filters().Box(1);
    filter->setFocus();
    // Types >1000 into the filter box Box(1) returns.
    QTest::keyClicks(filter, ">1000");
    editor.Settle();
    QTest::keyClick(&editor.Form(), Qt::Key_F4);
    editor.Settle();
    editor.ClickCell(3, 3);
    // ZEB_TEST_OUTPUT_DIR is a string literal the build supplies, joined to the file name at
    // compile time.
    const QString file = QStringLiteral(ZEB_TEST_OUTPUT_DIR "/zebedit-window.png");
    QVERIFY(editor.Form().grab().save(file));
    QVERIFY(QFileInfo(file).size() > 0);
}

// QTEST_MAIN creates the QApplication that every harness's window needs, then runs each slot in
// turn.
QTEST_MAIN(BrowseTest)
#include "editor_browse_test.moc"
