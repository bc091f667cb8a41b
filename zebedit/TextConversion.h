// Conversions between the window's texts and the front-end layer's: cell
// texts are UTF-8, names and stored strings 8-bit, and floats use the user's
// decimal separator.
#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

#include "NameText.h"

namespace zebedit {

inline QString FromUtf8(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline QString FromLatin1(std::string_view Text) {
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

// A table's or field's name as the list, the grid and every message show it:
// its characters, or its "$"-hex form when it holds a control character.
inline QString ShownName(std::string_view Name) { return FromUtf8(zebtable::NameText(Name)); }

// The user's decimal separator, as cells show and take floats.
inline std::string UserDecimalSeparator() {
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}

}  // namespace zebedit
