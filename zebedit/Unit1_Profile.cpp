// The profile window: the focused column's numbers and histogram, made from
// the grid's cells whenever the focus or the table changes while it shows.
#include <QSignalBlocker>
#include <QToolButton>

#include "ColumnProfile.h"
#include "Unit1.h"
#include "Unit1_ProfilePanel.h"

namespace zebedit {

void TForm1::ToggleProfile() {
    const bool show = !ProfilePanel1->isVisible();
    ProfilePanel1->setVisible(show);
    {
        const QSignalBlocker quiet(ProfileButton);
        ProfileButton->setChecked(show);
    }
    UpdateProfile();
}

void TForm1::UpdateProfile() {
    if (!ProfilePanel1->isVisible()) return;
    const GridModel &grid = StringGrid1->Grid();
    const QModelIndex current = StringGrid1->currentIndex();
    if (!grid.HasTable() || !current.isValid() || current.column() >= grid.FieldCount())
        return ProfilePanel1->ShowNothing(QStringLiteral("No column is focused."));
    ProfilePanel1->ShowProfile(zebtable::ProfileColumn(grid.Cells(), current.column()));
}

}  // namespace zebedit
