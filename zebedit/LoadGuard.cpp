/*
 * Installs an application-wide event filter that holds back input while a guard object lives. Key
 * events are cloned and queued with their receivers. An Esc press sets the cancelled flag, and
 * window close requests are refused and recorded. Mouse, touch, tablet, drag and shortcut events
 * aimed at widgets are dropped, except those reaching the cancel button or a widget inside it. The
 * destructor removes the filter, reposts the held keys in arrival order to receivers still alive,
 * and queues a close for each window that asked.
 */
#include "LoadGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zebedit {
namespace {

bool IsMouseOrOtherInput(QEvent::Type Type) {
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

}  // namespace

LoadGuard::LoadGuard(QWidget *CancelButton) : cancelButton_(CancelButton) {
    QCoreApplication::instance()->installEventFilter(this);
}

LoadGuard::~LoadGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
    // The filter is removed first, so the reposted keys are not caught and held again.
    for (auto &[receiver, event] : heldKeys_)
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
    for (const QPointer<QObject> &window : closeRequests_)
        if (window) QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

bool LoadGuard::IsCancelButton(QObject *Object) const {
    // Walks from the target up through its parents, so a click on a child of the cancel button
    // also passes.
    for (auto *widget = qobject_cast<QWidget *>(Object); widget; widget = widget->parentWidget())
        if (widget == cancelButton_) return true;
    return false;
}

bool LoadGuard::eventFilter(QObject *Watched, QEvent *Event) {
    const QEvent::Type type = Event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
            if (type == QEvent::KeyPress) cancelled_ = true;
            // The Esc release is swallowed too, though only the press sets the flag.
            return true;
        }
        // A clone is kept because the event object belongs to its sender and does not outlive this
        // call.
        heldKeys_.emplace_back(Watched, std::unique_ptr<QEvent>(Event->clone()));
        return true;
    }
    const bool isWidget = Watched->isWidgetType();
    // Close events for non-widget objects and for top-level widgets are held back; a child
    // widget's close passes through.
    if (type == QEvent::Close && (!isWidget || static_cast<QWidget *>(Watched)->isWindow())) {
        // Closing the window waits for the load, like a key: refused now,
        // asked again afterwards.
        Event->ignore();
        closeRequests_.emplace_back(Watched);
        return true;
    }
    // The platform's window passes a click on to the widget under the
    // pointer, where it is judged.
    if (!isWidget) return false;
    // Everything else, such as paint and resize events, reaches its target, which keeps the window
    // drawing during a load.
    if (IsMouseOrOtherInput(type)) return !IsCancelButton(Watched);
    return false;
}

}  // namespace zebedit
