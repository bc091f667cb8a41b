// Applying a patch file to the open file: every change and every conflict
// is shown first; with a conflict nothing can be applied, otherwise Apply
// writes all the changes, saved once and undone as one step.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

#include "FileDialog.h"
#include "MainWindow.h"
#include "MessageDetail.h"
#include "TextConversion.h"
#include "changes/FileCompare.h"
#include "core/Session.h"

namespace zebedit {
namespace {

// Every change, then every conflict with its patch line and reason.
QString PatchReport(const zebtable::PatchOutcome &Outcome) {
    QStringList lines;
    for (const std::string &change : Outcome.Changes) lines << FromUtf8(change);
    for (const zebtable::PatchConflict &conflict : Outcome.Conflicts)
        lines << QStringLiteral("conflict, line %1: %2: %3")
                     .arg(conflict.Line)
                     .arg(FromUtf8(conflict.Change), FromUtf8(conflict.Reason));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void MainWindow::ApplyPatch() {
    RunAction([this] {
        if (DatabaseFileName.isEmpty() || readOnly_) return;
        gridView->CloseEditor();
        QFileDialog dialog(this, QStringLiteral("Apply patch"));
        dialog.setObjectName(QStringLiteral("PatchFileDialog"));
        MakeChooseOnly(dialog);
        dialog.setNameFilters({QStringLiteral("Patches (*.zebpatch *.patch *.txt)"), QStringLiteral("Any file (*)")});
        dialog.setDirectory(QFileInfo(DatabaseFileName).absolutePath());
        if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString patchPath = dialog.selectedFiles().first();
        const std::string patch = QFile::encodeName(patchPath).toStdString();

        // The preview is made and its database closed before the box shows.
        zebtable::PatchOutcome preview;
        {
            const zebtable::Session database(FileArgument(), zebtable::Session::Access::Read);
            preview = zebtable::PreviewPatchFile(database, patch);
        }
        if (!preview.Conflicts.empty()) {
            ShowMessageLater(QStringLiteral("The patch %1 does not fit this file: %2 conflict(s); nothing was written.")
                                 .arg(QFileInfo(patchPath).fileName())
                                 .arg(preview.Conflicts.size()),
                             Caption(zebtable::messages::ErrorCaption), QMessageBox::Critical, PatchReport(preview));
            return;
        }
        if (preview.Changes.empty()) {
            ShowMessageLater(QStringLiteral("The patch %1 changes nothing.").arg(QFileInfo(patchPath).fileName()),
                             Caption(zebtable::messages::InformationCaption), QMessageBox::Information);
            return;
        }
        QMessageBox box(QMessageBox::Question, QStringLiteral("Apply patch"),
                        QStringLiteral("Apply the %1 change(s) of %2?")
                            .arg(preview.Changes.size())
                            .arg(QFileInfo(patchPath).fileName()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("PatchPreview"));
        SetMessageDetail(box, PatchReport(preview));
        if (RunDialog(box) != QMessageBox::Yes) return;

        BeforeChange();
        // Checked again against the file as it is now: a change since the
        // preview is a conflict, and then nothing is written.
        zebtable::PatchOutcome outcome;
        {
            zebtable::Session database(FileArgument(), zebtable::Session::Access::Write);
            outcome = zebtable::ApplyPatchFile(database, patch);
        }
        if (!outcome.Conflicts.empty()) {
            ShowMessageLater(QStringLiteral("The file changed since the preview: %1 conflict(s); nothing was written.")
                                 .arg(outcome.Conflicts.size()),
                             Caption(zebtable::messages::ErrorCaption), QMessageBox::Critical, PatchReport(outcome));
            return;
        }
        AfterChange(QStringLiteral("the patch %1").arg(QFileInfo(patchPath).fileName()));
        if (ShownTableName()) LoadSelectedTable();
        RefreshComparison();
        ShowStatus(QStringLiteral("patch applied: %1 change(s)").arg(outcome.Changes.size()));
    });
}

}  // namespace zebedit
