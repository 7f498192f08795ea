/*
 * Places the bubble made by the base class alone in a layout without margins or spacing and turns
 * its origin to the right. The longer constructor delegates to the shorter one and then sets date
 * and format.
 */
#include "gui/C_TChatEntry_UserBalloon.h"

#include <QVBoxLayout>

C_TChatEntry_UserBalloon::C_TChatEntry_UserBalloon(const QString& content, unsigned long long user, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : C_TChatEntry_BalloonBase(content, user, parent, flags)
{
    auto* entryLayout = new QVBoxLayout(this);
    entryLayout->addWidget(m_bubble);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(0);
    // The bubble belongs to the base class and must exist before this body runs.
    m_bubble->SetOrigin(C_TBubbleWidget::OriginRight);
}

C_TChatEntry_UserBalloon::C_TChatEntry_UserBalloon(const QString& content, unsigned long long user,
                                                   const QDateTime& date, C_TDateWidget::Format format, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : C_TChatEntry_UserBalloon(content, user, parent, flags)
{
    SetDate(date);
    SetDateFormat(format);
}
