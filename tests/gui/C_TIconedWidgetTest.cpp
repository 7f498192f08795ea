/*
 * Checks the widgets that lay an icon over the left end of an input: the size they ask for, where
 * icon and input end up, and that unhandled mouse presses travel on to the parent.
 */
#include "gui/C_TIconedWidget.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// A line edit whose preferred and least sizes the test chooses.
class SizedEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override { return QSize(120, 22); }
    QSize minimumSizeHint() const override { return QSize(40, 18); }
};

// Counts the mouse events that reach it.
class MouseCounter : public QWidget
{
public:
    int m_presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++m_presses;
        event->accept();
    }
};

TEST(IconedWidget, AddsTheIconSquareToTheInputsWidth)
{
    C_TIconedWidget<SizedEdit> widget;
    // The square's side is the height of the hint concerned: 120 + 22 = 142 for the preferred
    // width, 40 + 18 = 58 for the least.
    EXPECT_EQ(widget.sizeHint(), QSize(142, 22));
    EXPECT_EQ(widget.minimumSizeHint(), QSize(58, 18));
    EXPECT_EQ(widget.m_icon->parentWidget(), widget.m_widget) << "the icon lies over the input";
    EXPECT_TRUE(widget.m_icon->property("IconedWidget").toBool());
    EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(IconedWidget, TheIconCoversTheLeftSquareAndTheInputTheWhole)
{
    C_TIconedComboBox widget;
    widget.resize(300, 30);
    widget.show();
    // Lets pending layout and resize events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(widget.m_icon->geometry(), QRect(0, 0, 30, 30));
    EXPECT_EQ(widget.m_widget->geometry(), QRect(0, 0, 300, 30));
}

TEST(IconedWidget, MouseEventsItLeavesGoToItsParent)
{
    MouseCounter parent;
    // The parent owns the widget and deletes it at the end of the test.
    auto* widget = new C_TIconedLineEdit(&parent);
    widget->setGeometry(0, 0, 100, 20);
    // The input is out of the way, so the press reaches the decorated widget itself.
    widget->m_widget->hide();
    parent.resize(200, 50);
    parent.show();
    QApplication::processEvents();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), widget->mapToGlobal(QPoint(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // QApplication passes a mouse event on to the parent only if the widget leaves it ignored, so
    // the count proves that it was not accepted on the way.
    QApplication::sendEvent(widget, &press);
    EXPECT_EQ(parent.m_presses, 1);
}

} // namespace
