/*
 * Builds a tool window for searching every table: a text box, match-case and whole-cell boxes and
 * a Find button above a four-column list of hits and a summary line. It does no searching itself.
 * Find or Enter emits SearchRequested, and the receiver reads Text and Options() and hands its
 * results to ShowHits. Each hit row keeps its table, record and field indexes as item data, which
 * a double click sends out as HitChosen.
 */
#include "FindAllWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zebedit {

FindAllWindow::FindAllWindow(QWidget *Parent) : QWidget(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("FindAllWindow"));
    setWindowTitle(QStringLiteral("Find in All Tables"));
    resize(560, 420);
    Text = new QLineEdit(this);
    MatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    WholeCell = new QCheckBox(QStringLiteral("Whole cell"), this);
    FindButton = new QPushButton(QStringLiteral("Find"), this);
    FindButton->setDefault(true);
    Hits = new QTreeWidget(this);
    Hits->setRootIsDecorated(false);
    Hits->setHeaderLabels(
        {QStringLiteral("Table"), QStringLiteral("Record"), QStringLiteral("Field"), QStringLiteral("Text")});
    Hits->header()->setStretchLastSection(true);
    Summary = new QLabel(this);
    auto *row = new QHBoxLayout;
    row->addWidget(Text);
    row->addWidget(MatchCase);
    row->addWidget(WholeCell);
    row->addWidget(FindButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(Hits);
    layout->addWidget(Summary);
    connect(FindButton, &QPushButton::clicked, this, &FindAllWindow::SearchRequested);
    // Enter in the text box asks for a search just as the button does.
    connect(Text, &QLineEdit::returnPressed, this, &FindAllWindow::SearchRequested);
    // The indexes come from the UserRole data that ShowHits stores in columns 0 to 2, not from the
    // shown text, since the Table and Field columns show names.
    connect(Hits, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
        emit HitChosen(Item->data(0, Qt::UserRole).toInt(), Item->data(1, Qt::UserRole).toInt(),
                       Item->data(2, Qt::UserRole).toInt());
    });
}

zebtable::FindOptions FindAllWindow::Options() const { return {MatchCase->isChecked(), WholeCell->isChecked()}; }

void FindAllWindow::Clear() {
    Hits->clear();
    Summary->clear();
    showsResults_ = false;
}

// Found replaces any earlier list, and Cut only adds a note to the summary. For example, 200 hits
// with Cut give "200 cells (the first ones)", while no hits give "no match" whatever Cut says.
void FindAllWindow::ShowHits(const std::vector<Hit> &Found, bool Cut) {
    Hits->clear();
    showsResults_ = true;
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(Found.size()));
    for (const Hit &hit : Found) {
        auto *item = new QTreeWidgetItem({hit.TableName, QString::number(hit.Record), hit.FieldName, hit.CellText});
        item->setData(0, Qt::UserRole, hit.Table);
        item->setData(1, Qt::UserRole, hit.Record);
        item->setData(2, Qt::UserRole, hit.Field);
        items.append(item);
    }
    Hits->addTopLevelItems(items);
    Summary->setText(Found.empty() ? QStringLiteral("no match")
                                   : QStringLiteral("%1 cells%2")
                                         .arg(Found.size())
                                         .arg(Cut ? QStringLiteral(" (the first ones)") : QString()));
}

}  // namespace zebedit
