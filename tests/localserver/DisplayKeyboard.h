#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

// A person's keyboard and pointer on the X display the tests run on: xdotool
// gives one client's window the input focus and types into it, or moves the
// pointer over it and presses, so a client process is driven through its own
// widgets as a user drives it. Every call is bounded.
class DisplayKeyboard
{
public:
    // Whether xdotool can be run on this display.
    static bool Available(QString* reason);

    // Gives the input focus to the visible top-level window of the process
    // whose title starts with the text; false when none shows and takes the
    // focus within the bound.
    bool Focus(qint64 pid, const QString& titleStart);
    // The same for the topmost of those windows, once at least `count` of
    // them show: a box over the main window that bears the same title.
    bool FocusTopmost(qint64 pid, const QString& titleStart, int count);
    // Types the text into the focused widget.
    bool Type(const QString& text);
    // Presses one key by its X name ("Return", "Tab").
    bool Press(const QString& key);

    // The X display of another server (":5"), for a client shown there;
    // empty: the tests' own display.
    void SetDisplay(const QString& display) { m_display = display; }

    // The focused window's X id (0 before Focus), raised above the others.
    unsigned long Window() const { return m_window.toULong(); }
    bool Raise();
    // Moves the focused window's top-left corner to that place of the screen.
    bool Place(int x, int y);
    // Gives the focused window that inner size, as a person's drag of its edge.
    bool Resize(int width, int height);
    // The focused window's top-left corner on the screen; false when it
    // cannot be read.
    bool Position(QPoint* at);
    // Pointer actions at screen coordinates with the left button: a click,
    // and a press moved in steps to its end before the release.
    bool Click(const QPoint& at);
    bool Drag(const QPoint& from, const QPoint& to);
    // A click of the right button, and turns of the wheel by whole notches
    // (negative: towards the person, which zooms out).
    bool RightClick(const QPoint& at);
    // The pointer moved there, no button pressed.
    bool Hover(const QPoint& at);
    bool Wheel(const QPoint& at, int notches);

    // What the last failed call said, for a test's failure message.
    QString LastError() const { return m_lastError; }

private:
    bool FocusFound(qint64 pid, const QString& titleStart, int count, bool topmost);
    bool Run(const QStringList& arguments, int timeoutMs, QByteArray* output = nullptr);
    // The commands that bring the pointer there and wait until it is: none
    // when it lies there already, for xdotool's "--sync" then waits for a
    // move that never comes (a second click at the same place).
    QStringList MoveTo(const QPoint& at);

    QString m_window;
    QString m_lastError;
    QString m_display;
};
