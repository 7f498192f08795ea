/*
 * Drives the pointer, the keys and the windows of an X display by running xdotool, a new process
 * for each call. Focus or FocusTopmost comes first: it finds a client's window, gives it the focus
 * and keeps its id in m_window, which Raise, Place, Resize and Position then act on. Type and
 * Press name no window, so their keys go to whatever holds the focus, and the pointer methods take
 * screen coordinates. The actions go through Run, which bounds the wait and leaves the reason of a
 * failed run in m_lastError.
 */
#include "DisplayKeyboard.h"

#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kTool = QStringLiteral("xdotool");

} // namespace

// Writes the reason only when it returns false. The display looked for is the one in this
// process's own environment, not m_display.
bool DisplayKeyboard::Available(QString* reason)
{
    if (QStandardPaths::findExecutable(kTool).isEmpty()) {
        *reason = QStringLiteral("xdotool is not installed");
        return false;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        *reason = QStringLiteral("no X display");
        return false;
    }
    return true;
}

// True only when the tool ended normally with code 0. A success does not clear m_lastError, so it
// means something only right after a failed run. The output is also filled when the tool exits
// with an error, but is left alone when it did not start or ran out of time.
bool DisplayKeyboard::Run(const QStringList& arguments, int timeoutMs, QByteArray* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!m_display.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the change is made on a copy of
        // the current one; with no display set, the tool simply inherits ours.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(environment);
    }
    process.start(kTool, arguments);
    const QString call = kTool + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (!process.waitForStarted(5000)) {
        m_lastError = call + QStringLiteral(": did not start");
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // Ended and waited for here, since a QProcess destroyed while its program runs kills it
        // and blocks in its destructor.
        process.kill();
        process.waitForFinished(2000);
        m_lastError = call + QStringLiteral(": no answer within %1 ms").arg(timeoutMs);
        return false;
    }
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_lastError = call + QStringLiteral(": exit %1: ").arg(process.exitCode())
                  + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return false;
}

bool DisplayKeyboard::Focus(qint64 pid, const QString& titleStart)
{
    return FocusFound(pid, titleStart, 1, false);
}

bool DisplayKeyboard::FocusTopmost(qint64 pid, const QString& titleStart, int count)
{
    return FocusFound(pid, titleStart, count, true);
}

// The title is matched by its start, so "corvale" also finds "corvale - developer tools"; topmost
// then decides between the highest and the lowest in the stack. Fewer than count visible windows
// means searching again. Rely on m_window only after true: it is set before the focus is tried.
bool DisplayKeyboard::FocusFound(qint64 pid, const QString& titleStart, int count, bool topmost)
{
    // Search again while the bound lasts: a search fails when a window of
    // another client goes while it walks the windows, and a window that the
    // client hides and shows again between the search and the focus refuses
    // the focus. "--sync" makes each search wait until such a window shows.
    QElapsedTimer clock;
    clock.start();
    constexpr int kBoundMs = 20000;
    while (clock.elapsed() < kBoundMs) {
        QByteArray found;
        // Each search gets only what remains of the bound: after 12 s of failed tries, 8000 ms.
        // The focus below reuses this figure, capped at 5 s, so the call can end somewhat after 20
        // s.
        const int left = static_cast<int>(kBoundMs - clock.elapsed());
        // "--all" asks for the pid, the title and the visibility together; without it xdotool
        // accepts a window that meets any one of them.
        if (!Run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                  QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
                  QStringLiteral("--name"), QLatin1Char('^') + QRegularExpression::escape(titleStart)},
                 left, &found))
            continue;
        // The search lists the windows from the bottom of the stack up.
        const QStringList windows = QString::fromLatin1(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (windows.isEmpty())
            continue;
        if (windows.size() < count) {
            // Look again shortly: the search answers at once while one shows.
            WaitUntil([] { return false; }, 50);
            continue;
        }
        m_window = (topmost ? windows.last() : windows.first()).trimmed();
        if (Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window}, std::min(left, 5000)))
            return true;
    }
    return false;
}

// The time allowed grows with the text: 100 characters get 15000 ms, against about 1500 ms of
// typing delay. "--" lets a text that starts with a dash be typed instead of read as an option.
bool DisplayKeyboard::Type(const QString& text)
{
    return Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("--"), text},
               10000 + 50 * text.size());
}

bool DisplayKeyboard::Press(const QString& key)
{
    return Run({QStringLiteral("key"), QStringLiteral("--"), key}, 10000);
}

bool DisplayKeyboard::Raise()
{
    return !m_window.isEmpty() && Run({QStringLiteral("windowraise"), m_window}, 5000)
           && Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window}, 10000);
}

bool DisplayKeyboard::Place(int x, int y)
{
    return !m_window.isEmpty()
           && Run({QStringLiteral("windowmove"), QStringLiteral("--sync"), m_window, QString::number(x),
                   QString::number(y)},
                  10000);
}

bool DisplayKeyboard::Resize(int width, int height)
{
    return !m_window.isEmpty()
           && Run({QStringLiteral("windowsize"), QStringLiteral("--sync"), m_window, QString::number(width),
                   QString::number(height)},
                  10000);
}

bool DisplayKeyboard::Position(QPoint* at)
{
    // "--shell" prints one "NAME=value" line per field: WINDOW, X, Y, WIDTH...
    QByteArray found;
    if (m_window.isEmpty()
        || !Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window}, 5000, &found))
        return false;
    // Both fields must be read as numbers: "X=37" gives 37, while a missing or unreadable one
    // makes the call fail, possibly with the other already written to the point.
    bool readX = false;
    bool readY = false;
    for (const QByteArray& line : found.split('\n')) {
        if (line.startsWith("X="))
            at->setX(line.mid(2).trimmed().toInt(&readX));
        else if (line.startsWith("Y="))
            at->setY(line.mid(2).trimmed().toInt(&readY));
    }
    if (!readX || !readY)
        m_lastError = QStringLiteral("no position in: ") + QString::fromLatin1(found);
    return readX && readY;
}

// Moves nothing itself: it returns the arguments of a move, for the caller to run alone or put
// before its own action. They are empty when the pointer is already there, because a synchronous
// move waits for a change that would never come. If the pointer's place cannot be read, the move
// is returned all the same.
QStringList DisplayKeyboard::MoveTo(const QPoint& at)
{
    // "--shell" prints "X=..." and "Y=..." lines among others.
    QByteArray found;
    if (Run({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}, 5000, &found)) {
        QPoint pointer(-1, -1);
        for (const QByteArray& line : found.split('\n')) {
            if (line.startsWith("X="))
                pointer.setX(line.mid(2).trimmed().toInt());
            else if (line.startsWith("Y="))
                pointer.setY(line.mid(2).trimmed().toInt());
        }
        if (pointer == at)
            return {};
    }
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())};
}

bool DisplayKeyboard::Click(const QPoint& at)
{
    return Run(MoveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("1")}, 10000);
}

bool DisplayKeyboard::Hover(const QPoint& at)
{
    const QStringList move = MoveTo(at);
    // An empty move means the pointer is in place, and there is no command to run.
    return move.isEmpty() || Run(move, 10000);
}

bool DisplayKeyboard::RightClick(const QPoint& at)
{
    return Run(MoveTo(at) + QStringList{QStringLiteral("click"), QStringLiteral("3")}, 10000);
}

// Positive notches turn the wheel away: 3 presses button 4 three times, -2 presses button 5 twice,
// 80 ms apart.
bool DisplayKeyboard::Wheel(const QPoint& at, int notches)
{
    // X gives the wheel as buttons: 4 turns it away from the person, 5 towards.
    return notches == 0
           || Run(MoveTo(at)
                      + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                    QString::number(std::abs(notches)), QStringLiteral("--delay"), QStringLiteral("80"),
                                    notches > 0 ? QStringLiteral("4") : QStringLiteral("5")},
                  10000);
}

// The button stays down on the display from one run of the tool to the next, which is what makes
// the separate moves one drag.
bool DisplayKeyboard::Drag(const QPoint& from, const QPoint& to)
{
    if (!Run(MoveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}, 10000))
        return false;
    // Steps a person's hand makes, each seen by the window as a move.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplied before it is divided, so the last step lands exactly on the end: from 0 to 80
        // the steps are 10, 20 and so on up to 80.
        const QPoint at = from + (to - from) * step / kSteps;
        if (!Run(QStringList{QStringLiteral("sleep"), QStringLiteral("0.05")} + MoveTo(at), 10000))
            return false;
    }
    return Run({QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mouseup"), QStringLiteral("1")}, 10000);
}
