#pragma once

#include "contacts/C_TChatLine.h"
#include "gui/C_TChatPanel.h"
#include "gui/C_TDesktopLayer.h"
#include "gui/C_TNotifierEntries.h"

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

// The desktop pop-up of a chat: the window shows here the lines the user did
// not see, at most five entries, oldest at the top. An entry fades in over
// 450 ms, stays 5 s, fades out over 1.5 s and goes; a further message of the
// newest entry's sender is appended to it and restarts its 5 s. Clicking an
// entry brings the window forward on the matching chat; the close button
// clears everything at once.
class C_TNotificatorWidget : public C_TDesktopLayer
{
public:
    static constexpr int kMaxEntries = C_TNotifierEntries::kMaxEntries;
    static constexpr int kFadeInMs = C_TNotifierEntries::kFadeInMs;
    static constexpr int kShownMs = C_TNotifierEntries::kShownMs;
    static constexpr int kFadeOutMs = C_TNotifierEntries::kFadeOutMs;

    // Message text, notification text, highlight (names, links).
    enum e_TThemeColor : int
    {
        COLOR_TEXT = 0,
        COLOR_NOTIFICATION = 1,
        COLOR_HIGHLIGHTED = 2,
        COLOR_COUNT = 3,
    };
    static QColor ThemeColors[COLOR_COUNT];

    C_TNotificatorWidget(Vorlequin* mainWindow, C_TChatPanel::ChatType type, Dock dock, const QRect& adaptiveRect);
    ~C_TNotificatorWidget() override;

    void SLOT_NewMessage(const QString& text, unsigned long long user, C_TChatLine::e_TChatType type, bool isTable);
    void SLOT_RemoveAllWidgets();
    void SLOT_SendClickedEvent(unsigned long long user, bool isTable);
    void SLOT_NotificationLinkClicked(const QUrl& link);
    void SLOT_LinkClicked(const QUrl& link);

    void SetUseIcon(bool use) { m_useIcon = use; }
    bool GetUseIcon() const { return m_useIcon; }
    C_TChatPanel::ChatType GetChatType() const { return m_chatType; }

    static void setStyleColors(const QString& text, const QString& notification, const QString& highlighted);
    static void setStyleColors(const QColor& text, const QColor& notification, const QColor& highlighted);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // The texts and pictures of the entries, shared with the table's bar.
    // Names and received texts are shown as text.
    static QString InvitationReceivedText(const QString& text, unsigned long long user, const QColor& highlight);
    static QString InvitationSentText(const QString& text, const QColor& highlight);
    static QString UserEnteredText(unsigned long long user, const QColor& highlight);
    static QString UserLeftText(unsigned long long user, const QColor& highlight);
    static QString DocumentText(const QString& text, const QColor& highlight);
    // A contact's presence as a 15-pixel picture; none for other values.
    static QPixmap StatusIcon(int status);
    // The picture of the user's slot in the room, 32 pixels wide.
    static QPixmap SlotIcon(Vorlequin* mainWindow, unsigned long long user);
    static QPixmap ScaledIcon(const QPixmap& icon);

    static void AnimateFadeIn(C_TNotificatorWidget* notifier, QWidget* entry);
    static void AnimateFadeOut(C_TNotificatorWidget* notifier, QWidget* entry);
    static void RemoveWidget(C_TNotificatorWidget* notifier, QWidget* entry);

    // The entries shown, newest first, and the fade-out timer of one of them
    // (null when the entry is not shown).
    QList<C_TChatEntry*> Entries() const;
    QTimer* EntryTimer(const QWidget* entry) const;
    QPushButton* CloseButton() const { return m_closeButton; }

protected:
    C_TChatEntry* _CreateMessage_Normal(const QString& text, unsigned long long user, bool* appended);
    C_TChatEntry* _CreateMessage_InvitationReceived(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_InvitationSent(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_AskAdd(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_UserEntered(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_UserLeft(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateMessage_Document(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateNewMessage(const QString& text, unsigned long long user);
    C_TChatEntry* _CreateNewNotification(const QPixmap& icon, const QString& text, unsigned long long user);

    // Opens a link of a message; tests replace it.
    virtual void _OpenLink(const QUrl& link);

private:
    // The picture of the sender's slot in the room, and that of slot 0.
    QPixmap _SlotIcon(unsigned long long user) const;
    QPixmap _SlotZeroIcon() const;

    Vorlequin* m_vorlequin = nullptr;
    QFrame* m_background = nullptr;
    QFrame* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_useIcon = true;
    std::unique_ptr<C_TNotifierEntries> m_entries;
    C_TChatPanel::ChatType m_chatType;
    // The times the click of an entry waited so far for its button's release.
    int m_releaseWaits = 0;
};
