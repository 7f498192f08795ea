/*
 * Declares an entry without a sender, whose text sits in a content browser and whose date sits in
 * a C_TDateWidget beside it. The date and its format are stored in that widget alone, and the
 * accessors forward to it.
 */
#pragma once

#include "gui/C_TChatEntry.h"
#include "gui/C_TDateWidget.h"

#include <QColor>

class C_TChatContentBrowser;

// A bold, underlined line that belongs to no user: the chat window's day
// separators.
class C_TChatEntry_Local : public C_TChatEntry
{
    Q_OBJECT

public:
    explicit C_TChatEntry_Local(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Local(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Local(const QString& text, const QDateTime& date, C_TDateWidget::Format format,
                       QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_LOCAL; }
    // Zero, since this line is no chat message and must not add to the number of lines shown.
    unsigned long GetMessageCount() const override { return 0; }
    const QDateTime& GetDate() const override { return m_dateLabel->GetDate(); }

    void SetText(const QString& text);
    // Gives the plain text of the browser, not the markup that SetText wraps around it.
    QString GetText() const;
    void SetTextColor(const QColor& color);
    const QColor& GetTextColor() const { return m_textColor; }
    void SetDate(const QDateTime& date) { m_dateLabel->SetDate(date); }
    void SetDateFormat(C_TDateWidget::Format format) { m_dateLabel->SetFormat(format); }
    C_TDateWidget::Format GetDateFormat() const { return m_dateLabel->GetFormat(); }
    C_TChatContentBrowser* GetUnderlyingContentBrowser() const { return m_browser; }

private:
    C_TChatContentBrowser* m_browser = nullptr;
    C_TDateWidget* m_dateLabel = nullptr;
    // Remembers the last colour given to SetTextColor; until then it is an invalid QColor.
    QColor m_textColor;
};
