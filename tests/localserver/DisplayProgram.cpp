/*
 * Launches a child process on a chosen X display and stops it in two stages, terminate before
 * kill.
 */
#include "DisplayProgram.h"

#include <QProcessEnvironment>

DisplayProgram::~DisplayProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Both waits are bounded, so destruction blocks for about six seconds at most.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool DisplayProgram::Start(const QString& program, const QStringList& arguments, const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changes only the child's copy; this process keeps its own DISPLAY.
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    return m_process.waitForStarted(5000);
}
