// The schema in the window: found beside the file or chosen with the Schema
// button (and remembered for the file), labels beside the values, the
// field names' tooltips, and what the schema finds said once at open.
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "EditorHarness.h"
#include "ProfilePanel.h"
#include "RecordInspector.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// UNIT: CLS (an enum), WPN (an ITEM by record number), FLAG (bits); Cid's
// class and weapon reach nothing. ITEM: NAME.
zebtest::DatabaseSpec Army() {
    TableSpec unit;
    unit.Name = "UNIT";
    unit.RecordSize = 12;
    unit.Fields = {{0, "NAME", 0, 64}, {3, "CLS", 64, 4}, {3, "WPN", 68, 8}, {3, "FLAG", 76, 5}};
    const struct {
        const char *Name;
        uint64_t Class, Weapon, Flags;
    } rows[] = {{"Anna", 0, 1, 9}, {"Bert", 1, 0, 0}, {"Cid", 7, 9, 31}};
    for (const auto &row : rows) {
        Bytes record = zebtest::Record(12);
        PutText(record, 0, 8, row.Name);
        zebtest::SetBits(record, 64, 4, row.Class);
        zebtest::SetBits(record, 68, 8, row.Weapon);
        zebtest::SetBits(record, 76, 5, row.Flags);
        unit.Records.push_back(record);
    }
    TableSpec item;
    item.Name = "ITEM";
    item.RecordSize = 9;
    item.Fields = {{0, "NAME", 0, 64}};
    for (const char *name : {"Sword", "Bow"}) {
        Bytes record = zebtest::Record(9);
        PutText(record, 0, 8, name);
        item.Records.push_back(record);
    }
    zebtest::DatabaseSpec spec;
    spec.Tables = {unit, item};
    return spec;
}

const char *const ArmySchema = R"({"format": "zeb-schema", "version": 1, "tables": {
  "UNIT": {"label": "Units", "fields": {
    "CLS": {"label": "Class", "description": "What the unit fights as", "enum": {"0": "Archer", "1": "Knight"}},
    "WPN": {"reference": {"table": "ITEM", "show": "NAME"}},
    "FLAG": {"flags": {"0": "Flying", "3": "Boss"}}}}}})";

void WriteText(const QString &Path, const std::string &Text) {
    zebtest::WriteFile(Path.toStdString(), Bytes(Text.begin(), Text.end()));
}

QString Shown(EditorHarness &Editor, int Record, int Field) {
    return Editor.Grid().data(Editor.Grid().index(Editor.Grid().RowOfRecord(Record), Field)).toString();
}

}  // namespace

class SchemaTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void aSchemaBesideTheFileLabelsItsValues();
    void aChosenSchemaIsRememberedForTheFile();
    void aMalformedSchemaIsSaidAndTheFileShownWithout();
    void manyProblemsAreListedInAViewThatFitsTheScreen();
    void referencesAreFollowedAndComeBack();
    void theInspectorListsTheRecordsThatReferToTheShownOne();
    void flagBitsAreCheckBoxesThatWriteTheField();
    void theProfileWindowFollowsTheFocusedColumn();
    void anEnumCellOffersItsValuesWhileTyped();
    void aChoiceFromTheEnumListWritesAtOnceAndEscPutsTheOldValueBack();
};

void SchemaTest::aSchemaBesideTheFileLabelsItsValues() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("army.db", Army());
    WriteText(path + ".schema.json", ArmySchema);
    editor.OpenFile(path);
    // What the schema finds wrong is said once, at open.
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].Caption, QStringLiteral("Schema"));
    QVERIFY2(
        shown[0].Detail.contains(QStringLiteral("table UNIT, record 2, field CLS: 7 is none of the enum's values")),
        qPrintable(shown[0].Detail));
    QVERIFY(shown[0].Detail.contains(
        QStringLiteral("table UNIT, record 2, field WPN: 9 refers to no live record of ITEM")));
    QCOMPARE(editor.Form().tableList->item(0)->toolTip(), QStringLiteral("Units"));

    editor.ClickTable(0);
    QCOMPARE(Shown(editor, 0, 1), QStringLiteral("0 \u00B7 Archer"));
    QCOMPARE(Shown(editor, 1, 1), QStringLiteral("1 \u00B7 Knight"));
    QCOMPARE(Shown(editor, 2, 1), QStringLiteral("7"));
    QCOMPARE(Shown(editor, 0, 2), QStringLiteral("1 \u00B7 Bow"));
    QCOMPARE(Shown(editor, 2, 2), QStringLiteral("9"));
    // The cell's own text, which edits and copies take, stays the number.
    QCOMPARE(editor.Cell(2, 1), QStringLiteral("0"));
    const QModelIndex cls = editor.Grid().index(0, 1);
    QCOMPARE(editor.Grid().data(cls, Qt::EditRole).toString(), QStringLiteral("0"));
    const QString tip = editor.Grid().headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
    QCOMPARE(tip, QStringLiteral("Class\nWhat the unit fights as\nValues: 0 Archer, 1 Knight"));
    QCOMPARE(editor.Grid().headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Refers to ITEM by record number"));
    QVERIFY(editor.Grid().headerData(0, Qt::Horizontal, Qt::ToolTipRole).isNull());

    // An edit typed as a number shows its label at once.
    editor.TypeIntoCell(1, 2, QStringLiteral("1\r"));
    QCOMPARE(ReadInteger(path, "UNIT", "CLS", 0), 1);
    QCOMPARE(Shown(editor, 0, 1), QStringLiteral("1 \u00B7 Knight"));
}

void SchemaTest::aChosenSchemaIsRememberedForTheFile() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("chosen.db", Army());
    const QString schema = QString::fromStdString(editor.Dir().File("units.json"));
    WriteText(schema, ArmySchema);
    editor.OpenFile(path);
    QVERIFY(editor.TakeShown().empty());  // no schema beside it
    editor.ClickTable(0);
    QCOMPARE(Shown(editor, 0, 1), QStringLiteral("0"));

    editor.DataFileToChoose = schema;
    editor.Click(editor.Form().schemaButton);
    editor.Settle();
    QCOMPARE(editor.TakeShown().size(), size_t{1});  // what it finds in the file
    QCOMPARE(Shown(editor, 0, 1), QStringLiteral("0 \u00B7 Archer"));

    // Opened again, the file comes with the schema chosen for it.
    editor.OpenFile(path);
    editor.TakeShown();
    editor.ClickTable(0);
    QCOMPARE(Shown(editor, 1, 1), QStringLiteral("1 \u00B7 Knight"));
}

void SchemaTest::aMalformedSchemaIsSaidAndTheFileShownWithout() {
    EditorHarness editor;
    const QString path = editor.WriteDatabase("bad.db", Army());
    WriteText(path + ".schema.json", "{\"format\": \"zeb-schema\",\n \"version\": 1,\n \"tables\": {\"UNIT\": 3}}");
    editor.OpenFile(path);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY2(shown[0].Text.contains(QStringLiteral(":3:21: table UNIT must be an object")), qPrintable(shown[0].Text));
    editor.ClickTable(0);
    QCOMPARE(Shown(editor, 0, 1), QStringLiteral("0"));
    QCOMPARE(editor.Form().tableList->count(), 2);
}

void SchemaTest::manyProblemsAreListedInAViewThatFitsTheScreen() {
    // 300 units of a class the enum does not know.
    zebtest::DatabaseSpec spec = Army();
    for (int r = 0; r < 300; ++r) {
        Bytes record = zebtest::Record(12);
        PutText(record, 0, 8, "Unit");
        zebtest::SetBits(record, 64, 4, 9);
        spec.Tables[0].Records.push_back(record);
    }
    EditorHarness editor;
    const QString path = editor.WriteDatabase("horde.db", spec);
    WriteText(path + ".schema.json", ArmySchema);
    int height = 0;
    editor.OnDialog = [&](QDialog &Box) {
        Box.show();
        height = Box.frameGeometry().height();
        Box.hide();
    };
    editor.OpenFile(path);
    const std::vector<ShownMessage> shown = editor.TakeShown();
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY2(height > 0 && height <= editor.Form().screen()->availableGeometry().height(),
             qPrintable(QString::number(height)));
    QCOMPARE(shown[0].Detail.count(QLatin1Char('\n')), 8);  // the first lines, and how many more
    QVERIFY2(
        shown[0].Details.contains(QStringLiteral("table UNIT, record 302, field CLS: 9 is none of the enum's values")),
        qPrintable(shown[0].Details.right(300)));
}

namespace {

// The shown table's list position and the focused cell as record and field.
struct Focus {
    int Table, Record, Field;
    bool operator==(const Focus &) const = default;
};
Focus FocusOf(EditorHarness &Editor) {
    const QModelIndex at = Editor.Form().gridView->currentIndex();
    return {Editor.Form().tableList->currentRow(), Editor.Grid().RecordOfRow(at.row()), at.column()};
}

void FocusCell(EditorHarness &Editor, int Record, int Field) {
    Editor.Form().gridView->setCurrentIndex(Editor.Grid().index(Editor.Grid().RowOfRecord(Record), Field));
}

class ArmyWithSchema : public EditorHarness {
  public:
    ArmyWithSchema() : Path(WriteDatabase("army.db", Army())) {
        WriteText(Path + ".schema.json", ArmySchema);
        OpenFile(Path);
        TakeShown();
        ClickTable(0);
    }
    const QString Path;
};

}  // namespace

void SchemaTest::referencesAreFollowedAndComeBack() {
    ArmyWithSchema editor;
    zebedit::MainWindow &form = editor.Form();
    // F12 on Anna's weapon (1) shows ITEM record 1 at its shown field.
    FocusCell(editor, 0, 2);
    QTest::keyClick(&form, Qt::Key_F12);
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{1, 1, 0}));
    QCOMPARE(editor.Cell(1, 2), QStringLiteral("Bow"));
    // F12 on a field that refers to nothing moves nothing.
    QTest::keyClick(&form, Qt::Key_F12);
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{1, 1, 0}));
    // Alt+Left comes back to the cell followed.
    QTest::keyClick(&form, Qt::Key_Left, Qt::AltModifier);
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{0, 0, 2}));

    // A click with Ctrl on Bert's weapon (0) follows it too.
    const QRect cell = form.gridView->visualRect(editor.Grid().index(editor.Grid().RowOfRecord(1), 2));
    QTest::mouseClick(form.gridView->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{1, 0, 0}));
    QTest::keyClick(&form, Qt::Key_Left, Qt::AltModifier);
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{0, 1, 2}));
    QVERIFY(editor.TakeShown().empty());

    // Cid's weapon (9) reaches nothing: said in the status bar, no box,
    // and the focus stays.
    FocusCell(editor, 2, 2);
    QTest::keyClick(&form, Qt::Key_F12);
    editor.Settle();
    QVERIFY(editor.TakeShown().empty());
    QVERIFY2(form.statusPanel->text().endsWith(
                 QStringLiteral("Record 2, field WPN of table UNIT: 9 refers to no live record of ITEM.")),
             qPrintable(form.statusPanel->text()));
    QCOMPARE(FocusOf(editor), (Focus{0, 2, 2}));
}

void SchemaTest::theInspectorListsTheRecordsThatReferToTheShownOne() {
    ArmyWithSchema editor;
    zebedit::MainWindow &form = editor.Form();
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    zebedit::RecordInspector &inspector = *form.recordInspector;
    // UNIT is the target of no reference: no list.
    editor.ClickCell(1, 1);
    QVERIFY(inspector.ReferencedBy->isHidden());

    editor.ClickTable(1);
    editor.ClickCell(1, 1);  // ITEM record 0, Sword: Bert's weapon
    QVERIFY(!inspector.ReferencedBy->isHidden());
    QCOMPARE(inspector.ReferencedBy->count(), 1);
    QCOMPARE(inspector.ReferencedBy->item(0)->text(), QStringLiteral("UNIT record 1, WPN"));
    editor.ClickCell(2, 1);  // Bow: Anna's
    QCOMPARE(inspector.ReferencedBy->item(0)->text(), QStringLiteral("UNIT record 0, WPN"));

    // Choosing a line shows that record; Alt+Left comes back.
    emit inspector.ReferencedBy->itemActivated(inspector.ReferencedBy->item(0));
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{0, 0, 2}));
    QTest::keyClick(&form, Qt::Key_Left, Qt::AltModifier);
    editor.Settle();
    QCOMPARE(FocusOf(editor), (Focus{1, 1, 0}));
}

void SchemaTest::flagBitsAreCheckBoxesThatWriteTheField() {
    ArmyWithSchema editor;
    zebedit::MainWindow &form = editor.Form();
    QTest::keyClick(&form, Qt::Key_F4);
    editor.Settle();
    editor.ClickCell(1, 1);  // Anna: FLAG 9, bits 0 and 3
    zebedit::RecordInspector &inspector = *form.recordInspector;
    QVERIFY(!inspector.FlagsBox->isHidden());
    auto *flying = inspector.FlagsBox->findChild<QCheckBox *>(QStringLiteral("InspectorFlag_3_0"));
    auto *boss = inspector.FlagsBox->findChild<QCheckBox *>(QStringLiteral("InspectorFlag_3_3"));
    QVERIFY(flying && boss);
    QCOMPARE(flying->text(), QStringLiteral("0: Flying"));
    QVERIFY(flying->isChecked());
    QVERIFY(boss->isChecked());

    // Clearing a box writes the field as a typed value would.
    flying->click();
    editor.Settle();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "FLAG", 0), 8);
    QCOMPARE(editor.Cell(4, 1), QStringLiteral("8"));
    flying = inspector.FlagsBox->findChild<QCheckBox *>(QStringLiteral("InspectorFlag_3_0"));
    QVERIFY(flying && !flying->isChecked());
    // A second box of the same record is a second step: each undo takes
    // back one click.
    inspector.FlagsBox->findChild<QCheckBox *>(QStringLiteral("InspectorFlag_3_3"))->click();
    editor.Settle();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "FLAG", 0), 0);
    for (const int expected : {8, 9}) {
        form.UndoChange();
        editor.Settle();
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "FLAG", 0), expected);
    }

    // A table without flag fields shows no boxes.
    editor.ClickTable(1);
    editor.ClickCell(1, 1);
    QVERIFY(inspector.FlagsBox->isHidden());
}

void SchemaTest::theProfileWindowFollowsTheFocusedColumn() {
    ArmyWithSchema editor;
    zebedit::MainWindow &form = editor.Form();
    editor.ClickCell(1, 2);  // CLS: 0, 1, 7
    QTest::keyClick(&form, Qt::Key_F6);
    editor.Settle();
    zebedit::ProfilePanel &panel = *form.profilePanel;
    QVERIFY(panel.isVisible());
    QVERIFY(form.profileButton->isChecked());
    QCOMPARE(panel.Title->text(), QStringLiteral("<b>CLS</b>"));
    QCOMPARE(panel.Numbers->text(),
             QStringLiteral("Live records: 3\nDistinct values: 3\nMinimum: 0\nMaximum: 7\nMean: 2.66667"));
    QCOMPARE(panel.Top->rowCount(), 3);
    QCOMPARE(panel.Top->item(0, 0)->text(), QStringLiteral("0"));
    QCOMPARE(panel.Histogram->Counts().size(), zebtable::ProfileHistogramBins);
    QCOMPARE(panel.Histogram->Counts().front(), uint64_t{1});
    QCOMPARE(panel.Histogram->Counts().back(), uint64_t{1});

    editor.ClickCell(1, 1);  // NAME: texts, no numbers
    QCOMPARE(panel.Title->text(), QStringLiteral("<b>NAME</b>"));
    QCOMPARE(panel.Numbers->text(),
             QStringLiteral("Live records: 3\nDistinct values: 3\nShortest text: 3\nLongest text: 4"));
    QVERIFY(panel.Histogram->Counts().empty());
    QTest::keyClick(&form, Qt::Key_F6);
    editor.Settle();
    QVERIFY(!panel.isVisible());
}

void SchemaTest::anEnumCellOffersItsValuesWhileTyped() {
    ArmyWithSchema editor;
    QStringList offered;
    editor.TypeIntoCell(3, 2, QStringLiteral("0"), [&](int) {
        QLineEdit *line = editor.Editor();
        const auto *completer = line ? line->findChild<QCompleter *>(QStringLiteral("EnumChoices")) : nullptr;
        QVERIFY(completer);
        const QAbstractItemModel *choices = completer->model();
        for (int row = 0; row < choices->rowCount(); ++row) offered << choices->index(row, 0).data().toString();
    });
    QCOMPARE(offered, (QStringList{QStringLiteral("0 \u00B7 Archer"), QStringLiteral("1 \u00B7 Knight")}));
    editor.KeyIntoEditor(Qt::Key_Return);
    editor.Settle();
    QCOMPARE(ReadInteger(editor.Path, "UNIT", "CLS", 2), 0);  // Cid: 7 before
    QCOMPARE(Shown(editor, 2, 1), QStringLiteral("0 \u00B7 Archer"));

    // A field without an enum offers nothing.
    editor.TypeIntoCell(1, 3, QStringLiteral("0"), [&](int) {
        QVERIFY(editor.Editor());
        QVERIFY(!editor.Editor()->findChild<QCompleter *>());
    });
    editor.KeyIntoEditor(Qt::Key_Escape);
    editor.Settle();
}

void SchemaTest::aChoiceFromTheEnumListWritesAtOnceAndEscPutsTheOldValueBack() {
    // Cid's class is 7. The list comes with a typed 1 or with Alt+Down on
    // the cell alone; a click or Down and Enter chooses.
    const struct Case {
        bool TypeFirst, Click;
        int Row, Chosen;
    } cases[] = {{true, true, 0, 0}, {true, false, 0, 0}, {false, false, 1, 1}, {false, true, 0, 0}};
    for (const Case &c : cases) {
        ArmyWithSchema editor;
        zebedit::GridView &grid = *editor.Form().gridView;
        grid.setColumnWidth(1, 30);  // narrower than any label
        FocusCell(editor, 2, 1);
        if (c.TypeFirst) {
            editor.TypeIntoCell(3, 2, QStringLiteral("1"));
            QCOMPARE(ReadInteger(editor.Path, "UNIT", "CLS", 2), 1);
            editor.KeyIntoEditor(Qt::Key_Down, Qt::AltModifier);
        } else {
            QTest::keyClick(&grid, Qt::Key_Down, Qt::AltModifier);
            editor.Settle();
        }
        QVERIFY(editor.Editor());
        const auto *completer = editor.Editor()->findChild<QCompleter *>(QStringLiteral("EnumChoices"));
        QVERIFY(completer);
        QAbstractItemView *list = completer->popup();
        QVERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 2);  // every value, not only those that start with 1
        QVERIFY2(list->width() >= list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width(),
                 qPrintable(QString::number(list->width())));

        const QModelIndex item = list->model()->index(c.Row, 0);
        if (c.Click) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        } else {
            for (int row = 0; row <= c.Row; ++row) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        editor.Settle();
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "CLS", 2), c.Chosen);
        QVERIFY(editor.Editor());
        QCOMPARE(editor.Editor()->text(), QString::number(c.Chosen));

        // One Esc, with the list open again, ends the edit: the file and the
        // cell hold 7 again.
        editor.KeyIntoEditor(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);
        editor.Settle();
        QVERIFY(!editor.Editor());
        QCOMPARE(ReadInteger(editor.Path, "UNIT", "CLS", 2), 7);
        QCOMPARE(Shown(editor, 2, 1), QStringLiteral("7"));
    }
}

QTEST_MAIN(SchemaTest)
#include "editor_schema_test.moc"
