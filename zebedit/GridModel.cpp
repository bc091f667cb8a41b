/*
 * Serves one table's cells to the grid, with a record per row and a field per column, and layers
 * sorting, column filters and display overlays on top. The cells are an owned zebtable::TableCells
 * set by Show. rowOrder_ holds the sorted record order (empty means record order) and rows_ holds
 * the records the filters keep, already in that order; RecordOfRow and RowOfRecord translate
 * between rows and records. Matches and differing cells are sets of CellKey values keyed by
 * record, so they stay on their cells through sorting and filtering.
 */
#include "GridModel.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>
#include <optional>

#include "TextConversion.h"
#include "cells/CellHex.h"

namespace zebedit {
namespace {

// Packs Field into the high 32 bits and Record into the low 32, so Field 3, Record 7 gives
// 0x0000000300000007. Each is cast to uint32_t first, so a negative value cannot spill into the
// other half.
uint64_t CellKey(int Field, int Record) {
    return (uint64_t{static_cast<uint32_t>(Field)} << 32) | static_cast<uint32_t>(Record);
}

}  // namespace

GridModel::GridModel(QObject *Parent) : QAbstractTableModel(Parent) {}
GridModel::~GridModel() = default;

int GridModel::rowCount(const QModelIndex &Parent) const {
    if (Parent.isValid()) return 0;
    // An empty table still shows one empty row; a filter that keeps no
    // record shows none.
    return filtered_ ? static_cast<int>(rows_.size()) : std::max(RecordCount(), 1);
}

int GridModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : std::max(FieldCount(), 1); }

bool GridModel::IsValueCell(int Row, int Column) const {
    return Row >= 0 && Row < ShownRecordCount() && Column >= 0 && Column < FieldCount();
}

// rows_ is checked first because it is already in sorted order. Without a filter, an empty
// rowOrder_ means row and record are the same. A row out of range gives -1.
int GridModel::RecordOfRow(int Row) const {
    if (Row < 0 || Row >= ShownRecordCount()) return -1;
    if (filtered_) return static_cast<int>(rows_[static_cast<size_t>(Row)]);
    return rowOrder_.empty() ? Row : static_cast<int>(rowOrder_[static_cast<size_t>(Row)]);
}

// A linear search: with rowOrder_ {2, 0, 1}, record 0 is at row 1. A record that the filter hides
// gives -1.
int GridModel::RowOfRecord(int Record) const {
    if (Record < 0 || Record >= RecordCount()) return -1;
    const std::vector<uint32_t> &rows = filtered_ ? rows_ : rowOrder_;
    if (!filtered_ && rows.empty()) return Record;
    const auto found = std::find(rows.begin(), rows.end(), static_cast<uint32_t>(Record));
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Returns a copy of the sort order, or the identity order 0..n-1 when the rows are unsorted.
std::vector<uint32_t> GridModel::SortedRecords() const {
    if (!rowOrder_.empty()) return rowOrder_;
    std::vector<uint32_t> records(static_cast<size_t>(RecordCount()));
    for (size_t r = 0; r < records.size(); ++r) records[r] = static_cast<uint32_t>(r);
    return records;
}

// Filtering holds only while cells are loaded and at least one filter is active; rows_ then takes
// the filter's records in the current sort order. The row count changes with it, so callers run it
// inside a reset or a layout change.
void GridModel::Refilter() {
    filtered_ = cells_ && std::any_of(filters_.begin(), filters_.end(), [](const auto &F) { return F.IsActive(); });
    rows_ = filtered_ ? zebtable::FilterRecords(*cells_, filters_, SortedRecords()) : std::vector<uint32_t>();
}

void GridModel::SetFilters(std::vector<zebtable::ColumnFilter> Filters) {
    const bool wasFiltered = filtered_;
    filters_ = std::move(Filters);
    const bool filtering = std::any_of(filters_.begin(), filters_.end(), [](const auto &F) { return F.IsActive(); });
    if (!wasFiltered && !filtering) return;  // every row shown before and after
    // Turning filtering on or off, or changing it, alters the row count and the row-to-record
    // mapping, so the views are reset.
    beginResetModel();
    Refilter();
    endResetModel();
}

void GridModel::SetMatches(const std::vector<zebtable::CellRef> &Matches, std::optional<zebtable::CellRef> Current) {
    matches_.clear();
    for (const zebtable::CellRef &cell : Matches) matches_.insert(CellKey(cell.Field, cell.Record));
    // With no current match the key is all ones, the same as CellKey(-1, -1), which no valid cell
    // produces.
    currentMatch_ = Current ? CellKey(Current->Field, Current->Record) : ~uint64_t{0};
    // Only backgrounds change. The range check avoids asking for index(-1, ...) when no value cell
    // is shown.
    if (ShownRecordCount() > 0 && FieldCount() > 0)
        emit dataChanged(index(0, 0), index(ShownRecordCount() - 1, FieldCount() - 1), {Qt::BackgroundRole});
}

void GridModel::SetDifferences(const std::vector<zebtable::CellRef> &Cells) {
    differences_.clear();
    for (const zebtable::CellRef &cell : Cells) differences_.insert(CellKey(cell.Field, cell.Record));
    if (ShownRecordCount() > 0 && FieldCount() > 0)
        emit dataChanged(index(0, 0), index(ShownRecordCount() - 1, FieldCount() - 1), {Qt::BackgroundRole});
}

bool GridModel::IsDifferent(int Field, int Record) const { return differences_.count(CellKey(Field, Record)) > 0; }

void GridModel::SetHexColumn(int Field, bool Hex) {
    if (Field < 0 || Field >= FieldCount()) return;
    hexColumns_.resize(static_cast<size_t>(FieldCount()));
    hexColumns_[static_cast<size_t>(Field)] = Hex;
    // All roles are signalled because the shown and edited text changes, not only its colour.
    if (ShownRecordCount() > 0) emit dataChanged(index(0, Field), index(ShownRecordCount() - 1, Field));
}

bool GridModel::IsHexColumn(int Field) const {
    return Field >= 0 && static_cast<size_t>(Field) < hexColumns_.size() && hexColumns_[static_cast<size_t>(Field)];
}

QString GridModel::ShownText(int Field, int Record) const {
    if (IsHexColumn(Field) && cells_)
        if (const std::optional<std::string> hex = zebtable::CellHexText(*cells_, Field, Record)) return FromUtf8(*hex);
    return FromUtf8(CellText(Field, Record));
}

std::string GridModel::CellText(int Field, int Record) const {
    return cells_ ? cells_->CellText(Field, Record) : std::string();
}

// Takes coordinates shifted by one for the headers: (0, 0) is the corner text, row 0 holds the
// field names, column 0 holds the record numbers, and (1, 1) is the first field of the first shown
// row.
QString GridModel::GridCell(int Column, int Row) const {
    if (Column == 0 && Row == 0) return corner_;
    if (Row == 0) return headerData(Column - 1, Qt::Horizontal).toString();
    if (Column == 0) return headerData(Row - 1, Qt::Vertical).toString();
    if (!IsValueCell(Row - 1, Column - 1)) return {};
    return ShownText(Column - 1, RecordOfRow(Row - 1));
}

void GridModel::Clear() {
    beginResetModel();
    cells_.reset();
    labels_.reset();
    headerTips_.clear();
    corner_.clear();
    rowOrder_.clear();
    filters_.clear();
    Refilter();
    matches_.clear();
    differences_.clear();
    hexColumns_.clear();
    endResetModel();
}

void GridModel::SetCornerText(const QString &Text) { corner_ = Text; }

// Unlike Clear, Show keeps the corner text across tables.
void GridModel::Show(zebtable::TableCells Cells) {
    beginResetModel();
    cells_ = std::make_unique<zebtable::TableCells>(std::move(Cells));
    labels_.reset();
    headerTips_.clear();
    rowOrder_.clear();
    filters_.clear();
    Refilter();
    matches_.clear();
    differences_.clear();
    hexColumns_.clear();
    endResetModel();
}

void GridModel::SetReadOnly(bool ReadOnly) {
    if (readOnly_ == ReadOnly) return;
    readOnly_ = ReadOnly;
    // Editability comes from flags, so every value cell is signalled as changed.
    if (ShownRecordCount() > 0 && FieldCount() > 0)
        emit dataChanged(index(0, 0), index(ShownRecordCount() - 1, FieldCount() - 1));
}

void GridModel::SetCellText(int Field, int Record, std::string Text, std::optional<uint32_t> Bits) {
    // Writing the same text is skipped, so the call neither passes Bits on nor emits a signal.
    if (!cells_ || cells_->CellText(Field, Record) == Text) return;
    cells_->SetCell(Field, Record, std::move(Text), Bits);
    // A record that the filter hides has no row, so no signal is sent for it.
    const int row = RowOfRecord(Record);
    if (row >= 0) emit dataChanged(index(row, Field), index(row, Field), {Qt::DisplayRole, Qt::EditRole});
}

QVariant GridModel::data(const QModelIndex &Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid) || !IsValueCell(Index.row(), Index.column())) return {};
    const int record = RecordOfRow(Index.row());
    switch (Role) {
    // When the field has a label for this value, the label follows the text after a dot, as in "3
    // · Red".
    case Qt::DisplayRole: {
        const QString label = ValueLabel(Index.column(), record);
        if (label.isEmpty()) return ShownText(Index.column(), record);
        return ShownText(Index.column(), record) + QStringLiteral(" \u00B7 ") + label;
    }
    // Editors get the text without the label, so an edit never writes the label back.
    case Qt::EditRole: return ShownText(Index.column(), record);
    case Qt::ForegroundRole:
        // A deleted record keeps its slot and its values; it is shown greyed.
        if (cells_->IsDeleted(record)) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    case Qt::BackgroundRole: {
        // The current match wins over other matches, and matches win over differences.
        if (matches_.empty() && differences_.empty()) return {};
        const uint64_t key = CellKey(Index.column(), record);
        if (key == currentMatch_) return QBrush(QColor(255, 170, 60));
        if (matches_.count(key)) return QBrush(QColor(255, 235, 140));
        if (differences_.count(key)) return QBrush(QColor(190, 215, 255));
        return {};
    }
    default: return {};
    }
}

void GridModel::SetAnnotations(std::shared_ptr<const zebtable::ValueLabels> Labels, std::vector<QString> HeaderTips) {
    labels_ = std::move(Labels);
    headerTips_ = std::move(HeaderTips);
    if (FieldCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, FieldCount() - 1);
    if (ShownRecordCount() > 0 && FieldCount() > 0)
        emit dataChanged(index(0, 0), index(ShownRecordCount() - 1, FieldCount() - 1));
}

// Each choice pairs the value as text, which is what gets stored, with "value · label", which is
// what gets shown. Hex columns and fields without labels give no choices.
std::vector<std::pair<QString, QString>> GridModel::EnumChoices(int Field) const {
    std::vector<std::pair<QString, QString>> choices;
    if (!labels_ || Field < 0 || Field >= FieldCount() || IsHexColumn(Field)) return choices;
    for (const zebtable::EnumEntry &entry : labels_->EnumChoices(static_cast<size_t>(Field)))
        choices.emplace_back(QString::number(entry.Value),
                             QString::number(entry.Value) + QStringLiteral(" \u00B7 ") + FromUtf8(entry.Label));
    return choices;
}

QString GridModel::ValueLabel(int Field, int Record) const {
    // Labels are looked up by the stored text, so hex columns, which show other text, get none.
    if (!labels_ || !cells_ || IsHexColumn(Field) || !labels_->HasLabels(static_cast<size_t>(Field))) return {};
    const auto label = labels_->LabelOf(static_cast<size_t>(Field), cells_->CellText(Field, Record));
    return label ? FromUtf8(*label) : QString();
}

QVariant GridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Role == Qt::ToolTipRole && Orientation == Qt::Horizontal) {
        if (Section < 0 || static_cast<size_t>(Section) >= headerTips_.size() ||
            headerTips_[static_cast<size_t>(Section)].isEmpty())
            return {};
        return headerTips_[static_cast<size_t>(Section)];
    }
    if (Role != Qt::DisplayRole) return {};
    if (Orientation == Qt::Horizontal) {
        if (Section < 0 || Section >= FieldCount()) return QString();
        return ShownName(cells_->Fields()[static_cast<size_t>(Section)].Name);
    }
    // Rows are numbered by record, so a sorted or filtered row keeps its record's number, counted
    // from 0.
    const int record = RecordOfRow(Section);
    return record < 0 ? QString() : QString::number(record);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &Index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(Index);
    if (!readOnly_ && Index.isValid() && IsValueCell(Index.row(), Index.column())) result |= Qt::ItemIsEditable;
    return result;
}

// A column out of range (such as -1) or fewer than two records restores record order. If the rows
// are already in record order, nothing is signalled.
void GridModel::sort(int Column, Qt::SortOrder Order) {
    const int records = RecordCount();
    const bool recordOrder = Column < 0 || Column >= FieldCount() || records < 2;
    if (recordOrder && rowOrder_.empty()) return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The record each persistent index (the current cell, an open editor)
    // stands on, to follow it to its new row.
    const QModelIndexList from = persistentIndexList();
    std::vector<int> recordOf;
    recordOf.reserve(static_cast<size_t>(from.size()));
    for (const QModelIndex &index : from) recordOf.push_back(RecordOfRow(index.row()));

    if (recordOrder) {
        rowOrder_.clear();
    } else {
        // Numbers sort before text in ascending order. Numbers compare by value and text compares
        // bytewise, so "9", "10", "abc" sort in that order.
        struct Key {
            std::optional<long double> Number;
            std::string Text;  // only for a cell that is no number
        };
        std::vector<Key> keys(static_cast<size_t>(records));
        for (int record = 0; record < records; ++record) {
            Key &key = keys[static_cast<size_t>(record)];
            key.Number = cells_->CellNumber(Column, record);
            if (!key.Number) key.Text = CellText(Column, record);
        }
        const auto less = [&keys](uint32_t A, uint32_t B) {
            const Key &a = keys[A], &b = keys[B];
            if (a.Number.has_value() != b.Number.has_value()) return a.Number.has_value();
            if (a.Number) return *a.Number < *b.Number;
            return a.Text < b.Text;
        };
        rowOrder_.resize(static_cast<size_t>(records));
        for (size_t row = 0; row < rowOrder_.size(); ++row) rowOrder_[row] = static_cast<uint32_t>(row);
        // stable_sort keeps tied records in record order. The descending comparator swaps its
        // arguments, which also keeps ties in record order and puts text before numbers.
        if (Order == Qt::AscendingOrder) std::stable_sort(rowOrder_.begin(), rowOrder_.end(), less);
        else
            std::stable_sort(rowOrder_.begin(), rowOrder_.end(),
                             [&less](uint32_t A, uint32_t B) { return less(B, A); });
    }
    // rows_ is rebuilt to follow the new order; the filter keeps the same records as before.
    if (filtered_) Refilter();

    // Records that the filter hides keep -1. Persistent indexes that stood on no record are left
    // as they were.
    std::vector<int> rowOfRecord(static_cast<size_t>(records), -1);
    for (int row = 0; row < ShownRecordCount(); ++row) rowOfRecord[static_cast<size_t>(RecordOfRow(row))] = row;
    QModelIndexList to;
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int record = recordOf[static_cast<size_t>(i)];
        to.append(record < 0 ? from[i] : index(rowOfRecord[static_cast<size_t>(record)], from[i].column()));
    }
    // The current cell and any open editor move with their records to the new rows.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace zebedit
