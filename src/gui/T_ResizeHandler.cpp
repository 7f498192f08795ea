/*
 * Turns a resize event into a width and height signal before the base filter lets it through.
 */
#include "gui/T_ResizeHandler.h"

#include <QResizeEvent>

bool T_ResizeHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        emit OnResize(size.width(), size.height());
    }
    return QObject::eventFilter(watched, event);
}
