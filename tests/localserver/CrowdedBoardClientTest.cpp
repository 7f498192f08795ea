// The sample table, its own script unchanged, on a board of 5,000 items in a
// running client seated at a room of corvale-localserver: laying the items
// frame after frame once the session has started, then a minute of meeting
// with the frames ticking and a token dragged back and forth, never stops
// the table, as the window thread's time its calls take stays that of a
// legitimate table however busy the machine is. The figures (the longest
// call, the frames, the client's processor time) are printed with the load
// they ran under; run the test pinned to two cores beside other work
// (taskset) to see that machine.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

constexpr char kCrowdProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Foule", "code": "CROWD1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "CrowdProbe" } ]
})";

// The probe reports its frames every ten seconds of them: six are a minute.
constexpr int kReports = 6;
const QString kFramesReport = QStringLiteral(" frames in ");

// The processor time of the process, user and system, in milliseconds.
long long ProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the program's name, which may hold spaces: utime and
    // stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / (ticks > 0 ? ticks : 100);
}

QString LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// The captured numbers of every match of the pattern in the output.
std::vector<long long> Numbers(const QString& output, const QString& pattern, int group)
{
    std::vector<long long> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(output);
    while (it.hasNext())
        numbers.push_back(it.next().captured(group).toLongLong());
    return numbers;
}

TEST(CrowdedBoardClient, TheSampleTableOnABoardOfFiveThousandItemsIsNeverStopped)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kCrowdProbeRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CROWD1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("CrowdProbe > board of 5000 items"), 1, 2 * kMeetingWaitMs)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    const QPoint east = Extreme(spots, false, 1, 0);
    const QPoint moved = east + QPoint(40, 80);

    // A minute of meeting by the client's own frames, the east token
    // dragged away and back between two reports.
    const qint64 pid = ann.Pid();
    const int reportsBefore = ann.Count(kFramesReport);
    const QString dropped = QStringLiteral("Sample > token east dropped");
    const long long cpuBefore = ProcessCpuMs(pid);
    QElapsedTimer minute;
    minute.start();
    for (int report = 1; report <= kReports; ++report) {
        const int drops = ann.Count(dropped);
        const bool away = report % 2 == 1;
        ASSERT_TRUE(ann.Drag(away ? east : moved, away ? moved : east)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(dropped, drops + 1, 30000)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kFramesReport, reportsBefore + report, 60000)) << ann.Trace();
    }
    const long long cpuMs = ProcessCpuMs(pid) - cpuBefore;
    const qint64 wallMs = minute.elapsed();

    const QString output = ann.Output();
    const std::vector<long long> frames =
        Numbers(output, QStringLiteral("CrowdProbe > (\\d+) frames in (\\d+) ms, longest frame update (\\d+) ms"), 1);
    const std::vector<long long> spans =
        Numbers(output, QStringLiteral("CrowdProbe > (\\d+) frames in (\\d+) ms, longest frame update (\\d+) ms"), 2);
    const std::vector<long long> updates =
        Numbers(output, QStringLiteral("CrowdProbe > (\\d+) frames in (\\d+) ms, longest frame update (\\d+) ms"), 3);
    const QString heldPattern =
        QStringLiteral("C_TScriptLimits > a call held the program (\\d+) ms, the longest yet; hold debt (\\d+) ms");
    const std::vector<long long> holds = Numbers(output, heldPattern, 1);
    const std::vector<long long> debts = Numbers(output, heldPattern, 2);
    long long frameCount = 0;
    long long frameSpanMs = 0;
    // The frames of the reports the minute holds whole: the first may hold
    // the end of the board's laying.
    for (size_t i = frames.size() - std::min<size_t>(frames.size(), kReports - 1); i < frames.size(); ++i) {
        frameCount += frames[i];
        frameSpanMs += spans[i];
    }
    std::cout << "[ figures  ] load average " << LoadAverage().toStdString() << "; " << frameCount << " frames in "
              << frameSpanMs << " ms ("
              << (frameSpanMs > 0 ? static_cast<double>(frameCount) * 1000.0 / static_cast<double>(frameSpanMs) : 0.0)
              << " a second), longest frame update "
              << (updates.empty() ? 0 : *std::max_element(updates.begin(), updates.end()))
              << " ms; longest call logged since the start "
              << (holds.empty() ? std::string("none of 50 ms or more") : std::to_string(holds.back()) + " ms")
              << ", hold debt then " << (debts.empty() ? 0 : debts.back()) << " ms; client processor time " << cpuMs
              << " ms in " << wallMs << " ms" << std::endl;

    // Never stopped nor counted against: no overrun of any kind.
    for (const char* line : {"the person is told the table CrowdProbe stopped",
                             "script stopped:", "C_TScriptLimits > a script ran past its bound",
                             "C_TScriptLimits > a script's calls held the program more than",
                             "C_TScriptLimits > a script's calls kept the program busy",
                             "script disabled: its calls kept running past their bound"})
        EXPECT_EQ(ann.Count(QString::fromLatin1(line)), 0) << line << "\n" << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
