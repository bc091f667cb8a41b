/*
 * Builds the comparison panel as a tool window: a wrapping title, the list of differences taking
 * the spare height, a row of step buttons with Close at the right, and a row of copy buttons. Only
 * the list's activation is connected here, turned into CellChosen with the activated row; the
 * buttons are public members, and this constructor connects none of them.
 */
#include "ComparePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zebedit {

// Qt::Tool makes the panel a separate tool window owned by Parent rather than a widget laid out
// inside it.
ComparePanel::ComparePanel(QWidget *Parent) : QWidget(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("ComparePanel"));
    setWindowTitle(QStringLiteral("Compare"));
    resize(460, 420);
    Title = new QLabel(this);
    Title->setWordWrap(true);
    Differences = new QListWidget(this);
    Differences->setObjectName(QStringLiteral("CompareDifferences"));
    // Each button gets an object name, by which it can be found, and a tooltip. The keys named in
    // the tooltips are not bound here.
    const auto button = [this](const char *Name, const QString &Text, const QString &Hint) {
        auto *made = new QPushButton(Text, this);
        made->setObjectName(QString::fromLatin1(Name));
        made->setToolTip(Hint);
        made->setAutoDefault(false);
        return made;
    };
    PreviousButton =
        button("PreviousDifference", QStringLiteral("Previous"), QStringLiteral("Previous difference (Shift+F7)"));
    NextButton = button("NextDifference", QStringLiteral("Next"), QStringLiteral("Next difference (F7)"));
    CopyValueButton = button("CopyValueFromOther", QStringLiteral("Copy value from other file"),
                             QStringLiteral("Write the other file's value of the focused cell into this file"));
    CopyRecordButton = button("CopyRecordFromOther", QStringLiteral("Copy record from other file"),
                              QStringLiteral("Write every value of the other file's record into this file"));
    CloseButton = button("CloseCompare", QStringLiteral("Close"), QStringLiteral("End the comparison"));

    auto *steps = new QHBoxLayout;
    steps->addWidget(PreviousButton);
    steps->addWidget(NextButton);
    // The stretch pushes Close to the right edge, away from the step buttons.
    steps->addStretch();
    steps->addWidget(CloseButton);
    auto *copies = new QHBoxLayout;
    copies->addWidget(CopyValueButton);
    copies->addWidget(CopyRecordButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Title);
    layout->addWidget(Differences, 1);
    layout->addLayout(steps);
    layout->addLayout(copies);
    connect(Differences, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *Item) { emit CellChosen(Differences->row(Item)); });
}

}  // namespace zebedit
