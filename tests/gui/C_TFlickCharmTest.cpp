/*
 * Sends synthetic mouse events straight to a scroll area's viewport and checks how the charm turns
 * them into replayed clicks, drags, throws and glides. Each fixture pairs the charm with a
 * recorder behind it, so an event counts as taken when the recorder misses it. Time is advanced by
 * hand through the test clock and glides are stepped by calling Tick(), which makes speeds and
 * distances exact numbers. Results are read from the scroll bar values and from the charm's
 * per-area state and speed.
 */
#include "gui/C_TFlickCharm.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The mouse events that get past the charm to the viewport.
class Recorder : public QObject
{
public:
    struct S_TSeen
    {
        QEvent::Type type;
        QPoint pos;
        Qt::MouseButton button;
    };
    // Returns false for every event, so recording never changes what the viewport receives.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_seen.append({type, mouse->pos(), mouse->button()});
        }
        return false;
    }
    QList<S_TSeen> m_seen;
};

// A 200x200 scroll area over 2000x2000 pixels of content, watched behind the
// charm (filters run newest first, so the recorder sees what the charm lets through).
class FlickCharmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_area = std::make_unique<QScrollArea>();
        auto* content = new QLabel;
        content->setFixedSize(2000, 2000);
        m_area->setWidget(content);
        m_area->resize(200, 200);
        m_area->show();
        m_area->viewport()->installEventFilter(&m_recorder);
        // The charm has to be activated after the recorder is installed; the other way round the
        // recorder would see every event first and Mouse() would report all of them as passed.
        m_charm.activateOn(m_area.get());
        // A scroll bar clamps to its range, so the values are set once the area has its content
        // and size. 1000 leaves room to scroll either way.
        Vertical()->setValue(1000);
        Horizontal()->setValue(1000);
    }

    QScrollBar* Vertical() { return m_area->verticalScrollBar(); }
    QScrollBar* Horizontal() { return m_area->horizontalScrollBar(); }
    // Dereferences the charm's entry, so it may be used only while the area is activated: after
    // deactivateFrom() the lookup gives nullptr.
    const S_TFlickData& Data() { return *m_charm.Data(m_area.get()); }

    // Whether the charm took the event.
    bool Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent() delivers before it returns, so an unchanged count means the event was
        // stopped. This holds only for the three types the recorder keeps.
        const int before = m_recorder.m_seen.size();
        // A release carries no held buttons, as in Qt's own events, so the buttons argument has no
        // effect for that type.
        QMouseEvent event(type, pos, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, modifiers);
        QCoreApplication::sendEvent(m_area->viewport(), &event);
        return m_recorder.m_seen.size() == before;
    }
    void Press(QPoint pos) { Mouse(QEvent::MouseButtonPress, pos); }
    void Move(QPoint pos) { Mouse(QEvent::MouseMove, pos, Qt::NoButton); }
    void Release(QPoint pos) { Mouse(QEvent::MouseButtonRelease, pos); }

    // A drag downwards that leaves the content at 1000 px/s and lets it glide.
    void ThrowDown()
    {
        // The asserts below leave only this helper when they fail; the calling test runs on.
        Press({100, 50});
        Move({100, 60}); // beyond the click slop: dragging, sampling starts
        m_clock.Advance(10);
        Move({100, 70}); // 10 px in 10 ms from rest
        ASSERT_EQ(Data().speed, QPoint(0, 1000));
        Release({100, 70});
        ASSERT_EQ(Data().state, S_TFlickData::GLIDING);
    }

    TestClock m_clock;
    Recorder m_recorder;
    C_TFlickCharm m_charm;
    // Declared last and so destroyed first, while the charm and the recorder filtering its
    // viewport still exist.
    std::unique_ptr<QScrollArea> m_area;
};

TEST_F(FlickCharmTest, AStillPressIsReplayedAsAClickAtThePressPointAfterTheRelease)
{
    const struct
    {
        QPoint moved;
        bool click;
    } cases[] = {{{3, 0}, true}, {{0, -3}, true}, {{3, 3}, true}, {{4, 0}, false}, {{0, -4}, false}};
    // The slop is 3 pixels on each axis separately: (3,3) is still a click although it is over 4
    // pixels away in a straight line, while (4,0) is a drag.
    for (const auto& item : cases) {
        m_recorder.m_seen.clear();
        const QPoint press(50, 60);
        Press(press);
        Move(press + item.moved);
        Release(press + item.moved);
        EXPECT_TRUE(m_recorder.m_seen.isEmpty()) << "the real events never reach the viewport";
        // The replay is posted, not sent, so it arrives only when the viewport's queue is flushed
        // here; type 0 flushes events of all types.
        QCoreApplication::sendPostedEvents(m_area->viewport(), 0);
        if (item.click) {
            ASSERT_EQ(m_recorder.m_seen.size(), 2) << item.moved.x() << "," << item.moved.y();
            EXPECT_EQ(m_recorder.m_seen[0].type, QEvent::MouseButtonPress);
            EXPECT_EQ(m_recorder.m_seen[1].type, QEvent::MouseButtonRelease);
            for (const Recorder::S_TSeen& seen : m_recorder.m_seen) {
                EXPECT_EQ(seen.pos, press);
                EXPECT_EQ(seen.button, Qt::LeftButton);
            }
            EXPECT_TRUE(Data().ignored.isEmpty()) << "each replayed event passes once";
        } else {
            EXPECT_TRUE(m_recorder.m_seen.isEmpty()) << item.moved.x() << "," << item.moved.y();
            // The drag glides: stop it by a release on the gliding content.
            Release(press);
        }
        EXPECT_EQ(Data().state, S_TFlickData::STEADY);
    }
}

// Scroll values run against the pointer: 30 pixels down lowers the vertical value by 30, and 10
// left raises the horizontal one by 10. The distance counts from the press point, so the pixels
// spent on passing the slop are not lost.
TEST_F(FlickCharmTest, DraggingMovesTheContentWithThePointer)
{
    Press({100, 100});
    Move({100, 110});
    Move({90, 130});
    EXPECT_EQ(Data().state, S_TFlickData::DRAGGING);
    EXPECT_EQ(Vertical()->value(), 1000 - 30);
    EXPECT_EQ(Horizontal()->value(), 1000 + 10);
}

// A blended speed is a quarter of the old speed plus three quarters of the new sample, in whole
// numbers. From 250, a move of 2 pixels in 10 ms samples 200 and gives 62 + 150 = 212.
TEST_F(FlickCharmTest, SpeedSamplesBlendAndClamp)
{
    Press({100, 50});
    Move({100, 60});
    m_clock.Advance(10);
    Move({100, 70});
    EXPECT_EQ(Data().speed, QPoint(0, 1000)) << "taken over from rest";
    m_clock.Advance(10);
    Move({100, 80});
    EXPECT_EQ(Data().speed, QPoint(0, 1000)) << "250 + 750";
    m_clock.Advance(1001);
    Move({100, 90});
    EXPECT_EQ(Data().speed, QPoint(0, 250)) << "1000 / 1001 is 0: a zero sample";
    m_clock.Advance(10);
    Move({100, 92});
    EXPECT_EQ(Data().speed, QPoint(0, 62 + 150));
    Move({100, 99});
    EXPECT_EQ(Data().speed, QPoint(0, 212)) << "no time elapsed: nothing sampled";

    Release({100, 99});
    Press({100, 99}); // caught
    Release({100, 99});
    Release({100, 99}); // released while gliding: steady
    ASSERT_EQ(Data().state, S_TFlickData::STEADY);
    Press({100, 50});
    Move({100, 60});
    m_clock.Advance(10);
    Move({100, 90});
    EXPECT_EQ(Data().speed, QPoint(0, 3000)) << "a speed taken from rest is not clamped";
    m_clock.Advance(10);
    // 750 + 2250 would be 3000 again, so the result shows the limit of 2500 at work.
    Move({100, 120});
    EXPECT_EQ(Data().speed, QPoint(0, 2500)) << "a blended speed is";
    m_clock.Advance(10);
    // The x sample is -300 and gives -225, not -300: rest is judged on the whole speed, so an axis
    // at zero still blends while the other one moves.
    Move({97, 150});
    EXPECT_EQ(Data().speed, QPoint(-225, 2500)) << "each axis blends on its own";
}

TEST_F(FlickCharmTest, GlidingScrollsByTheSpeedAndSlowsDown)
{
    ThrowDown();
    EXPECT_TRUE(m_charm.IsTicking());
    const int start = Vertical()->value();
    m_clock.Advance(15);
    m_charm.Tick();
    EXPECT_EQ(Vertical()->value(), start - 15);
    EXPECT_EQ(Data().speed, QPoint(0, 985));
    // The step uses the speed from before the slowdown: 985 px/s over 30 ms is 29.55, rounded to
    // 30, whereas 955 would give 29. The speed then drops by 1 px/s for each elapsed millisecond.
    m_clock.Advance(30);
    m_charm.Tick();
    EXPECT_EQ(Vertical()->value(), start - 15 - qRound(985 * 30 / 1000.0));
    EXPECT_EQ(Data().speed, QPoint(0, 955));
    EXPECT_TRUE(m_charm.IsTicking());
}

TEST_F(FlickCharmTest, TheEndOfTheRangeStopsTheGlideAndTheTicker)
{
    ThrowDown();
    // The next step is worth 15 pixels but only 5 are left. A glide ends on a tick that moves
    // nothing, hence the second tick.
    Vertical()->setValue(5);
    m_clock.Advance(15);
    m_charm.Tick();
    EXPECT_EQ(Vertical()->value(), 0);
    EXPECT_EQ(Data().state, S_TFlickData::GLIDING) << "it still moved";
    m_clock.Advance(15);
    m_charm.Tick();
    EXPECT_EQ(Data().state, S_TFlickData::STEADY);
    EXPECT_FALSE(m_charm.IsTicking());
}

TEST_F(FlickCharmTest, CaughtContentHeldStillStopsAndAThrowAlongAccumulatesUpTo4000)
{
    ThrowDown();
    Press({100, 70});
    EXPECT_EQ(Data().state, S_TFlickData::CAUGHT);
    m_clock.Advance(40);
    m_charm.Tick();
    EXPECT_EQ(Data().state, S_TFlickData::CAUGHT) << "40 ms is not yet holding";
    // Holding begins above 40 ms, so the 41st turns the catch into a plain drag and discards the
    // glide's speed.
    m_clock.Advance(1);
    m_charm.Tick();
    EXPECT_EQ(Data().state, S_TFlickData::DRAGGING);
    EXPECT_EQ(Data().speed, QPoint());
    Release({100, 70});

    // Thrown again: each move along the glide adds a quarter of its speed.
    m_clock.Advance(100);
    m_charm.Tick(); // a glide without speed stops
    ASSERT_EQ(Data().state, S_TFlickData::STEADY);
    ThrowDown();
    Press({100, 70});
    m_clock.Advance(10);
    // 100 pixels in 10 ms add 10000 / 4 to the 1000 kept from the glide. The next such move would
    // reach 6000 and is cut to 4000, a higher limit than the 2500 of a plain drag.
    Move({100, 170}); // 10000 px/s along
    EXPECT_EQ(Data().state, S_TFlickData::CAUGHT);
    EXPECT_EQ(Data().speed, QPoint(0, 3500));
    m_clock.Advance(10);
    Move({100, 270});
    EXPECT_EQ(Data().speed, QPoint(0, 4000));
    m_clock.Advance(10);
    Move({90, 200}); // back up and left: against the glide
    EXPECT_EQ(Data().speed, QPoint());
    EXPECT_EQ(Data().state, S_TFlickData::DRAGGING);
}

TEST_F(FlickCharmTest, OtherButtonsAndModifiersPassUntouched)
{
    EXPECT_FALSE(Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton));
    EXPECT_FALSE(Mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton));
    EXPECT_FALSE(Mouse(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::LeftButton | Qt::RightButton));
    EXPECT_FALSE(Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier));
    EXPECT_FALSE(Mouse(QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier));
    EXPECT_EQ(Vertical()->value(), 1000);
    EXPECT_EQ(Data().state, S_TFlickData::STEADY);
    // A plain left press is taken, which shows that the events above passed because of their
    // buttons and modifiers and not because the charm was idle.
    EXPECT_TRUE(Mouse(QEvent::MouseButtonPress, {10, 10}));

    m_charm.deactivateFrom(m_area.get());
    EXPECT_EQ(m_charm.Data(m_area.get()), nullptr);
    EXPECT_FALSE(Mouse(QEvent::MouseButtonRelease, {10, 10}));
}

TEST_F(FlickCharmTest, AWidgetThatIsNoScrollAreaOnlyLogsTwoWarnings)
{
    LogCapture log;
    QLabel label;
    m_charm.activateOn(&label);
    m_charm.activateOn(nullptr);
    // Each refused call logs both texts, and a null widget is refused like a wrong one, so two
    // calls give two of each.
    EXPECT_EQ(log.Count(QStringLiteral("FlickCharm only works on QAbstractScrollArea (and derived classes)")), 2);
    EXPECT_EQ(log.Count(QStringLiteral("or QWebView (and derived classes)")), 2);
    EXPECT_EQ(m_charm.Data(&label), nullptr);
    m_charm.deactivateFrom(&label);
}

TEST_F(FlickCharmTest, AScrollAreaDestroyedWhileGlidingLeavesTheTickerNothing)
{
    ThrowDown();
    // From here m_area is null, so Data() and the scroll bar helpers must not be called; only the
    // charm itself can be asked.
    m_area.reset();
    m_clock.Advance(15);
    m_charm.Tick();
    EXPECT_FALSE(m_charm.IsTicking());
}

} // namespace
