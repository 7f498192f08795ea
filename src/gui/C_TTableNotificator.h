#pragma once

#include "contacts/C_TChatLine.h"
#include "gui/C_TChatPanel.h"
#include "gui/C_TNotifierEntries.h"
#include "gui/C_TWidgetLua.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QUrl>

#include <memory>

class C_TChatEntry;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class Vorlequin;

// The in-window twin of the desktop pop-up: a bar over the board, reachable
// by the scripts like every panel, with the pop-up's entries, fading, timing,
// limit of five and clicks. It shows no contact requests, gives message
// entries the sender's presence picture unless told to use slot pictures, and
// is placed by its panel placement rather than in a screen corner.
class C_TTableNotificator : public C_TWidgetLua
{
public:
    static constexpr int kMaxEntries = C_TNotifierEntries::kMaxEntries;

    enum e_TThemeColor : int
    {
        COLOR_TEXT = 0,
        COLOR_NOTIFICATION = 1,
        COLOR_HIGHLIGHTED = 2,
        COLOR_COUNT = 3,
    };
    static QColor ThemeColors[COLOR_COUNT];

    C_TTableNotificator(QWidget* parent, Vorlequin* mainWindow, C_TChatPanel::ChatType type);
    ~C_TTableNotificator() override;

    void SLOT_NewMessage(const QString& text, unsigned long long user, C_TChatLine::e_TChatType type, bool isTable);
    void SLOT_RemoveAllWidgets();
    void SLOT_SendClickedEvent(unsigned long long user, bool isTable);
    void SLOT_NotificationLinkClicked(const QUrl& link);
    void SLOT_LinkClicked(const QUrl& link);

    void SetUseIcon(bool use) { m_useIcon = use; }
    bool GetUseIcon() const { return m_useIcon; }

    static void setStyleColors(const QString& text, const QString& notification, const QString& highlighted);
    static void setStyleColors(const QColor& text, const QColor& notification, const QColor& highlighted);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    static void AnimateFadeIn(C_TTableNotificator* bar, QWidget* entry);
    static void AnimateFadeOut(C_TTableNotificator* bar, QWidget* entry);
    static void RemoveWidget(C_TTableNotificator* bar, QWidget* entry);

    // The entries shown, newest first, and the fade-out timer of one of them.
    QList<C_TChatEntry*> Entries() const;
    QTimer* EntryTimer(const QWidget* entry) const;
    QPushButton* CloseButton() const { return m_closeButton; }

protected:
    C_TChatEntry* _CreateMessage_Normal(const QString& text, unsigned long long user, bool* appended);
    C_TChatEntry* _CreateMessage_InvitationReceived(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_InvitationSent(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_UserEntered(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_UserLeft(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_Document(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateNewMessage(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateNewNotification(const QPixmap& icon, const QString& text, unsigned long long user);

    // Opens a link of a message; tests replace it.
    virtual void _OpenLink(const QUrl& link);

    void paintEvent(QPaintEvent* event) override;

private:
    Vorlequin* m_vorlequin = nullptr;
    QFrame* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_closeButton = nullptr;
    QFrame* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    bool m_useIcon = false;
    std::unique_ptr<C_TNotifierEntries> m_entries;
    C_TChatPanel::ChatType m_chatType;
};
