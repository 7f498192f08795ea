/*
 * Creates the bubble that the accessors rely on, and passes clicks on its text on with the user id
 * and the table flag. The dated constructor delegates first, so the bubble exists when it sets the
 * date.
 */
#include "gui/C_TChatEntry_BalloonBase.h"

#include "gui/C_TChatContentBrowser.h"

C_TChatEntry_BalloonBase::C_TChatEntry_BalloonBase(const QString& content, unsigned long long user, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : C_TChatEntry(user, parent, flags)
{
    m_bubble = new C_TBubbleWidget(content, this);
    m_bubble->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    connect(m_bubble->GetUnderlyingTextBrowser(), &C_TChatContentBrowser::clicked, this,
            [this] { emit clicked(GetUser(), IsTable()); });
}

C_TChatEntry_BalloonBase::C_TChatEntry_BalloonBase(const QString& content, unsigned long long user,
                                                   const QDateTime& date, C_TDateWidget::Format format, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : C_TChatEntry_BalloonBase(content, user, parent, flags)
{
    m_bubble->SetDate(date);
    m_bubble->SetDateFormat(format);
}

void C_TChatEntry_BalloonBase::SetContent(const QString& content)
{
    m_bubble->SetContent(content);
    // New content replaces whatever was merged before, so the count starts again at one.
    m_messageCount = 1;
}

void C_TChatEntry_BalloonBase::AppendContent(const QString& text, unsigned long count)
{
    m_bubble->AppendContent(QStringLiteral("<br>") + text);
    // An entry built with one line and then given counts of 1 and 2 stands for 4 lines.
    m_messageCount += count;
}
