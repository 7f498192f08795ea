/*
 * Lays a text browser and a date label inside margins and paints a balloon behind them.
 * SetOrigin() and paintEvent() share m_origin and the tail width: the margins keep the children
 * clear of the strip the tail is painted in, so the two must change together. The content and date
 * constructors delegate to the plain one, which builds the children before a setter touches them.
 */
#include "gui/C_TBubbleWidget.h"

#include "gui/C_TChatContentBrowser.h"

#include <QPainter>
#include <QPolygon>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The tail takes 10 pixels on its side; the text stays 6 pixels inside the body.
constexpr int kTailWidth = 10;
constexpr int kTailInset = 5;
constexpr int kTailMaxHeight = 8;
constexpr int kInnerMargin = 6;
constexpr int kVerticalMargin = 4;
constexpr qreal kCornerRadius = 5.0;

} // namespace

C_TBubbleWidget::C_TBubbleWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setLayout(m_layout);

    // Both children are created without a parent; addWidget() hands them to this bubble, because
    // the layout is already installed on it.
    m_browser = new C_TChatContentBrowser(nullptr);
    m_browser->setAttribute(Qt::WA_TranslucentBackground);
    m_browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_browser->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_browser->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_browser->document()->setDocumentMargin(0);

    m_dateLabel = new C_TDateWidget(nullptr);
    m_dateLabel->setAlignment(Qt::AlignRight);
    m_dateLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    m_layout->addWidget(m_browser);
    m_layout->addWidget(m_dateLabel);
    SetOrigin(OriginLeft);
}

C_TBubbleWidget::C_TBubbleWidget(const QString& content, QWidget* parent, Qt::WindowFlags flags)
    : C_TBubbleWidget(parent, flags)
{
    SetContent(content);
}

C_TBubbleWidget::C_TBubbleWidget(const QString& content, const QDateTime& date, C_TDateWidget::Format format,
                                 QWidget* parent, Qt::WindowFlags flags)
    : C_TBubbleWidget(content, parent, flags)
{
    // The date is stored even when the format is FormatNone, which merely hides the label.
    m_dateLabel->SetDate(date);
    SetDateFormat(format);
}

void C_TBubbleWidget::SetContent(const QString& content)
{
    // The HTML is also kept as it was passed in, because the document would give it back rewritten
    // by Qt.
    m_browser->setHtml(content);
    m_content = content;
}

void C_TBubbleWidget::AppendContent(const QString& content)
{
    // A cursor of its own inserts at the end without replacing text the user has selected in the
    // browser.
    QTextCursor cursor(m_browser->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(content);
    m_content += content;
}

void C_TBubbleWidget::SetOrigin(Origin origin)
{
    m_origin = origin;
    // The tail's side gets 10 + 6 = 16 pixels, the other side 6. The layout's own margins are
    // zero, so these alone place the children.
    const int tailSide = kTailWidth + kInnerMargin;
    if (origin == OriginLeft)
        setContentsMargins(tailSide, kVerticalMargin, kInnerMargin, kVerticalMargin);
    else
        setContentsMargins(kInnerMargin, kVerticalMargin, tailSide, kVerticalMargin);
    update();
}

void C_TBubbleWidget::SetBubbleColor(const QColor& color)
{
    m_bubbleColor = color;
    update();
}

void C_TBubbleWidget::SetTextColor(const QColor& color)
{
    // The application's style sheet gives labels the window's text colour,
    // which a palette does not override: on a light bubble the time would
    // be written in the bubble's own colour.
    const QString sheet = QStringLiteral("color:") + color.name();
    m_browser->setStyleSheet(sheet);
    m_textColor = color;
    QPalette palette = m_dateLabel->palette();
    palette.setBrush(QPalette::All, m_dateLabel->foregroundRole(), QBrush(color, Qt::SolidPattern));
    m_dateLabel->setPalette(palette);
    m_dateLabel->setStyleSheet(sheet);
}

void C_TBubbleWidget::SetDate(const QDateTime& date)
{
    m_dateLabel->SetDate(date);
}

void C_TBubbleWidget::SetDateFormat(C_TDateWidget::Format format)
{
    // With no date shown the label keeps its previous format while hidden.
    if (format == C_TDateWidget::FormatNone) {
        m_dateLabel->hide();
        return;
    }
    m_dateLabel->show();
    m_dateLabel->SetFormat(format);
}

const QDateTime& C_TBubbleWidget::GetDate() const
{
    return m_dateLabel->GetDate();
}

C_TDateWidget::Format C_TBubbleWidget::GetDateFormat() const
{
    return m_dateLabel->GetFormat();
}

void C_TBubbleWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setBrush(QBrush(m_bubbleColor, Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);

    const int w = width();
    const int h = height();
    // At a height of 10 or less the three points stay at (0, 0) and no tail appears.
    QPolygon tail(3);
    if (h > kTailWidth) {
        // The tail's base shrinks with a low bubble: h = 14 gives 4 pixels, while h = 18 and more
        // give the full 8. On the left with h = 30 the points are (0, 5), (10, 5) and (10, 13).
        const int t = qMin(h - kTailWidth, kTailMaxHeight);
        if (m_origin == OriginLeft)
            tail.setPoints(3, 0, kTailInset, kTailWidth, kTailInset, kTailWidth, kTailInset + t);
        else
            tail.setPoints(3, w, h - kTailInset, w - kTailWidth, h - kTailInset, w - kTailWidth, h - kTailInset - t);
    }
    // The body is 10 pixels narrower than the widget and starts beside the tail on the left, or at
    // 0 when the tail is on the right.
    const int bodyX = m_origin == OriginLeft ? kTailWidth : 0;
    painter.drawRoundedRect(QRect(bodyX, 0, w - kTailWidth, h), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    painter.drawPolygon(tail, Qt::OddEvenFill);
}
