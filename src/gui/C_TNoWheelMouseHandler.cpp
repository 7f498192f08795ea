/*
 * Stops each wheel event at the filter, marked ignored, before its control handles it.
 */
#include "gui/C_TNoWheelMouseHandler.h"

#include <QEvent>

bool C_TNoWheelMouseHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
