/*
 * Turns a grid's header into a ColumnLayout keyed by FieldKey, shows such a layout in a grid, and
 * moves it to and from QSettings. Of reads the visual order and, for each field, its width, hidden
 * state, hex flag and filter text. ShowIn starts from the default layout, then moves the kept keys
 * to the left and applies widths, hidden columns, the sort indicator and the frozen count. Save
 * writes one setting per aspect, and Load rebuilds Columns from them. HexOf and FilterOf look a
 * field up by the key it has in the grid now.
 */
#include "ColumnLayout.h"

#include <QHeaderView>
#include <QVariantMap>

#include "GridView.h"
#include "TextConversion.h"
#include "core/Tables.h"

namespace zebedit {
namespace {

// The settings' names. "columns" replaced an older layout kept by column
// position, which is never read.
namespace setting {
const QString Order = QStringLiteral("columns"), Widths = QStringLiteral("widths"), Hidden = QStringLiteral("hidden"),
              Hex = QStringLiteral("hexColumns"), Filters = QStringLiteral("filterTexts"),
              Sort = QStringLiteral("sort"), SortOrder = QStringLiteral("sortOrder"), Frozen = QStringLiteral("frozen");
}  // namespace setting

}  // namespace

// Names are compared raw, before ShownName. For fields "a", "b", "a", field 2 finds one earlier
// "a" and gets ShownName("a") + "#2", while field 0 keeps the plain name. Field is indexed without
// a range check.
QString FieldKey(const GridView &Grid, int Field) {
    const auto &fields = Grid.Grid().Cells().Fields();
    const std::string &name = fields[static_cast<size_t>(Field)].Name;
    int earlier = 0;
    for (int f = 0; f < Field; ++f)
        if (fields[static_cast<size_t>(f)].Name == name) ++earlier;
    const QString shown = ShownName(name);
    return earlier == 0 ? shown : shown + u'#' + QString::number(earlier + 1);
}

ColumnLayout ColumnLayout::Of(const GridView &Grid) {
    ColumnLayout layout;
    const QHeaderView *header = Grid.horizontalHeader();
    const GridModel &grid = Grid.Grid();
    const int fields = grid.FieldCount();
    // Walking visual positions makes Order left to right. logicalIndex answers -1 for a position
    // it does not have, and that position is skipped.
    for (int visual = 0; visual < fields; ++visual) {
        const int field = header->logicalIndex(visual);
        if (field < 0) continue;
        const QString key = FieldKey(Grid, field);
        layout.Order << key;
        Column &column = layout.Columns[key];
        column.Hidden = header->isSectionHidden(field);
        // A hidden column has no width to keep: it is sized to its texts
        // when shown again.
        column.Width = column.Hidden ? 0 : header->sectionSize(field);
        column.Hex = grid.IsHexColumn(field);
        // Filters may hold fewer boxes than the grid has fields; a field without a box keeps an
        // empty filter.
        if (field < Grid.Filters().BoxCount()) column.Filter = Grid.Filters().BoxText(field);
    }
    const int sorted = header->sortIndicatorSection();
    // When nothing is sorted the section is -1, so SortKey stays empty. SortOrder is kept either
    // way.
    if (sorted >= 0 && sorted < fields) layout.SortKey = FieldKey(Grid, sorted);
    layout.SortOrder = header->sortIndicatorOrder();
    layout.Frozen = Grid.FrozenCount();
    return layout;
}

void ShowDefaultLayout(GridView &Grid) {
    QHeaderView *header = Grid.horizontalHeader();
    for (int field = 0; field < Grid.Grid().FieldCount(); ++field) {
        header->showSection(field);
        header->moveSection(header->visualIndex(field), field);
    }
    Grid.SetFrozenCount(0);
    Grid.SizeColumnsToTexts();
}

void ColumnLayout::ShowIn(GridView &Grid) const {
    // Starting from the default means every field the layout does not name ends up shown, in table
    // order and sized to its texts.
    ShowDefaultLayout(Grid);
    QHeaderView *header = Grid.horizontalHeader();
    const int fields = Grid.Grid().FieldCount();
    std::map<QString, int> fieldOf;
    for (int field = 0; field < fields; ++field) fieldOf[FieldKey(Grid, field)] = field;
    // The kept fields in the kept order, from the left; a field the layout
    // does not know stays right of those before it in the table.
    int place = 0;
    for (const QString &key : Order) {
        const auto found = fieldOf.find(key);
        if (found == fieldOf.end()) continue;
        // Each known key takes the next place from the left. With table a, b, c and Order {c, a}:
        // c moves to 0, giving c, a, b; a moves to 1, leaving c, a, b, so b stays right of a.
        header->moveSection(header->visualIndex(found->second), place++);
    }
    for (const auto &[key, field] : fieldOf) {
        const auto column = Columns.find(key);
        if (column == Columns.end()) continue;
        // A width of 0 (a column hidden when saved, or a width not stored) leaves the width fitted
        // to the texts.
        if (column->second.Width > 0) header->resizeSection(field, column->second.Width);
        header->setSectionHidden(field, column->second.Hidden);
    }
    const auto sorted = fieldOf.find(SortKey);
    // -1 clears the indicator when the sort key is empty or names a field that is gone.
    header->setSortIndicator(sorted == fieldOf.end() ? -1 : sorted->second, SortOrder);
    Grid.SetFrozenCount(Frozen);
}

bool ColumnLayout::HexOf(const GridView &Grid, int Field) const {
    const auto column = Columns.find(FieldKey(Grid, Field));
    return column != Columns.end() && column->second.Hex;
}

QString ColumnLayout::FilterOf(const GridView &Grid, int Field) const {
    const auto column = Columns.find(FieldKey(Grid, Field));
    return column == Columns.end() ? QString() : column->second.Filter;
}

void ColumnLayout::Save(QSettings &Settings) const {
    QVariantMap widths, filters;
    QStringList hidden, hex;
    for (const auto &[key, column] : Columns) {
        // Every column's width is written, including the 0 of a hidden one.
        widths[key] = column.Width;
        if (column.Hidden) hidden << key;
        if (column.Hex) hex << key;
        if (!column.Filter.isEmpty()) filters[key] = column.Filter;
    }
    Settings.setValue(setting::Order, Order);
    Settings.setValue(setting::Widths, widths);
    Settings.setValue(setting::Hidden, hidden);
    Settings.setValue(setting::Hex, hex);
    Settings.setValue(setting::Filters, filters);
    Settings.setValue(setting::Sort, SortKey);
    Settings.setValue(setting::SortOrder, static_cast<int>(SortOrder));
    Settings.setValue(setting::Frozen, Frozen);
}

std::optional<ColumnLayout> ColumnLayout::Load(QSettings &Settings) {
    // A group without the "columns" setting yields no layout, even when it holds other settings.
    if (!Settings.contains(setting::Order)) return std::nullopt;
    ColumnLayout layout;
    layout.Order = Settings.value(setting::Order).toStringList();
    const QVariantMap widths = Settings.value(setting::Widths).toMap(),
                      filters = Settings.value(setting::Filters).toMap();
    for (const QString &key : layout.Order) {
        Column &column = layout.Columns[key];
        column.Width = widths.value(key, 0).toInt();
        column.Filter = filters.value(key).toString();
    }
    // Hidden and Hex may name keys that are not in Order; these get entries with width 0 and no
    // filter.
    for (const QString &key : Settings.value(setting::Hidden).toStringList()) layout.Columns[key].Hidden = true;
    for (const QString &key : Settings.value(setting::Hex).toStringList()) layout.Columns[key].Hex = true;
    layout.SortKey = Settings.value(setting::Sort).toString();
    // Only a stored 1 means descending; any other value, or none, means ascending.
    layout.SortOrder = Settings.value(setting::SortOrder, 0).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    layout.Frozen = Settings.value(setting::Frozen, 0).toInt();
    return layout;
}

}  // namespace zebedit
