// The lines under a message box's text: a few are shown in the box, a
// longer list only begins there and is given whole in the box's details,
// which scroll, so that the box fits any screen.
#pragma once

#include <QString>

class QMessageBox;

namespace zebedit {

// Lines shown in the box itself.
inline constexpr int ShownDetailLines = 8;

void SetMessageDetail(QMessageBox &Box, const QString &Lines);

}  // namespace zebedit
