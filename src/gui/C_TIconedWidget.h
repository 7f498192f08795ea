#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

// One input widget with a square icon drawn over its left end. The icon
// square (the input's height) is added to the input's preferred width; the
// input itself fills the whole widget, so the style sheet pads its text past
// the icon. Forms reach the input through m_widget and the icon through
// m_icon, which carries the dynamic property "IconedWidget" for the style
// sheet. Mouse events the input leaves go on to the parent.
template <typename T_Input>
class C_TIconedWidget : public QWidget
{
public:
    explicit C_TIconedWidget(QWidget* parent = nullptr)
        : QWidget(parent)
        , m_widget(new T_Input(this))
        , m_icon(new QLabel(m_widget))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setContentsMargins(0, 0, 0, 0);
        m_widget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        m_icon->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
        m_icon->setScaledContents(false);
        m_icon->setAlignment(Qt::AlignCenter);
        m_icon->setProperty("IconedWidget", true);
    }

    QSize sizeHint() const override { return WithIcon(m_widget->sizeHint()); }
    QSize minimumSizeHint() const override { return WithIcon(m_widget->minimumSizeHint()); }

    T_Input* const m_widget;
    QLabel* const m_icon;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }

    void resizeEvent(QResizeEvent* event) override
    {
        const QSize size = event->size();
        m_icon->setGeometry(0, 0, size.height(), size.height());
        m_widget->setGeometry(0, 0, size.width(), size.height());
        QWidget::resizeEvent(event);
    }

private:
    static QSize WithIcon(const QSize& input) { return QSize(input.width() + input.height(), input.height()); }
};

// The two inputs the forms decorate.
using C_TIconedLineEdit = C_TIconedWidget<QLineEdit>;
using C_TIconedComboBox = C_TIconedWidget<QComboBox>;
