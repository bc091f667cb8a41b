// Where the editor keeps what it remembers between runs (the window's place
// and size, column layouts, schemas chosen per file): the user's settings of
// "zeb"/"zebedit", in the default format (the system's own unless a test
// points the settings elsewhere).
#pragma once

#include <QSettings>

namespace zebedit {

inline QSettings EditorSettings() {
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("zeb"),
                     QStringLiteral("zebedit"));
}

}  // namespace zebedit
