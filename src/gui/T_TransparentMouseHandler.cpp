/*
 * Marks mouse moves ignored before the watched widget sees them, blocking none.
 */
#include "gui/T_TransparentMouseHandler.h"

#include <QEvent>

bool T_TransparentMouseHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        event->ignore();
    return QObject::eventFilter(watched, event);
}
