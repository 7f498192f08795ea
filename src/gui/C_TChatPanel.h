#pragma once

#include "gui/C_TWidgetLua.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QUrl>

class C_TChatEditWidget;
class C_TChatEntry;
class C_TChatHistory;
class C_TChatInstance;
class C_TChatLine;
class C_TChatView;
class C_TContactPanel;
class C_TSectionLabel;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class Vorlequin;

// A chat window: one chat shown as a column of entries, with an input. It
// shows only the newest part of a long history: 25 lines at first, 5 more
// each time the user reaches the top, 25 fewer when the user is back at the
// bottom of a view covering 51 or more. Consecutive messages of one sender
// within a minute share a bubble. Received texts are shown as text: only line
// breaks and http, https or ftp links survive as markup.
class C_TChatPanel : public C_TWidgetLua
{
    Q_OBJECT

public:
    enum ChatType : int
    {
        CHAT_ROOM = 0,
        CHAT_PRIVATE = 1,
    };

    // Zone filters: the whole room (and every private chat), and no zone.
    static constexpr unsigned char kWholeRoom = 255;
    static constexpr unsigned char kNoZone = 0;
    static constexpr int kFirstPage = 25;
    static constexpr int kPageStep = 5;
    static constexpr int kDropStep = 25;
    static constexpr unsigned long long kDropThreshold = 51;
    static constexpr int kMaxSentCharacters = 4096;
    static constexpr int kMergeSeconds = 60;
    // One sender's lines within kMergeSeconds of each other share a bubble
    // of at most this many; the next starts a bubble of its own, so that
    // dropping whole bubbles keeps the view within kMaxShownLines.
    static constexpr unsigned long kMaxBubbleLines = 50;
    static constexpr unsigned long long kMaxShownLines = 500;
    // How long the invitation question and the contact-request box wait.
    static constexpr int kInvitationQuestionSeconds = 60;
    static constexpr int kContactRequestSeconds = 86400;
    // The sound effect of an invitation that asks a question.
    static constexpr int kInvitationSound = 2;

    // Me text, other text, me background, other background, notification,
    // notification background, highlighted.
    enum e_TThemeColor : int
    {
        COLOR_ME_FG = 0,
        COLOR_ME_BG = 1,
        COLOR_OTHER_FG = 2,
        COLOR_OTHER_BG = 3,
        COLOR_NOTIFICATION = 4,
        COLOR_NOTIFICATION_BG = 5,
        COLOR_HIGHLIGHTED = 6,
        COLOR_COUNT = 7,
    };
    static QColor ThemeColors[COLOR_COUNT];

    C_TChatPanel(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat, QWidget* parent = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());

    void SetChatInstance(C_TChatInstance* chat);
    C_TChatInstance* GetChatInstance() const { return m_chat; }
    virtual void retranslateUi() {}
    virtual ChatType GetChatType() const = 0;
    void setTitle(const QString& title);
    static void setStyleColors(const QString& meText, const QString& otherText, const QString& meBackground,
                               const QString& otherBackground, const QString& notification,
                               const QString& notificationBackground, const QString& highlighted);
    static void setStyleColors(const QColor& meText, const QColor& otherText, const QColor& meBackground,
                               const QColor& otherBackground, const QColor& notification,
                               const QColor& notificationBackground, const QColor& highlighted);
    void SetBackgroundColor(const QColor& color);
    QColor GetBackgroundColor() const;
    bool NewMessageVisible() const;
    // Marks the chat read: the view is scrolled to its bottom.
    virtual void removeNotification();

    // A received text as shown: escaped except line breaks and links of the
    // sending window's form with an http, https or ftp address; entities stay.
    static QString SanitizedText(const QString& received);
    // Only web and ftp addresses are opened.
    static bool IsOpenableLink(const QUrl& link);
    static bool _ShouldCombine(const C_TChatLine& newer, const C_TChatLine& older);
    static bool _ShouldCombine(const C_TChatEntry* newer, const C_TChatEntry* older);

    C_TChatView* GetView() const { return m_view; }
    C_TChatEditWidget* GetInput() const { return m_input; }
    QLabel* GetInputCaption() const { return m_inputCaption; }
    C_TSectionLabel* GetTitle() const { return m_title; }
    unsigned char GetZoneFilter() const { return m_zoneFilter; }
    unsigned long long GetCoveredLines() const { return m_coveredLines; }
    unsigned long long GetLastRequester() const { return m_lastRequester; }
    const QString& GetLastRequestText() const { return m_lastRequestText; }
    bool IsRequestPending() const { return m_requestPending; }

signals:
    void onClose();

public slots:
    virtual void SLOT_Closed();
    virtual void SLOT_SendUserMessage(const QString& text);
    virtual void SLOT_NewMessage();
    virtual void SLOT_MemberChanged() {}
    virtual void SLOT_Ended();
    virtual void SLOT_Clear();
    // The user's answer in the view to a contact request: "#YES" accepts.
    virtual void SLOT_NotificationAskAddClicked(const QUrl& link);
    // "ICI" in an invitation: joins through the part after the first "#".
    virtual void SLOT_NotificationLinkClicked(const QUrl& link);
    virtual void SLOT_LinkClicked(const QUrl& link);
    virtual void SLOT_ViewScrolled(int value);
    // The answers of the invitation question and of the contact-request box.
    void SLOT_InvitationAnswer(int message_id, int result);
    void SLOT_ContactAddOK(int message_id, int result);

protected:
    virtual C_TChatEntry* _CreateMessage_Normal(C_TChatHistory* history, bool* merged);
    // Both keep the line's sender and text as the last request.
    virtual C_TChatEntry* _CreateMessage_InvitationReceived(const C_TChatLine& line);
    // At most one contact request waits in a window: a later one makes nothing.
    virtual C_TChatEntry* _CreateMessage_UserAskAdd(const C_TChatLine& line);
    virtual C_TChatEntry* _CreateMessage_InvitationSent(const C_TChatLine& line);
    virtual C_TChatEntry* _CreateMessage_UserEntered(const C_TChatLine& line);
    virtual C_TChatEntry* _CreateMessage_UserLeft(const C_TChatLine& line);
    virtual C_TChatEntry* _CreateMessage_Document(const C_TChatLine& line);
    C_TChatEntry* _CreateMessage_NotKept(const C_TChatLine& line);
    virtual QPixmap _GetUserIcon(unsigned long long user) const;
    // Opens a link the user clicked; tests replace it.
    virtual void _OpenLink(const QUrl& link);
    // A waiting contact request's entry, painted: the log says where its
    // answers lie in the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

    C_TChatEntry* _CreateNewMessage(const QString& text, unsigned long long user, const QDateTime& time);
    C_TChatEntry* _CreateNewNotification(const QPixmap& icon, const QString& text, unsigned long long user,
                                         const QDateTime& time);
    void _IncreaseMessagesRange(unsigned long count);
    void _DecreaseMessagesRange(unsigned long count);
    void _Close();
    // Empties the view and loads the first page again.
    void _Reload();

    Vorlequin* m_vorlequin = nullptr;
    C_TContactPanel* m_contactPanel = nullptr;
    C_TChatInstance* m_chat = nullptr;
    unsigned long long m_firstCoveredLine = 0;
    unsigned long long m_coveredLines = 0;
    QVBoxLayout* m_mainLayout = nullptr;
    QGridLayout* m_headerLayout = nullptr;
    C_TChatView* m_view = nullptr;
    C_TChatEditWidget* m_input = nullptr;
    QLabel* m_inputCaption = nullptr;
    C_TSectionLabel* m_title = nullptr;
    QPushButton* m_closeButton = nullptr;
    unsigned char m_zoneFilter = kWholeRoom;
    // The sender and text of the last invitation or contact request shown;
    // the open contact-request boxes (box id -> requester); whether a
    // contact request waits for an answer in the view.
    unsigned long long m_lastRequester = 0;
    QString m_lastRequestText;
    QMap<int, unsigned long long> m_pendingContactRequests;
    bool m_requestPending = false;
    // The waiting request's text, and where the log last placed its answers.
    QPointer<QTextBrowser> m_requestBrowser;
    QString m_loggedAnswers;

private:
    // The question whether to join the room of the invitation just shown.
    void _AskToJoin(const C_TChatLine& line);
    C_TChatEntry* _CreateEventEntry(const C_TChatLine& line);
    void _LogRequestAnswers();
    C_TChatEntry* _CreateEnteredOrLeft(const C_TChatLine& line, const char* text);
};
