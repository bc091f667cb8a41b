/*
 * Builds the find bar's row of controls and turns them into four signals. SearchChanged fires when
 * the text or either option changes; NextRequested and PreviousRequested come from the arrow
 * buttons or from Enter and Shift+Enter in the text; Closed comes from the close button or Esc.
 * The bar does not search: its owner reruns the search on SearchChanged, reads Text and Options(),
 * and reports the position back through ShowCount. The keys are caught by an event filter that the
 * constructor installs on the text box.
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zebedit {

FindBar::FindBar(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("FindBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *label = new QLabel(QStringLiteral("Find:"), this);
    Text = new QLineEdit(this);
    Text->setObjectName(QStringLiteral("FindText"));
    Text->setClearButtonEnabled(true);
    label->setBuddy(Text);
    MatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    WholeCell = new QCheckBox(QStringLiteral("Whole cell"), this);
    const auto button = [this](const QString &Caption, const QString &Tip) {
        auto *b = new QToolButton(this);
        b->setText(Caption);
        b->setToolTip(Tip);
        b->setAutoRaise(true);
        return b;
    };
    Previous = button(QStringLiteral("\u25B2"), QStringLiteral("Previous match (Shift+Enter, Shift+F3)"));
    Next = button(QStringLiteral("\u25BC"), QStringLiteral("Next match (Enter, F3)"));
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("FindCount"));
    Count->setMinimumWidth(90);
    CloseButton = button(QStringLiteral("\u2715"), QStringLiteral("Close the find bar (Esc)"));
    for (QWidget *widget : std::initializer_list<QWidget *>{label, Text, MatchCase, WholeCell, Previous, Next, Count})
        layout->addWidget(widget);
    layout->addStretch();
    layout->addWidget(CloseButton);

    // Every change of what to find raises the same parameterless signal, and the string and bool
    // arguments are dropped.
    connect(Text, &QLineEdit::textChanged, this, &FindBar::SearchChanged);
    connect(MatchCase, &QCheckBox::toggled, this, &FindBar::SearchChanged);
    connect(WholeCell, &QCheckBox::toggled, this, &FindBar::SearchChanged);
    connect(Next, &QToolButton::clicked, this, &FindBar::NextRequested);
    connect(Previous, &QToolButton::clicked, this, &FindBar::PreviousRequested);
    connect(CloseButton, &QToolButton::clicked, this, &FindBar::Closed);
    // Without this filter the line edit would handle Enter and Esc itself; eventFilter takes them
    // first.
    Text->installEventFilter(this);
}

zebtable::FindOptions FindBar::Options() const { return {MatchCase->isChecked(), WholeCell->isChecked()}; }

// Current counts from 1, and 0 means no match is the shown one. Empty text shows nothing, Total 0
// shows "no match", (0, 12) shows "12 matches" and (3, 12) shows "3 of 12".
void FindBar::ShowCount(int Current, int Total) {
    if (Text->text().isEmpty()) Count->clear();
    else if (Total == 0) Count->setText(QStringLiteral("no match"));
    else if (Current == 0) Count->setText(QStringLiteral("%1 matches").arg(Total));
    else Count->setText(QStringLiteral("%1 of %2").arg(Current).arg(Total));
}

void FindBar::Open() {
    show();
    Text->setFocus();
    // Selecting the old text lets typing replace it, while Enter still searches for it again.
    Text->selectAll();
}

bool FindBar::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == Text && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit(key->modifiers() & Qt::ShiftModifier) ? PreviousRequested() : NextRequested();
            // Returning true consumes the key, so the line edit never sees it.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit Closed();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

}  // namespace zebedit
