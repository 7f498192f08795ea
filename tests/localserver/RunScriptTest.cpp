// "bash scripts/run.sh" as a person runs it, on the programs this build
// made: the server starts with its home package, the client shows that
// package's sign-in panel on the display, a second participant is seated
// beside it with a user folder of its own (its documents folder too), and
// when the first client ends the script stops the server and ends, and the
// participant seated beside it is told and ends too. Its arguments are
// checked before anything starts.
#include "RunScriptProcesses.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Ends a script still running when the test ends; its own trap stops what
// it started.
struct S_TStopScript
{
    QProcess& script;
    ~S_TStopScript()
    {
        if (script.state() != QProcess::NotRunning) {
            script.terminate();
            script.waitForFinished(15000);
        }
    }
};

TEST(RunScript, ChecksItsArgumentsBeforeStartingAnything)
{
    TempFolder run;
    const struct
    {
        QStringList arguments;
        int status;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: bash scripts/run.sh"},
        {{QStringLiteral("-h")}, 0, "--client NAME"},
        {{QStringLiteral("--bogus")}, 2, "unknown argument '--bogus'"},
        {{QStringLiteral("stray")}, 2, "unknown argument 'stray'"},
        {{QStringLiteral("--client")}, 2, "--client needs a name"},
        {{QStringLiteral("--client"), QStringLiteral("../ann")}, 2, "--client takes a name"},
        {{QStringLiteral("--backend"), QStringLiteral("evil\", \"x")}, 2, "--backend takes HOST"},
        {{QStringLiteral("--client"), QStringLiteral("bob")}, 2, "no local deployment runs"},
        {{QStringLiteral("--client=bob"), QStringLiteral("--backend=127.0.0.1:1")}, 2, "do not go together"},
        {{QStringLiteral("--rooms"), QStringLiteral("/nonexistent.json")}, 2, "no rooms file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess script;
        script.setProcessEnvironment(RunEnvironment(run.Path()));
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     QStringList{QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh")} + c.arguments);
        ASSERT_TRUE(script.waitForFinished(10000));
        const QByteArray output = script.readAll();
        EXPECT_EQ(script.exitCode(), c.status) << output.toStdString();
        EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(run.Path() + QStringLiteral("run/localserver.log"))) << "nothing started";
}

TEST(RunScript, ReachesTheLoginPanelAndStopsTheServerWhenTheClientEnds)
{
    if (!HasXDisplay())
        GTEST_SKIP() << "no X display for the client's window";
    TempFolder run;
    QProcess script;
    // However the test ends, the script's own trap stops what it started.
    const S_TStopScript stopScript{script};
    script.setProcessEnvironment(RunEnvironment(run.Path()));
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh")});
    ASSERT_TRUE(script.waitForStarted(5000));
    QByteArray output;
    const auto printed = [&](const char* text) {
        output += script.readAll();
        return output.contains(text);
    };
    const bool shown = C_TLoopbackPeer::WaitUntil(
        [&] { return printed("Main > sign-in panel shown") || script.state() == QProcess::NotRunning; }, 60000);
    ASSERT_TRUE(shown && script.state() == QProcess::Running) << output.toStdString();
    EXPECT_TRUE(printed("Sign in as ann@corvale.local, password corvale.")) << output.toStdString();
    EXPECT_TRUE(printed("  BUREAU4  (Bureau)")) << "the rooms and their codes\n" << output.toStdString();
    KeepScreen(QStringLiteral("run-script-login-panel.png"));

    // A second run seats Bob beside the first: his own folder, the same
    // deployment, no second server; a third one is refused a second server.
    QProcess bob;
    const S_TStopScript stopBob{bob};
    bob.setProcessEnvironment(RunEnvironment(run.Path()));
    bob.setProcessChannelMode(QProcess::MergedChannels);
    bob.start(QStringLiteral("bash"), {QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh"), QStringLiteral("--client"),
                                       QStringLiteral("bob")});
    QByteArray bobOutput;
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobOutput += bob.readAll();
            return bobOutput.contains("Main > sign-in panel shown") || bob.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(bob.state(), QProcess::Running) << bobOutput.toStdString();
    const QString bobConf = run.Path() + QStringLiteral("run/clients/bob/data/corvale/CustomConf/network.conf");
    QFile bobFile(bobConf);
    QFile serverFile(run.Path() + QStringLiteral("run/localserver/network.conf"));
    ASSERT_TRUE(bobFile.open(QIODevice::ReadOnly) && serverFile.open(QIODevice::ReadOnly)) << bobConf.toStdString();
    EXPECT_EQ(bobFile.readAll(), serverFile.readAll());
    // Each person's documents (exports, saved meetings, customisation) stay
    // in that person's folder of the run, never in the user's own.
    for (const QString& own : {QStringLiteral("run/"), QStringLiteral("run/clients/bob/")}) {
        const QString customization = run.Path() + own + QStringLiteral("Documents/corvale/Customization");
        EXPECT_TRUE(QFileInfo(customization).isDir()) << customization.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(run.Path() + QStringLiteral("Documents"))) << "the user's own documents folder";
    const QHash<QString, qint64> bobChildren = ChildrenOf(bob.processId());
    EXPECT_TRUE(bobChildren.contains(QStringLiteral("corvale")));
    EXPECT_FALSE(bobChildren.contains(QStringLiteral("corvale-localserver")));
    QProcess second;
    second.setProcessEnvironment(RunEnvironment(run.Path()));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral("bash"), {QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(second.readAll().contains("a local deployment already runs"));

    // A run pointed at the deployment by its address trusts the authority
    // the deployment made, as the deployment's own override file does.
    const QJsonObject served =
        QJsonDocument::fromJson(serverFile.seek(0) ? serverFile.readAll() : QByteArray()).object();
    TempFolder elsewhere;
    QProcess byAddress;
    const S_TStopScript stopByAddress{byAddress};
    byAddress.setProcessEnvironment(RunEnvironment(elsewhere.Path()));
    byAddress.setProcessChannelMode(QProcess::MergedChannels);
    byAddress.start(QStringLiteral("bash"),
                    {QStringLiteral(CORVALE_SOURCE_DIR "/scripts/run.sh"), QStringLiteral("--backend"),
                     served.value(QStringLiteral("hosts")).toString(), QStringLiteral("--authority"),
                     served.value(QStringLiteral("local_authority")).toString()});
    QJsonObject written;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            QFile conf(elsewhere.Path() + QStringLiteral("run/data/corvale/CustomConf/network.conf"));
            written = conf.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(conf.readAll()).object() : QJsonObject();
            return !written.isEmpty() || byAddress.state() == QProcess::NotRunning;
        },
        20000);
    EXPECT_EQ(written, served);

    const QHash<QString, qint64> children = ChildrenOf(script.processId());
    ASSERT_TRUE(children.contains(QStringLiteral("corvale"))
                && children.contains(QStringLiteral("corvale-localserver")))
        << QStringList(children.keys()).join(QLatin1Char(' ')).toStdString();
    // The deployment offers its home package: the rooms as tiles after the sign-in.
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(children.value(QStringLiteral("corvale-localserver"))));
    ASSERT_TRUE(command.open(QIODevice::ReadOnly));
    EXPECT_TRUE(command.readAll().split('\0').contains("--home-package"));
    // The person closes the client; the script stops the server and ends.
    ASSERT_EQ(::kill(static_cast<pid_t>(children.value(QStringLiteral("corvale"))), SIGTERM), 0);
    ASSERT_TRUE(script.waitForFinished(20000)) << output.toStdString();
    const qint64 server = children.value(QStringLiteral("corvale-localserver"));
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Ended(server); }, kWindowReactionMs));
    QFile log(run.Path() + QStringLiteral("run/localserver.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("ready: backend")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("stopping")) << "the server ended on its signal, not killed\n" << lines.toStdString();
    // Bob's window does not stay behind at a deployment that is gone.
    ASSERT_TRUE(bob.waitForFinished(20000)) << bobOutput.toStdString();
    bobOutput += bob.readAll();
    EXPECT_TRUE(bobOutput.contains("the local deployment ended")) << bobOutput.toStdString();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Ended(bobChildren.value(QStringLiteral("corvale"))); },
                                           kWindowReactionMs));
}

} // namespace
