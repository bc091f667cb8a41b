// Typing into the grid's cells through the real in-place editor, checking
// the file on disk after every key, and the field information of a click.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTest>

#include "EditorHarness.h"
#include "zebcore.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::FieldSpec;
using zebtest::TableSpec;

namespace {

// Table E: one field of every kind the tests type into; record 0 holds the
// starting values, record 1 zeros.
const std::vector<FieldSpec> EditFields = {
    {0, "S", 0, 32},    // string of 4 bytes
    {2, "I", 32, 8},    // signed integer
    {3, "U", 40, 16},   // unsigned integer
    {0, "T", 56, 4},    // string of 4 bits: one byte
    {4, "F", 64, 32},   // float
    {4, "G", 96, 3},    // float too narrow for a number
    {718, "B", 99, 1},  // integer of one bit
    {0, "W", 104, 72},  // string of 9 bytes
    {9, "X", 176, 8},   // a type without a rendering
};
// The fields end at bit 176 + 8 = 184, which is 23 bytes; the record size of 24 adds one byte
// beyond them.
constexpr uint16_t EditRecordSize = 24;

// Grid columns are counted from 1 because column 0 holds the record numbers, so field index i is
// column i + 1. For example, "U" at index 2 gives column 3. An unknown name throws rather than
// returning a column that would point at the wrong field.
int ColumnOf(const char *Field) {
    for (size_t i = 0; i < EditFields.size(); ++i)
        if (EditFields[i].Name == Field) return static_cast<int>(i) + 1;
    throw std::logic_error("no such field");
}

// Record 0 gets S = "old", I = 7 and U = 1. It also gets "Q" in byte 7, which is T's bits 56 to 59
// and beyond, and "nine" in bytes 13 to 21, which are W's bits 104 to 175. F, G, B and X stay
// zero, and record 1 is all zeros.
zebtest::DatabaseSpec EditDatabase() {
    Bytes first = zebtest::Record(EditRecordSize);
    PutText(first, 0, 4, "old");
    zebtest::SetBits(first, 32, 8, 7);
    zebtest::SetBits(first, 40, 16, 1);
    PutText(first, 7, 1, "Q");
    PutText(first, 13, 9, "nine");
    TableSpec table;
    table.Name = "E";
    table.RecordSize = EditRecordSize;
    table.Fields = EditFields;
    table.Records = {first, zebtest::Record(EditRecordSize)};
    zebtest::DatabaseSpec database;
    database.Tables = {table};
    return database;
}

// The field's value in the file on disk, as text.
QString Stored(const QString &Path, const char *Field, int Record = 0) {
    // The index is column - 1, undoing ColumnOf's shift for the record number column.
    const int column = ColumnOf(Field);
    switch (EditFields[static_cast<size_t>(column - 1)].Type) {
    // Type 0 is read as bytes in Latin-1. Type 4 is printed by QString::number with its default
    // six significant digits, so a stored 1.1f reads back as "1.1". Every other type code, 9 and
    // 718 included, is read as an integer.
    case 0: return QString::fromLatin1(ReadString(Path, "E", Field, Record).c_str());
    case 4: return QString::number(ReadFloat(Path, "E", Field, Record));
    default: return QString::number(ReadInteger(Path, "E", Field, Record));
    }
}

// True when no database is left open in the library.
bool NoDatabaseOpen(const EditorHarness &Editor) {
    // An empty database image is written as probe.db into the harness's folder. The qualified name
    // reaches the zebedittest function that takes that path, not this wrapper.
    return zebedittest::NoDatabaseOpen(Editor.Dir().Write("probe.db", zebtest::BuildImage(zebtest::DatabaseSpec{})));
}

class EditSession : public EditorHarness {
  public:
    // Path is set in the initializer list, so it is ready before the body opens the file. Clicking
    // table 0 puts table E in the grid, which every test here expects.
    EditSession() : Path(WriteDatabase("edit.db", EditDatabase())) {
        OpenFile(Path);
        ClickTable(0);
    }
    const QString Path;
};

}  // namespace

class EditTest : public QObject {
    Q_OBJECT

  private slots:
    // Floats are typed with a full stop unless a test switches the default locale itself.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyKeyWritesAndSaves_data();
    void everyKeyWritesAndSaves();
    void endingTheEditShowsWhatTheFileHolds_data();
    void endingTheEditShowsWhatTheFileHolds();
    void floatsTakeTheLocaleSeparator();
    void emptyingACellSavesNothing();
    void pastedTextIsOneChange();
    void otherTypeCodesTakeUnsignedNumbers();
    void aFileThatCannotBeSavedIsReported();
    void editsOnASortedGridReachTheirRecord();
    void clickShowsFieldInformation_data();
    void clickShowsFieldInformation();
    void clickOnRecordNumbersChangesNothing();
    void withoutASelectedTableCellHandlersDoNothing();
};

// In each row, the lists hold one entry per key typed. A refused key is marked true, and the
// editor then shows the file's current value instead of the typed text.
void EditTest::everyKeyWritesAndSaves_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("editorShows");  // the in-place editor's text after each key
    QTest::addColumn<QList<bool>>("refused");      // per key
    QTest::addColumn<QStringList>("stored");       // the file's value after each key
    QTest::addColumn<QString>("cell");             // the grid's text once the edit ends
    // "$" and "$4" are unfinished hex and leave "old" in place. "$41" is the byte 0x41, so the
    // string becomes "A".
    QTest::newRow("$, 4, 1 into a string") << "S"
                                           << "$41" << QStringList{"$", "$4", "$41"} << QList<bool>{false, false, false}
                                           << QStringList{"old", "old", "A"} << "A";
    QTest::newRow("-5 into a signed integer: the sign waits")
        << "I"
        << "-5" << QStringList{"-", "-5"} << QList<bool>{false, false} << QStringList{"7", "-5"} << "-5";
    // After "-" waits, "q" is refused, and the editor falls back to the stored 7.
    QTest::newRow("a sign then a letter is refused")
        << "I"
        << "-q" << QStringList{"-", "7"} << QList<bool>{false, true} << QStringList{"7", "7"} << "7";
    // "$" alone writes nothing, "$F" writes 15 and "$FF" writes 255.
    QTest::newRow("$FF into an unsigned integer: the prefix waits")
        << "U"
        << "$FF" << QStringList{"$", "$F", "$FF"} << QList<bool>{false, false, false} << QStringList{"1", "15", "255"}
        << "255";
    // "0" writes 0 and "0x" waits, then "0x1" writes 1 and "0x1f" writes 31.
    QTest::newRow("0x hex into an unsigned integer")
        << "U"
        << "0x1f" << QStringList{"0", "0x", "0x1", "0x1f"} << QList<bool>{false, false, false, false}
        << QStringList{"0", "0", "1", "31"} << "31";
    // 70000 exceeds 65535, the largest value in 16 bits, so the fifth key is refused and 7000
    // stays.
    QTest::newRow("a number beyond 16 bits is refused")
        << "U"
        << "70000" << QStringList{"7", "70", "700", "7000", "7000"} << QList<bool>{false, false, false, false, true}
        << QStringList{"7", "70", "700", "7000", "7000"} << "7000";
    // A second character would need more than the one byte, so both "Y" and "Z" are refused.
    QTest::newRow("a string longer than its one byte is refused")
        << "T"
        << "XYZ" << QStringList{"X", "X", "X"} << QList<bool>{false, true, true} << QStringList{"X", "X", "X"} << "X";
    // 10 does not fit the one bit's range of 0 to 1.
    QTest::newRow("a number too wide for one bit is refused")
        << "B"
        << "10" << QStringList{"1", "1"} << QList<bool>{false, true} << QStringList{"1", "1"} << "1";
    // Three bits cannot hold a float, so even "1" is refused and the editor shows the stored 0.
    QTest::newRow("a float in a narrow field is refused")
        << "G"
        << "1" << QStringList{"0"} << QList<bool>{true} << QStringList{"0"} << "0";
    // "2." and "2.5e" are not yet numbers, so the file keeps 2 and then 2.5.
    QTest::newRow("a float waits at its separator and exponent mark")
        << "F"
        << "2.5e" << QStringList{"2", "2.", "2.5", "2.5e"} << QList<bool>{false, false, false, false}
        << QStringList{"2", "2", "2.5", "2.5"} << "2.5";
    QTest::newRow("text that is no float is refused")
        << "F"
        << "2x" << QStringList{"2", "2"} << QList<bool>{false, true} << QStringList{"2", "2"} << "2";
    // "$24" is the byte 0x24, the character "$", and "$244" has an odd digit count, so it waits.
    // "$2441" stores "$A". Because the grid shows a string starting with "$" as its hex bytes, the
    // cell reads "$2441".
    QTest::newRow("a string beginning with $ is hex input")
        << "W"
        << "$2441" << QStringList{"$", "$2", "$24", "$244", "$2441"} << QList<bool>{false, false, false, false, false}
        << QStringList{"nine", "nine", "$", "$", "$A"} << "$2441";
    // Only "$" and "$U" are typed, because keys are cut to the length of editorShows. "$U" is
    // refused and the editor falls back to "nine".
    QTest::newRow("a $ text that is not hex is refused")
        << "W"
        << "$US" << QStringList{"$", "nine"} << QList<bool>{false, true} << QStringList{"nine", "nine"} << "nine";
}

void EditTest::everyKeyWritesAndSaves() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QStringList, editorShows);
    QFETCH(QList<bool>, refused);
    QFETCH(QStringList, stored);
    QFETCH(QString, cell);
    EditSession editor;
    const QByteArray name = field.toLatin1();
    const int column = ColumnOf(name.constData());
    uint64_t identity = FileIdentity(editor.Path);
    QString before = Stored(editor.Path, name.constData());
    // Row 1 is the first record, because row 0 holds the field names. The callback runs after each
    // key with the count typed so far, starting at 1.
    editor.TypeIntoCell(1, column, keys.left(editorShows.size()), [&](int Typed) {
        const int key = Typed - 1;
        // The editor keeps what was typed, or after a refusal the value the
        // file still holds.
        QVERIFY(editor.Editor());
        QCOMPARE(editor.Editor()->text(), editorShows[key]);
        const std::vector<ShownMessage> shown = editor.TakeShown();
        // A refused key shows exactly one message, and every other key shows none.
        QCOMPARE(shown.size(), size_t(refused[key] ? 1 : 0));
        if (refused[key]) {
            QCOMPARE(shown[0].Text, "Size of Value is not correct.");
            QCOMPARE(shown[0].Caption, "Error!");
            QCOMPARE(shown[0].Icon, QMessageBox::Critical);
            QCOMPARE(shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(Stored(editor.Path, name.constData()), stored[key]);
        // Saved exactly when the value changed; a refused or waiting key
        // leaves the file untouched.
        const uint64_t now = FileIdentity(editor.Path);
        // The identity and the value are carried forward, so each key is compared with the state
        // after the previous key, not with the start.
        QCOMPARE(now != identity, stored[key] != before);
        identity = now;
        before = stored[key];
    });
    // A failed QCOMPARE inside the callback only returns from the lambda, so this check stops the
    // test there.
    QVERIFY(!QTest::currentTestFailed());
    // Once editing ends, the cell shows what the file holds.
    editor.KeyIntoEditor(Qt::Key_Return);
    QTRY_VERIFY(!editor.Editor());
    editor.Settle();
    QCOMPARE(editor.Cell(column, 1), cell);
    // The other record and the other fields keep their values.
    QCOMPARE(Stored(editor.Path, name.constData(), 1), EditFields[size_t(column - 1)].Type == 0 ? "" : "0");
    if (field != "S") QCOMPARE(Stored(editor.Path, "S"), "old");
    if (field != "I") QCOMPARE(Stored(editor.Path, "I"), "7");
    QVERIFY(NoDatabaseOpen(editor));
    // An empty report from the check means it found no problems in the saved image.
    QCOMPARE(zebtest::CheckWordProblems(zebtest::ReadFile(editor.Path.toStdString()), true), std::string());
}

void EditTest::endingTheEditShowsWhatTheFileHolds_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");  // the file's value
    // Hex 2a is 42, and the grid shows it in decimal.
    QTest::newRow("hex shows as the number") << "U"
                                             << "$2a"
                                             << "42"
                                             << "42";
    // The lone "-" was never written, so 7 remains.
    QTest::newRow("an unfinished number shows the old value") << "I"
                                                              << "-"
                                                              << "7"
                                                              << "7";
    QTest::newRow("hex bytes show as text") << "S"
                                            << "$4142"
                                            << "AB"
                                            << "AB";
    // The grid prints the stored float with more digits than Stored does, so the same value 1.1f
    // appears as two different texts.
    QTest::newRow("a float shows as stored") << "F"
                                             << "1.1"
                                             << "1.10000002384186"
                                             << "1.1";
    // "3" was written by the first key, and the trailing separator never changed it.
    QTest::newRow("a float ending in its separator") << "F"
                                                     << "3."
                                                     << "3"
                                                     << "3";
}

void EditTest::endingTheEditShowsWhatTheFileHolds() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    EditSession editor;
    const int column = ColumnOf(field.toLatin1().constData());
    editor.TypeIntoCell(1, column, keys);
    // The identity is taken after typing, so any change from here on could only come from ending
    // the edit.
    const uint64_t before = FileIdentity(editor.Path);
    editor.KeyIntoEditor(Qt::Key_Return);
    QTRY_VERIFY(!editor.Editor());  // the delegate commits on the next turn of the event loop
    editor.Settle();
    QCOMPARE(FileIdentity(editor.Path), before);  // ending the edit writes nothing new
    QCOMPARE(editor.Cell(column, 1), shown);
    QCOMPARE(Stored(editor.Path, field.toLatin1().constData()), stored);
    QVERIFY(editor.TakeShown().empty());
}

void EditTest::floatsTakeTheLocaleSeparator() {
    EditSession editor;
    // The default locale changes after the file is open. Only the parsing of the typed text
    // depends on it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    editor.TypeIntoCell(1, ColumnOf("F"), "1,5");
    const std::vector<ShownMessage> comma = editor.TakeShown();
    // Row 2 is record 1, which still holds 0.
    editor.TypeIntoCell(2, ColumnOf("F"), "1.");
    const std::vector<ShownMessage> fullStop = editor.TakeShown();
    // The locale is restored before any check, so a failing comparison cannot leave the German
    // locale in place for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(comma.empty());
    QCOMPARE(Stored(editor.Path, "F"), "1.5");
    QCOMPARE(fullStop.size(), size_t(1));  // "1" is written, "1." is no number here
    QCOMPARE(Stored(editor.Path, "F", 1), "1");
}

void EditTest::emptyingACellSavesNothing() {
    EditSession editor;
    const int column = ColumnOf("U");
    // Typing "5" writes 5, so the file and the cell already hold the value that the emptied editor
    // must not replace.
    editor.TypeIntoCell(1, column, "5");
    const uint64_t before = FileIdentity(editor.Path);
    editor.KeyIntoEditor(Qt::Key_Backspace);
    QCOMPARE(editor.Editor()->text(), "");
    QCOMPARE(editor.Cell(column, 1), "5");
    // Empty text is neither written nor reported, so the identity stays the same.
    QCOMPARE(FileIdentity(editor.Path), before);
    QCOMPARE(Stored(editor.Path, "U"), "5");
    QVERIFY(editor.TakeShown().empty());
}

void EditTest::pastedTextIsOneChange() {
    EditSession editor;
    const int column = ColumnOf("W");  // 72 bits
    // Typing "a" opens the editor and stores "a". The pastes below then replace the editor's whole
    // text.
    editor.TypeIntoCell(1, column, "a");
    QLineEdit *line = editor.Editor();
    QVERIFY(line);

    // Nine bytes in hex: within 72 bits.
    QApplication::clipboard()->setText("$414243444546474849");
    // Select all, then paste, so the pasted text arrives as a single edit checked as a whole.
    editor.KeyIntoEditor(Qt::Key_A, Qt::ControlModifier);
    editor.KeyIntoEditor(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(Stored(editor.Path, "W"), "ABCDEFGHI");

    // Seventy-three bytes in hex are refused, the file keeps its value.
    QApplication::clipboard()->setText("$" + QString("41").repeated(73));
    editor.KeyIntoEditor(Qt::Key_A, Qt::ControlModifier);
    editor.KeyIntoEditor(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.TakeShown().size(), size_t(1));
    QCOMPARE(Stored(editor.Path, "W"), "ABCDEFGHI");

    // A long plain text is refused the same way: 73 characters.
    QApplication::clipboard()->setText(QString("z").repeated(73));
    editor.KeyIntoEditor(Qt::Key_A, Qt::ControlModifier);
    editor.KeyIntoEditor(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.TakeShown().size(), size_t(1));
    QCOMPARE(Stored(editor.Path, "W"), "ABCDEFGHI");
}

void EditTest::otherTypeCodesTakeUnsignedNumbers() {
    EditSession editor;
    // Type code 9 takes decimal input like an unsigned integer in its 8 bits.
    editor.TypeIntoCell(1, ColumnOf("X"), "9");
    QVERIFY(editor.TakeShown().empty());
    QCOMPARE(Stored(editor.Path, "X"), "9");
    // The first edit ends before the cell is typed into again.
    editor.KeyIntoEditor(Qt::Key_Return);
    QTRY_VERIFY(!editor.Editor());
    // "2" and "25" are written, but 256 exceeds 255 in 8 bits and is refused, so 25 stays.
    editor.TypeIntoCell(1, ColumnOf("X"), "256");
    QCOMPARE(editor.TakeShown().size(), size_t(1));
    QCOMPARE(Stored(editor.Path, "X"), "25");
}

void EditTest::aFileThatCannotBeSavedIsReported() {
    EditSession editor;
    // Making the file read-only makes the save after the first key fail.
    QFile::setPermissions(editor.Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    editor.TypeIntoCell(1, ColumnOf("U"), "9");
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t(1));
    // The message names the native path and then the reason, which contains "read-only".
    QVERIFY2(
        shown[0].Text.startsWith("The database could not be saved to " + QDir::toNativeSeparators(editor.Path) + ": "),
        qPrintable(shown[0].Text));
    QVERIFY2(shown[0].Text.contains("read-only"), qPrintable(shown[0].Text));
    QCOMPARE(shown[0].Caption, "Error!");
    // U keeps its starting value of 1, because the failed save changed nothing on disk.
    QCOMPARE(Stored(editor.Path, "U"), "1");
    QVERIFY(NoDatabaseOpen(editor));
}

void EditTest::editsOnASortedGridReachTheirRecord() {
    EditSession editor;
    const int column = ColumnOf("I");
    // After sorting, grid row 1 shows record 1, whose record number "1" appears in column 0.
    editor.ClickHeader(column);  // ascending: record 1 (0) before record 0 (7)
    QCOMPARE(editor.Cell(0, 1), "1");
    // Row 1 now maps to record 1, so "3" must land there and record 0 must keep 7.
    editor.TypeIntoCell(1, column, "3");
    QCOMPARE(Stored(editor.Path, "I", 1), "3");
    QCOMPARE(Stored(editor.Path, "I", 0), "7");
}

void EditTest::clickShowsFieldInformation_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    // Each row names a grid row, the field's name, and the type and size texts the form shows.
    // Sizes are in bits.
    QTest::newRow("string") << 1 << "S"
                            << "String"
                            << "Size: 32";
    QTest::newRow("signed integer") << 2 << "I"
                                    << "Signed Integer"
                                    << "Size: 8";
    QTest::newRow("unsigned integer") << 1 << "U"
                                      << "Unsigned Integer"
                                      << "Size: 16";
    QTest::newRow("float") << 1 << "G"
                           << "Float"
                           << "Size: 3";
    QTest::newRow("integer") << 1 << "B"
                             << "Integer"
                             << "Size: 1";
    // Row 0 is the field name row, and clicking it still shows that field's information.
    QTest::newRow("field name cell") << 0 << "W"
                                     << "String"
                                     << "Size: 72";
    // Type code 9 has no name of its own, so the form shows the code and how the value is read.
    QTest::newRow("other type shows its code and how it reads") << 1 << "X"
                                                                << "Type 9 (read as unsigned)"
                                                                << "Size: 8";
}

void EditTest::clickShowsFieldInformation() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, type);
    QFETCH(QString, size);
    EditSession editor;
    // Clicking a cell must not save, so the file's identity is taken first.
    const uint64_t identity = FileIdentity(editor.Path);
    editor.ClickCell(row, ColumnOf(field.toLatin1().constData()));
    QCOMPARE(editor.Form().fieldInfoBox->title(), "Field: " + field);
    QCOMPARE(editor.Form().fieldTypeLabel->text(), type);
    QCOMPARE(editor.Form().fieldSizeLabel->text(), size);
    QCOMPARE(FileIdentity(editor.Path), identity);  // nothing saved
    QVERIFY(NoDatabaseOpen(editor));
}

void EditTest::clickOnRecordNumbersChangesNothing() {
    EditSession editor;
    // The first click shows U's information, so the next click has something to change.
    editor.ClickCell(1, ColumnOf("U"));
    const uint64_t identity = FileIdentity(editor.Path);
    // Column 0 holds the record numbers, which are not a field.
    editor.ClickCell(2, 0);
    // The row's first cell has the focus now, and the field information
    // follows it; the file is as it was.
    QCOMPARE(editor.Form().fieldInfoBox->title(), "Field: S");
    QCOMPARE(editor.Form().fieldSizeLabel->text(), "Size: 32");
    QCOMPARE(FileIdentity(editor.Path), identity);
}

void EditTest::withoutASelectedTableCellHandlersDoNothing() {
    EditSession editor;
    // Opening the file again clears the table selection and disables the grid.
    editor.OpenFile(editor.Path);  // the same file again: no table selected now
    QVERIFY(!editor.Form().gridView->isEnabled());
    const uint64_t identity = FileIdentity(editor.Path);
    // Record 0 and field U, which the file has.
    const int field = ColumnOf("U") - 1;
    // The handlers are called directly because the disabled grid would not pass clicks or edits on
    // to them.
    editor.Form().GridCellTextEdited(0, field, "9");
    editor.Form().GridCellClicked(0, field);
    QCOMPARE(FileIdentity(editor.Path), identity);
    // The title stays at its empty-state text, because no field information was shown.
    QCOMPARE(editor.Form().fieldInfoBox->title(), "Field Info:");
    QVERIFY(editor.TakeShown().empty());
    QVERIFY(NoDatabaseOpen(editor));
}

QTEST_MAIN(EditTest)
#include "editor_edit_test.moc"
