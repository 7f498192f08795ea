// The screen share: when it grabs on the test clock, what it grabs of the
// projector window, how the pointer over it is reported, and the stop notices
// pauses and stops send.
#include "ShareScreenFixture.h"

#include "network/C_TBandwitdthManager.h"
#include "support/RecordingCore.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TShareScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr unsigned int kStream = 700;
const QColor kProjectorColour(40, 160, 90);

class ShareScreenTest : public ::testing::Test
{
protected:
    // The hooks look up the projector and the table at each call, which is why they can be set
    // before the projector exists. A failed ASSERT in here makes the framework skip the test body
    // but still run TearDown.
    void SetUp() override
    {
        m_servers = NoticeServers::Install();
        m_table.AddStream(kStream);
        C_TBitmapStreamManager::S_THooks hooks;
        hooks.projector = [this]() -> QWidget* { return m_projector.get(); };
        hooks.resources = [this]() -> I_TResourceManager* { return &m_table; };
        C_TBitmapStreamManager::SetHooks(hooks);
        // An 800 x 600 projector filling the offscreen screen, in a colour of its own.
        m_projector = std::make_unique<QWidget>();
        QPalette palette = m_projector->palette();
        palette.setColor(QPalette::Window, kProjectorColour);
        m_projector->setPalette(palette);
        m_projector->setAutoFillBackground(true);
        m_projector->setWindowFlags(Qt::FramelessWindowHint);
        m_projector->setGeometry(0, 0, 800, 600);
        m_projector->show();
        // Showing a window takes effect later, through the event loop. Without this wait a test
        // could run its first pass before there is anything on the screen to grab.
        ASSERT_TRUE(WaitUntil([this] { return m_projector->windowHandle()->isExposed(); }, 5000));
        m_projector->repaint();
        m_share = std::make_unique<C_TShareScreen>();
        m_share->SetSourceID(1);
    }
    // The share goes first, while the projector, the hooks, the table and the servers it may use
    // are still there. Leaving the hooks set would keep a pointer to this fixture after its end.
    void TearDown() override
    {
        m_share.reset();
        m_projector.reset();
        C_TBitmapStreamManager::SetHooks({});
        I_TServersManager::Destroy();
        C_TBandwitdthManager::Destroy();
    }
    // One pass after the clock moved on.
    void Pass(unsigned long long ms)
    {
        // One Tick whatever the step, so a jump of 1000 ms over several 240 ms intervals still
        // gives a single grab.
        m_clock.Advance(ms);
        m_share->Tick();
    }
    // The grabs the provider received, once the worker handed over what it holds.
    size_t Published(size_t atLeast)
    {
        // The result of the wait is dropped on purpose: after a timeout the count returned is too
        // small and the caller's check fails on it. It may also exceed atLeast.
        WaitUntil([&] { return m_table.Provider().Count() >= atLeast; }, 10000);
        return m_table.Provider().Count();
    }
    // The file traffic's round-trip time as measured now (no smoothing with
    // the one before).
    static void SetFileRtt(int rtt)
    {
        // Needs the bandwidth manager to have been created by the test.
        C_TNetworkObserver* observer = C_TBandwitdthManager::getInstance()->GetObserver(C_TBandwitdthManager::File);
        observer->Reset();
        observer->SetRoundTripTime(rtt);
    }
    // Start leaves the share paused, so Pause(0) is what sets it going. Clearing the sent records
    // lets a test count notices from zero.
    void StartPlaying()
    {
        m_share->Start(kStream);
        m_share->Pause(0);
        m_servers->client.m_sent.clear();
    }

    TestClock m_clock;
    NoticeServers* m_servers = nullptr;
    ImageStreamTable m_table;
    RecordingEvents m_events;
    // Takes the address of m_events, so it has to be declared after it.
    RecordingCore m_core{&m_events};
    std::unique_ptr<QWidget> m_projector;
    std::unique_ptr<C_TShareScreen> m_share;
};

TEST(ShareScreenRules, GrabIntervalFollowsTheFileRoundTrip)
{
    // The rows sit on both sides of each step: 1000 still gives 6 and 1001 gives 10. Above 3000
    // the multiplier is the round trip divided by 40, rounded down: 3001 gives 75 and 10000 gives
    // 250.
    const std::pair<int, int> rows[] = {{0, 6},     {1000, 6},   {1001, 10},  {1500, 10}, {1501, 20},
                                        {2000, 20}, {2001, 30},  {2500, 30},  {2501, 40}, {3000, 40},
                                        {3001, 75}, {4000, 100}, {10000, 250}};
    for (const auto& row : rows)
        EXPECT_EQ(C_TShareScreen::MultiplierForRtt(row.first), row.second) << row.first;
}

TEST(ShareScreenRules, CaptureLeavesTheBorderAndScales)
{
    struct S_TRow
    {
        QPoint origin;
        QPoint pos;
        QSize size;
        int scale;
        QRect capture;
        QRect grab;
    };
    // QRect built from two points includes both corners, so 6 to 793 is 788 wide. In the second
    // row x is 1920 + 10 * 1.5 + 6 = 1941 and the width is 400 * 1.5 - 12 = 588, which ends at
    // 2528. The 6-pixel border itself is not scaled.
    const S_TRow rows[] = {
        {{0, 0}, {0, 0}, {800, 600}, 100, QRect(QPoint(6, 6), QPoint(793, 593)), QRect(6, 6, 788, 588)},
        // A second screen's origin adds; the position and size scale.
        {{1920, 0}, {10, 20}, {400, 300}, 150, QRect(QPoint(1941, 36), QPoint(2528, 473)), QRect(1941, 36, 588, 438)},
    };
    for (const S_TRow& row : rows) {
        QRect capture;
        QRect grab;
        C_TShareScreen::CaptureGeometry(row.origin, row.pos, row.size, row.scale, &capture, &grab);
        EXPECT_EQ(capture, row.capture) << row.scale;
        EXPECT_EQ(grab, row.grab) << row.scale;
    }
}

// The pointer counts as over the area up to 3 pixels outside it.
TEST(ShareScreenRules, PointerOverTheAreaHasAThreePixelMargin)
{
    const QRect area(QPoint(6, 6), QPoint(793, 593));
    struct S_TRow
    {
        QPoint at;
        bool inside;
        QPointF offset;
    };
    // Offsets count from the area's corner, so x = 4 gives 4 - 6 = -2. The margin is inclusive: 3
    // and 796 are inside, 2 and 797 are not.
    const S_TRow rows[] = {
        {{100, 50}, true, {94, 44}}, {{4, 100}, true, {-2, 94}},     {{3, 3}, true, {-3, -3}},
        {{2, 100}, false, {0, 0}},   {{796, 596}, true, {790, 590}}, {{797, 100}, false, {0, 0}},
        {{100, 597}, false, {0, 0}},
    };
    for (const S_TRow& row : rows) {
        // Starts at a value no row expects, so a call that leaves the offset untouched fails, also
        // where the pointer is outside and zero is due.
        QPointF offset(99, 99);
        EXPECT_EQ(C_TShareScreen::PointerOver(area, row.at, &offset), row.inside) << row.at.x() << "," << row.at.y();
        EXPECT_EQ(offset, row.offset) << row.at.x() << "," << row.at.y();
    }
    QPointF offset;
    EXPECT_FALSE(C_TShareScreen::PointerOver(QRect(), QPoint(0, 0), &offset)) << "before any grab";
}

TEST_F(ShareScreenTest, StartAloneGrabsNothingUntilPlayed)
{
    m_share->Start(kStream);
    // 1500 ms in all, well past the 240 ms interval, so it is the missing play and not the clock
    // that holds the grabs back.
    for (int i = 0; i < 5; ++i)
        Pass(300);
    EXPECT_FALSE(m_share->IsRunning());
    EXPECT_EQ(m_share->GrabCount(), 0);
    EXPECT_TRUE(m_servers->client.m_sent.isEmpty()) << "a start is no pause";

    m_share->Pause(0);
    EXPECT_TRUE(m_share->IsRunning());
    Pass(300);
    EXPECT_EQ(m_share->GrabCount(), 1);
    // GrabCount rises within the pass, but the picture reaches the provider from another thread,
    // so the test has to wait before it reads one.
    ASSERT_EQ(Published(1), 1u);
    const RecordingStreamProvider::S_TPicture picture = m_table.Provider().Pictures().front();
    EXPECT_EQ(picture.resId, kStream);
    EXPECT_EQ(picture.size, QSize(788, 588)) << "the window without its 6-pixel border";
    EXPECT_EQ(QColor(picture.centre), kProjectorColour);
    EXPECT_FALSE(picture.force) << "only changed tiles travel";
    EXPECT_NE(picture.thread, std::this_thread::get_id()) << "the provider's work is off the GUI thread";
    EXPECT_EQ(m_share->GetCaptureRect(), QRect(QPoint(6, 6), QPoint(793, 593)));
    EXPECT_EQ(m_share->GetWidth(), 788u);
    EXPECT_EQ(m_share->GetHeight(), 588u);
    EXPECT_EQ(m_share->GetScaleFactor(), 100);
}

TEST_F(ShareScreenTest, GrabsFollowTheRoundTripOfTheFileTraffic)
{
    C_TBandwitdthManager::Create();
    SetFileRtt(1000);
    StartPlaying();
    Pass(1000);
    ASSERT_EQ(m_share->GrabCount(), 1);
    EXPECT_EQ(m_share->Multiplier(), 6);
    // The interval is 40 ms times the multiplier and has to be exceeded, not just reached: with 6,
    // 240 ms is too early and 241 ms is enough.
    Pass(240);
    EXPECT_EQ(m_share->GrabCount(), 1) << "240 ms apart: not yet";
    Pass(1);
    EXPECT_EQ(m_share->GrabCount(), 2);

    // The grab reads the round-trip time; the next one waits its interval.
    SetFileRtt(1001);
    // This grab still waits the old interval of 240 ms; it then reads 1001 and sets the multiplier
    // to 10, so the following one needs more than 400 ms.
    Pass(241);
    ASSERT_EQ(m_share->GrabCount(), 3);
    EXPECT_EQ(m_share->Multiplier(), 10);
    Pass(400);
    EXPECT_EQ(m_share->GrabCount(), 3);
    Pass(1);
    EXPECT_EQ(m_share->GrabCount(), 4);

    SetFileRtt(4000);
    // The same lag again: 401 ms satisfies the old multiplier of 10, and the grab made here raises
    // it to 100, which asks for more than 4000 ms.
    Pass(401);
    ASSERT_EQ(m_share->GrabCount(), 5);
    EXPECT_EQ(m_share->Multiplier(), 100);
    Pass(4000);
    EXPECT_EQ(m_share->GrabCount(), 5);
    Pass(1);
    EXPECT_EQ(m_share->GrabCount(), 6);
}

TEST_F(ShareScreenTest, ATimedPauseEndsByItselfAndIsIgnoredWhilePaused)
{
    StartPlaying();
    Pass(1000);
    ASSERT_EQ(m_share->GrabCount(), 1);
    m_share->Pause(5000);
    EXPECT_FALSE(m_share->IsRunning());
    EXPECT_TRUE(m_servers->client.m_sent.isEmpty()) << "a timed pause tells nobody";
    // 5000 ms in steps of 240: 21 periods without a grab, then grabs resume.
    for (int period = 0; period < 21; ++period)
        Pass(241);
    // 5000 / 240 is 20.8, hence 21 periods. The one that brings the pause to zero does not grab
    // itself; the next does.
    EXPECT_EQ(m_share->GrabCount(), 1);
    EXPECT_EQ(m_share->PauseState(), 0);
    Pass(241);
    EXPECT_EQ(m_share->GrabCount(), 2);

    // -1 pauses without an end. The timed pause that follows must not replace it, or the share
    // would start again by itself.
    m_share->Pause(-1);
    m_share->Pause(5000);
    EXPECT_EQ(m_share->PauseState(), -1) << "a timed pause does not end a pause";
    Pass(241);
    Pass(241);
    EXPECT_EQ(m_share->GrabCount(), 2);
}

TEST_F(ShareScreenTest, PointerOverTheShareIsReportedAndAbsentWhilePaused)
{
    StartPlaying();
    // The pointer is measured against the area of the last grab, so one grab has to come first.
    Pass(1000);
    ASSERT_EQ(m_share->GrabCount(), 1);
    const QString mouseOver = QString::number(S_TEvent::AppMouseOver);
    struct S_TRow
    {
        QPoint at;
        QString event;
    };
    const S_TRow rows[] = {
        {{100, 50}, mouseOver + QStringLiteral(":1:94:44:0")},
        {{4, 100}, mouseOver + QStringLiteral(":1:-2:94:0")},
        {{2, 100}, mouseOver + QStringLiteral(":0:0:0:0")},
    };
    for (const S_TRow& row : rows) {
        QCursor::setPos(row.at);
        // Throws away what earlier passes reported, so the check sees the events of one pass. At 1
        // ms no grab is due, which shows that the pointer is reported on passes without a grab
        // too.
        m_events.Take();
        Pass(1);
        EXPECT_EQ(m_events.Take(), QStringList{row.event}) << row.at.x();
    }
    QCursor::setPos(100, 50);
    // The pointer still rests over the area at 100, 50, so the absent report comes from the pause
    // alone.
    m_share->Pause(-1);
    m_events.Take();
    Pass(1);
    EXPECT_EQ(m_events.Take(), QStringList{mouseOver + QStringLiteral(":0:0:0:0")});
}

TEST_F(ShareScreenTest, PausingAndStoppingEachSendOneStopNotice)
{
    StartPlaying();
    m_share->Pause(-1);
    m_share->Pause(-1);
    // Each entry is the record's message id and its text, which here is the stream id.
    EXPECT_EQ(m_servers->client.m_sent, QStringList{QStringLiteral("3:700")}) << "one notice for one pause";
    // Playing again sends nothing, but it makes the share one that runs, so the Stop below has a
    // second notice to send.
    m_share->Pause(0);
    m_events.Take();
    m_share->Stop();
    EXPECT_EQ(m_servers->client.m_sent, (QStringList{QStringLiteral("3:700"), QStringLiteral("3:700")}));
    EXPECT_EQ(m_share->StreamResourceID(), 0u);
    EXPECT_FALSE(m_share->IsRunning());
    EXPECT_EQ(m_events.Take(), QStringList{QStringLiteral("%1:0:0:0:0").arg(S_TEvent::AppMouseOver)});
    // The first Stop set the stream id to 0, and with no stream there is no notice.
    m_share->Stop();
    EXPECT_EQ(m_servers->client.m_sent.size(), 2) << "a stopped share has nothing to tell";

    // Without a logical server the share still stops.
    m_servers->hasLogical = false;
    // GetSequencerClient now returns null, so the stop has nobody to notify. The client object
    // itself remains, which is why StartPlaying can still clear its list.
    StartPlaying();
    m_share->Stop();
    EXPECT_EQ(m_share->StreamResourceID(), 0u);
}

TEST_F(ShareScreenTest, StopOfAShareNeverStartedOnlyReportsThePointerAbsent)
{
    m_share->Stop();
    EXPECT_TRUE(m_servers->client.m_sent.isEmpty());
    EXPECT_EQ(m_events.Take(), QStringList{QStringLiteral("%1:0:0:0:0").arg(S_TEvent::AppMouseOver)});
}

TEST_F(ShareScreenTest, AStartAfterStopSharesAgain)
{
    StartPlaying();
    Pass(1000);
    // A picture not yet handed on when the share stops is dropped.
    ASSERT_EQ(Published(1), 1u);
    // Stopping before the picture had arrived could drop it, and the provider would then never
    // reach the two pictures expected at the end.
    m_share->Stop();
    Pass(1000);
    // The count carries on over a stop and a new start, so the grab after the restart is number 2.
    EXPECT_EQ(m_share->GrabCount(), 1);
    StartPlaying();
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 2);
    EXPECT_EQ(Published(2), 2u);
}

// No projector, a hidden one, one off every screen, or a stream the table no
// longer holds: the pass grabs nothing and the share keeps going.
TEST_F(ShareScreenTest, NothingToGrabSkipsThePass)
{
    StartPlaying();
    // Each pass in this test moves the clock 1000 ms, far more than the interval, so a count that
    // stays put means the grab was skipped and not merely early.
    m_projector->hide();
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 0);
    m_projector->show();
    ASSERT_TRUE(WaitUntil([this] { return m_projector->windowHandle()->isExposed(); }, 5000));
    m_projector->move(5000, 5000);
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 0);
    m_projector->move(0, 0);
    // The move back may take effect late. The wait keeps the next pass from being skipped for the
    // old position instead of for the removed stream.
    WaitUntil([this] { return m_projector->geometry().topLeft() == QPoint(0, 0); }, 2000);
    m_table.RemoveStream(kStream);
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 0);
    m_table.AddStream(kStream);
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 1);
    // Releasing first empties m_projector, so the projector hook already answers null while the
    // widget is being destroyed.
    const QWidget* projector = m_projector.release();
    delete projector;
    Pass(1000);
    EXPECT_EQ(m_share->GrabCount(), 1);
    // Losing the projector resets the size to 0, while the share stays in the running state.
    EXPECT_EQ(m_share->GetWidth(), 0u);
    EXPECT_TRUE(m_share->IsRunning());
}

} // namespace
