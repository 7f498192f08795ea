// A client that dies at the table leaves a crash report, and the next start
// of that client hands it to the deployment at sign-in, packed with the logs.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Entry names of a gzipped tar, one per output line. A tar that fails or takes over ten seconds
// gives an empty list, so the caller's contains checks fail rather than pass unnoticed.
QStringList Listed(const QString& archive)
{
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), archive});
    if (!tar.waitForFinished(10000) || tar.exitCode() != 0)
        return {};
    return QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using CrashReport = C_TMeetingFixture;

// Follows one report through two runs of the same client: the first dies by a signal and leaves
// the file, the second signs in and uploads it, and the server's data folder shows what arrived.
TEST_F(CrashReport, ASeatedClientKilledBySegvSendsItsReportAtTheNextSignIn)
{
    SeatedClient ann(QStringLiteral("ann-crash"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    // Read while the client still runs, since the report's name is checked against this process id
    // after its death.
    const qint64 pid = ann.Pid();

    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSEGV), 0);
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !ann.Running(); }, 20000)) << ann.Trace();
    EXPECT_TRUE(ann.Ended().startsWith(QLatin1String("ended: "))) << "the signal still ends it: " << ann.Trace();

    // The crash folder sits beside the custom configuration folder; the path joins up only if that
    // folder's name ends with a slash.
    const QString crashFolder = ann.CustomConfFolder() + QStringLiteral("../Crash/");
    const QStringList reports = QDir(crashFolder).entryList(QDir::Files);
    // Fatal on any other count, because first() below needs a non-empty list.
    ASSERT_EQ(reports.size(), 1) << reports.join(' ').toStdString();
    const QString report = reports.first();
    EXPECT_TRUE(report.startsWith(QLatin1String("corvale-")) && report.endsWith(QStringLiteral("-%1.crash").arg(pid)))
        << report.toStdString();
    QFile reportFile(crashFolder + report);
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    // Signal 11 is SIGSEGV on Linux, the one sent above, so the report must name the real cause of
    // death.
    EXPECT_TRUE(reportFile.readAll().startsWith("signal 11\nversion 1.6.8.5680\nbacktrace:\n"));
    reportFile.close();

    ASSERT_TRUE(ann.Restart(m_server.ClientConfFile())) << ann.Trace();
    // The restarted client remembers the address: its form opens at the
    // password step.
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown"))) << ann.Trace();
    // The logged 200 marks the upload as answered; the server's folder is read only after it.
    ASSERT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/sendlog/ -> 200"), 1, 20000))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    const QStringList kept = QDir(m_data.File(QStringLiteral("sendlog"))).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_TRUE(kept.first().startsWith(QLatin1String("v1.6.8.5680-"))
                && kept.first().endsWith(QLatin1String("-corvale-ann@corvale.local.zip")))
        << kept.first().toStdString();
    // The kept file is named .zip, yet it is listed as a gzipped tar. For a report corvale-X.crash
    // the listing must hold archive/corvale-X.crash, next to the log.
    const QStringList listed = Listed(m_data.File(QStringLiteral("sendlog/")) + kept.first());
    EXPECT_TRUE(listed.contains(QStringLiteral("archive/") + report)) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("archive/Log-0.txt"))) << listed.join(' ').toStdString();
    EXPECT_TRUE(QDir(crashFolder).entryList(QDir::Files).isEmpty()) << "a sent report is gone";
    EXPECT_TRUE(ann.Running());
}

} // namespace
