// Conversions between the window's texts and the front-end layer's: cell
// texts are UTF-8, names and stored strings 8-bit, and floats use the user's
// decimal separator. Also the window's texts that more than one of its
// files shows.
#pragma once

#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/NameText.h"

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

// A message box's caption: one of the front-end layer's, such as
// zebtable::messages::ErrorCaption.
inline QString Caption(std::string_view Name) { return FromUtf8(Name); }

// The last line of a list cut short: Count more lines were left out.
inline QString MoreLines(uint64_t Count) { return FromUtf8(zebtable::messages::MoreLines(Count)); }

// The window's title: the program's, or the open file's name and whether
// it is read-only.
inline QString WindowTitle(const QString &FileName = {}, bool ReadOnly = false) {
    return FileName.isEmpty()
               ? QStringLiteral("zebedit - Game Database Editor")
               : QStringLiteral("zebedit - %1%2").arg(FileName, ReadOnly ? QStringLiteral(" [read-only]") : QString());
}

// The user's decimal separator, as cells show and take floats.
inline std::string UserDecimalSeparator() {
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? std::string(".") : separator.toStdString();
}

}  // namespace zebedit
