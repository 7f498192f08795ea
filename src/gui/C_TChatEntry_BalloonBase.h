/*
 * Common part of the bubble entries, which forwards content, date, colours and origin to a single
 * C_TBubbleWidget and keeps no copy of them. The entry itself holds only the count of chat lines:
 * SetContent resets it and AppendContent raises it. GetType is left to the subclasses.
 */
#pragma once

#include "gui/C_TBubbleWidget.h"
#include "gui/C_TChatEntry.h"

// A chat line in a speech bubble; consecutive lines of one sender are appended
// into the same bubble, and the entry counts them.
class C_TChatEntry_BalloonBase : public C_TChatEntry
{
    Q_OBJECT

public:
    C_TChatEntry_BalloonBase(const QString& content, unsigned long long user, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_BalloonBase(const QString& content, unsigned long long user, const QDateTime& date,
                             C_TDateWidget::Format format, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());

    void SetContent(const QString& content);
    // Appends "<br>" and the text, which stands for `count` chat lines.
    void AppendContent(const QString& text, unsigned long count);

    void SetDate(const QDateTime& date) { m_bubble->SetDate(date); }
    void SetDateFormat(C_TDateWidget::Format format) { m_bubble->SetDateFormat(format); }
    void SetTextColor(const QColor& color) { m_bubble->SetTextColor(color); }
    void SetBubbleColor(const QColor& color) { m_bubble->SetBubbleColor(color); }
    void SetOrigin(C_TBubbleWidget::Origin origin) { m_bubble->SetOrigin(origin); }
    const QString& GetContent() const { return m_bubble->GetContent(); }
    // The reference comes straight from the bubble, so it should not be kept beyond the entry's
    // life.
    const QDateTime& GetDate() const override { return m_bubble->GetDate(); }
    C_TDateWidget::Format GetDateFormat() const { return m_bubble->GetDateFormat(); }
    const QColor& GetTextColor() const { return m_bubble->GetTextColor(); }
    const QColor& GetBubbleColor() const { return m_bubble->GetBubbleColor(); }
    C_TChatContentBrowser* GetUnderlyingTextBrowser() const { return m_bubble->GetUnderlyingTextBrowser(); }
    C_TBubbleWidget::Origin GetOrigin() const { return m_bubble->GetOrigin(); }
    unsigned long GetMessageCount() const override { return m_messageCount; }
    C_TBubbleWidget* GetBubble() const { return m_bubble; }

signals:
    // Emitted when a click on the bubble's text selects nothing; carries the sender's id and the
    // IsTable flag as they are at that moment.
    void clicked(unsigned long long user, bool isTable);

protected:
    // Created in the constructor as a child of this entry, which deletes it; subclasses place it
    // in their own layout.
    C_TBubbleWidget* m_bubble = nullptr;

private:
    // Starts at one because the content given to the constructor is already a chat line.
    unsigned long m_messageCount = 1;
};
