/*
 * Fills a message box's informative text with the given lines, and when there are more than
 * ShownDetailLines it shows only the first of them and puts the whole list in the details.
 */
#include "MessageDetail.h"

#include <QMessageBox>
#include <QStringList>

#include "TextConversion.h"

namespace zebedit {

void SetMessageDetail(QMessageBox &Box, const QString &Lines) {
    if (Lines.isEmpty()) return;
    const QStringList lines = Lines.split(u'\n');
    if (lines.size() <= ShownDetailLines) {
        Box.setInformativeText(Lines);
        return;
    }
    // With 12 lines, the first 8 are shown, followed by a MoreLines note for the other 4, and all
    // 12 go to the details.
    QStringList first = lines.first(ShownDetailLines);
    first << MoreLines(static_cast<uint64_t>(lines.size() - ShownDetailLines)) + QStringLiteral(" (Show Details...)");
    Box.setInformativeText(first.join(u'\n'));
    Box.setDetailedText(Lines);
}

}  // namespace zebedit
