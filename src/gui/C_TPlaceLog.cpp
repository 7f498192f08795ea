/*
 * Filters the painted widget's events and hands a changed, non-empty description to LogUI, then
 * lets the event through.
 */
#include "gui/C_TPlaceLog.h"

#include "manager/C_TMain.h"

#include <QEvent>
#include <QWidget>

C_TPlaceLog::C_TPlaceLog(QWidget* painted, Describe describe)
    : QObject(painted)
    , m_describe(std::move(describe))
{
    painted->installEventFilter(this);
}

bool C_TPlaceLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        const QString line = m_describe();
        if (!line.isEmpty() && line != m_last) {
            // Stored before the core is looked up, so a line met without a core is not retried at
            // the next paint.
            m_last = line;
            if (C_TMain* core = C_TMain::getInstance())
                core->LogUI(line);
        }
    }
    return QObject::eventFilter(watched, event);
}
