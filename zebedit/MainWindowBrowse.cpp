// Opening a database file and loading a table into the grid.
#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "ComparePanel.h"
#include "FindAllWindow.h"
#include "FindBar.h"
#include "LoadGuard.h"
#include "MainWindow.h"
#include "MessageDetail.h"
#include "RecordInspector.h"
#include "TextConversion.h"
#include "cells/TableCells.h"
#include "core/ActionError.h"
#include "core/DatabaseCheck.h"
#include "core/FileAccess.h"
#include "core/Messages.h"
#include "core/Session.h"
#include "core/Tables.h"

namespace zebedit {
namespace {

// The most a table's texts may take in the grid: a load of any file stays
// well under a gigabyte, the previous grid included.
constexpr size_t GridMemoryLimit = size_t{400} << 20;

// How often a long load lets the window repaint.
constexpr qint64 RepaintEveryMs = 50;

// Calls Done when the scope ends, also when an error leaves it.
template <typename Done>
struct AtExit {
    Done OnExit;
    ~AtExit() { OnExit(); }
};
template <typename Done>
AtExit(Done) -> AtExit<Done>;

}  // namespace

void MainWindow::OpenButtonClick() {
    RunAction([this] { OpenDatabaseFile(); });
}

void MainWindow::OpenDatabaseFile() {
    // The dialog offers the file shown last, its name selected so that typing
    // replaces it.
    if (!DatabaseFileName.isEmpty()) {
        openDialog->setDirectory(QFileInfo(DatabaseFileName).absolutePath());
        openDialog->selectFile(QFileInfo(DatabaseFileName).fileName());
        if (auto *name = openDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) name->selectAll();
    }
    const int answer = RunDialog(*openDialog);
    // The name completion's list belongs to the dialog, which stays for the
    // next open; it must not stay on screen.
    for (QCompleter *completer : openDialog->findChildren<QCompleter *>())
        if (completer->popup()) completer->popup()->hide();
    if (answer != QDialog::Accepted) return;
    const QStringList chosen = openDialog->selectedFiles();
    if (chosen.isEmpty()) return;
    OpenDatabasePath(chosen.first());
}

void MainWindow::OpenFileArgument(const QString &Path) {
    RunAction([this, Path] { OpenDatabasePath(QFileInfo(Path).absoluteFilePath()); });
}

void MainWindow::OpenDatabasePath(const QString &path) {
    std::vector<zebtable::TableInfo> tables;
    zebtable::CheckReport check;
    {
        zebtable::Session database(QFile::encodeName(QDir::toNativeSeparators(path)).toStdString(),
                                   zebtable::Session::Access::Read);
        tables = zebtable::ReadTables(database);
        check = zebtable::CheckDatabase(database);
    }
    // The window shows the new file only once it could be read; the history
    // of changes belongs to the file shown before, and the shown table's
    // column layout is kept for when that file is opened again.
    RememberLayout();
    if (path != DatabaseFileName) {
        history_.Clear();
        CloseComparison();  // it compared the file shown before
    }
    DatabaseFileName = path;
    shownTableIndex_ = -1;
    gridView->Grid().Clear();
    gridView->Filters().ResetBoxes(0);
    CloseFindBar();
    ShowRecordCount();
    if (recordInspector->isVisible()) recordInspector->ShowNothing(QStringLiteral("No table is shown."));
    // Nothing found or shown in the file before stays.
    ClearFieldInfo();
    findAllWindow->Clear();
    tableLayouts_.clear();
    // No table is selected now, so the grid takes no edits until one is.
    gridView->setEnabled(false);
    tableInfoBox->setTitle(QStringLiteral("Table Info:"));
    fieldCountLabel->setText(QStringLiteral("Field Count:"));
    recordCountLabel->setText(QStringLiteral("Record Count:"));
    capacityLabel->setText(QStringLiteral("Capacity:"));
    deletedLabel->setText(QStringLiteral("Deleted:"));
    ArrangeTableInfo();
    {
        const QSignalBlocker quiet(tableList);  // filling the list loads nothing
        tableList->clear();
        for (const zebtable::TableInfo &table : tables) tableList->addItem(ShownName(table.Name));
    }
    databaseInfoBox->setTitle(QStringLiteral("DB: ") + QFileInfo(DatabaseFileName).fileName());
    tableCountLabel->setText(QStringLiteral("Table Count: %1").arg(tables.size()));

    // A file that may not be written opens read-only; a file whose check
    // words or structure are wrong (a damaged file, or one that is no
    // database at all) always shows the check's warning and opens read-only
    // unless the user says to edit it anyway; any other file opens for
    // editing. Nothing carries over from the file shown before.
    const bool writable = zebtable::MayReplaceFile(FileArgument());
    damage_ = check;
    bool readOnly = !writable;
    if (check.ProblemCount > 0) readOnly = !ConfirmEditingDamagedFile(check, writable) || !writable;
    {
        const QSignalBlocker quiet(readOnlyButton);
        readOnlyButton->setEnabled(writable);
        readOnlyButton->setChecked(readOnly);
    }
    SetReadOnly(readOnly);
    ShowLayoutWarnings();
    UseSchemaOfFile();
}

void MainWindow::ShowLayoutWarnings() {
    // The file's warnings stay in the status bar while it is shown; the
    // shown table's own come first, so the user sees why a value of its
    // field is refused.
    const std::optional<std::string> table = ShownTableName();
    QStringList all, shown;
    for (size_t i = 0; i < damage_.Warnings.size(); ++i) {
        const QString line = FromUtf8(damage_.Warnings[i]);
        all << line;
        if (table && i < damage_.WarnedFields.size() && damage_.WarnedFields[i].first == *table) shown << line;
    }
    if (shown.isEmpty()) shown = all;
    layoutWarningPanel->setText(shown.join(QStringLiteral("; ")));
    layoutWarningPanel->setToolTip(all.join(u'\n'));
    layoutWarningPanel->setVisible(!all.isEmpty());
}

bool MainWindow::ConfirmEditingDamagedFile(const zebtable::CheckReport &Check, bool MayEdit) {
    QStringList lines;
    for (const std::string &line : Check.Lines) lines << FromLatin1(line);
    if (Check.Unlisted() > 0)
        lines << FromUtf8(zebtable::messages::MoreProblems(static_cast<uint64_t>(Check.Unlisted())));
    QMessageBox box(
        QMessageBox::Warning, Caption(zebtable::messages::WarningCaption),
        QStringLiteral("%1 is not a sound database: the check found %2 problem%3. It opens read-only, so that "
                       "nothing changes it.")
            .arg(QFileInfo(DatabaseFileName).fileName())
            .arg(Check.ProblemCount)
            .arg(Check.ProblemCount == 1 ? QString() : QStringLiteral("s")),
        MayEdit ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    SetMessageDetail(box, lines.join(u'\n'));
    if (!MayEdit) {
        RunDialog(box);
        return false;
    }
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Edit Anyway"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Read-Only"));
    box.setDefaultButton(QMessageBox::No);
    return RunDialog(box) == QMessageBox::Yes;
}

void MainWindow::ChooseReadOnly(bool ReadOnly) {
    // Unlocking a damaged file asks again: the first save would rewrite
    // every check word and hide the damage.
    if (!ReadOnly && damage_.ProblemCount > 0 && !ConfirmEditingDamagedFile(damage_, true)) ReadOnly = true;
    {
        const QSignalBlocker quiet(readOnlyButton);
        readOnlyButton->setChecked(ReadOnly);
    }
    SetReadOnly(ReadOnly);
}

void MainWindow::SetReadOnly(bool ReadOnly) {
    readOnly_ = ReadOnly;
    gridView->SetReadOnly(ReadOnly);
    const QString name = QFileInfo(DatabaseFileName).fileName();
    setWindowTitle(WindowTitle(name, ReadOnly));
    ShowStatus();
    UpdateCommandStates();
}

void MainWindow::ShowStatus(const QString &Note) {
    QString text = QDir::toNativeSeparators(DatabaseFileName);
    if (!text.isEmpty() && readOnly_) text += QStringLiteral("  (read-only)");
    if (!Note.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("  -  ")) + Note;
    statusPanel->setText(text);
}

void MainWindow::UpdateCommandStates() {
    const GridModel &grid = gridView->Grid();
    const bool shown = grid.HasTable();
    exportButton->setEnabled(shown);
    addRecordButton->setEnabled(shown && !readOnly_);
    removeRecordButton->setEnabled(shown && !readOnly_ && grid.RecordCount() > 0);
    importButton->setEnabled(shown && !readOnly_);
    compareButton->setEnabled(!DatabaseFileName.isEmpty());
    patchButton->setEnabled(!DatabaseFileName.isEmpty() && !readOnly_);
    schemaButton->setEnabled(!DatabaseFileName.isEmpty());
    comparePanel->CopyValueButton->setEnabled(shown && !readOnly_);
    comparePanel->CopyRecordButton->setEnabled(shown && !readOnly_);
    UpdateHistoryButtons();
}

void MainWindow::TableListClick() {
    // Runs once the list's own signal is over; a pending load takes the
    // selection as it is then, so several quick selections load once.
    if (loadPending_) return;
    loadPending_ = true;
    PostAction([this] {
        loadPending_ = false;
        LoadSelectedTable();
    });
}

std::optional<zebtable::TableCells> MainWindow::ReadCellsWithFeedback(const zebtable::Session &Database,
                                                                      int TableIndex) {
    // Disabling the list takes the keyboard focus away from it; it gets it
    // back afterwards, so the arrow keys go on choosing tables.
    const bool listHadFocus = tableList->hasFocus();
    tableList->setEnabled(false);
    LoadGuard guard(cancelLoadButton);
    const QMetaObject::Connection cancel =
        connect(cancelLoadButton, &QToolButton::clicked, this, [&guard] { guard.Cancel(); });
    const AtExit restore{[this, listHadFocus, cancel] {
        disconnect(cancel);
        cancelLoadButton->setVisible(false);
        loadProgress->setValue(0);
        ArrangeTableInfo();
        tableList->setEnabled(true);
        if (listHadFocus) tableList->setFocus();
    }};

    QElapsedTimer clock;
    clock.start();
    qint64 lastRepaint = -RepaintEveryMs;
    zebtable::ReadOptions options;
    options.Separator = UserDecimalSeparator();
    options.MemoryLimit = GridMemoryLimit;
    options.Progress = [&](uint64_t Done, uint64_t Total) {
        const qint64 now = clock.elapsed();
        if (now < LoadFeedbackAfterMs || now - lastRepaint < RepaintEveryMs) return !guard.Cancelled();
        lastRepaint = now;
        if (!cancelLoadButton->isVisible()) {
            cancelLoadButton->setVisible(true);
            ArrangeTableInfo();
        }
        loadProgress->setValue(Total ? static_cast<int>(Done * 1000 / Total) : 0);
        // Repaints and the cancel key or button; the guard holds back every
        // other key and click until the read is over.
        QCoreApplication::processEvents();
        return !guard.Cancelled();
    };
    try {
        return zebtable::ReadTableCells(Database, TableIndex, options);
    } catch (const zebtable::LoadCancelled &) {
        return std::nullopt;
    }
}

void MainWindow::LoadSelectedTable(std::optional<int> FocusRecord, std::optional<int> FocusField) {
    const int tableIndex = SelectedTableIndex();
    if (tableIndex < 0) return;
    GridModel &grid = gridView->Grid();
    const bool reload = tableIndex == shownTableIndex_ && grid.HasTable();
    const QModelIndex current = gridView->currentIndex();
    if (!FocusRecord && reload && current.isValid()) FocusRecord = grid.RecordOfRow(current.row());
    if (!FocusField && reload && current.isValid()) FocusField = current.column();

    // Until the new table is read, the grid shows the old one, and the list
    // goes back to it when the load fails or is cancelled.
    bool loaded = false;
    const AtExit restoreSelection{[this, &loaded] {
        if (!loaded) SelectShownTable();
    }};
    std::optional<zebtable::TableCells> cells;
    std::shared_ptr<const zebtable::ValueLabels> labels;
    std::vector<QString> headerTips;
    std::shared_ptr<const zebtable::IncomingReferences> incoming;
    {
        zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
        cells = ReadCellsWithFeedback(database, tableIndex);
        if (cells) AnnotateTable(database, *cells, labels, headerTips, incoming);
    }
    if (!cells) return;
    loaded = true;

    const zebtable::TableInfo table = cells->Table();
    const int recordCount = cells->RecordCount();
    const int fieldCount = cells->FieldCount();
    RememberLayout();
    if (!reload) gridView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    std::vector<bool> hex(static_cast<size_t>(fieldCount));
    if (reload)
        for (int f = 0; f < fieldCount; ++f) hex[static_cast<size_t>(f)] = grid.IsHexColumn(f);
    grid.Show(std::move(*cells));
    grid.SetAnnotations(std::move(labels), std::move(headerTips));
    incoming_ = std::move(incoming);
    shownTableIndex_ = tableIndex;
    gridView->SetCornerText(QString::fromLatin1(zebtable::messages::RecordColumnTitle.data(),
                                                static_cast<qsizetype>(zebtable::messages::RecordColumnTitle.size())));
    const ColumnLayout *layout = ShowColumnLayout();
    if (layout && !reload)
        for (int f = 0; f < fieldCount; ++f) hex[static_cast<size_t>(f)] = layout->HexOf(*gridView, f);
    for (int f = 0; f < fieldCount; ++f) grid.SetHexColumn(f, hex[static_cast<size_t>(f)]);
    MarkDifferences();
    // A reload keeps the order, the filters and the focused record; another
    // table starts unsorted and unfiltered.
    if (reload) {
        gridView->ReapplySorting();
        if (gridView->Filters().BoxCount() != fieldCount) gridView->Filters().ResetBoxes(fieldCount);
    } else {
        gridView->Filters().ResetBoxes(fieldCount);
        // The order and filters the table was left with in this file.
        if (layout) {
            for (int f = 0; f < fieldCount; ++f) {
                const QSignalBlocker quiet(gridView->Filters().Box(f));
                gridView->Filters().Box(f)->setText(layout->FilterOf(*gridView, f));
            }
            gridView->ReapplySorting();
        }
    }
    ApplyFilters();
    gridView->setEnabled(recordCount > 0);
    if (grid.ShownRecordCount() > 0) {
        const int row = FocusRecord ? grid.RowOfRecord(std::min(*FocusRecord, recordCount - 1)) : 0;
        const int column = std::clamp(FocusField.value_or(0), 0, std::max(fieldCount - 1, 0));
        // The focused cell alone is selected, whatever was selected before.
        gridView->selectionModel()->setCurrentIndex(grid.index(std::max(row, 0), column),
                                                    QItemSelectionModel::ClearAndSelect);
        gridView->scrollTo(gridView->currentIndex());
    }
    UpdateCommandStates();
    UpdateMatches(false);
    UpdateProfile();

    // The field information of the focused cell, as the file holds it now.
    const QModelIndex focused = gridView->currentIndex();
    if (focused.isValid()) ShowFieldInfo(grid.RecordOfRow(focused.row()), focused.column());
    else ClearFieldInfo();
    tableInfoBox->setTitle(QStringLiteral("Table: ") + ShownName(table.Name));
    fieldCountLabel->setText(QStringLiteral("Field Count: %1").arg(table.FieldCount));
    recordCountLabel->setText(QStringLiteral("Record Count: %1").arg(table.RecordCount));
    capacityLabel->setText(QStringLiteral("Capacity: %1").arg(table.Capacity));
    deletedLabel->setText(QStringLiteral("Deleted: %1").arg(table.DeletedCount));
    ArrangeTableInfo();
    ShowLayoutWarnings();
    if (recordInspector->isVisible()) PostAction([this] { UpdateInspector(); });
}

void MainWindow::ShowRecordCount() {
    const GridModel &grid = gridView->Grid();
    shownRecordsPanel->setText(
        grid.HasTable() ? QStringLiteral("%1 of %2 records").arg(grid.ShownRecordCount()).arg(grid.RecordCount())
                        : QString());
}

int MainWindow::SelectedTableIndex() const {
    const QList<QListWidgetItem *> selected = tableList->selectedItems();
    return selected.isEmpty() ? -1 : tableList->row(selected.first());
}

void MainWindow::SelectShownTable() {
    const QSignalBlocker quiet(tableList);
    if (shownTableIndex_ >= 0 && shownTableIndex_ < tableList->count()) tableList->setCurrentRow(shownTableIndex_);
    else tableList->clearSelection();
}

std::optional<std::string> MainWindow::ShownTableName() const {
    const GridModel &grid = gridView->Grid();
    if (!grid.HasTable()) return std::nullopt;
    return grid.Cells().Table().Name;
}

// In the system's own form, so that the layer's messages show it as the user knows it.
std::string MainWindow::FileArgument() const {
    return QFile::encodeName(QDir::toNativeSeparators(DatabaseFileName)).toStdString();
}

}  // namespace zebedit
