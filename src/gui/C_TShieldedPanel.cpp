/*
 * Stops input at the panel: event() consumes touch and gesture events before the base class sees
 * them, while the mouse and wheel handlers run the base class first and accept afterwards.
 */
#include "gui/C_TShieldedPanel.h"

#include <QMouseEvent>
#include <QWheelEvent>

C_TShieldedPanel::C_TShieldedPanel(QWidget* parent, I_TAdminGUI* mainWindow)
    : C_TWidgetLua(parent, mainWindow)
{
    // Without this attribute Qt delivers no touch events to the widget, and the touch cases in
    // event() would not run.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

bool C_TShieldedPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Gesture: event->accept(); return true;
    default: return C_TWidgetLua::event(event);
    }
}

// Each handler lets the panel's own behaviour run, then keeps the event from
// travelling up to the board.
void C_TShieldedPanel::mousePressEvent(QMouseEvent* event)
{
    // QWidget's default handler ignores the event, so accept() has to come after the base call.
    C_TWidgetLua::mousePressEvent(event);
    event->accept();
}

void C_TShieldedPanel::mouseReleaseEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseReleaseEvent(event);
    event->accept();
}

void C_TShieldedPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseDoubleClickEvent(event);
    event->accept();
}

void C_TShieldedPanel::mouseMoveEvent(QMouseEvent* event)
{
    C_TWidgetLua::mouseMoveEvent(event);
    event->accept();
}

void C_TShieldedPanel::wheelEvent(QWheelEvent* event)
{
    C_TWidgetLua::wheelEvent(event);
    event->accept();
}
