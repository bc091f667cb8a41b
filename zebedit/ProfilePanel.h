// The profile of the focused column, in a window of its own beside the
// editor: live records, distinct values, least, greatest, mean, the ten most
// frequent values with their counts, and a histogram drawn as bars. The
// numbers are the front-end layer's (ColumnProfile.h), as `zebtool stats`
// prints them.
#pragma once

#include <QWidget>
#include <vector>

#include "cells/ColumnProfile.h"

class QLabel;
class QTableWidget;

namespace zebedit {

// Bars of a histogram, as tall as their counts against the largest.
class HistogramView : public QWidget {
    Q_OBJECT

  public:
    explicit HistogramView(QWidget *Parent);
    void SetCounts(std::vector<uint64_t> Counts);
    const std::vector<uint64_t> &Counts() const { return counts_; }
    QSize sizeHint() const override { return {260, 90}; }

  protected:
    void paintEvent(QPaintEvent *Event) override;

  private:
    std::vector<uint64_t> counts_;
};

class ProfilePanel : public QWidget {
    Q_OBJECT

  public:
    explicit ProfilePanel(QWidget *Parent);

    QLabel *Title, *Numbers;
    QTableWidget *Top;
    HistogramView *Histogram;

    void ShowProfile(const zebtable::ColumnProfile &Profile);
    void ShowNothing(const QString &Why);
};

}  // namespace zebedit
