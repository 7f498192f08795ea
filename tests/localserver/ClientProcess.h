#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The client program as a person runs it, in a user folder of its own (HOME,
// XDG folders, runtime folder and machine-wide folder inside it) whose
// network override file is the local server's. The message bus and the
// sound server it would reach are its runtime folder's, where none runs. Its log echo is read from its output. Ended
// with SIGTERM (and, past a bound, killed) when the object goes, so several clients of one test each keep their own
// files.
class ClientProcess
{
public:
    ~ClientProcess();

    // home ends with '/'; arguments go to the client's command line. A start
    // after Stop runs in the same folder, with what it kept; the output then
    // is that of the new process. The variables of environment ("NAME=value")
    // are set in the process's environment beside its folders'.
    bool Start(const QString& home, const QString& clientConf, const QStringList& arguments = {},
               const QStringList& environment = {});
    // The client program to start, before Start: an installation of its own
    // in place of the build's (empty: the build's).
    void SetProgram(const QString& program) { m_program = program; }
    // SIGTERM, then a kill past the bound; false when it would not end.
    bool Stop();
    bool Running() const { return m_process.state() == QProcess::Running; }
    // Waits (bounded) for the process to end by itself; true once it has.
    bool WaitEnded(int timeoutMs);
    qint64 Pid() const { return m_process.processId(); }
    // Everything it printed so far.
    QString Output();
    // Writes to its standard input; false when not all of it was taken.
    bool Write(const QByteArray& bytes);
    // How the process ended, for a failure message; empty while it runs.
    QString Ended() const;

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_program;
};
