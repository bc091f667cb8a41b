// A table's column layout as the user left it: the order of its columns,
// their widths, which are hidden or shown in hex, the filters, the sort and
// the frozen columns. Every column is known by its field's name (and, for a
// name the table repeats, which of them), never by its position, so that a
// layout fits only the fields it was made for: a field that is gone is
// forgotten, a new one is shown at its place in the table.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace zebedit {

class GridView;

struct ColumnLayout {
    struct Column {
        int Width = 0;
        bool Hidden = false, Hex = false;
        QString Filter;
    };
    QStringList Order;  // the fields' keys, left to right as shown
    std::map<QString, Column> Columns;
    QString SortKey;  // empty: record order
    Qt::SortOrder SortOrder = Qt::AscendingOrder;
    int Frozen = 0;

    // The layout Grid shows now.
    static ColumnLayout Of(const GridView &Grid);
    // Shows it in Grid: order, widths, hidden columns, the sort indicator
    // and the frozen columns. The hex columns and the filters are the
    // window's to apply (HexOf, FilterOf).
    void ShowIn(GridView &Grid) const;
    bool HexOf(const GridView &Grid, int Field) const;
    QString FilterOf(const GridView &Grid, int Field) const;

    // In the current group of Settings; none when it holds no layout.
    void Save(QSettings &Settings) const;
    static std::optional<ColumnLayout> Load(QSettings &Settings);
};

// The key of a field of the shown table: its name, and for the second and
// later fields of a name, which of them.
QString FieldKey(const GridView &Grid, int Field);

// The grid's layout when the table has none: every column shown, in the
// table's order, as wide as its texts, unsorted, none frozen.
void ShowDefaultLayout(GridView &Grid);

}  // namespace zebedit
