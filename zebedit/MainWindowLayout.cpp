// What the window keeps of its layout: the docked inspector's share of the
// grid area, the window's size and place and where the inspector is, from
// one run to the next; and each table's column layout.
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "EditorSettings.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "RecordInspector.h"

namespace zebedit {

void MainWindow::closeEvent(QCloseEvent *Event) {
    SaveSettings();
    QMainWindow::closeEvent(Event);
}

void MainWindow::ArrangeGridArea() {
    if (inspectorFloating_ || recordInspector->isHidden()) return;
    // The grid at its least and the inspector at its width: the splitter
    // gives the grid the rest, as it does with what the window gains later.
    gridSplitter->setSizes(
        {gridSplitter->widget(0)->minimumWidth(), std::max(inspectorWidth_, recordInspector->minimumWidth())});
    if (QSplitterHandle *bar = gridSplitter->handle(1)) {
        bar->setObjectName(QStringLiteral("InspectorSplitHandle"));
        bar->setToolTip(QStringLiteral("Drag to share the width between the grid and the inspector"));
    }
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
