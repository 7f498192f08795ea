/*
 * Polls a condition while the event loop runs, and builds the wait for a file's lines on that
 * poll.
 */
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so even a zero bound tests it once.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QStringList WaitForLines(const QString& path, int count, int timeoutMs)
{
    QStringList lines;
    const auto read = [&] {
        QFile file(path);
        QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // With no newline, -1 + 1 empties the text.
        text.truncate(text.lastIndexOf('\n') + 1);
        lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines.size() >= count;
    };
    WaitUntil(read, timeoutMs);
    return lines;
}
