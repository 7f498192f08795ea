#pragma once

#include <QString>
#include <QStringList>

// A person's keyboard on the X display the tests run on: xdotool gives one
// client's window the input focus and types into it, so a client process is
// driven through its own widgets as a user drives it. Every call is bounded.
class DisplayKeyboard
{
public:
    // Whether xdotool can be run on this display.
    static bool Available(QString* reason);

    // Gives the input focus to the visible top-level window of the process
    // whose title starts with the text; false when none shows within the bound.
    bool Focus(qint64 pid, const QString& titleStart);
    // Types the text into the focused widget.
    bool Type(const QString& text);
    // Presses one key by its X name ("Return", "Tab").
    bool Press(const QString& key);

private:
    static bool Run(const QStringList& arguments, int timeoutMs, QByteArray* output = nullptr);

    QString m_window;
};
