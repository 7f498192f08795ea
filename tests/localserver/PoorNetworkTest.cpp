// Two participants on a poor network: the deployment answers the media
// links' round trips late, past the room's webcam limit. Both webcams go
// off, the servers' exclusion of the streams reaches the table's script,
// the voice is sent at the lowest bitrate; once the answers come on time
// again each webcams tab shows the other's camera without anybody touching
// anything. A room whose backend configuration disables the webcams keeps
// them off, and each join's network report starts with the contact server.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "Voices.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The room's backend configuration: a range of voice bitrates (kbit/s) the
// regulation moves in, and more.
constexpr int kLowestVoiceKbps = 16;
QByteArray TilesRooms(const QString& more = QString())
{
    return QStringLiteral(R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Tiles", "code": "TILES1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "TilesProbe"%1 } ]
})")
        .arg(QStringLiteral(", \"conf\": { \"audio_min_bitrate\": %1, \"audio_max_bitrate\": 40%2 }")
                 .arg(kLowestVoiceKbps)
                 .arg(more.isEmpty() ? QString() : QStringLiteral(", ") + more))
        .toUtf8();
}

// Each participant's synthetic camera paints its own colour: neither near
// the red of the tiles' poor-network notice nor the theme's greens.
const QColor kAnnColour(40, 160, 40);
const QColor kBobColour(32, 64, 224);
// A tile of some 170 x 128 pixels holds some 5,000 pixels of its camera's
// colour (a quarter sampled); a stopped one next to none.
constexpr int kShown = 1000;
constexpr int kGone = kShown / 10;
// The tiles' red notice of a poor network, over each tile while it holds.
const QColor kNoticeRed(255, 0, 0);
constexpr int kNoticeShown = 20;

int NoticePixels(const QImage& panel)
{
    return PixelsNear(panel, kNoticeRed, -1, 60);
}

QImage SidePanel(const QImage& window)
{
    return window.copy(window.width() - kSidePanelWidth, 0, kSidePanelWidth, window.height());
}

// The side panel once the condition holds on it (bounded); the last one seen.
QImage PanelWhen(SeatedClient& who, const std::function<bool(const QImage&)>& holds, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage panel;
    do {
        panel = SidePanel(who.Picture(QStringLiteral("corvale")));
        if (holds(panel))
            break;
        QThread::msleep(250);
    } while (timer.elapsed() < timeoutMs);
    return panel;
}

// The Opus bitrates a client's audio engine was given, in their order.
QList<int> OpusBitrates(const QString& output)
{
    static const QRegularExpression line(QStringLiteral("Opus bitrate (\\d+) bit/s"));
    QList<int> bitrates;
    for (auto it = line.globalMatch(output); it.hasNext();)
        bitrates.append(it.next().captured(1).toInt());
    return bitrates;
}

struct S_TSeats
{
    TempFolder sound;
    TempFolder folder;
    LocalServerProcess server;
    SeatedClient ann{QStringLiteral("ann")};
    SeatedClient bob{QStringLiteral("bob")};

    QString NetworkFile() const { return folder.File(QStringLiteral("network")); }

    // The deployment with the rooms and the network file, and both
    // participants in the room with their cameras and a silent microphone,
    // each webcams tab shown; false with the reason when a tool is missing.
    bool Start(const QByteArray& rooms, QString* reason)
    {
        const QString silence = sound.File(QStringLiteral("silence.wav"));
        if (!MakeSilence(4, silence, reason))
            return false;
        if (!folder.Write(QStringLiteral("rooms.json"), rooms) || !folder.Write(QStringLiteral("network"), {})) {
            *reason = QStringLiteral("cannot write into ") + folder.Path();
            return false;
        }
        return server.Start(folder.File(QStringLiteral("data")), reason,
                            {QStringLiteral("--rooms"), folder.File(QStringLiteral("rooms.json")),
                             QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES),
                             QStringLiteral("--network"), NetworkFile()})
               && WriteMediaConf(ann, silence, sound.File(QStringLiteral("ann-played.raw")), kAnnColour)
               && WriteMediaConf(bob, silence, sound.File(QStringLiteral("bob-played.raw")), kBobColour);
    }

    ::testing::AssertionResult Enter()
    {
        for (SeatedClient* client : {&ann, &bob}) {
            ::testing::AssertionResult entered =
                ::Enter(*client, server, client->Name() + QStringLiteral("@corvale.local"), QStringLiteral("TILES1"));
            if (!entered)
                return entered;
            if (!client->WaitFor(QStringLiteral("TilesProbe > webcams tab shown")))
                return ::testing::AssertionFailure() << client->Trace();
        }
        return ::testing::AssertionSuccess();
    }
};

// A round trip of 3 s on the media links: the smoothed video round trip
// passes the 1.5 s limit within some six answers, and falls below the
// 0.5 s restart limit some ten answers after the delay ends (one a 2.5 s).
constexpr char kLateAnswers[] = "3000";
constexpr int kShutdownBoundMs = 60000;
constexpr int kRestartBoundMs = 90000;

TEST(PoorNetwork, BothWebcamsGoOffOnALongRoundTripAndComeBackWhenItEnds)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    // The sanitizers slow the video past the limit by themselves: the
    // webcams would not come back there.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizers slow the video past the webcams' round-trip limit";
    S_TSeats seats;
    QString reason;
    if (!seats.Start(TilesRooms(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    ASSERT_TRUE(seats.Enter());
    SeatedClient& ann = seats.ann;
    SeatedClient& bob = seats.bob;
    const auto sees = [](const QColor& colour) {
        return [colour](const QImage& panel) { return PixelsNear(panel, colour) >= kShown; };
    };
    const QImage annBefore = PanelWhen(ann, sees(kBobColour), kMeetingWaitMs);
    const QImage bobBefore = PanelWhen(bob, sees(kAnnColour), kMeetingWaitMs);
    Keep(annBefore, QStringLiteral("poor-network-ann-before.png"));
    ASSERT_GE(PixelsNear(annBefore, kBobColour), kShown) << ann.Trace();
    ASSERT_GE(PixelsNear(bobBefore, kAnnColour), kShown) << bob.Trace();

    // The round trips grow long.
    ASSERT_TRUE(seats.folder.Write(QStringLiteral("network"), kLateAnswers));
    ASSERT_TRUE(seats.server.WaitForLines(QStringLiteral("network: media round trips answered 3000 ms late"), 1));
    // Each client stops its webcam and tells the backend why.
    ASSERT_TRUE(seats.server.WaitForLines(QStringLiteral("WEBCAM_SHUTDOWN"), 2, kShutdownBoundMs))
        << ann.Trace() << bob.Trace();
    const auto neither = [](const QImage& panel) {
        return PixelsNear(panel, kAnnColour) < kGone && PixelsNear(panel, kBobColour) < kGone;
    };
    for (SeatedClient* who : {&ann, &bob}) {
        const QImage off = PanelWhen(*who, neither, kMeetingWaitMs);
        Keep(off, QStringLiteral("poor-network-%1-off.png").arg(who->Name()));
        EXPECT_TRUE(neither(off)) << "both webcams off, " << who->Trace();
        EXPECT_GE(NoticePixels(off), kNoticeShown) << "the tiles say why, " << who->Trace();
        // The servers' exclusion of the streams reaches the table's script.
        EXPECT_TRUE(who->WaitFor(QStringLiteral("TilesProbe > SetUnsufficientBandwidth true 1"))) << who->Trace();
        EXPECT_TRUE(who->WaitFor(QStringLiteral("TilesProbe > SetUnsufficientBandwidth true 10"))) << who->Trace();
        // The voice goes out at the room's lowest bitrate: the encoder is
        // told so, after the higher one it had.
        EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
            [&] {
                const QList<int> bitrates = OpusBitrates(who->Output());
                return !bitrates.isEmpty() && bitrates.first() > kLowestVoiceKbps * 1000
                       && bitrates.last() == kLowestVoiceKbps * 1000;
            },
            kMeetingWaitMs))
            << who->Trace();
    }

    // The round trips come on time again: each tab shows both cameras, the
    // other's and its own, and the notice goes.
    ASSERT_TRUE(seats.folder.Write(QStringLiteral("network"), {}));
    const auto healed = [](const QImage& panel) {
        return PixelsNear(panel, kAnnColour) >= kShown && PixelsNear(panel, kBobColour) >= kShown
               && NoticePixels(panel) == 0;
    };
    const QImage annAfter = PanelWhen(ann, healed, kRestartBoundMs);
    const QImage bobAfter = PanelWhen(bob, healed, kMeetingWaitMs);
    EXPECT_TRUE(healed(annAfter)) << ann.Trace();
    EXPECT_TRUE(healed(bobAfter)) << bob.Trace();
    Keep(annAfter, QStringLiteral("poor-network-ann-after.png"));
    Keep(bobAfter, QStringLiteral("poor-network-bob-after.png"));
    // Loosely the tile it was: most of the camera's colour again.
    EXPECT_GE(PixelsNear(annAfter, kBobColour), PixelsNear(annBefore, kBobColour) / 2) << ann.Trace();
    EXPECT_GE(PixelsNear(bobAfter, kAnnColour), PixelsNear(bobBefore, kAnnColour) / 2) << bob.Trace();
    for (SeatedClient* who : {&ann, &bob}) {
        EXPECT_TRUE(who->WaitFor(QStringLiteral("TilesProbe > SetUnsufficientBandwidth false 10"))) << who->Trace();
        EXPECT_TRUE(who->Running()) << who->Trace();
    }
}

// The board's notice of a stream the media server cut off, white on this
// red, over the top of the board.
const QColor kCutOffRed(170, 0, 0);
// The notice's band holds some 5,000 pixels of it (a quarter sampled).
constexpr int kCutOffShown = 1000;

QImage Board(const QImage& window)
{
    return window.copy(0, 0, window.width() - kSidePanelWidth, window.height());
}

int CutOffPixels(const QImage& window)
{
    return PixelsNear(Board(window), kCutOffRed, -1, 40);
}

// The window's picture once the condition holds on it (bounded); the last one seen.
QImage WindowWhen(SeatedClient& who, const std::function<bool(const QImage&)>& holds, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage window;
    do {
        window = who.Picture(QStringLiteral("corvale"));
        if (holds(window))
            break;
        QThread::msleep(250);
    } while (timer.elapsed() < timeoutMs);
    return window;
}

// The network page's lines the client logged since `from` (its quality part,
// written when a mark changes), the last one first.
QString LastPageLine(const QString& output, int from)
{
    static const QString page = QStringLiteral("<NETWORK> network page: ");
    const int at = output.lastIndexOf(page);
    if (at < from)
        return QString();
    return output.mid(at + page.size()).section(QLatin1Char('\n'), 0, 0);
}

// Waits (bounded) for a network page line after `from` that the condition
// accepts; the last line seen.
QString PageLineWhen(SeatedClient& who, int from, const std::function<bool(const QString&)>& holds)
{
    QString line;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            line = LastPageLine(who.Output(), from);
            return !line.isEmpty() && holds(line);
        },
        kMeetingWaitMs);
    return line;
}

// One participant, and the deployment answers the media links' round trips
// 2 s late: the media servers cut off her streams. The board says so and the
// network page shows a bad round trip; once the answers stop coming at all,
// the page says for how long none came; when the network heals, the notice
// goes and the page is good again.
TEST(PoorNetwork, StreamsTheServerCutsOffAreShownOverTheBoardAndOnTheNetworkPageUntilTheyComeBack)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    S_TSeats seats;
    QString reason;
    if (!seats.Start(TilesRooms(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient& ann = seats.ann;
    ASSERT_TRUE(::Enter(ann, seats.server, QStringLiteral("ann@corvale.local"), QStringLiteral("TILES1")));
    const auto good = [](const QString& line) {
        return line.contains(QStringLiteral("Ping: ")) && !line.contains(QStringLiteral("(bad)"))
               && !line.contains(QStringLiteral("(medium)")) && !line.contains(QStringLiteral("cut off"));
    };
    const QString before = PageLineWhen(ann, 0, good);
    ASSERT_TRUE(good(before)) << before.toStdString() << ann.Trace();
    const int calm = CutOffPixels(ann.Picture(QStringLiteral("corvale")));

    // The round trips grow long: the servers cut both streams off.
    const QString told = QStringLiteral("Vorlequin > the person is told: ");
    const int toldBefore = ann.Count(told);
    int from = ann.Output().size();
    ASSERT_TRUE(seats.folder.Write(QStringLiteral("network"), "2000"));
    ASSERT_TRUE(seats.server.WaitForLines(QStringLiteral("network: media round trips answered 2000 ms late"), 1));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Exclude by server for receiving audio"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Exclude by server for receiving video"))) << ann.Trace();
    // The last of the notice's texts names both.
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            const QString output = ann.Output();
            const int last = output.lastIndexOf(told);
            return ann.Count(told) > toldBefore && last >= from
                   && output.mid(last).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Sound cut off"))
                   && output.mid(last).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Video cut off"));
        },
        kMeetingWaitMs))
        << ann.Trace();
    const auto shown = [calm](const QImage& window) { return CutOffPixels(window) >= calm + kCutOffShown; };
    const QImage cut = WindowWhen(ann, shown, kMeetingWaitMs);
    Keep(cut, QStringLiteral("cut-off-shown.png"));
    EXPECT_TRUE(shown(cut)) << CutOffPixels(cut) << " against " << calm << ", " << ann.Trace();
    // The page shows the late answers: half of two seconds, bad.
    const QString late = PageLineWhen(ann, from, [](const QString& line) {
        return line.contains(QStringLiteral("(bad)")) && line.contains(QStringLiteral(" ms "));
    });
    EXPECT_TRUE(late.contains(QStringLiteral("(bad)"))) << late.toStdString() << ann.Trace();
    EXPECT_TRUE(late.contains(QStringLiteral("Sound cut off by the server.")));
    EXPECT_TRUE(late.contains(QStringLiteral("Video cut off by the server.")));

    // No answer comes any more: the page says since when, never a figure.
    from = ann.Output().size();
    ASSERT_TRUE(seats.folder.Write(QStringLiteral("network"), "drop"));
    ASSERT_TRUE(seats.server.WaitForLines(QStringLiteral("network: media round trips dropped"), 1));
    const QString silent =
        PageLineWhen(ann, from, [](const QString& line) { return line.contains(QStringLiteral("no answer for")); });
    EXPECT_TRUE(silent.contains(QStringLiteral("no answer for"))) << silent.toStdString() << ann.Trace();
    EXPECT_TRUE(silent.contains(QStringLiteral("(bad)"))) << silent.toStdString();

    // The network heals: the servers admit both streams again.
    from = ann.Output().size();
    ASSERT_TRUE(seats.folder.Write(QStringLiteral("network"), {}));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Include by server for receiving video"))) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Vorlequin > the server's cut-off notice is gone"))) << ann.Trace();
    const auto gone = [calm](const QImage& window) { return CutOffPixels(window) < calm + kCutOffShown / 4; };
    const QImage after = WindowWhen(ann, gone, kMeetingWaitMs);
    Keep(after, QStringLiteral("cut-off-gone.png"));
    EXPECT_TRUE(gone(after)) << CutOffPixels(after) << " against " << calm << ", " << ann.Trace();
    const QString healed = PageLineWhen(ann, from, good);
    EXPECT_TRUE(good(healed)) << healed.toStdString() << ann.Trace();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// The room's backend configuration asks for no webcams: once the first
// regulation cycles have run, neither tab shows a camera for good, and the
// network report each join starts lists the contact server.
TEST(PoorNetwork, ARoomThatDisablesWebcamsKeepsThemOff)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    S_TSeats seats;
    QString reason;
    if (!seats.Start(TilesRooms(QStringLiteral("\"disable_webcams\": 1")), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    ASSERT_TRUE(seats.Enter());
    SeatedClient& ann = seats.ann;
    SeatedClient& bob = seats.bob;

    ASSERT_TRUE(seats.server.WaitForLines(QStringLiteral("WEBCAM_SHUTDOWN"), 2, kMeetingWaitMs))
        << ann.Trace() << bob.Trace();
    // Some regulation cycles later, still no camera in either tab.
    constexpr int kWatchMs = 10000;
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < kWatchMs) {
        for (SeatedClient* who : {&ann, &bob}) {
            const QImage panel = SidePanel(who->Picture(QStringLiteral("corvale")));
            const int cameras = PixelsNear(panel, kAnnColour) + PixelsNear(panel, kBobColour);
            if (cameras >= kGone)
                Keep(panel, QStringLiteral("disabled-webcams-%1.png").arg(who->Name()));
            ASSERT_LT(cameras, kGone) << who->Name().toStdString() << " shows a camera";
        }
        QThread::msleep(500);
    }
    Keep(SidePanel(ann.Picture(QStringLiteral("corvale"))), QStringLiteral("disabled-webcams-ann.png"));

    // The contact server, as the deployment announced it, heads each
    // participant's network report, and the report lists it reached (on a
    // busy machine the join may start the report while the server's log-in
    // answer is still on its way: the answer then lists it reached).
    static const QRegularExpression announced(QStringLiteral("contact server (\\S+)"));
    const QString contacts = announced.match(seats.server.Lines().join(QLatin1Char('\n'))).captured(1);
    ASSERT_FALSE(contacts.isEmpty());
    const QString host = QStringLiteral("C_TNetworkState > host ");
    for (SeatedClient* who : {&ann, &bob}) {
        // The join starts the report anew just after this step's line.
        const QString output = who->Output();
        const int join = output.lastIndexOf(QStringLiteral("Step5_SetupBeforeStartSession"));
        ASSERT_GE(join, 0) << who->Trace();
        const int first = output.indexOf(host, join);
        ASSERT_GE(first, 0) << who->Trace();
        EXPECT_EQ(output.mid(first + host.size()).section(QLatin1Char(' '), 0, 0), contacts) << who->Trace();
        EXPECT_GE(output.indexOf(host + contacts + QStringLiteral(" OK"), join), 0) << who->Trace();
    }
}

} // namespace
