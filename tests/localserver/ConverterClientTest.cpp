// A table package in a running client puts a spreadsheet on the board, which
// the client hands to the office converter; the client is killed while the
// converter runs. The converter's processes end with it, and the next start
// of the client removes the work folder (a copy of the document inside) the
// killed run left in its temporary folder.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "file/C_TDocumentTools.h"
#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr char kConvertRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Tableur", "code": "CONVERT1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "ConvertProbe" } ]
})";

// What the test reads of a process: its name, state, session and the
// processor time it used.
struct S_TProcess
{
    qint64 pid = 0;
    QString name;
    char state = '?';
    qint64 session = 0;
    qint64 cpuMs = 0;
};

bool ReadProcess(qint64 pid, S_TProcess& process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid group session ...": the name may hold spaces.
    const QByteArray line = stat.readAll();
    const int open = line.indexOf('(');
    const int close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13 || fields.at(0).isEmpty())
        return false;
    process.pid = pid;
    process.name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    process.state = fields.at(0).at(0);
    process.session = fields.at(3).toLongLong();
    // User and system time, in clock ticks.
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    process.cpuMs = ticks * 1000 / std::max(1L, ::sysconf(_SC_CLK_TCK));
    return true;
}

// Every live process (zombies have ended) whose command line names the text,
// or, with text empty, that belongs to the session.
QList<S_TProcess> FindProcesses(const QByteArray& text, qint64 session = 0)
{
    QList<S_TProcess> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        S_TProcess process;
        if (!number || !ReadProcess(pid, process) || process.state == 'Z')
            continue;
        if (!text.isEmpty()) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!command.open(QIODevice::ReadOnly) || !command.readAll().contains(text))
                continue;
        } else if (process.session != session) {
            continue;
        }
        found << process;
    }
    return found;
}

std::string DescribeProcesses(const QList<S_TProcess>& processes)
{
    std::string text;
    for (const S_TProcess& process : processes)
        text += std::to_string(process.pid) + " " + process.name.toStdString() + " (" + process.state + ") ";
    return text;
}

QStringList WorkFolders(const TempFolder& temp)
{
    return QDir(temp.Path()).entryList({QStringLiteral("corvale-convert-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(ConverterClient, TheConverterEndsWithItsKilledClientAndTheNextStartRemovesItsWorkFolder)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (C_TDocumentTools::FindProgram(QStringLiteral("soffice")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("no office converter (soffice) on this machine");
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kConvertRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // The client's own temporary folder: what is found there is its.
    TempFolder temp;
    const QStringList environment{QStringLiteral("TMPDIR=") + temp.Path()};
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {}, environment)) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("CONVERT1")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("ConvertProbe > document asked"), 1, kMeetingWaitMs)) << ann.Trace();

    // The converter at work: its office process, known by the client's
    // temporary folder its command line names, has used a second of the
    // processor (its start-up and the document take several).
    QList<S_TProcess> converter;
    const auto officeRuns = [&] {
        converter = FindProcesses(temp.Path().toLocal8Bit());
        for (const S_TProcess& process : converter)
            if (process.name.startsWith(QLatin1String("soffice.bin")) && process.cpuMs >= 1000)
                return true;
        return false;
    };
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(officeRuns, 60000)) << DescribeProcesses(converter) << ann.Trace();
    const qint64 session = converter.first().session;
    ASSERT_GT(session, 1);
    ASSERT_NE(session, static_cast<qint64>(::getsid(0)));
    const QStringList left = WorkFolders(temp);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    // Stopped, the office processes cannot end by finishing their work: only
    // a kill ends them now, whatever the document's length.
    for (const S_TProcess& process : converter)
        ::kill(static_cast<pid_t>(process.pid), SIGSTOP);

    // The client killed at once, as a crash or a person's kill would: every
    // process of the converter's session ends.
    ASSERT_EQ(::kill(static_cast<pid_t>(ann.Pid()), SIGKILL), 0);
    QElapsedTimer clock;
    clock.start();
    QList<S_TProcess> remaining;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            remaining = FindProcesses(QByteArray(), session);
            return remaining.isEmpty();
        },
        15000))
        << "still running " << clock.elapsed() << " ms after the kill: " << DescribeProcesses(remaining);
    if (remaining.isEmpty())
        std::cout << "[ figures  ] the converter's processes ended " << clock.elapsed() << " ms after the client's kill"
                  << std::endl;
    // Those this test stopped do not outlive it.
    for (const S_TProcess& process : remaining)
        ::kill(static_cast<pid_t>(process.pid), SIGKILL);
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !ann.Running(); }, 15000));
    // The killed run could not remove its work folder.
    EXPECT_EQ(WorkFolders(temp), left);

    // The next start removes it.
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {}, environment)) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("removed the work folder an earlier run left: ") + left.first(), 1, 30000))
        << ann.Trace();
    // Nothing of the killed run is left there, the office program's own
    // temporary files neither.
    const QStringList now = QDir(temp.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_TRUE(now.isEmpty()) << now.join(' ').toStdString();
}

} // namespace
