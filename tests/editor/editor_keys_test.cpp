// Thousands of random key sequences typed into cells of every field type, as
// an impatient user types: digits, signs, "$", letters, the separator, Enter,
// Esc and Backspace. After every key the process is up, every cell shows what
// the file holds, and whatever the open editor shows is typed text that is
// the file's value or waits for more keys; after every sequence every check
// word of the file is right. The harness answers every box, and stops the
// test if one comes while a database is open or inside another action.
//
// ZEB_KEYS_SEQUENCES and ZEB_KEYS_SEED change the number of sequences (2000)
// and the seed (fixed, so a failure repeats).
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <random>

#include "EditorHarness.h"
#include "cells/InputRules.h"
#include "cells/TableCells.h"
#include "core/Session.h"

using namespace zebedittest;
using zebtest::Bytes;
using zebtest::TableSpec;

namespace {

// One field of every kind and width the rules tell apart.
TableSpec EveryKind() {
    TableSpec t;
    t.Name = "KEYS";
    t.RecordSize = 32;
    t.Fields = {{0, "NAME", 0, 64},   {0, "TAG", 64, 4},   {2, "ATK", 75, 12},   {3, "HP", 87, 16},
                {718, "LVL", 103, 7}, {3, "ELIT", 110, 1}, {3, "GOLD", 111, 32}, {4, "SPD", 143, 32},
                {4, "TINY", 175, 3},  {9, "ODD", 178, 6},  {2, "BIG", 184, 40},  {0, "DOL", 224, 24}};
    for (int r = 0; r < 4; ++r) {
        Bytes record = zebtest::Record(32);
        PutText(record, 0, 8, "Unit" + std::to_string(r));
        PutText(record, 28, 3, "$1");
        zebtest::SetBits(record, 87, 16, 100 + r);
        zebtest::SetBits(record, 143, 32, FloatBits(1.5f * r));
        if (r == 3) zebtest::MarkDeleted(record);
        t.Records.push_back(record);
    }
    return t;
}

int Setting(const char *Name, int Default) {
    const QByteArray value = qgetenv(Name);
    return value.isEmpty() ? Default : value.toInt();
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void randomKeysLandAsShownOrAreRefused();
};

void KeysTest::randomKeysLandAsShownOrAreRefused() {
    const int sequences = Setting("ZEB_KEYS_SEQUENCES", 2000);
    std::mt19937 dice(static_cast<uint32_t>(Setting("ZEB_KEYS_SEED", 20261212)));
    const auto below = [&dice](size_t Limit) { return static_cast<size_t>(dice() % Limit); };
    const QString characters = "0123456789-+$xXaFe. ";
    const Qt::Key specials[] = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Escape};

    for (const bool crc : {true, false}) {
        zebtest::DatabaseSpec spec;
        spec.Crc = crc;
        spec.Tables = {EveryKind()};
        EditorHarness editor;
        const QString path = editor.WriteDatabase("keys.db", spec);
        editor.OpenFile(path);
        editor.ClickTable(0);
        zebedit::GridModel &grid = editor.Grid();
        const int fields = grid.FieldCount(), records = grid.RecordCount();

        for (int sequence = 0; sequence < sequences / 2; ++sequence) {
            const int field = static_cast<int>(below(static_cast<size_t>(fields)));
            const int record = static_cast<int>(below(static_cast<size_t>(records)));
            const zebtable::FieldInfo info = grid.Cells().Fields()[static_cast<size_t>(field)];
            const int row = grid.RowOfRecord(record) + 1;
            const size_t keys = 1 + below(8);
            QString typed;
            // Focusing the cell ends an edit left open by the previous sequence.
            editor.TypeIntoCell(row, field + 1, QString());
            for (size_t k = 0; k < keys; ++k) {
                if (below(6) == 0) {
                    const Qt::Key key = specials[below(3)];
                    typed += key == Qt::Key_Backspace ? "<BS>" : key == Qt::Key_Return ? "<CR>" : "<ESC>";
                    if (editor.Editor()) {
                        editor.KeyIntoEditor(key);
                    } else {
                        QTest::keyClick(editor.Form().gridView, key);
                        editor.Settle();
                    }
                } else {
                    const QChar key = characters[static_cast<qsizetype>(below(static_cast<size_t>(characters.size())))];
                    typed += key;
                    editor.TypeIntoCell(row, field + 1, QString(key));
                }
                editor.TakeShown();
                const QString context = QString("sequence %1 into %2 of record %3: \"%4\"")
                                            .arg(sequence)
                                            .arg(QString::fromStdString(info.Name))
                                            .arg(record)
                                            .arg(typed);

                // The cell shows what the file holds.
                zebtable::Session database(path.toStdString(), zebtable::Session::Access::Read);
                const zebtable::TableCells file = zebtable::ReadTableCells(database, 0, {});
                QVERIFY2(
                    editor.Cell(field + 1, row) == QString::fromStdString(std::string(file.CellText(field, record))),
                    qPrintable(context));
                // The open editor shows the file's value, or typed text that
                // the rules do not refuse and that stands for the file's value
                // once it is a value.
                QLineEdit *open = editor.Editor();
                if (open && open->text() != editor.Cell(field + 1, row)) {
                    const QByteArray text = open->text().toUtf8();
                    const zebtable::CellInput input = zebtable::ParseCellInput(info, text.toStdString(), ".");
                    QVERIFY2(input.State != zebtable::CellInput::Refused,
                             qPrintable(context + " shows " + open->text()));
                    if (input.State == zebtable::CellInput::Accepted) {
                        QVERIFY2(input.CellText == file.CellText(field, record),
                                 qPrintable(context + " shows " + open->text()));
                    }
                }
            }
            // Every check word of the file is right.
            const std::string problems = zebtest::CheckWordProblems(zebtest::ReadFile(path.toStdString()), crc);
            QVERIFY2(problems.empty(), problems.c_str());
        }
    }
}

QTEST_MAIN(KeysTest)
#include "editor_keys_test.moc"
