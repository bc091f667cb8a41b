// The window's file dialogs choose an existing file to read, and nothing
// else: none of them deletes, renames or makes a file or folder.
#pragma once

#include <QFileDialog>

namespace zebedit {

inline void MakeChooseOnly(QFileDialog &Dialog) {
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A read-only dialog offers no Delete, Rename or New Folder, by key or menu.
    Dialog.setOption(QFileDialog::ReadOnly, true);
}

}  // namespace zebedit
