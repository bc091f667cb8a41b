// Undo and redo: every change the window makes to the file (a cell edit, a
// paste, a replace, an import, an add, a remove) is one step of the history,
// taken around the action that makes it.
#include <QFileInfo>
#include <QToolButton>

#include "MainWindow.h"
#include "TextConversion.h"
#include "core/ActionError.h"

namespace zebedit {

void MainWindow::BeforeChange(const std::string &MergeKey) {
    history_.BeforeChange(FileArgument(), MergeKey);
    // What an earlier action reported is no news after this one.
    ShowStatus();
}

void MainWindow::AfterChange(const QString &Name, const std::string &MergeKey) {
    history_.AfterChange(Name.toStdString(), MergeKey);
    UpdateHistoryButtons();
    RefreshFindAllLater();
    RefreshComparisonLater();
}

void MainWindow::UpdateHistoryButtons() {
    undoButton->setEnabled(history_.CanUndo() && !readOnly_);
    redoButton->setEnabled(history_.CanRedo() && !readOnly_);
    undoButton->setToolTip(history_.CanUndo()
                               ? QStringLiteral("Undo %1 (Ctrl+Z)").arg(QString::fromStdString(history_.UndoName()))
                               : QStringLiteral("Undo (Ctrl+Z)"));
    redoButton->setToolTip(history_.CanRedo()
                               ? QStringLiteral("Redo %1 (Ctrl+Y)").arg(QString::fromStdString(history_.RedoName()))
                               : QStringLiteral("Redo (Ctrl+Y)"));
    UpdateEditMenu();
}

void MainWindow::UndoChange() {
    RunAction([this] {
        if (readOnly_) return;
        if (!history_.CanUndo()) {
            if (history_.LostOldest())
                ShowMessageLater(
                    QStringLiteral("Nothing more to undo: the oldest changes were dropped to keep the history "
                                   "within %1 MB.")
                        .arg(zebtable::UndoHistory::DefaultLimit >> 20),
                    Caption(zebtable::messages::InformationCaption), QMessageBox::Information);
            return;
        }
        StepThroughHistory([this] { history_.Undo(); });
    });
}

void MainWindow::RedoChange() {
    RunAction([this] {
        if (readOnly_ || !history_.CanRedo()) return;
        StepThroughHistory([this] { history_.Redo(); });
    });
}

void MainWindow::StepThroughHistory(const std::function<void()> &Step) {
    gridView->CloseEditor();
    const AtExitUpdate update{this};
    ShowStatus();
    RefreshFindAllLater();
    try {
        Step();
    } catch (const zebtable::ActionError &) {
        // Refused because another program changed the file: the grid shows
        // the file as that program left it, then the refusal is said.
        LoadSelectedTable();
        throw;
    }
    // A comparison in progress marks what differs now.
    RefreshComparison();
    LoadSelectedTable();
}

MainWindow::AtExitUpdate::~AtExitUpdate() { Form->UpdateHistoryButtons(); }

}  // namespace zebedit
