#pragma once

#include "support/TempFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// corvale-localserver as its users run it: a process of its own with a data
// folder and a home folder of its own (runtime folder, bus and sound server
// inside it, none of the desktop's), read line by line. Stopped with
// SIGTERM (and, past a bound, killed) when the object goes.
class LocalServerProcess
{
public:
    ~LocalServerProcess();

    // Starts the program (with more arguments, such as "--port") and waits
    // (bounded) until it announces it is ready; false with a reason otherwise.
    bool Start(const QString& dataFolder, QString* reason, const QStringList& arguments = {});
    // SIGTERM; true when the program ended by itself within the bound with
    // status 0.
    bool Stop();

    // "127.0.0.1:<port>" of its backend, and its authority's PEM file, from
    // the client override file it wrote.
    QString BackendHost() const { return m_host; }
    QString AuthorityFile() const { return m_authority; }
    QString ClientConfFile() const { return m_clientConf; }
    // The backend's port, from BackendHost.
    QString BackendPort() const { return m_host.section(QLatin1Char(':'), -1); }
    qint64 Pid() const { return m_process ? m_process->processId() : 0; }
    // SIGKILL, as a crash or a power cut ends it: nothing is closed in order.
    void Kill();
    // Everything it printed so far.
    QStringList Lines();
    // Printed lines holding the text.
    int CountLines(const QString& text);
    // Waits (bounded) until that many printed lines hold the text: the
    // program's output reaches this process through its event loop. The
    // bound leaves a client on a busy machine of two cores the time to ask.
    bool WaitForLines(const QString& text, int count, int timeoutMs = 20000);

private:
    TempFolder m_home;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    QString m_host;
    QString m_authority;
    QString m_clientConf;
};
