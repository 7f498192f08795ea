// "bash scripts/run.sh" beyond its first client process. A client that
// restarts itself (its Sign out starts "corvale /restart" in its place and
// ends) has not ended: the script follows the instance that took its place,
// the deployment and the participants seated beside it keep running, and
// every script says what happened once that instance ends. A client folder
// that fetched the home package once shows the window's own panels under
// --no-home-package.
#include "RunScriptProcesses.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const char* const kHomeSignIn = "Main > sign-in panel shown";

// One run of the script, its output gathered; ended with the test, its own
// trap stopping what it started.
class RunScript
{
public:
    RunScript(const QString& folder, const QStringList& arguments)
    {
        m_script.setProcessEnvironment(RunEnvironment(folder));
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.start(QStringLiteral("bash"),
                       QStringList{QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh")} + arguments);
    }
    ~RunScript()
    {
        if (m_script.state() != QProcess::NotRunning) {
            m_script.terminate();
            m_script.waitForFinished(15000);
        }
    }
    RunScript(const RunScript&) = delete;
    RunScript& operator=(const RunScript&) = delete;

    // Waits until the output holds the text that many times; false when it
    // does not within the bound, or the script ended first.
    bool WaitFor(const char* text, int count = 1, int timeoutMs = 60000)
    {
        C_TLoopbackPeer::WaitUntil([&] { return Output().count(text) >= count || !Running(); }, timeoutMs);
        return Output().count(text) >= count;
    }
    bool WaitForEnd(int timeoutMs = 20000)
    {
        return C_TLoopbackPeer::WaitUntil([&] { return !Running(); }, timeoutMs);
    }
    const QByteArray& Output()
    {
        m_output += m_script.readAll();
        return m_output;
    }
    bool Running() const { return m_script.state() != QProcess::NotRunning; }
    qint64 Pid() const { return m_script.processId(); }
    std::string Trace() { return Output().toStdString(); }

private:
    QProcess m_script;
    QByteArray m_output;
};

// What the client does on Sign out: it starts "corvale /restart" detached,
// in its own environment, then ends itself by force. The new instance's id.
qint64 RestartAsTheClientDoes(qint64 client)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(client));
    if (!environ.open(QIODevice::ReadOnly))
        return 0;
    QProcessEnvironment environment;
    for (const QByteArray& entry : environ.readAll().split('\0')) {
        const int equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                               QString::fromLocal8Bit(entry.mid(equals + 1)));
    }
    QProcess successor;
    successor.setProgram(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(client)));
    successor.setArguments({QStringLiteral("/restart")});
    successor.setProcessEnvironment(environment);
    successor.setStandardOutputFile(QProcess::nullDevice());
    successor.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!successor.startDetached(&pid))
        return 0;
    ::kill(static_cast<pid_t>(client), SIGKILL);
    return pid;
}

// The lines of the deployment's log.
int LogLines(const QString& path)
{
    QFile log(path);
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
}

TEST(RunScriptFollow, AClientsRestartKeepsTheDeploymentAndTheParticipantsBesideIt)
{
    if (!HasXDisplay())
        GTEST_SKIP() << "no X display for the clients' windows";
    TempFolder run;
    RunScript ann(run.Path(), {});
    ASSERT_TRUE(ann.WaitFor(kHomeSignIn)) << ann.Trace();
    RunScript bob(run.Path(), {QStringLiteral("--client"), QStringLiteral("bob")});
    ASSERT_TRUE(bob.WaitFor(kHomeSignIn)) << bob.Trace();
    const QHash<QString, qint64> children = ChildrenOf(ann.Pid());
    const qint64 server = children.value(QStringLiteral("corvale-localserver"));
    ASSERT_NE(server, 0) << ann.Trace();
    const qint64 bobClient = ChildrenOf(bob.Pid()).value(QStringLiteral("corvale"));
    ASSERT_NE(bobClient, 0) << bob.Trace();
    const QString log = run.Path() + QStringLiteral("run/localserver.log");

    // Ann signs out: her script follows the new instance, which reaches the
    // deployment; the deployment and Bob's client stay.
    int lines = LogLines(log);
    const qint64 annAgain = RestartAsTheClientDoes(children.value(QStringLiteral("corvale")));
    ASSERT_NE(annAgain, 0);
    const QByteArray annFollows = "run.sh: the client restarted itself (process " + QByteArray::number(annAgain);
    ASSERT_TRUE(ann.WaitFor(annFollows.constData(), 1, 20000)) << ann.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return LogLines(log) > lines; }, 30000))
        << "the new instance asks the deployment";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
    EXPECT_FALSE(Ended(server));
    EXPECT_FALSE(Ended(annAgain));
    EXPECT_TRUE(bob.Running()) << bob.Trace();
    EXPECT_FALSE(bob.Output().contains("the local deployment ended")) << bob.Trace();

    // Bob signs out too: his script follows his new instance.
    lines = LogLines(log);
    const qint64 bobAgain = RestartAsTheClientDoes(bobClient);
    ASSERT_NE(bobAgain, 0);
    const QByteArray bobFollows = "run.sh: the client restarted itself (process " + QByteArray::number(bobAgain);
    ASSERT_TRUE(bob.WaitFor(bobFollows.constData(), 1, 20000)) << bob.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return LogLines(log) > lines; }, 30000));
    EXPECT_TRUE(bob.Running()) << bob.Trace();

    // Ann closes her new window: now her run ends, with the deployment, and
    // Bob's new window is told why and stops too.
    ASSERT_EQ(::kill(static_cast<pid_t>(annAgain), SIGTERM), 0);
    ASSERT_TRUE(ann.WaitForEnd()) << ann.Trace();
    EXPECT_TRUE(ann.Output().contains("run.sh: the client ended; the local deployment stops.")) << ann.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Ended(server); }, kWindowReactionMs));
    ASSERT_TRUE(bob.WaitForEnd()) << bob.Trace();
    EXPECT_TRUE(bob.Output().contains(
        "run.sh: the local deployment ended (its first client was closed); this client stops too."))
        << bob.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Ended(bobAgain) && Ended(annAgain); }, kWindowReactionMs));
}

TEST(RunScriptFollow, NoHomePackageShowsTheWindowsOwnPanelsInFoldersThatFetchedIt)
{
    if (!HasXDisplay())
        GTEST_SKIP() << "no X display for the clients' windows";
    TempFolder run;
    {
        // The first run and Bob's beside it fetch the deployment's home
        // package into their folders.
        RunScript first(run.Path(), {});
        ASSERT_TRUE(first.WaitFor(kHomeSignIn)) << first.Trace();
        RunScript bob(run.Path(), {QStringLiteral("--client"), QStringLiteral("bob")});
        ASSERT_TRUE(bob.WaitFor(kHomeSignIn)) << bob.Trace();
        const qint64 client = ChildrenOf(first.Pid()).value(QStringLiteral("corvale"));
        ASSERT_NE(client, 0) << first.Trace();
        ASSERT_EQ(::kill(static_cast<pid_t>(client), SIGTERM), 0);
        ASSERT_TRUE(first.WaitForEnd()) << first.Trace();
        ASSERT_TRUE(bob.WaitForEnd()) << bob.Trace();
    }
    const char* const ownSignIn = "UI Vorlequin > login panel shown";
    RunScript bare(run.Path(), {QStringLiteral("--no-home-package")});
    ASSERT_TRUE(bare.WaitFor(ownSignIn)) << bare.Trace();
    EXPECT_FALSE(bare.Output().contains(kHomeSignIn)) << bare.Trace();
    RunScript bob(run.Path(), {QStringLiteral("--client"), QStringLiteral("bob")});
    ASSERT_TRUE(bob.WaitFor(ownSignIn)) << bob.Trace();
    EXPECT_FALSE(bob.Output().contains(kHomeSignIn)) << bob.Trace();
}

} // namespace
