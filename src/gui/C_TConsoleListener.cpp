#include "gui/C_TConsoleListener.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

C_TConsoleListener::C_TConsoleListener(int fd, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
{
    connect(this, &C_TConsoleListener::finishedGetLine, this, &C_TConsoleListener::on_finishedGetLine,
            Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("console"));
    // A closed descriptor has nothing to read; a terminal of which the
    // process is not in the foreground would stop it at the first read.
    if (fcntl(m_fd, F_GETFD) == -1 || (isatty(m_fd) != 0 && tcgetpgrp(m_fd) != getpgrp()))
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
    m_notifier->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_notifier, &QObject::deleteLater);
    connect(
        m_notifier, &QSocketNotifier::activated, m_notifier, [this] { ReadAvailable(); }, Qt::DirectConnection);
    m_thread.start();
}

C_TConsoleListener::~C_TConsoleListener()
{
    if (!m_thread.isRunning())
        return;
    m_thread.quit();
    // Reads never block, so the thread ends at once; a thread still running
    // past the bound is ended rather than the quit held up.
    if (!m_thread.wait(kStopWaitMs)) {
        m_thread.terminate();
        m_thread.wait(kStopWaitMs);
    }
}

void C_TConsoleListener::ReadAvailable()
{
    // Only what is there: another reader of the same input may have taken it.
    pollfd ready{m_fd, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0)
        return;
    char chunk[kChunkBytes];
    ssize_t count = 0;
    do {
        count = ::read(m_fd, chunk, sizeof chunk);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        // End of input (or an error that will not go away): nothing more to read.
        if (count == 0 || errno != EAGAIN)
            m_notifier->setEnabled(false);
        return;
    }
    for (const QString& line : TakeLines(m_pending, m_dropping, QByteArray(chunk, static_cast<int>(count))))
        emit finishedGetLine(line);
}

QStringList C_TConsoleListener::TakeLines(QByteArray& pending, bool& dropping, const QByteArray& chunk)
{
    QStringList lines;
    int start = 0;
    for (;;) {
        const int end = chunk.indexOf('\n', start);
        if (end < 0)
            break;
        if (!dropping) {
            pending += chunk.mid(start, end - start);
            if (pending.size() <= kMaxLineBytes) {
                if (pending.endsWith('\r'))
                    pending.chop(1);
                // Every byte of the line: the array's own conversion stops at a NUL.
                if (!pending.isEmpty())
                    lines << QString::fromUtf8(pending.constData(), pending.size());
            }
        }
        pending.clear();
        dropping = false;
        start = end + 1;
    }
    if (!dropping) {
        pending += chunk.mid(start);
        if (pending.size() > kMaxLineBytes) {
            pending.clear();
            dropping = true;
        }
    }
    return lines;
}

void C_TConsoleListener::on_finishedGetLine(const QString& line)
{
    emit newLine(line);
}
