// "bash scripts/run.sh" as a person runs it, on the programs this build
// made: the server starts, the client shows its sign-in panel on the
// display, and when the client ends the script stops the server and ends.
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The processes the script started, by the name of their program.
QHash<QString, qint64> ChildrenOf(qint64 pid)
{
    QHash<QString, qint64> children;
    QFile list(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!list.open(QIODevice::ReadOnly))
        return children;
    for (const QByteArray& child : list.readAll().split(' ')) {
        const qint64 id = child.trimmed().toLongLong();
        if (id > 0)
            children.insert(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id))).fileName(), id);
    }
    return children;
}

// Gone, or a zombie nobody waits for.
bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

TEST(RunScript, ReachesTheLoginPanelAndStopsTheServerWhenTheClientEnds)
{
    if (!HasXDisplay())
        GTEST_SKIP() << "no X display for the client's window";
    TempFolder run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), run.Path());
    environment.insert(QStringLiteral("CORVALE_RUN_HOME"), run.Path() + QStringLiteral("run"));
    environment.insert(QStringLiteral("CORVALE_RUN_BUILD_DIR"),
                       QFileInfo(QStringLiteral(CORVALE_CLIENT)).dir().absoluteFilePath(QStringLiteral("..")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvale.log.debug=true"));
    QProcess script;
    // However the test ends, the script's own trap stops what it started.
    const struct S_TStopScript
    {
        QProcess& script;
        ~S_TStopScript()
        {
            if (script.state() != QProcess::NotRunning) {
                script.terminate();
                script.waitForFinished(15000);
            }
        }
    } stopScript{script};
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh")});
    ASSERT_TRUE(script.waitForStarted(5000));
    QByteArray output;
    const auto printed = [&](const char* text) {
        output += script.readAll();
        return output.contains(text);
    };
    const bool shown = C_TLoopbackPeer::WaitUntil(
        [&] { return printed("UI Vorlequin > login panel shown") || script.state() == QProcess::NotRunning; }, 60000);
    ASSERT_TRUE(shown && script.state() == QProcess::Running) << output.toStdString();
    EXPECT_TRUE(printed("Sign in as ann@corvale.local, password corvale.")) << output.toStdString();
    KeepScreen(QStringLiteral("run-script-login-panel.png"));

    const QHash<QString, qint64> children = ChildrenOf(script.processId());
    ASSERT_TRUE(children.contains(QStringLiteral("corvale"))
                && children.contains(QStringLiteral("corvale-localserver")))
        << QStringList(children.keys()).join(QLatin1Char(' ')).toStdString();
    // The person closes the client; the script stops the server and ends.
    ASSERT_EQ(::kill(static_cast<pid_t>(children.value(QStringLiteral("corvale"))), SIGTERM), 0);
    ASSERT_TRUE(script.waitForFinished(20000)) << output.toStdString();
    const qint64 server = children.value(QStringLiteral("corvale-localserver"));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Ended(server); }, 10000));
    QFile log(run.Path() + QStringLiteral("run/localserver.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("ready: backend")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("stopping")) << "the server ended on its signal, not killed\n" << lines.toStdString();
}

} // namespace
