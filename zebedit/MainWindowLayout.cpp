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
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "EditorSettings.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "RecordInspector.h"
#include "SplitHandle.h"

namespace zebedit {
namespace {

// The designer's margins: the grid area starts right of the list and below
// the information boxes, and ends above the status bar.
constexpr int GridLeft = 168, GridTop = 112, RightMargin = 8, BottomMargin = 32, HandleWidth = 4;
constexpr int MinimumInspectorWidth = 160, MinimumGridWidth = 160;

}  // namespace

void MainWindow::resizeEvent(QResizeEvent *Event) {
    QWidget::resizeEvent(Event);
    ArrangeWindow();
}

void MainWindow::closeEvent(QCloseEvent *Event) {
    SaveSettings();
    QWidget::closeEvent(Event);
}

void MainWindow::ArrangeWindow() {
    const int w = width(), h = height();
    mainMenu->setGeometry(0, 0, w, mainMenu->height());
    toolBar->setGeometry(0, mainMenu->height(), w, toolBar->height());
    statusBar->setGeometry(0, h - statusBar->height(), w, statusBar->height());
    // The field information stays at the right edge; the table information
    // takes the width between.
    fieldInfoBox->move(w - RightMargin - fieldInfoBox->width(), fieldInfoBox->y());
    tableInfoBox->resize(std::max(fieldInfoBox->x() - 7 - tableInfoBox->x(), 120), tableInfoBox->height());
    ArrangeTableInfo();
    tableList->resize(tableList->width(), std::max(h - GridTop - mainMenu->height() - BottomMargin, 40));
    ArrangeGridArea();
}

void MainWindow::ArrangeGridArea() {
    // The grid's place, less the find bar above it and the docked inspector
    // beside it, with the bar between the two.
    const int areaWidth = std::max(width() - GridLeft - RightMargin, 40);
    const int gridTop = GridTop + mainMenu->height();
    const int bottom = std::max(height() - BottomMargin, gridTop + 40);
    int top = gridTop, gridWidth = areaWidth;
    if (findBar->isVisible()) {
        const int bar = findBar->sizeHint().height();
        findBar->setGeometry(GridLeft, gridTop, areaWidth, bar);
        top += bar;
    }
    const bool docked = recordInspector->isVisible() && !inspectorFloating_;
    inspectorHandle->setVisible(docked);
    if (docked) {
        const int inspector = std::clamp(inspectorWidth_, MinimumInspectorWidth,
                                         std::max(areaWidth - HandleWidth - MinimumGridWidth, MinimumInspectorWidth));
        gridWidth = areaWidth - inspector - HandleWidth;
        inspectorHandle->setGeometry(GridLeft + gridWidth, top, HandleWidth, bottom - top);
        recordInspector->setGeometry(GridLeft + gridWidth + HandleWidth, top, inspector, bottom - top);
    }
    gridView->setGeometry(GridLeft, top, gridWidth, bottom - top);
}

void MainWindow::DragInspectorEdge(int Delta) {
    // The bar moves right: the inspector gets narrower.
    inspectorWidth_ = std::max(recordInspector->width() - Delta, MinimumInspectorWidth);
    ArrangeGridArea();
}

void MainWindow::RestoreSettings() {
    const QSettings settings = EditorSettings();
    inspectorWidth_ = settings.value(QStringLiteral("window/inspectorWidth"), inspectorWidth_).toInt();
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (settings.value(QStringLiteral("window/inspectorFloating"), false).toBool()) SetInspectorFloating(true);
    const QByteArray inspectorGeometry = settings.value(QStringLiteral("window/inspectorGeometry")).toByteArray();
    if (inspectorFloating_ && !inspectorGeometry.isEmpty()) recordInspector->restoreGeometry(inspectorGeometry);
    if (settings.value(QStringLiteral("window/inspectorShown"), false).toBool()) ToggleInspector();
}

void MainWindow::SaveSettings() {
    RememberLayout();
    QSettings settings = EditorSettings();
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/inspectorWidth"), inspectorWidth_);
    // Hidden by the user, not with the closed window.
    settings.setValue(QStringLiteral("window/inspectorShown"), !recordInspector->isHidden());
    settings.setValue(QStringLiteral("window/inspectorFloating"), inspectorFloating_);
    if (inspectorFloating_)
        settings.setValue(QStringLiteral("window/inspectorGeometry"), recordInspector->saveGeometry());
}

// Column layouts ---------------------------------------------------------------

QString MainWindow::LayoutKey(const std::string &Table) const {
    // Hex, so that no character of a path or name means anything to the
    // settings.
    return QStringLiteral("layouts/") + QString::fromLatin1(DatabaseFileName.toUtf8().toHex()) + u'/' +
           QString::fromLatin1(QByteArray::fromStdString(Table).toHex());
}

void MainWindow::RememberLayout() {
    const auto table = ShownTableName();
    if (!table) return;
    ColumnLayout layout = ColumnLayout::Of(*gridView);
    QSettings settings = EditorSettings();
    settings.beginGroup(LayoutKey(*table));
    // What an older version kept by column position goes.
    for (const char *positional : {"header", "hex", "filters"}) settings.remove(QString::fromLatin1(positional));
    layout.Save(settings);
    settings.endGroup();
    tableLayouts_[*table] = std::move(layout);
}

const ColumnLayout *MainWindow::ShowColumnLayout() {
    const auto table = ShownTableName();
    if (!table) return nullptr;
    auto kept = tableLayouts_.find(*table);
    if (kept == tableLayouts_.end()) {
        // Left so in an earlier run.
        QSettings settings = EditorSettings();
        settings.beginGroup(LayoutKey(*table));
        if (std::optional<ColumnLayout> saved = ColumnLayout::Load(settings))
            kept = tableLayouts_.emplace(*table, std::move(*saved)).first;
    }
    if (kept == tableLayouts_.end()) {
        ShowDefaultLayout(*gridView);
        return nullptr;
    }
    kept->second.ShowIn(*gridView);
    return &kept->second;
}

void MainWindow::ResetColumnLayout() {
    const auto table = ShownTableName();
    if (!table) return;
    tableLayouts_.erase(*table);
    EditorSettings().remove(LayoutKey(*table));
    for (int field = 0; field < gridView->Grid().FieldCount(); ++field) gridView->Grid().SetHexColumn(field, false);
    ShowDefaultLayout(*gridView);
    gridView->ResetSortingAndWidths();
    gridView->SizeColumnsToTexts();
    gridView->Filters().ResetBoxes(gridView->Grid().FieldCount());
    ApplyFilters();
}

}  // namespace zebedit
