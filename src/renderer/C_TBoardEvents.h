#pragma once

#include <QString>

#include <functional>

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QGestureEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// What the two board widgets (OpenGL and software renderer) do with the
// events they receive, written once for both. Calls that reach above the
// renderer (the core's render pass, its messages to the main window, the
// script event queue, the drop handler) go through hooks that the start-up
// unit installs; an empty hook makes its call a no-op, so events arriving
// before their receiver exists are dropped.
class C_TBoardEvents
{
public:
    struct S_THooks
    {
        // The core's render pass, which opens and closes the renderer's frame.
        std::function<void()> render;
        // A core message to the main window (id, value, text).
        std::function<void(int id, long long value, const QString& text)> coreCallToGUI;
        // Queues a script event of that type with its 32-bit id and the integer after it.
        std::function<void(int type, unsigned int id32, int value)> addEvent;
        std::function<void(QDragEnterEvent*)> dragEnter;
        std::function<void(QDropEvent*)> drop;
    };

    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& Hooks();

    // The codes scripts name the buttons with: Ok 1, Cancel 2, Yes 4, No 8;
    // any other button value unchanged.
    static int ScriptButtonCode(int standardButton);

    // The board's render pass (from paintGL or paintEvent).
    static void Render();
    // Posts the script event of a dialog box closed with that button.
    static void DialogBoxClosed(int id, int button);

    // The general event handler's own cases: true when the event was taken
    // (Tab to the input state, touch events swallowed, gestures to the input
    // state); false leaves it to the widget's base handling.
    static bool Event(QEvent* event);
    static void Mouse(QMouseEvent* event);
    static void Wheel(QWheelEvent* event);
    static void Key(QKeyEvent* event);
    static void InputMethod(QInputMethodEvent* event);
    static void DragEnter(QDragEnterEvent* event);
    static void Drop(QDropEvent* event);
    // Asks the core to end the table; the close is refused so the board stays.
    static void Close(QCloseEvent* event);
};
