// Copy and paste of ranges as tab-separated text, what spreadsheets copy and
// paste: a paste is checked whole by the input rules and written as one
// change, or not at all.
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <sstream>

#include "ActionError.h"
#include "CellBatch.h"
#include "Session.h"
#include "Unit1.h"
#include "Unit1_Text.h"
#include "formats/DelimitedReader.h"
#include "formats/DelimitedWriter.h"

namespace zebedit {
namespace {

// The most refused cells a message lists.
constexpr size_t ListedRefusals = 20;

}  // namespace

// Copies the bounding rectangle of the selection as tab-separated text; cells inside the rectangle
// that are not selected are written empty.
void TForm1::CopyCells() {
    const GridModel &grid = StringGrid1->Grid();
    const QModelIndexList selected = StringGrid1->selectionModel()->selectedIndexes();
    if (!grid.HasTable() || selected.isEmpty()) return;
    int top = grid.rowCount(), bottom = -1, left = grid.columnCount(), right = -1;
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    std::ostringstream text;
    zebtable::formats::DelimitedWriter writer(text, zebtable::formats::DelimitedFormat::Tsv);
    // Whole columns carry their field names as a first row.
    const bool wholeColumns = top == 0 && bottom == grid.ShownRecordCount() - 1 &&
                              static_cast<int>(selected.size()) == (bottom + 1) * (right - left + 1);
    std::vector<std::string> row;
    if (wholeColumns) {
        for (int column = left; column <= right; ++column)
            row.push_back(grid.headerData(column, Qt::Horizontal).toString().toStdString());
        writer.WriteRow(row);
    }
    for (int r = top; r <= bottom; ++r) {
        row.clear();
        for (int column = left; column <= right; ++column) {
            const QModelIndex index = grid.index(r, column);
            row.push_back(StringGrid1->selectionModel()->isSelected(index) ? index.data().toString().toStdString() : std::string());
        }
        writer.WriteRow(row);
    }
    QApplication::clipboard()->setText(QString::fromStdString(text.str()));
}

void TForm1::PasteCells() {
    RunAction([this] {
        GridModel &grid = StringGrid1->Grid();
        const auto table = ShownTableName();
        const QModelIndex current = StringGrid1->currentIndex();
        // Nothing happens with no shown table, in read-only mode or with no current cell.
        if (!table || readOnly_ || !current.isValid()) return;
        StringGrid1->CloseEditor();

        // The pasted text as a spreadsheet puts it: rows of tab-separated
        // cells, quoted where a cell holds a tab, a quote or a line break.
        const std::string pasted = QApplication::clipboard()->text().toStdString();
        std::vector<std::vector<std::string>> rows;
        try {
            zebtable::formats::DelimitedReader reader(pasted, zebtable::formats::DelimitedFormat::Tsv);
            for (std::vector<std::string> row; reader.ReadRow(row);) rows.push_back(row);
        } catch (const std::exception &Error) {
            // A reading error becomes an ActionError that carries the reader's reason.
            throw zebtable::ActionError(std::string("The clipboard holds no table: ") + Error.what());
        }
        if (rows.empty()) return;
        // A first row of the field names, as a copy of whole columns has, is
        // not pasted.
        bool names = rows.size() > 1;
        for (size_t c = 0; names && c < rows.front().size(); ++c) {
            const int field = current.column() + static_cast<int>(c);
            names = field < grid.FieldCount() && rows.front()[c] == grid.Cells().Fields()[static_cast<size_t>(field)].Name;
        }
        if (names) rows.erase(rows.begin());

        std::vector<zebtable::CellChange> changes;
        const QModelIndexList selected = StringGrid1->selectionModel()->selectedIndexes();
        // One value and more than one selected cell writes the value to every selected cell, even
        // when the selection is not one block.
        if (rows.size() == 1 && rows.front().size() == 1 && selected.size() > 1) {
            // One value over a selection fills it.
            for (const QModelIndex &index : selected)
                changes.push_back({index.column(), grid.RecordOfRow(index.row()), rows.front().front()});
        } else {
            // The width is the longest row; cells to the right of a shorter row are left as they
            // are.
            size_t width = 0;
            for (const auto &row : rows) width = std::max(width, row.size());
            const int lastRow = current.row() + static_cast<int>(rows.size()) - 1;
            const int lastColumn = current.column() + static_cast<int>(width) - 1;
            // A paste never adds records or fields.
            if (lastRow >= grid.ShownRecordCount() || lastColumn >= grid.FieldCount())
                throw zebtable::ActionError(QStringLiteral("Nothing was pasted: %1 rows of %2 cells from here reach past the "
                                                           "table's last %3.")
                                                .arg(rows.size())
                                                .arg(width)
                                                .arg(lastRow >= grid.ShownRecordCount() ? QStringLiteral("row") : QStringLiteral("field"))
                                                .toStdString());
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c)
                    changes.push_back({current.column() + static_cast<int>(c), grid.RecordOfRow(current.row() + static_cast<int>(r)),
                                       rows[r][c]});
        }

        // BeforeChange comes before the write, and AfterChange comes only after a write with no
        // refusal.
        BeforeChange();
        zebtable::BatchResult result;
        {
            // The write session lives only inside this block.
            zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
            result = zebtable::WriteCellChanges(database, *table, changes, UserDecimalSeparator());
        }
        // With any refusal, the message says nothing was pasted, and the table is not reloaded.
        if (!result.Refused.empty()) {
            QStringList lines;
            for (const zebtable::CellRefusal &refusal : result.Refused) {
                // Lists at most ListedRefusals cells and then a count of the rest, so 25 refusals
                // list 20 and then "... and 5 more".
                if (static_cast<size_t>(lines.size()) == ListedRefusals) {
                    lines << QStringLiteral("... and %1 more").arg(result.Refused.size() - ListedRefusals);
                    break;
                }
                // refusal.Change is an index into changes, which gives the cell's record, field
                // and text.
                const zebtable::CellChange &change = changes[refusal.Change];
                lines << QStringLiteral("record %1, %2: \"%3\": %4")
                             .arg(change.Record)
                             .arg(ShownName(grid.Cells().Fields()[static_cast<size_t>(change.Field)].Name))
                             .arg(FromUtf8(change.Text), FromUtf8(refusal.Reason));
            }
            ShowMessageLater(QStringLiteral("Nothing was pasted: %1 of the %2 cells are refused.").arg(result.Refused.size()).arg(changes.size()),
                             QStringLiteral("Error!"), QMessageBox::Critical, lines.join(u'\n'));
            return;
        }
        // AfterChange gets the change named by its cell count, and the table is then reloaded to
        // show what was written.
        AfterChange(QStringLiteral("the paste of %1 cells").arg(changes.size()));
        LoadSelectedTable();
    });
}

}  // namespace zebedit
