// The screen share's frame and its control window on their own: where
// min/max and a drag put the frame, when its handles show, how the control
// blinks and where it keeps its place.
#include "gui/C_TCaptureControl.h"
#include "gui/C_TCaptureWindows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>

#include <gtest/gtest.h>

namespace {

// The frame with its mouse and resize handlers reachable: the window lets
// the mouse through to what lies under it, so no event reaches them itself.
class C_TTestFrame : public C_TCaptureWindows
{
public:
    C_TTestFrame()
        : C_TCaptureWindows(nullptr)
    {
    }
    void Press(const QPoint& global)
    {
        QMouseEvent event(QEvent::MouseButtonPress, mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        mousePressEvent(&event);
    }
    void DragTo(const QPoint& global, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, mapFromGlobal(global), global, Qt::NoButton, buttons, Qt::NoModifier);
        mouseMoveEvent(&event);
    }
    void Resized(const QSize& size)
    {
        const QSize before = this->size();
        resize(size);
        QResizeEvent event(size, before);
        resizeEvent(&event);
    }
    bool HandlesShown() const
    {
        return !GetMoveHandle()->isHidden() && !GetMinMaxButton()->isHidden() && !GetGrip()->isHidden();
    }
    bool HandlesHidden() const
    {
        return GetMoveHandle()->isHidden() && GetMinMaxButton()->isHidden() && GetGrip()->isHidden();
    }
};

TEST(CaptureWindows, MinMaxFillsTheFreeStripThenShrinksAQuarterASide)
{
    const QRect area(0, 0, 1600, 900);
    struct S_TRow
    {
        const char* what;
        QRect frame;
        QRect mainWindow;
        QRect target;
    };
    const S_TRow rows[] = {
        {"main window on another screen: the whole area", QRect(100, 100, 400, 400), QRect(), area},
        {"300 pixels free each side: the left strip", QRect(100, 100, 400, 400), QRect(300, 0, 1000, 900),
         QRect(QPoint(0, 0), QPoint(299, 899))},
        {"more room on the right: the right strip", QRect(100, 100, 400, 400), QRect(100, 0, 1000, 900),
         QRect(QPoint(1100, 0), QPoint(1599, 899))},
        {"main window outside the area: the whole area", QRect(100, 100, 400, 400), QRect(1700, 0, 500, 500), area},
        {"already there: a quarter less on each side", area, QRect(),
         QRect(QPoint(400, 225), QPoint(1599 - 400, 899 - 225))},
        {"already in the strip: it shrinks too", QRect(QPoint(0, 0), QPoint(299, 899)), QRect(300, 0, 1000, 900),
         QRect(QPoint(75, 225), QPoint(299 - 75, 899 - 225))},
    };
    for (const S_TRow& row : rows)
        EXPECT_EQ(C_TCaptureWindows::MinMaxTarget(row.frame, area, row.mainWindow), row.target) << row.what;
}

TEST(CaptureWindows, ADragStopsOnTheLeftAndTopEdgesOnly)
{
    const QRect area(0, 25, 1280, 775);
    struct S_TRow
    {
        const char* what;
        QPoint position;
        QPoint pointer;
        QPoint target;
    };
    // Every drag starts at (500, 500).
    const S_TRow rows[] = {
        {"inside", QPoint(100, 100), QPoint(460, 520), QPoint(60, 120)},
        {"30 pixels past the left edge", QPoint(10, 100), QPoint(460, 500), QPoint(0, 100)},
        {"past the top edge", QPoint(100, 40), QPoint(500, 400), QPoint(100, 25)},
        {"past the right and bottom edges: free", QPoint(1000, 700), QPoint(900, 700), QPoint(1400, 900)},
    };
    for (const S_TRow& row : rows)
        EXPECT_EQ(C_TCaptureWindows::DragTarget(row.position, QPoint(500, 500), row.pointer, area), row.target)
            << row.what;
}

// A drag moves the frame by the pointer's steps; after a resize the next
// move drags nothing until a new press, so the frame does not jump.
TEST(CaptureWindows, TheFrameFollowsTheDragAndDoesNotJumpAfterAResize)
{
    C_TTestFrame frame;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    frame.move(area.topLeft() + QPoint(100, 100));
    const QPoint start = frame.pos();
    frame.Press(area.topLeft() + QPoint(300, 300));
    frame.DragTo(area.topLeft() + QPoint(320, 310));
    EXPECT_EQ(frame.pos(), start + QPoint(20, 10));
    frame.DragTo(area.topLeft() + QPoint(150, 310));
    EXPECT_EQ(frame.pos().x(), area.left()) << "held by the left edge";
    frame.DragTo(area.topLeft() + QPoint(200, 310), Qt::NoButton);
    EXPECT_EQ(frame.pos().x(), area.left()) << "no button, no drag";

    frame.Resized(QSize(500, 400));
    const QPoint resized = frame.pos();
    frame.DragTo(area.topLeft() + QPoint(400, 400));
    EXPECT_EQ(frame.pos(), resized) << "no jump after the resize";
    EXPECT_EQ(frame.GetGrip()->geometry(), QRect(500 - 32, 400 - 32, 32, 32));
    EXPECT_EQ(frame.GetMinMaxButton()->pos(), QPoint(500 - 32, 0));
}

// Paused the handles show; playing they hide, come back with the pointer
// and go again when the hide timer ends.
TEST(CaptureWindows, HandlesShowWhilePausedAndBrieflyAfterAMoveWhilePlaying)
{
    C_TTestFrame frame;
    EXPECT_FALSE(frame.IsPlaying());
    EXPECT_TRUE(frame.HandlesShown());
    frame.Play(true);
    EXPECT_TRUE(frame.HandlesHidden());
    frame.DragTo(QPoint(50, 50), Qt::NoButton);
    EXPECT_TRUE(frame.HandlesShown());
    frame.toggleVisible();
    EXPECT_TRUE(frame.HandlesHidden()) << "the timer's end hides them while playing";
    frame.togglePlayPause();
    EXPECT_FALSE(frame.IsPlaying());
    EXPECT_TRUE(frame.HandlesShown());
    frame.toggleVisible();
    EXPECT_TRUE(frame.HandlesShown()) << "paused they stay";
}

// Only the border and the shown handles belong to the window: a click inside
// the frame reaches the shared screen under it.
TEST(CaptureWindows, OnlyTheBorderAndTheShownHandlesTakeThePointer)
{
    C_TTestFrame frame;
    frame.Resized(QSize(600, 400));
    const QRegion paused = frame.mask();
    EXPECT_TRUE(paused.contains(QPoint(2, 200))) << "the left border";
    EXPECT_TRUE(paused.contains(QPoint(597, 200))) << "the right border";
    EXPECT_FALSE(paused.contains(QPoint(300, 200))) << "the shared screen inside";
    EXPECT_TRUE(paused.contains(QPoint(16, 16))) << "the move handle";
    EXPECT_TRUE(paused.contains(QPoint(584, 16))) << "the min/max button";
    EXPECT_TRUE(paused.contains(QPoint(584, 384))) << "the grip";

    frame.Play(true);
    const QRegion playing = frame.mask();
    EXPECT_FALSE(playing.contains(QPoint(16, 16))) << "hidden handles take nothing";
    EXPECT_FALSE(playing.contains(QPoint(584, 384)));
    EXPECT_TRUE(playing.contains(QPoint(2, 200)));
}

// The control flashes on ticks 0, 2 … 10, shows its plain picture on the
// odd ones and stops after tick 11; a new start blinks again from tick 0.
TEST(CaptureControl, BlinksSixTimesThenStops)
{
    C_TCaptureControl control(nullptr, nullptr);
    EXPECT_FALSE(control.IsBlinking());
    control.Start();
    for (int tick = 0; tick <= 11; ++tick) {
        EXPECT_TRUE(control.IsBlinking()) << tick;
        control.blink();
        EXPECT_EQ(control.styleSheet().contains(QStringLiteral("capture_control_flash.png")), tick % 2 == 0) << tick;
        EXPECT_TRUE(control.styleSheet().contains(QStringLiteral("capture_control"))) << tick;
    }
    EXPECT_FALSE(control.IsBlinking());
    EXPECT_EQ(control.GetBlinkCount(), 12);
    control.Start();
    EXPECT_TRUE(control.IsBlinking());
    EXPECT_EQ(control.GetBlinkCount(), 0);
}

// Closing the control keeps its place under the key of the screens present.
TEST(CaptureControl, ClosingKeepsItsGeometryPerScreenCount)
{
    EXPECT_EQ(C_TCaptureControl::GeometryKey(1), QStringLiteral("geometry_screen_1"));
    EXPECT_EQ(C_TCaptureControl::GeometryKey(2), QStringLiteral("geometry_screen_2"));
    EXPECT_EQ(C_TCaptureControl::GeometryKey(3), QStringLiteral("geometry_screen_2"));
    QSettings store(QStringLiteral("corvale"), QStringLiteral("ProjectorControl"));
    store.clear();
    C_TCaptureWindows frame(nullptr);
    frame.show();
    C_TCaptureControl control(nullptr, &frame);
    control.move(40, 30);
    control.show();
    control.close();
    const QString key = C_TCaptureControl::GeometryKey(QGuiApplication::screens().size());
    store.sync();
    ASSERT_TRUE(store.contains(key));
    QWidget restored;
    EXPECT_TRUE(restored.restoreGeometry(store.value(key).toByteArray()));
    EXPECT_FALSE(control.isVisible());
    EXPECT_FALSE(frame.isVisible()) << "closing does what the pause button does";
    store.clear();
}

} // namespace
