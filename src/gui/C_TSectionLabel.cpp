/*
 * Paints an icon over an ordinary label, at a place worked out anew at each paint.
 */
#include "gui/C_TSectionLabel.h"

#include <QPainter>

C_TSectionLabel::C_TSectionLabel(QWidget* parent)
    : QLabel(parent)
{
}

C_TSectionLabel::C_TSectionLabel(const QPixmap& icon, const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_icon(icon)
{
}

void C_TSectionLabel::setIcon(const QPixmap& icon, bool leftEdge)
{
    m_icon = icon;
    m_leftEdge = leftEdge;
    update();
}

QPoint C_TSectionLabel::IconPosition() const
{
    // A 16 pixel icon in a 30 pixel label starts at 15 - 8 = 7.
    const int y = height() / 2 - m_icon.height() / 2;
    if (m_leftEdge)
        return QPoint(5, y);
    const QRectF textRect = fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), text());
    // With text starting at 40, the same icon goes to 40 - 16 - 5 = 19.
    return QPoint(static_cast<int>(textRect.left() - m_icon.width() - 5), y);
}

void C_TSectionLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(IconPosition(), m_icon);
}
