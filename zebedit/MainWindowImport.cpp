// Importing a CSV, TSV or workbook file into the shown table: the data file
// is chosen, the import dialog shows what it would change, and accepting
// writes exactly that, saved once and undone as one step.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include "FileDialog.h"
#include "ImportDialog.h"
#include "MainWindow.h"
#include "TextConversion.h"
#include "core/ActionError.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "exchange/DataFile.h"
#include "exchange/Import.h"

namespace zebedit {
namespace {

struct FormatFilter {
    const char *Filter;
    zebtable::DataFormat Format;
};

constexpr FormatFilter FormatFilters[] = {
    {"CSV (*.csv)", zebtable::DataFormat::Csv},
    {"Tab-separated text (*.tsv *.tab *.txt)", zebtable::DataFormat::Tsv},
    {"Excel 97-2003 workbook (*.xls)", zebtable::DataFormat::Workbook},
};

}  // namespace

QString MainWindow::ChooseImportFile(std::optional<zebtable::DataFormat> &Format) {
    QFileDialog dialog(this, QStringLiteral("Import into the table"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    MakeChooseOnly(dialog);
    const bool workbooks = zebtable::WorkbookImportAvailable();
    QStringList filters{workbooks ? QStringLiteral("Data files (*.csv *.tsv *.tab *.txt *.xls)")
                                  : QStringLiteral("Data files (*.csv *.tsv *.tab *.txt)")};
    for (const FormatFilter &filter : FormatFilters)
        if (workbooks || filter.Format != zebtable::DataFormat::Workbook) filters << QString::fromLatin1(filter.Filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(importFolder_.isEmpty() ? QFileInfo(DatabaseFileName).absolutePath() : importFolder_);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().first();
    Format.reset();
    for (const FormatFilter &filter : FormatFilters)
        if (dialog.selectedNameFilter() == QString::fromLatin1(filter.Filter)) Format = filter.Format;
    importFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void MainWindow::ImportData() {
    RunAction([this] {
        const auto table = ShownTableName();
        if (!table || readOnly_) return;
        gridView->CloseEditor();
        std::optional<zebtable::DataFormat> filterFormat;
        const QString dataPath = ChooseImportFile(filterFormat);
        if (dataPath.isEmpty()) return;

        zebtable::ImportRequest request;
        request.Table = zebtable::NameText(*table);
        request.DataPath = QFile::encodeName(dataPath).toStdString();
        // The format the file's extension names; for another name, the one
        // of the filter it was chosen with (none raises, naming the file).
        try {
            request.Format = zebtable::DataFormatOfPath(request.DataPath);
        } catch (const zebtable::ActionError &) {
            if (!filterFormat) throw;
            request.Format = filterFormat;
        }
        std::vector<std::string> keyFields;
        for (const zebtable::FieldInfo &field : gridView->Grid().Cells().Fields())
            keyFields.push_back(zebtable::NameText(field.Name));

        const std::string database = FileArgument();
        ImportDialog dialog(this, request, keyFields, [&database](const zebtable::ImportRequest &Request) {
            // A session of the plan's own, closed unsaved with the records
            // the plan added to it.
            zebtable::Session session(database, zebtable::Session::Access::Read);
            return zebtable::PlanImport(session, Request);
        });
        if (RunDialog(dialog) != QDialog::Accepted || !dialog.Plan() || !ImportWritesSomething(*dialog.Plan())) return;

        const zebtable::ImportPlan &plan = *dialog.Plan();
        request = dialog.CurrentRequest();
        BeforeChange();
        {
            // Writes the plan shown, or nothing: a file or data file changed
            // since the preview raises instead.
            try {
                zebtable::Session session(database, zebtable::Session::Access::Write);
                zebtable::ApplyImport(session, request, &plan);
            } catch (const zebtable::ActionError &) {
                // Refused: the grid shows the file as it is now, not as
                // the preview found it.
                LoadSelectedTable();
                throw;
            }
        }
        AfterChange(QStringLiteral("the import from %1").arg(QFileInfo(dataPath).fileName()));
        LoadSelectedTable();
        ShowStatus(QStringLiteral("imported: %1 cell%2 changed, %3 record%4 added")
                       .arg(plan.ChangedCellCount())
                       .arg(plan.ChangedCellCount() == 1 ? QString() : QStringLiteral("s"))
                       .arg(plan.Additions.size())
                       .arg(plan.Additions.size() == 1 ? QString() : QStringLiteral("s")));
    });
}

}  // namespace zebedit
