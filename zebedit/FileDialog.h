// The window's file dialogs choose an existing file to read, and nothing
// else: none of them deletes, renames or makes a file or folder.
#pragma once

#include <QFileDialog>

namespace zebedit {

// The filter of the dialogs that choose a database: every file, with or
// without a dot in its name.
inline QString DatabaseFilter() { return QStringLiteral("Any Korvex DB (*)"); }

inline void MakeChooseOnly(QFileDialog &Dialog) {
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A read-only dialog offers no Delete, Rename or New Folder, by key or menu.
    Dialog.setOption(QFileDialog::ReadOnly, true);
}

}  // namespace zebedit
