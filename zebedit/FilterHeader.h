// The grid's row of field names with a filter box under each name. A box
// reports its text as it changes; a box whose text is no filter is marked
// and says why in its tooltip.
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

  signals:
    void FilterEdited(int Field, const QString &Text);
    // The boxes changed the header's height: the view must make room.
    void BoxesReset();

  protected:
    void updateGeometries() override;

  private:
    void PlaceBoxes();
    int BoxHeight() const;

    std::vector<QLineEdit *> boxes_;
};

}  // namespace zebedit
