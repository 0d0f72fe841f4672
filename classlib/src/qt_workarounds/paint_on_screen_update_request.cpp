/*
 * Forwards a paint-on-screen child's update request to its window on Qt before 6.5.
 */
#include "paint_on_screen_update_request.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace classlib {

void PassOnPaintOnScreenUpdateRequest(QWidget* Widget) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // A window is its own window(), so it would keep posting requests to itself.
    if (Widget->testAttribute(Qt::WA_PaintOnScreen) && !Widget->isWindow())
        QCoreApplication::postEvent(Widget->window(), new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
#else
    (void)Widget;
#endif
}

}  // namespace classlib
