// The program unit: starts the window platform, shows the one window MainWindow
// and runs the message loop until that window closes. `zebedit FILE` opens
// FILE, as Explorer starts the program for a file dropped on it or opened
// with it.
#include <QApplication>
#include <QTimer>

#include "MainWindow.h"

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zebedit"));
    zebedit::MainWindow window;
    window.show();
    // Qt has taken out its own options (-platform and the like).
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1);
        QTimer::singleShot(0, &window, [&window, file] { window.OpenFileArgument(file); });
    }
    return QApplication::exec();
}
