// The grid's row of field names with a filter box under each name. A box
// reports its text as it changes; a box whose text is no filter is marked
// and says why in its tooltip. The boxes of frozen columns lie in the
// frozen columns' header, under their names.
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <vector>

namespace zebedit {

class FilterHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit FilterHeader(QWidget *Parent);

    // One empty box per field.
    void ResetBoxes(int Count);
    int BoxCount() const { return static_cast<int>(boxes_.size()); }
    QLineEdit *Box(int Field) const { return boxes_[static_cast<size_t>(Field)]; }
    QString BoxText(int Field) const;
    // Marks a box whose text is no filter; an empty Error clears the mark.
    void SetBoxError(int Field, const QString &Error);

    QSize sizeHint() const override;
    // The height of the row of boxes below the names.
    int BoxHeight() const;
    // The header of the frozen columns, over the left of this one: the box
    // of each section it shows lies in it.
    void SetFrozenHeader(QHeaderView *Header);

  signals:
    void FilterEdited(int Field, const QString &Text);
    // The boxes changed the header's height: the view must make room.
    void BoxesReset();

  protected:
    void updateGeometries() override;

  private:
    void PlaceBoxes();

    std::vector<QLineEdit *> boxes_;
    QHeaderView *frozen_ = nullptr;
};

}  // namespace zebedit
