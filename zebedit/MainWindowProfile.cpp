// The profile window: the focused column's numbers and histogram, made from
// the grid's cells whenever the focus or the table changes while it shows.
#include <QSignalBlocker>
#include <QToolButton>

#include "MainWindow.h"
#include "ProfilePanel.h"
#include "WindowPlacement.h"
#include "cells/ColumnProfile.h"

namespace zebedit {

void MainWindow::ToggleProfile() {
    const bool show = !profilePanel->isVisible();
    if (show) ShowOnScreen(*profilePanel, *this);
    else profilePanel->hide();
    {
        const QSignalBlocker quiet(profileButton);
        profileButton->setChecked(show);
    }
    UpdateProfile();
}

void MainWindow::UpdateProfile() {
    if (!profilePanel->isVisible()) return;
    const GridModel &grid = gridView->Grid();
    const QModelIndex current = gridView->currentIndex();
    if (!grid.HasTable() || !current.isValid() || current.column() >= grid.FieldCount())
        return profilePanel->ShowNothing(QStringLiteral("No column is focused."));
    profilePanel->ShowProfile(zebtable::ProfileColumn(grid.Cells(), current.column()));
}

}  // namespace zebedit
