/*
 * Runs the corvale-localserver program as a child process and gathers what it prints. Start
 * launches it, polls the output for the readiness line, then reads the host and authority from
 * network.conf in the data folder. Output passes through Lines, which moves newly printed bytes
 * into one growing buffer, so counting, waiting and stopping work on the same text. That buffer
 * survives Stop and Kill, and the next Start empties it.
 */
#include "LocalServerProcess.h"

#include "support/C_TLoopbackPeer.h"
#include "support/PrivateSession.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

LocalServerProcess::~LocalServerProcess()
{
    Stop();
}

bool LocalServerProcess::Start(const QString& dataFolder, QString* reason, const QStringList& arguments)
{
    Stop();
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setProcessEnvironment(PrivateEnvironment(m_home.Path()));
    m_process->start(QStringLiteral(CORVALE_LOCALSERVER),
                     QStringList{QStringLiteral("--data"), dataFolder} + arguments);
    if (!m_process->waitForStarted(5000)) {
        *reason = QStringLiteral("corvale-localserver did not start: ") + m_process->errorString();
        return false;
    }
    // The authority is made on first start: openssl may take a few seconds.
    const bool ready = C_TLoopbackPeer::WaitUntil(
        [this] {
            // An exit also ends the wait, so a program that refuses its arguments does not cost
            // the full 30 seconds.
            return Lines().join(QLatin1Char('\n')).contains(QLatin1String("ready: backend"))
                   || m_process->state() == QProcess::NotRunning;
        },
        30000);
    if (!ready || m_process->state() == QProcess::NotRunning) {
        *reason = QStringLiteral("corvale-localserver is not ready: ") + Lines().join(QLatin1Char('\n'));
        return false;
    }
    m_clientConf = QDir(dataFolder).absoluteFilePath(QStringLiteral("network.conf"));
    QFile file(m_clientConf);
    // An unreadable file or invalid JSON gives an empty object, whose empty values then fail the
    // check below.
    const QJsonObject conf =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    m_host = conf.value(QStringLiteral("hosts")).toString();
    m_authority = conf.value(QStringLiteral("local_authority")).toString();
    if (m_host.isEmpty() || m_authority.isEmpty()) {
        *reason = QStringLiteral("no usable client override in ") + m_clientConf;
        return false;
    }
    return true;
}

bool LocalServerProcess::Stop()
{
    // False here also means that nothing was running, as on a second Stop.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    m_process->terminate();
    const bool ended = m_process->waitForFinished(10000);
    if (!ended) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Collects the last output, so lines printed while stopping can still be counted afterwards.
    Lines();
    return ended && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

QStringList LocalServerProcess::Lines()
{
    // Reading takes the bytes out of the process, hence the accumulation. Decoding the whole
    // buffer anew keeps a UTF-8 character intact when two reads split it.
    if (m_process)
        m_output += m_process->readAll();
    return QString::fromUtf8(m_output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int LocalServerProcess::CountLines(const QString& text)
{
    int count = 0;
    for (const QString& line : Lines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

bool LocalServerProcess::WaitForLines(const QString& text, int count, int timeoutMs)
{
    return C_TLoopbackPeer::WaitUntil([&] { return CountLines(text) >= count; }, timeoutMs);
}

void LocalServerProcess::Kill()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
    Lines();
}
