/*
 * A table model for the grid. It owns the cells of the shown table, maps each row to a record
 * through an optional sort order, and gives the view texts, greyed deleted records and
 * editability. Show and Clear reset the whole model. SetCellText and SetReadOnly report their
 * changes through dataChanged. sort rebuilds rowOrder_ and moves persistent indexes so the current
 * cell and an open editor stay on their record. An empty rowOrder_ means row n is record n.
 */
#include "Unit1_GridModel.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>
#include <optional>

#include "NumberText.h"

namespace zebedit {
namespace {

QString FromUtf8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

}  // namespace

GridModel::GridModel(QObject *Parent) : QAbstractTableModel(Parent) {}
GridModel::~GridModel() = default;

// At least one row and one column are reported even with no table or no records. The view always
// has a cell, which IsValueCell reports as holding no value.
int GridModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : std::max(RecordCount(), 1); }

int GridModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : std::max(FieldCount(), 1); }

bool GridModel::IsValueCell(int Row, int Column) const {
    return Row >= 0 && Row < RecordCount() && Column >= 0 && Column < FieldCount();
}

// rowOrder_[row] holds the record shown on that row while a sort is in force.
int GridModel::RecordOfRow(int Row) const {
    if (Row < 0 || Row >= RecordCount()) return -1;
    return rowOrder_.empty() ? Row : static_cast<int>(rowOrder_[static_cast<size_t>(Row)]);
}

// A linear search through rowOrder_, so its cost grows with the record count.
int GridModel::RowOfRecord(int Record) const {
    if (Record < 0 || Record >= RecordCount()) return -1;
    if (rowOrder_.empty()) return Record;
    const auto found = std::find(rowOrder_.begin(), rowOrder_.end(), static_cast<uint32_t>(Record));
    return found == rowOrder_.end() ? -1 : static_cast<int>(found - rowOrder_.begin());
}

// Gives an empty text while no table is shown.
std::string_view GridModel::CellText(int Field, int Record) const { return cells_ ? cells_->Cell(Field, Record) : std::string_view(); }

// Uses grid coordinates, where row and column 0 are the headers. (0,0) is the corner text, (3,0)
// the name of field 2, (0,5) the record number on model row 4, and (3,5) that record's value in
// field 2.
QString GridModel::GridCell(int Column, int Row) const {
    if (Column == 0 && Row == 0) return corner_;
    if (Row == 0) return headerData(Column - 1, Qt::Horizontal).toString();
    if (Column == 0) return headerData(Row - 1, Qt::Vertical).toString();
    if (!IsValueCell(Row - 1, Column - 1)) return {};
    return FromUtf8(CellText(Column - 1, RecordOfRow(Row - 1)));
}

void GridModel::Clear() {
    beginResetModel();
    cells_.reset();
    corner_.clear();
    rowOrder_.clear();
    endResetModel();
}

void GridModel::SetCornerText(const QString &Text) { corner_ = Text; }

// The model takes ownership of the cells. Any earlier sort order is dropped because it described
// other records.
void GridModel::Show(zebtable::TableCells Cells) {
    beginResetModel();
    cells_ = std::make_unique<zebtable::TableCells>(std::move(Cells));
    rowOrder_.clear();
    endResetModel();
}

// Reports every value cell as changed, so the view asks again for the flags that make cells
// editable or not.
void GridModel::SetReadOnly(bool ReadOnly) {
    if (readOnly_ == ReadOnly) return;
    readOnly_ = ReadOnly;
    if (RecordCount() > 0 && FieldCount() > 0) emit dataChanged(index(0, 0), index(RecordCount() - 1, FieldCount() - 1));
}

// An unchanged text sends no signal. A record outside the table's range has no row, so it sends
// none either.
void GridModel::SetCellText(int Field, int Record, std::string Text) {
    if (!cells_ || cells_->Cell(Field, Record) == Text) return;
    cells_->SetCell(Field, Record, std::move(Text));
    const int row = RowOfRecord(Record);
    if (row >= 0) emit dataChanged(index(row, Field), index(row, Field), {Qt::DisplayRole, Qt::EditRole});
}

QVariant GridModel::data(const QModelIndex &Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid) || !IsValueCell(Index.row(), Index.column())) return {};
    const int record = RecordOfRow(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return FromUtf8(CellText(Index.column(), record));
    case Qt::ForegroundRole:
        // A deleted record keeps its slot and its values; it is shown greyed.
        if (cells_->IsDeleted(record)) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role != Qt::DisplayRole) return {};
    if (Orientation == Qt::Horizontal) {
        if (Section < 0 || Section >= FieldCount()) return QString();
        const std::string &name = cells_->Fields()[static_cast<size_t>(Section)].Name;
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    const int record = RecordOfRow(Section);
    return record < 0 ? QString() : QString::number(record);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &Index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(Index);
    // Cells become editable only while the model is not read-only, and only for real value cells,
    // never the placeholder cell of an empty grid.
    if (!readOnly_ && Index.isValid() && IsValueCell(Index.row(), Index.column())) result |= Qt::ItemIsEditable;
    return result;
}

// A column outside the fields, or fewer than 2 records, restores record order. If that order is
// already in force, nothing happens.
void GridModel::sort(int Column, Qt::SortOrder Order) {
    const int records = RecordCount();
    const bool recordOrder = Column < 0 || Column >= FieldCount() || records < 2;
    if (recordOrder && rowOrder_.empty()) return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<uint32_t> oldOrder = rowOrder_;
    if (recordOrder) {
        rowOrder_.clear();
    } else {
        struct Key {
            std::optional<double> Number;
            std::string_view Text;
        };
        std::vector<Key> keys(static_cast<size_t>(records));
        for (int record = 0; record < records; ++record) {
            const std::string_view text = CellText(Column, record);
            keys[static_cast<size_t>(record)] = {zebtable::CellNumber(text, separator_), text};
        }
        // Numbers come before texts. Numbers compare by value and texts by their bytes. Descending
        // reverses the whole order: "9", "10" and "abc" sort ascending as 9, 10, abc and
        // descending as abc, 10, 9. The stable sort keeps equal keys in record order.
        const auto less = [&keys](uint32_t A, uint32_t B) {
            const Key &a = keys[A], &b = keys[B];
            if (a.Number.has_value() != b.Number.has_value()) return a.Number.has_value();
            if (a.Number) return *a.Number < *b.Number;
            return a.Text < b.Text;
        };
        rowOrder_.resize(static_cast<size_t>(records));
        for (size_t row = 0; row < rowOrder_.size(); ++row) rowOrder_[row] = static_cast<uint32_t>(row);
        if (Order == Qt::AscendingOrder)
            std::stable_sort(rowOrder_.begin(), rowOrder_.end(), less);
        else
            std::stable_sort(rowOrder_.begin(), rowOrder_.end(), [&less](uint32_t A, uint32_t B) { return less(B, A); });
    }

    // Every persistent index (the current cell, an open editor) follows its
    // record to its new row.
    std::vector<int> rowOfRecord(static_cast<size_t>(records));
    // The inverse of the new order: the row each record now has.
    for (int row = 0; row < records; ++row) rowOfRecord[static_cast<size_t>(RecordOfRow(row))] = row;
    QModelIndexList from = persistentIndexList(), to;
    for (const QModelIndex &index : from) {
        // A persistent row is turned into its record through the old order. A row with no record,
        // such as the placeholder row, keeps its index.
        const int record = index.row() < records
                               ? (oldOrder.empty() ? index.row() : static_cast<int>(oldOrder[static_cast<size_t>(index.row())]))
                               : -1;
        to.append(record < 0 ? index : this->index(rowOfRecord[static_cast<size_t>(record)], index.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace zebedit
