// What a table load lets through while it lets the window repaint: the load
// holds the database open, so no other command may start. For as long as a
// guard lives, every key and click goes nowhere, except Esc, which cancels
// the load, and clicks on the load's own cancel button. The keys held back
// are delivered in order once the guard is gone; clicks are dropped, as they
// were aimed at a grid that the load replaces.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace zebedit {

class LoadGuard : public QObject {
    Q_OBJECT

  public:
    explicit LoadGuard(QWidget *CancelButton);
    ~LoadGuard() override;

    bool Cancelled() const { return cancelled_; }
    void Cancel() { cancelled_ = true; }

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

  private:
    bool IsCancelButton(QObject *Object) const;

    QPointer<QWidget> cancelButton_;
    bool cancelled_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldKeys_;
    std::vector<QPointer<QObject>> closeRequests_;
};

}  // namespace zebedit
