// A table package in a running client seated at a room of
// corvale-localserver asks a web service of the test's for an answer whose
// header floods in without end, and right after it for two small answers of
// the same service. The small ones reach the script as soon as the service
// answers them, the flood is refused at the header's bound, and every
// connection the client opened there is closed.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/EndlessHeaderService.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr char kFloodRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Crue", "code": "FLOOD1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "FloodProbe" } ]
})";

// Far below the requests' stall time (30 s), at which a small request held
// behind the flood would end without a status; a loaded two-core machine
// answers a loopback request in well under a second.
constexpr int kQuietWithinMs = 15000;

// The milliseconds the probe logged for an answer; -1 when not found.
int AnsweredAfter(const QString& output, const QString& name)
{
    const QRegularExpression line(QStringLiteral("FloodProbe > answer %1: status \\d+, \\d+ bytes, after (\\d+) ms")
                                      .arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(FloodRequestsClient, AFloodingHeaderHoldsOnlyItsOwnRequest)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder folder;
    ASSERT_TRUE(folder.Write(QStringLiteral("rooms.json"), kFloodRooms));
    LocalServerProcess server;
    QString reason;
    if (!StartWithProbes(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    EndlessHeaderService service(EndlessHeaderService::e_TMode::Flood);
    ASSERT_TRUE(service.Start());
    const QString host = service.Url("").mid(QStringLiteral("http://").size());

    // The package reads the service's address from the person's settings.
    SeatedClient ann(QStringLiteral("ann"));
    C_TConfFile conf;
    conf.SetFile(ann.CustomConfFolder() + QStringLiteral("../vorl.client.conf"));
    ASSERT_TRUE(QDir().mkpath(ann.CustomConfFolder()));
    conf[QStringLiteral("ProbeService")] = host;
    ASSERT_TRUE(conf.Save(true));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("FLOOD1")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("FloodProbe > session started with ") + host, 1, kMeetingWaitMs))
        << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("FloodProbe > quiet-2 asked: "), 1, 30000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral(" asked: 0")), 0) << ann.Trace();

    // Each small answer reaches the script whole, soon after it was asked.
    for (const QString& name : {QStringLiteral("quiet-1"), QStringLiteral("quiet-2")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(
            ann.WaitFor(QStringLiteral("FloodProbe > answer %1: status 200, 2 bytes").arg(name), 1, kQuietWithinMs))
            << ann.Trace();
        const int after = AnsweredAfter(ann.Output(), name);
        std::cout << "[ figures  ] " << name.toStdString() << " beside the flooding header: answered after " << after
                  << " ms" << std::endl;
        EXPECT_GE(after, 0);
        EXPECT_LT(after, kQuietWithinMs);
    }
    EXPECT_EQ(service.Answered(), 2);

    // The flood ends at the header's bound, without a status, and the
    // client closes the connections it opened.
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("FloodProbe > answer endless: status 0, 0 bytes"), 1, 30000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("/endless answer refused: its header passes 65536 bytes")), 1) << ann.Trace();
    std::cout << "[ figures  ] flooding header refused after " << AnsweredAfter(ann.Output(), QStringLiteral("endless"))
              << " ms" << std::endl;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return service.Open() == 0; }, 30000))
        << service.Open() << " connections still open";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
