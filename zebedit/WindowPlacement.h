// Where a window of its own (the comparison, the profile, find in all
// tables) opens: beside the main window when there is room on its screen,
// over its right part otherwise, and always whole on the screen.
#pragma once

class QWidget;

namespace zebedit {

// Shows Tool, placed for Owner the first time and kept on Owner's screen
// every time.
void ShowOnScreen(QWidget &Tool, const QWidget &Owner);

}  // namespace zebedit
