// A table package in a running client seated at a room of
// corvale-localserver asks a web service of the test's for answers past the
// client's bounds: a gigabyte while its window thread is busy, an answer cut
// short by the service's close, silence, and more requests than may be under
// way, and small answers that inflate to a gigabyte each, three at once.
// Each ends as a failure the script can tell from an answer, within its
// time, and the client's memory stays far from the gigabyte.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "network/C_TExternalHttp.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TLoopbackPeer.h"
#include "support/C_TPingServers.h"
#include "support/CompressedBodies.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"
#include "utils/C_TConfFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

constexpr char kRequestRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Requetes", "code": "REQUEST1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "RequestProbe" } ]
})";

constexpr qint64 kHugeBytes = 1024LL * 1024 * 1024;

// A field of the process's status in KiB ("VmRSS", "VmHWM"); -1 when unread.
long long StatusKiB(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Sets the process's peak resident size back to its size now; false where
// the system does not let it.
bool ResetPeak(qint64 pid)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

TEST(ScriptRequestsClient, OutsideAnswersEndWithinTheirBoundsAsTheScriptCanTell)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kRequestRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // The web service, on plain HTTP: its certificates stay unmade.
    C_TTestCertificates certificates;
    C_TLoopbackBackend service(certificates);
    service.SetPlainHttp(true);
    ASSERT_TRUE(service.Start());
    C_TLoopbackBackend::S_TAnswer wait;
    wait.body = "wait";
    wait.delayMs = 200;
    service.Script("GET", "/gate", wait);
    // The gigabyte starts once the window thread is held.
    C_TLoopbackBackend::S_TAnswer huge;
    huge.generatedSize = kHugeBytes;
    huge.generatedFast = true;
    huge.delayMs = 250;
    service.Script("GET", "/huge", huge);
    C_TLoopbackBackend::S_TAnswer cut;
    cut.body = QByteArray(4000, 'x');
    cut.mode = C_TLoopbackBackend::eMode::CloseMidAnswer;
    service.Script("GET", "/cut", cut);
    // Three compressed gigabytes of zeros, in each coding a service may use.
    const struct
    {
        const char* path;
        QByteArray coding;
        int window;
    } bombs[] = {{"/bomb-deflate", "deflate", CompressedBodies::kZlibWindow},
                 {"/bomb-gzip", "gzip", CompressedBodies::kGzipWindow},
                 {"/bomb-raw", "deflate", CompressedBodies::kRawWindow}};
    for (const auto& bomb : bombs) {
        C_TLoopbackBackend::S_TAnswer answer;
        answer.body = CompressedBodies::Zeros(1024, bomb.window);
        answer.contentEncoding = bomb.coding;
        // Time to take the client's size once the huge answer has ended.
        answer.delayMs = 3000;
        service.Script("GET", bomb.path, answer);
    }
    C_TLoopbackBackend::S_TAnswer silent;
    silent.mode = C_TLoopbackBackend::eMode::Silent;
    service.Script("GET", "/silent", silent);
    C_TLoopbackBackend::S_TAnswer small;
    small.body = "fits";
    service.Script("GET", "/small", small);

    // The package reads the service's address from the person's settings.
    SeatedClient ann(QStringLiteral("ann"));
    C_TConfFile conf;
    conf.SetFile(ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf"));
    ASSERT_TRUE(QDir().mkpath(ann.CustomConfFolder()));
    conf[QStringLiteral("ProbeService")] = service.Host();
    ASSERT_TRUE(conf.Save(true));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("REQUEST1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("RequestProbe > session started with ") + service.Host(), 1, kMeetingWaitMs))
        << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return service.CountPath("/gate") > 0; }, 30000)) << ann.Trace();

    // A gigabyte while the window thread is busy: refused while it arrives,
    // the rest of it left unsent, the client's memory far from it.
    const qint64 pid = ann.Pid();
    const long long before = StatusKiB(pid, "VmRSS");
    const bool peakReset = ResetPeak(pid);
    long long peak = before;
    const QString refused = QStringLiteral("answer refused: larger than 8388608 bytes");
    const int refusedBefore = ann.Count(refused);
    C_TLoopbackBackend::S_TAnswer go;
    go.body = "go";
    service.Script("GET", "/gate", go);
    QElapsedTimer watched;
    watched.start();
    while (ann.Count(refused) == refusedBefore && ann.Running() && watched.elapsed() < 60000) {
        C_TLoopbackPeer::WaitUntil([&] { return ann.Count(refused) > refusedBefore; }, 10);
        peak = std::max(peak, StatusKiB(pid, "VmRSS"));
    }
    ASSERT_EQ(ann.Count(refused), refusedBefore + 1) << ann.Trace();
    if (peakReset)
        peak = std::max(peak, StatusKiB(pid, "VmHWM"));
    const qint64 sent = service.GeneratedBytes();
    std::cout << "[ figures  ] huge answer: " << sent << " bytes sent, resident " << before << " KiB, peak " << peak
              << " KiB" << std::endl;
    EXPECT_LT(sent, 48LL * 1024 * 1024) << sent << " bytes of the gigabyte were sent";
    if (!kUnderAddressSanitizer && before > 0) {
        EXPECT_LT(peak - before, 64 * 1024) << "resident memory grew from " << before << " KiB to " << peak << " KiB";
    }
    EXPECT_EQ(ann.Count(QStringLiteral("RequestProbe > busy while the huge answer came")), 1) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("RequestProbe > answer huge: status 0, 0 bytes"), 1, 30000)) << ann.Trace();

    // Half an announced body, then the service's close: no status, no body.
    // Beside it, three answers of a megabyte that inflate to a gigabyte:
    // each refused at the bound as it inflates, and what they took given back.
    const long long beforeBombs = StatusKiB(pid, "VmRSS");
    const bool bombPeakReset = ResetPeak(pid);
    long long bombPeak = beforeBombs;
    const QStringList bombAnswers = {QStringLiteral("RequestProbe > answer bomb-deflate: status 0, 0 bytes"),
                                     QStringLiteral("RequestProbe > answer bomb-gzip: status 0, 0 bytes"),
                                     QStringLiteral("RequestProbe > answer bomb-raw: status 0, 0 bytes")};
    const auto bombsEnded = [&] {
        return std::all_of(bombAnswers.cbegin(), bombAnswers.cend(),
                           [&](const QString& line) { return ann.Count(line) == 1; });
    };
    QElapsedTimer bombing;
    bombing.start();
    while (!bombsEnded() && ann.Running() && bombing.elapsed() < 60000) {
        C_TLoopbackPeer::WaitUntil(bombsEnded, 10);
        bombPeak = std::max(bombPeak, StatusKiB(pid, "VmRSS"));
    }
    EXPECT_TRUE(bombsEnded()) << ann.Trace();
    if (bombPeakReset)
        bombPeak = std::max(bombPeak, StatusKiB(pid, "VmHWM"));
    const long long afterBombs = StatusKiB(pid, "VmRSS");
    std::cout << "[ figures  ] three compressed gigabytes: resident " << beforeBombs << " KiB, peak " << bombPeak
              << " KiB, after " << afterBombs << " KiB, " << bombing.elapsed() << " ms" << std::endl;
    EXPECT_EQ(ann.Count(refused), refusedBefore + 4) << ann.Trace();
    if (!kUnderAddressSanitizer && beforeBombs > 0) {
        EXPECT_LT(bombPeak - beforeBombs, 96 * 1024)
            << "resident memory grew from " << beforeBombs << " KiB to " << bombPeak << " KiB";
        EXPECT_LT(afterBombs - beforeBombs, 48 * 1024) << "resident memory kept: " << (afterBombs - beforeBombs);
    }
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("RequestProbe > answer cut: status 0, 0 bytes"), 1, 30000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("answer cut short")), 1) << ann.Trace();

    // A silent service: as many requests as may be under way, the next one
    // refused; each ends without a status within the time limit, and then
    // the places are free again.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("RequestProbe > silent asked: %1 under way, the next one refused")
                                .arg(C_TExternalHttp::kMaxPendingRequests),
                            1, 30000))
        << ann.Trace();
    QElapsedTimer silence;
    silence.start();
    EXPECT_EQ(ann.Count(QStringLiteral("requests are under way: refused")), 1) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(
        QStringLiteral("RequestProbe > silent ended: %1, 0 with a status").arg(C_TExternalHttp::kMaxPendingRequests), 1,
        C_TExternalHttp::kTimeLimitMs + 30000))
        << ann.Trace();
    EXPECT_LE(silence.elapsed(), C_TExternalHttp::kTimeLimitMs + 15000);
    // Told as silence, not as an answer cut short (the log keeps the first
    // lines of a burst of errors).
    EXPECT_GE(ann.Count(QStringLiteral("/silent no answer: nothing arrived for %1 ms").arg(C_TExternalHttp::kStallMs)),
              1)
        << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("answer cut short")), 1) << ann.Trace();
    std::cout << "[ figures  ] silent requests ended after " << silence.elapsed() << " ms" << std::endl;
    EXPECT_EQ(ann.Count(QStringLiteral("RequestProbe > small asked: 0")), 0) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("RequestProbe > answer small: status 200, 4 bytes"), 1, 30000))
        << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
