/*
 * Routes the events of a board widget to whoever acts on them. Mouse, wheel, key, input-method and
 * gesture events go to the input singleton, while rendering, drag and drop, closing and dialog
 * results go through one process-wide set of hooks. Each forward checks its receiver first, so a
 * missing singleton or an empty hook drops the event quietly.
 */
#include "renderer/C_TBoardEvents.h"

#include "global/CoreMessageIds.h"
#include "global/ScriptEventTypes.h"
#include "renderer/C_TInput.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// The static is built on first use, so hooks can be installed or read from start-up code in
// whatever order it runs.
C_TBoardEvents::S_THooks& InstalledHooks()
{
    static C_TBoardEvents::S_THooks hooks;
    return hooks;
}

} // namespace

void C_TBoardEvents::SetHooks(const S_THooks& hooks)
{
    InstalledHooks() = hooks;
}

const C_TBoardEvents::S_THooks& C_TBoardEvents::Hooks()
{
    return InstalledHooks();
}

int C_TBoardEvents::ScriptButtonCode(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return 1;
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Yes: return 4;
    case QMessageBox::No: return 8;
    default: return standardButton;
    }
}

void C_TBoardEvents::Render()
{
    if (Hooks().render)
        Hooks().render();
}

void C_TBoardEvents::DialogBoxClosed(int id, int button)
{
    // The id is passed as its 32-bit pattern, so -1 arrives as 4294967295.
    if (Hooks().addEvent)
        Hooks().addEvent(S_TEventTypes::DialogBoxEvent, static_cast<unsigned int>(id), ScriptButtonCode(button));
}

bool C_TBoardEvents::Event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Tab is a board key: it never moves the keyboard focus.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Tab)
            return false;
        // QWidget turns Tab into a focus change before its key handler runs, so the key has to be
        // taken here.
        Key(static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    // Accepting TouchBegin makes Qt deliver the rest of the touch sequence to this widget.
    case QEvent::TouchCancel: event->accept(); return true;
    case QEvent::Gesture:
        if (C_TInput* input = C_TInput::getInstance())
            return input->GesturesEvent(static_cast<QGestureEvent*>(event));
        return false;
    default: return false;
    }
}

void C_TBoardEvents::Mouse(QMouseEvent* event)
{
    if (C_TInput* input = C_TInput::getInstance())
        input->MouseEvent(event);
}

void C_TBoardEvents::Wheel(QWheelEvent* event)
{
    if (C_TInput* input = C_TInput::getInstance())
        input->WheelEvent(event);
}

void C_TBoardEvents::Key(QKeyEvent* event)
{
    if (C_TInput* input = C_TInput::getInstance())
        input->KeyEvent(event);
}

void C_TBoardEvents::InputMethod(QInputMethodEvent* event)
{
    if (C_TInput* input = C_TInput::getInstance())
        input->InputEvent(event);
}

void C_TBoardEvents::DragEnter(QDragEnterEvent* event)
{
    if (Hooks().dragEnter)
        Hooks().dragEnter(event);
}

void C_TBoardEvents::Drop(QDropEvent* event)
{
    if (Hooks().drop)
        Hooks().drop(event);
}

void C_TBoardEvents::Close(QCloseEvent* event)
{
    if (Hooks().coreCallToGUI)
        Hooks().coreCallToGUI(CORE_MSG_QUIT_TABLE, 0, QString());
    // Runs whether or not the hook is set: an accepted close event would let Qt close the widget.
    event->ignore();
}
