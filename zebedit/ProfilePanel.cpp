/*
 * Shows a column profile in a tool window. HistogramView keeps a vector of counts and paints each
 * as a bar scaled against the largest count. ProfilePanel stacks a title, a numbers label, a
 * two-column table of top values and the histogram. ShowProfile fills all four from one
 * ColumnProfile. ShowNothing clears them and puts a reason in the title.
 */
#include "ProfilePanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "TextConversion.h"

namespace zebedit {

HistogramView::HistogramView(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("ProfileHistogram"));
    setMinimumHeight(60);
}

void HistogramView::SetCounts(std::vector<uint64_t> Counts) {
    counts_ = std::move(Counts);
    // update() only schedules a repaint, so several calls before the next paint are drawn once
    // with the latest counts.
    update();
}

void HistogramView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (counts_.empty()) return;
    const uint64_t most = *std::max_element(counts_.begin(), counts_.end());
    // With every count zero there is nothing to scale against, and returning here avoids a
    // division by zero, leaving just the base fill.
    if (most == 0) return;
    const double barWidth = static_cast<double>(width()) / static_cast<double>(counts_.size());
    for (size_t i = 0; i < counts_.size(); ++i) {
        // Bars scale to the widget's height minus 2. At height 92 with counts {2, 4}, the bars are
        // 45 and 90 pixels tall. Each bar's top is at height minus bar height, so bars stand on
        // the bottom edge.
        const int height =
            static_cast<int>(static_cast<double>(counts_[i]) / static_cast<double>(most) * (this->height() - 2));
        // At width 200 with two counts, each slot is 100 wide and each bar is drawn 98 wide from x
        // 1 and 101. The width never drops below 1, so even very many counts still show as bars.
        const QRectF bar(static_cast<double>(i) * barWidth + 1, this->height() - height, std::max(barWidth - 2, 1.0),
                         height);
        painter.fillRect(bar, palette().highlight());
    }
}

// Qt::Tool makes the panel a window of its own beside its parent rather than a child drawn inside
// it.
ProfilePanel::ProfilePanel(QWidget *Parent) : QWidget(Parent, Qt::Tool) {
    setObjectName(QStringLiteral("ProfilePanel"));
    setWindowTitle(QStringLiteral("Column Profile"));
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("ProfileTitle"));
    Numbers = new QLabel(this);
    Numbers->setObjectName(QStringLiteral("ProfileNumbers"));
    Numbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Top = new QTableWidget(0, 2, this);
    Top->setObjectName(QStringLiteral("ProfileTop"));
    Top->setHorizontalHeaderLabels({QStringLiteral("Value"), QStringLiteral("Count")});
    Top->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Top->verticalHeader()->hide();
    Top->horizontalHeader()->setStretchLastSection(true);
    Histogram = new HistogramView(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Title);
    layout->addWidget(Numbers);
    layout->addWidget(Top, 2);
    layout->addWidget(Histogram, 1);
    resize(320, 420);
}

void ProfilePanel::ShowProfile(const zebtable::ColumnProfile &Profile) {
    Title->setText(QStringLiteral("<b>%1</b>").arg(FromUtf8(Profile.Field).toHtmlEscaped()));
    const QString none = QStringLiteral("-");
    const QString counts =
        QStringLiteral("Live records: %1\nDistinct values: %2\n").arg(Profile.Live).arg(Profile.Distinct);
    // A profile with LongestText set is shown as text lengths. Any other profile is shown as
    // minimum, maximum and mean, with "-" for each value it lacks.
    if (Profile.LongestText)
        Numbers->setText(
            counts +
            QStringLiteral("Shortest text: %1\nLongest text: %2").arg(*Profile.ShortestText).arg(*Profile.LongestText));
    else
        Numbers->setText(counts + QStringLiteral("Minimum: %1\nMaximum: %2\nMean: %3")
                                      .arg(Profile.Minimum ? FromUtf8(*Profile.Minimum) : none)
                                      .arg(Profile.Maximum ? FromUtf8(*Profile.Maximum) : none)
                                      .arg(Profile.Mean ? FromUtf8(*Profile.Mean) : none));
    // Setting the row count to the size of the new top list drops any rows left from an earlier,
    // longer profile before the items are replaced.
    Top->setRowCount(static_cast<int>(Profile.Top.size()));
    for (size_t i = 0; i < Profile.Top.size(); ++i) {
        Top->setItem(static_cast<int>(i), 0, new QTableWidgetItem(FromUtf8(Profile.Top[i].Text)));
        Top->setItem(static_cast<int>(i), 1, new QTableWidgetItem(QString::number(Profile.Top[i].Count)));
    }
    Histogram->SetCounts(Profile.Histogram);
}

// Each part is emptied so that no figures from the previous column remain beside the reason.
void ProfilePanel::ShowNothing(const QString &Why) {
    Title->setText(Why);
    Numbers->clear();
    Top->setRowCount(0);
    Histogram->SetCounts({});
}

}  // namespace zebedit
