/*
 * Drives a tick pacer by hand and watches the interval it gives a timer: short while something
 * happens, long after a run of quiet ticks. The timer is not started here; the tests call Ticked
 * themselves, so nothing depends on real time. Input, a stir, a paint of the board or a page that
 * may not rest brings the short interval back, and an interval set by someone else stays as it is.
 */
#include "gui/C_TTickPacer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWorkingMs = 30;
constexpr int kRestingMs = 300;

class TickPacer : public ::testing::Test
{
protected:
    TickPacer()
        : m_pacer(
            m_tick, kWorkingMs, kRestingMs, [this] { return m_mayRest; }, [this] { return &m_board; })
    {
        // Tests start from the working interval, because the pacer leaves a period it did not set
        // alone.
        m_tick.setInterval(kWorkingMs);
    }

    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
            m_pacer.Ticked();
    }

    // At most one busy tick (an earlier stir) and a run of quiet ones.
    void RestNow()
    {
        // The bound allows kQuietTicks + 1 calls, and the loop stops as soon as the pacer rests.
        for (int i = 0; i <= C_TTickPacer::kQuietTicks && !m_pacer.Resting(); ++i)
            m_pacer.Ticked();
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(m_pacer.Resting());
        ASSERT_EQ(m_tick.interval(), kRestingMs);
    }

    QTimer m_tick;
    QWidget m_board;
    QWidget m_elsewhere;
    // The pacer asks for this through a callback, so a test can change it at any time and the next
    // tick sees it.
    bool m_mayRest = true;
    // Declared last: it is built after the timer and widgets it works with, and destroyed before
    // them.
    C_TTickPacer m_pacer;
};

TEST_F(TickPacer, RestsAfterARunOfQuietTicksOnly)
{
    // One tick short of the run, then the last one, so the threshold is pinned from both sides.
    Tick(C_TTickPacer::kQuietTicks - 1);
    EXPECT_FALSE(m_pacer.Resting());
    EXPECT_EQ(m_tick.interval(), kWorkingMs);
    Tick(1);
    EXPECT_TRUE(m_pacer.Resting());
    EXPECT_EQ(m_tick.interval(), kRestingMs);
}

TEST_F(TickPacer, InputWakesAtOnceAndTheQuietIsCountedAnew)
{
    const struct
    {
        const char* what;
        std::function<void(QWidget&)> send;
    } inputs[] = {
        {"mouse move",
         [](QWidget& target) {
             QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&target, &move);
         }},
        {"key press",
         [](QWidget& target) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QCoreApplication::sendEvent(&target, &key);
         }},
        {"stir", [this](QWidget&) { m_pacer.Stir(); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        RestNow();
        // The event goes to a widget that is not the board: input counts wherever it lands.
        input.send(m_elsewhere);
        EXPECT_FALSE(m_pacer.Resting());
        EXPECT_EQ(m_tick.interval(), kWorkingMs);
        // The tick after the input is busy: a whole run of quiet ticks follows.
        Tick(C_TTickPacer::kQuietTicks);
        EXPECT_FALSE(m_pacer.Resting());
        Tick(1);
        EXPECT_TRUE(m_pacer.Resting());
    }
}

TEST_F(TickPacer, APaintOfTheBoardKeepsTheTickWorkingAndOtherPaintsDoNot)
{
    Tick(1); // the pacer learns the board
    for (int i = 0; i < 3 * C_TTickPacer::kQuietTicks; ++i) {
        QPaintEvent paint(QRect(0, 0, 4, 4));
        QCoreApplication::sendEvent(&m_board, &paint);
        Tick(1);
    }
    EXPECT_FALSE(m_pacer.Resting());

    RestNow();
    QPaintEvent elsewhere(QRect(0, 0, 4, 4));
    // A paint of another widget does not count as work, so the pacer is still resting after the
    // tick.
    QCoreApplication::sendEvent(&m_elsewhere, &elsewhere);
    Tick(1);
    EXPECT_TRUE(m_pacer.Resting());
    QPaintEvent paint(QRect(0, 0, 4, 4));
    QCoreApplication::sendEvent(&m_board, &paint);
    Tick(1);
    EXPECT_FALSE(m_pacer.Resting());
    EXPECT_EQ(m_tick.interval(), kWorkingMs);
}

TEST_F(TickPacer, APageThatMayNotRestWakesAndNeverRests)
{
    RestNow();
    m_mayRest = false;
    Tick(1);
    EXPECT_FALSE(m_pacer.Resting());
    EXPECT_EQ(m_tick.interval(), kWorkingMs);
    Tick(3 * C_TTickPacer::kQuietTicks);
    EXPECT_FALSE(m_pacer.Resting());
}

TEST_F(TickPacer, APeriodSetByOthersIsLeftAlone)
{
    m_tick.setInterval(kRestingMs); // the core's own slow pace
    Tick(2 * C_TTickPacer::kQuietTicks);
    EXPECT_EQ(m_tick.interval(), kRestingMs);
    // The interval alone could not show whether the pacer had rested, as both periods are
    // kRestingMs. Had it rested, this stir would set kWorkingMs.
    m_pacer.Stir();
    EXPECT_EQ(m_tick.interval(), kRestingMs);

    m_tick.setInterval(kWorkingMs);
    RestNow();
    // Changed by someone else during the rest: waking must not overwrite 100 with the working
    // interval.
    m_tick.setInterval(100);
    m_pacer.Stir();
    EXPECT_EQ(m_tick.interval(), 100);
}

} // namespace
