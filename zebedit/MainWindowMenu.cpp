// The Edit menu: the window's edit commands, each with the keys that run it.
// A command's keys are registered once, as a shortcut of the window; its
// menu item runs the same handler and only shows the keys, since a key
// sequence registered twice would be ambiguous and run neither.
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>
#include <initializer_list>

#include "MainWindow.h"

namespace zebedit {

QAction *MainWindow::AddEditCommand(const QString &Text, std::initializer_list<QKeySequence> Keys,
                                    void (MainWindow::*Handler)()) {
    for (const QKeySequence &keys : Keys) connect(new QShortcut(keys, this), &QShortcut::activated, this, Handler);
    // The first of the keys is the one the menu names.
    QString shown = Text;
    if (Keys.size() > 0) shown += u'\t' + Keys.begin()->toString(QKeySequence::NativeText);
    QAction *action = editMenu->addAction(shown);
    connect(action, &QAction::triggered, this, Handler);
    return action;
}

void MainWindow::CreateEditMenu() {
    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("MainMenu"));
    editMenu = mainMenu->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    undoAction = AddEditCommand(QStringLiteral("&Undo"), {QKeySequence::Undo}, &MainWindow::UndoChange);
    redoAction = AddEditCommand(QStringLiteral("&Redo"),
                                {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                                &MainWindow::RedoChange);
    editMenu->addSeparator();
    copyAction = AddEditCommand(QStringLiteral("&Copy"), {QKeySequence::Copy}, &MainWindow::CopyCells);
    pasteAction = AddEditCommand(QStringLiteral("&Paste"), {QKeySequence::Paste}, &MainWindow::PasteCells);
    fillAction = AddEditCommand(QStringLiteral("Fill Se&lection"),
                                {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                                &MainWindow::FillSelection);
    setValuesAction = AddEditCommand(QStringLiteral("&Set Values\u2026"), {}, &MainWindow::SetValues);
    editMenu->addSeparator();
    findAction = AddEditCommand(QStringLiteral("&Find"), {QKeySequence::Find}, &MainWindow::OpenFindBar);
    findNextAction = AddEditCommand(QStringLiteral("Find &Next"), {QKeySequence(Qt::Key_F3)}, &MainWindow::FindNext);
    findPreviousAction = AddEditCommand(QStringLiteral("Find Pre&vious"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                        &MainWindow::FindPrevious);
    findAllAction = AddEditCommand(QStringLiteral("Find in &All Tables"),
                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, &MainWindow::ShowFindAll);
    replaceAction = AddEditCommand(QStringLiteral("R&eplace\u2026"), {QKeySequence(Qt::CTRL | Qt::Key_H)},
                                   &MainWindow::ReplaceCells);
    // The focused cell decides Set Values: asked again whenever the menu opens.
    connect(editMenu, &QMenu::aboutToShow, this, &MainWindow::UpdateEditMenu);
    UpdateEditMenu();
}

void MainWindow::UpdateEditMenu() {
    // As the buttons and the cell menu are: what writes needs a shown table
    // and a file that may be written.
    const bool shown = gridView->Grid().HasTable();
    const bool writable = shown && !readOnly_;
    undoAction->setEnabled(undoButton->isEnabled());
    redoAction->setEnabled(redoButton->isEnabled());
    copyAction->setEnabled(shown);
    pasteAction->setEnabled(writable);
    fillAction->setEnabled(writable);
    setValuesAction->setEnabled(writable && gridView->currentIndex().isValid());
    replaceAction->setEnabled(writable);
    for (QAction *find : {findAction, findNextAction, findPreviousAction, findAllAction})
        find->setEnabled(findButton->isEnabled());
}

}  // namespace zebedit
