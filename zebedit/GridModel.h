// The texts of GridView: the cells of the shown table as the front-end
// layer read them. Row 0 of the grid (the field names) is the view's
// horizontal header and column 0 (the record numbers) its vertical header;
// model cell (r, c) is grid cell (c + 1, r + 1), field c of the record shown
// in row r. Sorting permutes the rows through a record order; the texts
// never move. Writes go through the window's handlers, never through
// setData: a cell changes only to what the file holds after a write.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "cells/CellFilter.h"
#include "cells/CellSearch.h"
#include "cells/TableCells.h"
#include "schema/ValueLabels.h"

namespace zebedit {

class GridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit GridModel(QObject *Parent = nullptr);
    ~GridModel() override;

    // The grid's own coordinates, fixed row and column included.
    int GridColumnCount() const { return columnCount() + 1; }
    int GridRowCount() const { return rowCount() + 1; }
    QString GridCell(int Column, int Row) const;

    // Empties every cell, the corner included, and shapes the grid 2 x 2.
    void Clear();
    void SetCornerText(const QString &Text);
    const QString &CornerText() const { return corner_; }

    // Shows the cells of a table: the grid becomes FieldCount + 1 columns (at
    // least 2) and RecordCount + 1 rows (at least 2), in record order.
    void Show(zebtable::TableCells Cells);
    bool HasTable() const { return cells_ != nullptr; }
    // The shown table; only while HasTable().
    const zebtable::TableCells &Cells() const { return *cells_; }

    // Cells take no edits while the file is read-only.
    void SetReadOnly(bool ReadOnly);
    bool IsReadOnly() const { return readOnly_; }

    int FieldCount() const { return cells_ ? cells_->FieldCount() : 0; }
    int RecordCount() const { return cells_ ? cells_->RecordCount() : 0; }
    // The rows shown: every record, or those the filters keep.
    int ShownRecordCount() const { return filtered_ ? static_cast<int>(rows_.size()) : RecordCount(); }

    // Shows only the records whose cells match the filter of their field
    // (one per field; none filters nothing), in the sort order.
    void SetFilters(std::vector<zebtable::ColumnFilter> Filters);

    // The cells that a find matched, shaded; Current the one the find is on.
    void SetMatches(const std::vector<zebtable::CellRef> &Matches, std::optional<zebtable::CellRef> Current);
    // The cells that differ from another file's, shaded in their own colour
    // under the find's; they stay until the table is shown anew.
    void SetDifferences(const std::vector<zebtable::CellRef> &Cells);
    bool IsDifferent(int Field, int Record) const;
    // Shows an integer field's cells as "$" and the hex of their bits.
    void SetHexColumn(int Field, bool Hex);
    bool IsHexColumn(int Field) const;
    // The schema's notes on the shown table: a label shown beside each value
    // that has one ("3 · Archer"; the cell's text, which edits, copies and
    // finds see, stays the number), and each field's header tooltip (empty:
    // none). They go when a table is shown anew.
    void SetAnnotations(std::shared_ptr<const zebtable::ValueLabels> Labels, std::vector<QString> HeaderTips);
    // The label shown beside a cell's value; empty when none.
    QString ValueLabel(int Field, int Record) const;
    // An enum field's values to choose from while editing: the value's text
    // and "value · label"; empty for other fields.
    std::vector<std::pair<QString, QString>> EnumChoices(int Field) const;
    // A cell's text as the grid shows it (hex for a hex column).
    QString ShownText(int Field, int Record) const;
    // The record shown in model row Row, or -1 when the row shows none.
    int RecordOfRow(int Row) const;
    // The model row that shows Record, or -1.
    int RowOfRecord(int Record) const;
    // The cell's text in UTF-8, by field and record.
    std::string CellText(int Field, int Record) const;
    // A cell now holds Text (after a write), and Bits when the write read
    // them (EditResult::CellBits): the view shows it.
    void SetCellText(int Field, int Record, std::string Text, std::optional<uint32_t> Bits = std::nullopt);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    // Orders the rows by the column's texts, numbers as numbers and before
    // other texts; a column of -1 returns to record order.
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

  private:
    bool IsValueCell(int Row, int Column) const;
    // The records in the sort order, every one.
    std::vector<uint32_t> SortedRecords() const;
    void Refilter();

    std::unique_ptr<zebtable::TableCells> cells_;
    QString corner_;
    bool readOnly_ = false;
    std::vector<uint32_t> rowOrder_;  // sort order of all records; empty: record order
    std::vector<zebtable::ColumnFilter> filters_;
    bool filtered_ = false;
    std::vector<uint32_t> rows_;  // while filtered: the record of each row
    std::unordered_set<uint64_t> matches_;
    uint64_t currentMatch_ = ~uint64_t{0};
    std::unordered_set<uint64_t> differences_;
    std::vector<bool> hexColumns_;
    std::shared_ptr<const zebtable::ValueLabels> labels_;
    std::vector<QString> headerTips_;
};

}  // namespace zebedit
