#include "ClientProcess.h"

#include "support/PrivateSession.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

ClientProcess::~ClientProcess()
{
    Stop();
}

bool ClientProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    return m_process.waitForFinished(5000) || m_process.state() == QProcess::NotRunning;
}

bool ClientProcess::Start(const QString& home, const QString& clientConf, const QStringList& arguments,
                          const QStringList& variables)
{
    const QString data = home + QStringLiteral(".local/share");
    const QString custom = data + QStringLiteral("/corvale/CustomConf/");
    const QString network = custom + QStringLiteral("network.conf");
    if (!QDir().mkpath(custom) || (QFile::exists(network) && !QFile::remove(network))
        || !QFile::copy(clientConf, network))
        return false;
    m_output.clear();
    // Its runtime folder, bus and sound server are its own: no other
    // client's, no other test run's, no desktop's.
    QProcessEnvironment environment = PrivateEnvironment(home);
    environment.insert(QStringLiteral("CORVALE_MACHINE_DIR"), home + QStringLiteral("machine/"));
    // The log's echo on standard error is what the tests read.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvale.log.debug=true"));
    // The test display is drawn by Mesa's software rasterizer, where a
    // client draws its board without OpenGL unless asked: the tests ask, so
    // that the OpenGL board is what they prove; a test of the person's
    // default passes CORVALE_OPENGL=0.
    environment.insert(QStringLiteral("CORVALE_OPENGL"), QStringLiteral("1"));
    for (const QString& variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(m_program.isEmpty() ? QStringLiteral(CORVALE_CLIENT) : m_program, arguments);
    return m_process.waitForStarted(10000);
}

bool ClientProcess::WaitEnded(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

QString ClientProcess::Ended() const
{
    if (m_process.state() != QProcess::NotRunning)
        return QString();
    if (m_process.exitStatus() == QProcess::CrashExit || m_process.error() == QProcess::FailedToStart)
        return QStringLiteral("ended: ") + m_process.errorString();
    return QStringLiteral("ended with code %1").arg(m_process.exitCode());
}

QString ClientProcess::Output()
{
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

bool ClientProcess::Write(const QByteArray& bytes)
{
    return m_process.write(bytes) == bytes.size()
           && (m_process.bytesToWrite() == 0 || m_process.waitForBytesWritten(5000));
}
