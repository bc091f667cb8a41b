// What the editor benchmarks share: the offscreen window platform, a window
// with a database file opened through its open command, and the peak
// resident memory of the process.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>
#include <fstream>
#include <memory>
#include <string>

#include "MainWindow.h"

namespace zebbench {

// Starts the peak over from the memory in use now.
inline void ResetPeakResidentMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A memory figure of /proc/self/status ("VmHWM:", "VmRSS:"), in MiB.
inline double StatusMiB(const std::string &Key) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == Key) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// The largest resident memory of the process since the last reset, in MiB.
inline double PeakResidentMiB() { return StatusMiB("VmHWM:"); }
inline double ResidentMiB() { return StatusMiB("VmRSS:"); }

// The window with Path opened and table TableIndex selected, not yet loaded.
inline std::unique_ptr<zebedit::MainWindow> WindowWithTable(const std::string &Path, int TableIndex) {
    auto form = std::make_unique<zebedit::MainWindow>();
    form->RunDialog = [Path](QDialog &Dialog) {
        if (auto *open = qobject_cast<QFileDialog *>(&Dialog)) {
            open->selectFile(QString::fromStdString(Path));
            return int(QDialog::Accepted);
        }
        if (auto *box = qobject_cast<QMessageBox *>(&Dialog))
            return int(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
        return int(QDialog::Accepted);
    };
    form->show();
    form->OpenButtonClick();
    const QSignalBlocker quiet(form->tableList);
    form->tableList->setCurrentRow(TableIndex);
    return form;
}

// Loads the selected table as a click on the list does: the load runs once
// the window's event loop gets to it.
inline void LoadSelectedTable(zebedit::MainWindow &Form) {
    Form.TableListClick();
    while (!Form.IsIdle()) QCoreApplication::processEvents();
}

}  // namespace zebbench
