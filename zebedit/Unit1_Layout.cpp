// The window's layout at any size: the components at the designer's places
// for the designer's size, the grid area and the table list growing with the
// window, the field information box kept at the right edge; the grid and the
// docked inspector sharing the grid area at a bar the user drags. The size,
// place, that share and where the inspector is are remembered between runs,
// and the columns of a table are sized to their texts when it loads.
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "Unit1.h"
#include "Unit1_Settings.h"
#include "Unit1_FindBar.h"
#include "Unit1_Inspector.h"
#include "Unit1_SplitHandle.h"

namespace zebedit {
namespace {

// The designer's margins: the grid area starts right of the list and below
// the information boxes, and ends above the status bar.
constexpr int GridLeft = 168, GridTop = 112, RightMargin = 8, BottomMargin = 32, HandleWidth = 4;
constexpr int MinimumInspectorWidth = 160, MinimumGridWidth = 160;

}  // namespace

void TForm1::resizeEvent(QResizeEvent *Event) {
    QWidget::resizeEvent(Event);
    ArrangeWindow();
}

void TForm1::closeEvent(QCloseEvent *Event) {
    SaveSettings();
    QWidget::closeEvent(Event);
}

void TForm1::ArrangeWindow() {
    const int w = width(), h = height();
    ToolBar1->setGeometry(0, 0, w, ToolBar1->height());
    StatusBar1->setGeometry(0, h - StatusBar1->height(), w, StatusBar1->height());
    // The field information stays at the right edge; the table information
    // takes the width between.
    GroupBox3->move(w - RightMargin - GroupBox3->width(), GroupBox3->y());
    GroupBox2->resize(std::max(GroupBox3->x() - 7 - GroupBox2->x(), 120), GroupBox2->height());
    ArrangeTableInfo();
    ListBox1->resize(ListBox1->width(), std::max(h - GridTop - BottomMargin, 40));
    ArrangeGridArea();
}

void TForm1::ArrangeGridArea() {
    // The grid's place, less the find bar above it and the docked inspector
    // beside it, with the bar between the two.
    const int areaWidth = std::max(width() - GridLeft - RightMargin, 40);
    const int bottom = std::max(height() - BottomMargin, GridTop + 40);
    int top = GridTop, gridWidth = areaWidth;
    if (FindBar1->isVisible()) {
        const int bar = FindBar1->sizeHint().height();
        FindBar1->setGeometry(GridLeft, GridTop, areaWidth, bar);
        top += bar;
    }
    const bool docked = Inspector1->isVisible() && !inspectorFloating_;
    InspectorHandle->setVisible(docked);
    if (docked) {
        const int inspector = std::clamp(inspectorWidth_, MinimumInspectorWidth,
                                         std::max(areaWidth - HandleWidth - MinimumGridWidth, MinimumInspectorWidth));
        gridWidth = areaWidth - inspector - HandleWidth;
        InspectorHandle->setGeometry(GridLeft + gridWidth, top, HandleWidth, bottom - top);
        Inspector1->setGeometry(GridLeft + gridWidth + HandleWidth, top, inspector, bottom - top);
    }
    StringGrid1->setGeometry(GridLeft, top, gridWidth, bottom - top);
}

void TForm1::DragInspectorEdge(int Delta) {
    // The bar moves right: the inspector gets narrower.
    inspectorWidth_ = std::max(Inspector1->width() - Delta, MinimumInspectorWidth);
    ArrangeGridArea();
}

void TForm1::RestoreSettings() {
    const QSettings settings = EditorSettings();
    inspectorWidth_ = settings.value(QStringLiteral("window/inspectorWidth"), inspectorWidth_).toInt();
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (settings.value(QStringLiteral("window/inspectorFloating"), false).toBool()) SetInspectorFloating(true);
    const QByteArray inspectorGeometry = settings.value(QStringLiteral("window/inspectorGeometry")).toByteArray();
    if (inspectorFloating_ && !inspectorGeometry.isEmpty()) Inspector1->restoreGeometry(inspectorGeometry);
    if (settings.value(QStringLiteral("window/inspectorShown"), false).toBool()) ToggleInspector();
}

void TForm1::SaveSettings() {
    RememberLayout();
    QSettings settings = EditorSettings();
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/inspectorWidth"), inspectorWidth_);
    // Hidden by the user, not with the closed window.
    settings.setValue(QStringLiteral("window/inspectorShown"), !Inspector1->isHidden());
    settings.setValue(QStringLiteral("window/inspectorFloating"), inspectorFloating_);
    if (inspectorFloating_) settings.setValue(QStringLiteral("window/inspectorGeometry"), Inspector1->saveGeometry());
}

// Column layouts ---------------------------------------------------------------

QString TForm1::LayoutKey(const std::string &Table) const {
    // Hex, so that no character of a path or name means anything to the
    // settings.
    return QStringLiteral("layouts/") + QString::fromLatin1(DatabaseFileName.toUtf8().toHex()) + u'/' +
           QString::fromLatin1(QByteArray::fromStdString(Table).toHex());
}

void TForm1::RememberLayout() {
    const auto table = ShownTableName();
    if (!table) return;
    const GridModel &grid = StringGrid1->Grid();
    TableLayout layout;
    layout.Header = StringGrid1->horizontalHeader()->saveState();
    layout.Frozen = StringGrid1->FrozenCount();
    for (int field = 0; field < grid.FieldCount(); ++field) {
        layout.Hex.push_back(grid.IsHexColumn(field));
        layout.Filters << (field < StringGrid1->Filters().BoxCount() ? StringGrid1->Filters().BoxText(field) : QString());
    }
    QSettings settings = EditorSettings();
    settings.beginGroup(LayoutKey(*table));
    settings.setValue(QStringLiteral("header"), layout.Header);
    QVariantList hex;
    for (const bool on : layout.Hex) hex << on;
    settings.setValue(QStringLiteral("hex"), hex);
    settings.setValue(QStringLiteral("filters"), layout.Filters);
    settings.setValue(QStringLiteral("frozen"), layout.Frozen);
    settings.endGroup();
    tableLayouts_[*table] = std::move(layout);
}

const TForm1::TableLayout *TForm1::ShowColumnLayout() {
    const auto table = ShownTableName();
    const int fields = StringGrid1->Grid().FieldCount();
    if (!table) return nullptr;
    auto kept = tableLayouts_.find(*table);
    if (kept == tableLayouts_.end()) {
        // Left so in an earlier run.
        QSettings settings = EditorSettings();
        settings.beginGroup(LayoutKey(*table));
        if (settings.contains(QStringLiteral("header"))) {
            TableLayout layout;
            layout.Header = settings.value(QStringLiteral("header")).toByteArray();
            for (const QVariant &on : settings.value(QStringLiteral("hex")).toList()) layout.Hex.push_back(on.toBool());
            layout.Filters = settings.value(QStringLiteral("filters")).toStringList();
            layout.Frozen = settings.value(QStringLiteral("frozen"), 0).toInt();
            kept = tableLayouts_.emplace(*table, std::move(layout)).first;
        }
    }
    // A layout of another shape (the file's fields changed) is no guide.
    if (kept == tableLayouts_.end() || static_cast<int>(kept->second.Hex.size()) != fields ||
        !StringGrid1->horizontalHeader()->restoreState(kept->second.Header)) {
        StringGrid1->SetFrozenCount(0);
        StringGrid1->SizeColumnsToTexts();
        return nullptr;
    }
    StringGrid1->SetFrozenCount(kept->second.Frozen);
    return &kept->second;
}

void TForm1::ResetColumnLayout() {
    const auto table = ShownTableName();
    if (!table) return;
    tableLayouts_.erase(*table);
    EditorSettings().remove(LayoutKey(*table));
    QHeaderView *header = StringGrid1->horizontalHeader();
    for (int field = 0; field < StringGrid1->Grid().FieldCount(); ++field) {
        header->showSection(field);
        header->moveSection(header->visualIndex(field), field);
        StringGrid1->Grid().SetHexColumn(field, false);
    }
    StringGrid1->SetFrozenCount(0);
    StringGrid1->ResetSortingAndWidths();
    StringGrid1->SizeColumnsToTexts();
    StringGrid1->Filters().ResetBoxes(StringGrid1->Grid().FieldCount());
    ApplyFilters();
}

}  // namespace zebedit
