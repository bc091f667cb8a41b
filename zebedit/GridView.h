// GridView: a table view over GridModel that behaves as the editor's
// grid. The horizontal header is the fixed row of field names, the vertical
// header the fixed column of record numbers, the corner button shows the
// corner cell's text. It reports clicks and in-place edits by record (the
// record's index in the table, whatever the sort and filters) and field (its
// index in the table), so that nobody else turns rows into records.
//
// The first shown columns may be frozen (FrozenColumns): they stay at the
// left while the grid scrolls right. The grid makes that view, places it and
// reports its clicks and edits as its own; it keeps the keyboard, the focused
// cell and the selection.
//
// An edit is reported after the in-place editor has finished with the key
// (or paste) that changed its text, never from inside the editor's own
// change signal, so the handler may set the editor's text again.
#pragma once

#include <QAbstractButton>
#include <QTableView>

#include "FilterHeader.h"
#include "GridModel.h"

namespace zebedit {

class FrozenColumns;

class GridView : public QTableView {
    Q_OBJECT

  public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 21;

    explicit GridView(QWidget *Parent = nullptr);

    GridModel &Grid() { return *model_; }
    FilterHeader &Filters() { return *filters_; }
    const FilterHeader &Filters() const { return *filters_; }
    const GridModel &Grid() const { return *model_; }
    void SetCornerText(const QString &Text);
    // The grid row of the focused cell: 1 for the first row below the field
    // names, and 1 when no cell has the focus yet.
    int Row() const;
    // The record of that row; -1 when it shows none.
    int CurrentRecord() const;
    // Back to record order without a sort indicator, and every column back
    // to the default width.
    void ResetSortingAndWidths();
    // Every column back to the default width; the sort stays.
    void ResetWidths();
    // Every column as wide as its name and the texts of its first rows
    // (numbers readable, floats whole), within bounds.
    void SizeColumnsToTexts();
    // Sorts again by the column and order the header shows, after a reload.
    void ReapplySorting();
    // Replaces the text of the open in-place editor, if any, without
    // reporting it as an edit.
    void SetEditorText(const QString &Text);
    // Cells take no in-place edits while the file is read-only.
    void SetReadOnly(bool ReadOnly);
    // Ends an in-place edit that is open, without its final report.
    void CloseEditor();
    // Counts the in-place edits that ended: the keys of one edit share it.
    int EditSerial() const { return editSerial_; }
    // Typing never jumps to a row whose text starts with the keys.
    void keyboardSearch(const QString &Search) override;
    // The open in-place editor, in the grid or over a frozen column; none
    // while no cell is edited.
    QWidget *OpenEditor() const;

    // How many shown columns from the left are frozen (0: none).
    int FrozenCount() const;
    void SetFrozenCount(int Count);
    // Freezes the shown columns from the left up to and including Column.
    void FreezeColumnsUpTo(int Column);
    FrozenColumns &Frozen() { return *frozen_; }

    // A frozen column stays where it is; a cell right of them scrolls into
    // sight beside them, not under them.
    void scrollTo(const QModelIndex &Index, ScrollHint Hint = EnsureVisible) override;

  signals:
    // A click on a cell, a field name (Record -1) or a record number
    // (Field -1). Record is -1 too for a row that shows no record.
    void CellClicked(int Record, int Field);
    // The in-place editor's whole text, at every change the user makes and
    // once more when editing ends.
    void CellTextEdited(int Record, int Field, const QString &Text);
    // Esc in the in-place editor of the cell, before it closes.
    void CellEditCancelled(int Record, int Field);
    // A key that would type text reached the grid while it takes no edits.
    void TypedWhileReadOnly();
    // Ctrl+Enter in a cell's editor, with the text typed there.
    void FillRequested(const QString &Text);
    // A click with Ctrl on a cell, which it focuses: follow its reference.
    void ControlClickCell(int Record, int Field);
    // The context menu of a field name (Field -1: right of the last one), at
    // the screen point Global.
    void ColumnMenuRequested(int Field, const QPoint &Global);

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    // A frozen cell is edited over the frozen columns.
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;
    void updateGeometries() override;

  private:
    // Gives View the grid's in-place editors, whose edits the grid reports.
    void UseCellEditors(QAbstractItemView &View);
    // Reports the clicks on View's cells and field names, and its names'
    // menu, as the grid's own: the grid's and its frozen columns'.
    void ReportClicks(QTableView &View);
    // A click with Ctrl on a cell of View (the grid or its frozen columns)
    // focuses the cell and reports it; false for any other press.
    bool TakeControlClick(QAbstractItemView &View, QMouseEvent &Event);
    // The frozen columns take the grid's columns and lie over the left of
    // its cells, after any change of them or of the grid's place.
    void PlaceFrozenColumns();
    // The record a model row shows; -1 for none.
    int RecordOf(const QModelIndex &Index) const { return model_->RecordOfRow(Index.row()); }
    void PaintCorner();

    GridModel *model_;
    FilterHeader *filters_;
    FrozenColumns *frozen_ = nullptr;
    // How the grid scrolls sideways while no column is frozen.
    ScrollMode unfrozenScrollMode_ = ScrollPerItem;
    QAbstractButton *corner_ = nullptr;
    int editSerial_ = 0;
};

}  // namespace zebedit
