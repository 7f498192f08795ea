/*
 * Declares the chat entry for events, which pairs an icon with HTML text and keeps a date and a
 * text colour beside them. The date and the colour are stored copies for the getters, while the
 * text and the icon live in the child widgets.
 */
#pragma once

#include "gui/C_TChatEntry.h"
#include "gui/C_TDateWidget.h"

#include <QColor>
#include <QPixmap>

class C_TChatContentBrowser;
class QLabel;

// An event line with an icon: arrivals, departures, invitations, requests.
class C_TChatEntry_Notification : public C_TChatEntry
{
    Q_OBJECT

public:
    explicit C_TChatEntry_Notification(unsigned long long user, QWidget* parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Notification(const QPixmap& icon, const QString& text, unsigned long long user,
                              QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // The text is followed by " - " and the time ("hh:mm"), whatever the format.
    C_TChatEntry_Notification(const QPixmap& icon, const QString& text, unsigned long long user, const QDateTime& date,
                              C_TDateWidget::Format format, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_NOTIFICATION; }
    // An event stands for one chat line, and the panel adds this number to its count of covered
    // lines.
    unsigned long GetMessageCount() const override { return 1; }
    const QDateTime& GetDate() const override { return m_date; }

    // Takes HTML and replaces the whole text, a time added by the constructor included.
    void SetText(const QString& text);
    QString GetText() const;
    void SetPixmap(const QPixmap& icon);
    QPixmap GetPixmap() const;
    void SetColors(const QColor& text, const QColor& background);
    void SetTextColor(const QColor& color);
    const QColor& GetTextColor() const { return m_textColor; }
    void SetDate(const QDateTime& date) { m_date = date; }
    // Has no effect: the time is written into the text once, at construction.
    void SetDateFormat(C_TDateWidget::Format /*format*/) {}
    C_TChatContentBrowser* GetUnderlyingContentBrowser() const { return m_browser; }

signals:
    void clicked(unsigned long long user, bool isTable);

private:
    QLabel* m_iconLabel = nullptr;
    // Made by the first constructor, to which the others delegate, so it is set before SetText
    // runs.
    C_TChatContentBrowser* m_browser = nullptr;
    QDateTime m_date;
    QColor m_textColor;
};
