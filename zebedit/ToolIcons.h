// The 16 x 16 images of the tool buttons, drawn here so that the editor
// needs no image files.
#pragma once

#include <QIcon>

namespace zebedit {

struct ToolIcons {
    QIcon Open;      // a folder
    QIcon Export;    // a sheet with a grid
    QIcon Add;       // a plus sign
    QIcon Remove;    // a minus sign
    QIcon Exit;      // a cross
    QIcon ReadOnly;  // a padlock
    QIcon Find;      // a magnifier
    QIcon Inspect;   // bits under a lens: 0 and 1
    QIcon Undo;      // an arrow turning back
    QIcon Redo;      // an arrow turning forward
    QIcon Import;    // an arrow into a sheet
    QIcon Compare;   // two sheets side by side
    QIcon Patch;     // a sheet with a plus and a minus
};

ToolIcons MakeToolIcons();

}  // namespace zebedit
