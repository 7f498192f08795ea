#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>

class QSocketNotifier;

// Reads standard input line by line on a thread of its own and hands each
// non-empty line to the thread that made the listener (newLine). It reads
// only what is there when the descriptor is readable and keeps a partial
// line for the next read, so it never blocks; a line longer than
// kMaxLineBytes is dropped whole. The end of input ends the reading.
class C_TConsoleListener : public QObject
{
    Q_OBJECT

public:
    // fd: the descriptor to read (standard input unless a test gives another).
    explicit C_TConsoleListener(int fd = 0, QObject* parent = nullptr);
    // Stops the reader; waits at most kStopWaitMs for its thread.
    ~C_TConsoleListener() override;

    static constexpr int kMaxLineBytes = 4096;
    static constexpr int kChunkBytes = 4096;
    static constexpr unsigned long kStopWaitMs = 1000;

    // Splits what was read into finished lines (UTF-8, without their
    // new-line); pending keeps the unfinished rest, dropping tells that the
    // line being read is already too long. Empty lines give nothing.
    static QStringList TakeLines(QByteArray& pending, bool& dropping, const QByteArray& chunk);

signals:
    void newLine(const QString& line);
    void finishedGetLine(const QString& line);

private slots:
    void on_finishedGetLine(const QString& line);

private:
    // On the reader thread: one bounded read.
    void ReadAvailable();

    int m_fd;
    QSocketNotifier* m_notifier = nullptr;
    QThread m_thread;
    // Reader thread only.
    QByteArray m_pending;
    bool m_dropping = false;
};
