#pragma once

#include "gui/C_TChatEntry.h"

#include <QColor>
#include <QPixmap>

class C_TChatContentBrowser;
class QGridLayout;
class QLabel;

// A block of one user's messages under the user's icon and name, as the
// notifiers show them: further messages of that user are appended into the
// same block, and the entry counts them.
class C_TChatEntry_Message : public C_TChatEntry
{
    Q_OBJECT

public:
    C_TChatEntry_Message(const QString& content, unsigned long long user, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Message(const QString& content, unsigned long long user, const QPixmap& icon, const QString& userName,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Message(const QString& content, unsigned long long user, const QDateTime& date,
                         QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    C_TChatEntry_Message(const QString& content, unsigned long long user, const QPixmap& icon, const QString& userName,
                         const QDateTime& date, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int GetType() const override { return TYPE_MESSAGE; }
    const QDateTime& GetDate() const override { return m_date; }
    unsigned long GetMessageCount() const override { return m_messageCount; }

    // Starts a block: the counter goes back to 1.
    void SetContent(const QString& content);
    // Appends "<br>" and the text, which stands for `count` chat lines.
    void AppendContent(const QString& text, unsigned long count);
    const QString& GetContent() const { return m_content; }

    void SetHeaderEnabled(bool enabled);
    bool GetHeaderEnabled() const { return m_headerEnabled; }
    void SetUsername(const QString& name);
    QString GetUsername() const;
    void SetIcon(const QPixmap& icon);
    QPixmap GetIcon() const;
    void SetUsernameColor(const QColor& color);
    QColor GetUsernameColor() const;
    void SetTextColor(const QColor& color);
    const QColor& GetTextColor() const { return m_textColor; }
    void SetDate(const QDateTime& date) { m_date = date; }
    C_TChatContentBrowser* GetUnderlyingTextBrowser() const { return m_browser; }

signals:
    void clicked(unsigned long long user, bool isTable);

private:
    QGridLayout* m_layout = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    C_TChatContentBrowser* m_browser = nullptr;
    QString m_content;
    QColor m_textColor;
    QDateTime m_date;
    unsigned long m_messageCount = 1;
    bool m_headerEnabled = false;
};
