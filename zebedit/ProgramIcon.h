// The programs' icon for the window and the task bar: the drawing in
// resources/icons, rendered at the sizes it is shown in. Explorer shows the
// same drawing from zebedit.exe's own resources.
#pragma once

#include <QIcon>

// Outside any namespace, as Qt's resource initialiser must be named.
inline void InitialiseProgramIcon() { Q_INIT_RESOURCE(zebedit_icons); }

namespace zebedit {

inline QIcon ProgramIcon() {
    InitialiseProgramIcon();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/zebedit-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace zebedit
