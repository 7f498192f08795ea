/*
 * Checks two event filters, a frame that paints progress and a style, each on its own without the
 * main window. The filter tests install the filter on a widget, send it a hand-made event and read
 * the filter's signals through spies. The frame and style tests draw into a white image and judge
 * the result by its pixels.
 */
#include "gui/C_TBackgroundFrame.h"
#include "gui/C_TStyle_tweaks.h"
#include "gui/T_KeyPressFilter.h"
#include "gui/T_ResizeHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionFocusRect>

#include <gtest/gtest.h>

namespace {

// A line edit that counts the key presses it receives.
class KeyCounter : public QLineEdit
{
public:
    int m_presses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++m_presses;
        QLineEdit::keyPressEvent(event);
    }
};

TEST(KeyPressFilter, DeletePassesReturnIsKept)
{
    KeyCounter edit;
    T_KeyPressFilter filter;
    edit.installEventFilter(&filter);
    QSignalSpy deleted(&filter, &T_KeyPressFilter::deletePressed);
    QSignalSpy entered(&filter, &T_KeyPressFilter::enterPressed);
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Running totals, since the spies and the edit live through all rows: plain Return raises
        // enters to 1 and leaves presses at 1, while Shift+Return leaves enters at 2 and raises
        // presses to 2.
        int deletes, enters, presses;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, 1, 0, 1},
        {Qt::Key_Return, Qt::NoModifier, 1, 1, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, 2, 1},
        {Qt::Key_Return, Qt::ShiftModifier, 1, 2, 2},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier, 1, 2, 3},
        {Qt::Key_A, Qt::NoModifier, 1, 2, 4},
    };
    for (const auto& c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(&edit, &press);
        EXPECT_EQ(deleted.count(), c.deletes) << c.key;
        EXPECT_EQ(entered.count(), c.enters) << c.key;
        EXPECT_EQ(edit.m_presses, c.presses) << c.key;
    }
}

TEST(ResizeHandler, ReportsTheNewSize)
{
    QWidget widget;
    T_ResizeHandler handler;
    widget.installEventFilter(&handler);
    QSignalSpy resized(&handler, &T_ResizeHandler::OnResize);
    // The widget itself is never resized, so 321 and 123 can only come from the event's new size.
    QResizeEvent resize(QSize(321, 123), QSize(10, 10));
    QCoreApplication::sendEvent(&widget, &resize);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toInt(), 321);
    EXPECT_EQ(resized.at(0).at(1).toInt(), 123);
}

// The frame darkens the part right of the progress, in its own pixels.
TEST(BackgroundFrame, DarkensRightOfTheProgress)
{
    C_TBackgroundFrame frame;
    frame.resize(200, 20);
    frame.setStyleSheet(QStringLiteral("background: white;"));
    EXPECT_EQ(frame.Progress(), 100);
    const struct
    {
        int progress;
        // First dark column of a frame 200 pixels wide: 50 percent gives 100, 99 gives 198. 200
        // lies past the last column, 199, so nothing is dark; -1 also ends there, unlike 0, which
        // darkens the whole width.
        int firstDark;
    } cases[] = {{0, 0}, {50, 100}, {99, 198}, {100, 200}, {-1, 200}};
    for (const auto& c : cases) {
        frame.setProgress(c.progress);
        QImage image(frame.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        frame.render(&image);
        for (int x : {0, 99, 100, 197, 198, 199}) {
            // White has red 255, so a value under 200 means the pixel was darkened; row 10 is
            // mid-height.
            const bool dark = qRed(image.pixel(x, 10)) < 200;
            EXPECT_EQ(dark, x >= c.firstDark) << "progress " << c.progress << " x " << x;
        }
    }
}

TEST(StyleTweaks, NoFocusRectanglesAndLargeSmallIcons)
{
    C_TStyle_tweaks style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize), 32);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), QCommonStyle().pixelMetric(QStyle::PM_ButtonMargin));
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(5, 5, 30, 30);
    // Black on white, so a focus rectangle drawn by mistake would break the comparison below.
    option.palette.setColor(QPalette::WindowText, Qt::black);
    style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    painter.end();
    QImage white(40, 40, QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_EQ(image, white);
}

} // namespace
