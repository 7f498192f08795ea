/*
 * Shows one chat as a column of bubbles, event lines and day separators, and sends what the user
 * types. New lines come through SLOT_NewMessage, which appends at the bottom; older ones are paged
 * in at the top by _IncreaseMessagesRange and dropped by _DecreaseMessagesRange. Both ways update
 * m_coveredLines, which tells how far back from the newest history line the view reaches, and so
 * where the next page starts. Invitations and contact requests also open a message box whose
 * answer comes back to a slot here.
 */
#include "gui/C_TChatPanel.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "network/C_TVorlBE.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include "gui/C_TButtonHoverWatcher.h"
#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEditWidget.h"
#include "gui/C_TChatEntry_Balloon.h"
#include "gui/C_TChatEntry_Document.h"
#include "gui/C_TChatEntry_Local.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatEntry_UserBalloon.h"
#include "gui/C_TChatView.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TMessageBox.h"
#include "gui/C_TSectionLabel.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

// One table for all panels, indexed by the COLOR_ values. Entries take their colours when they are
// made, so a change through setStyleColors shows in later entries, not in those already in a view.
QColor C_TChatPanel::ThemeColors[COLOR_COUNT] = {
    QColor(2, 149, 244), QColor(Qt::white),  QColor(242, 142, 2), QColor(Qt::white),
    QColor(Qt::white),   QColor(37, 53, 74), QColor(179, 23, 23),
};

namespace {

// Bubbles keep this much room on the side away from their speaker.
constexpr int kBubbleOffset = 45;
constexpr int kCloseIconSide = 50;

// A page walked from the oldest line starts with a separator.
const QDate kDateBeforeAnyPage(2000, 1, 1);

// The date in the window's language: the default locale is the one the
// language choice sets. The system's locale is often C, which wrote the
// dates in English in a French window.
C_TChatEntry_Local* NewDaySeparator(const QDate& date)
{
    const QString text = QLocale().toString(date, QLocale::LongFormat);
    auto* separator = new C_TChatEntry_Local(text);
    separator->SetTextColor(C_TChatPanel::ThemeColors[C_TChatPanel::COLOR_NOTIFICATION]);
    if (C_TMain* core = C_TMain::getInstance())
        core->LogUI(QStringLiteral("Vorlequin > chat day line: ") + text);
    return separator;
}

// Both types derive from C_TChatEntry_BalloonBase, so a true result is what allows the casts to
// that class further down.
bool IsBubble(const C_TChatEntry* entry)
{
    return entry->GetType() == C_TChatEntry::TYPE_BALLOON || entry->GetType() == C_TChatEntry::TYPE_USER_BALLOON;
}

// Text outside the kept markup: every character that could open markup is
// escaped; an ampersand stays only where it starts an entity, which shows as
// the character it names.
QString EscapeKeepingEntities(const QString& text)
{
    // A name of up to 32 characters or a decimal or hexadecimal number, closed by a semicolon. The
    // ampersand of "&eacute;" or "&#233;" is kept; the one in "a & b" or "Q&A" is escaped.
    static const QRegularExpression entity(
        QStringLiteral("^&(?:[A-Za-z][A-Za-z0-9]{0,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});"));
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            escaped += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QLatin1String("&gt;");
        else if (c == QLatin1Char('"'))
            escaped += QLatin1String("&quot;");
        else if (c == QLatin1Char('&')) {
            // The longest entity the pattern accepts has 34 characters, so 48 are enough to
            // recognise it without looking at the rest of the text.
            const QRegularExpressionMatch match = entity.match(text.midRef(i, 48));
            escaped += match.hasMatch() ? QStringLiteral("&") : QStringLiteral("&amp;");
        } else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("<br>");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

// Stacks header, view, caption and input from top to bottom and takes the chat at the end. No
// history is loaded here; that happens in _Reload or when the view is scrolled to its top.
C_TChatPanel::C_TChatPanel(Vorlequin* mainWindow, C_TContactPanel* contactPanel, C_TChatInstance* chat, QWidget* parent,
                           Qt::WindowFlags flags)
    : C_TWidgetLua(parent, mainWindow)
    , m_vorlequin(mainWindow)
    , m_contactPanel(contactPanel)
{
    setWindowFlags(windowFlags() | flags);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    SetIsOnTable(false);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_headerLayout = new QGridLayout;
    m_headerLayout->setAlignment(Qt::AlignCenter);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_title = new C_TSectionLabel(this);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_closeButton = new QPushButton(this);
    m_closeButton->setIcon(QIcon(ThemeFile(QStringLiteral("back_qt_ui.png"))));
    m_closeButton->setIconSize(QSize(kCloseIconSide, kCloseIconSide));
    m_closeButton->setProperty("ChatClose", true);
    // Ignored makes the layout disregard the button's own height, so the title decides how high
    // the row is, not the 50 pixel icon.
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    const C_TMain* core = C_TMain::getInstance();
    // The hover watcher is installed only if the theme has the second picture; without it the
    // button keeps the icon set above. The panel is the watcher's parent and deletes it.
    if (core != nullptr && core->m_custoManager != nullptr
        && core->m_custoManager->ResExists(QStringLiteral("back_qt_ui_over.png")))
        m_closeButton->installEventFilter(new C_TButtonHoverWatcher(this));
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_closeButton);
    m_headerLayout->addLayout(titleRow, 0, 0, 1, 2);
    m_headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Ignored), 1, 0);

    m_view = new C_TChatView(this);
    m_view->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_view->SetOwnerWindow(this);

    m_inputCaption = new QLabel(this);
    m_inputCaption->setObjectName(QStringLiteral("m_chatEditTitle"));

    m_input = new C_TChatEditWidget(this);
    m_input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    m_mainLayout->addLayout(m_headerLayout);
    m_mainLayout->addWidget(m_view);
    m_mainLayout->addWidget(m_inputCaption);
    m_mainLayout->addWidget(m_input);

    // Connected to pressed, so it acts when the mouse button goes down, not on release.
    connect(m_closeButton, &QPushButton::pressed, this, &C_TChatPanel::SLOT_Closed);
    connect(m_input, &C_TChatEditWidget::ContentSent, this, &C_TChatPanel::SLOT_SendUserMessage);
    // This connection drives the paging: reaching either end of the scroll bar loads or drops old
    // lines.
    connect(m_view->GetUnderlyingVScrollBar(), &QScrollBar::valueChanged, this, &C_TChatPanel::SLOT_ViewScrolled);

    // Must stay last: the slots connected in there use m_view, which has to exist by then.
    SetChatInstance(chat);
}

// Moves the panel's connections from the old chat to the new one; null leaves the panel without a
// chat, which the slots check for. Entries already shown are not touched, so a caller that changes
// chats has to refresh the view itself.
void C_TChatPanel::SetChatInstance(C_TChatInstance* chat)
{
    // Without this return, setting the same chat again would go through a needless disconnect and
    // connect.
    if (chat == m_chat)
        return;
    if (m_chat != nullptr)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    if (m_chat == nullptr)
        return;
    connect(m_chat, &C_TChatInstance::NewMessage, this, &C_TChatPanel::SLOT_NewMessage);
    connect(m_chat, &C_TChatInstance::Clear, this, &C_TChatPanel::SLOT_Clear);
    connect(m_chat, &C_TChatInstance::MemberChanged, this, &C_TChatPanel::SLOT_MemberChanged);
    connect(m_chat, &C_TChatInstance::EndOfChat, this, &C_TChatPanel::SLOT_Ended);
}

void C_TChatPanel::setTitle(const QString& title)
{
    m_title->setText(title);
}

// Takes colour names as QColor reads them, such as "#ff8000". A name it cannot read makes that
// entry an invalid colour; the former one is not kept.
void C_TChatPanel::setStyleColors(const QString& meText, const QString& otherText, const QString& meBackground,
                                  const QString& otherBackground, const QString& notification,
                                  const QString& notificationBackground, const QString& highlighted)
{
    // The second and third colours go to the other's text and my background.
    ThemeColors[COLOR_ME_FG].setNamedColor(meText);
    ThemeColors[COLOR_OTHER_FG].setNamedColor(otherText);
    ThemeColors[COLOR_ME_BG].setNamedColor(meBackground);
    ThemeColors[COLOR_OTHER_BG].setNamedColor(otherBackground);
    ThemeColors[COLOR_NOTIFICATION].setNamedColor(notification);
    ThemeColors[COLOR_NOTIFICATION_BG].setNamedColor(notificationBackground);
    ThemeColors[COLOR_HIGHLIGHTED].setNamedColor(highlighted);
}

void C_TChatPanel::setStyleColors(const QColor& meText, const QColor& otherText, const QColor& meBackground,
                                  const QColor& otherBackground, const QColor& notification,
                                  const QColor& notificationBackground, const QColor& highlighted)
{
    ThemeColors[COLOR_ME_FG] = meText;
    ThemeColors[COLOR_OTHER_FG] = otherText;
    ThemeColors[COLOR_ME_BG] = meBackground;
    ThemeColors[COLOR_OTHER_BG] = otherBackground;
    ThemeColors[COLOR_NOTIFICATION] = notification;
    ThemeColors[COLOR_NOTIFICATION_BG] = notificationBackground;
    ThemeColors[COLOR_HIGHLIGHTED] = highlighted;
}

void C_TChatPanel::SetBackgroundColor(const QColor& color)
{
    QPalette windowPalette = palette();
    // Set for all colour groups, so the background stays the same when the window is inactive or
    // disabled.
    windowPalette.setBrush(QPalette::All, backgroundRole(), QBrush(color, Qt::SolidPattern));
    setPalette(windowPalette);
}

QColor C_TChatPanel::GetBackgroundColor() const
{
    return palette().brush(backgroundRole()).color();
}

bool C_TChatPanel::NewMessageVisible() const
{
    return isVisible() && m_view != nullptr && m_view->IsAutoScrolling();
}

// Counterpart of AddChatNotification in SLOT_NewMessage: the mark is taken away under the same
// kind of key, the contact's name for a private chat and no name for a room. Both sides have to be
// changed together.
void C_TChatPanel::removeNotification()
{
    m_view->ScrollToBottom();
    if (m_contactPanel == nullptr)
        return;
    if (GetChatType() == CHAT_ROOM)
        m_contactPanel->RemoveChatingNotification(this, QString());
    else if (m_chat != nullptr) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_contactManager != nullptr)
            m_contactPanel->RemoveChatingNotification(this,
                                                      core->m_contactManager->GetContactName(m_chat->GetDuoOtherUID()));
    }
}

// Rebuilds received text so that the browser gets no markup but line breaks and web or ftp links.
// What lies between two matches is escaped: "<b>hi</b><br>you" shows its b tags as plain
// characters, and then breaks the line.
QString C_TChatPanel::SanitizedText(const QString& received)
{
    // The sending window's only markup: line breaks and links it made of web
    // and ftp addresses.
    static const QRegularExpression kept(
        QStringLiteral("<br>|<a href=\"((?:https?|ftp)://[^\\s\"<>]+)\">([^<>\"]*)</a>"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown;
    int from = 0;
    QRegularExpressionMatchIterator it = kept.globalMatch(received);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        shown += EscapeKeepingEntities(received.mid(from, match.capturedStart() - from));
        // Group 1 is empty only for a line break, since a link has at least its scheme there. The
        // address can go in unescaped because the pattern admits no quote, angle bracket or space.
        // Both values go through one arg call: with two calls, the "%20" of an address could be
        // taken for the place mark %2.
        if (match.capturedLength(1) == 0)
            shown += QLatin1String("<br>");
        else
            shown += QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(match.captured(1), EscapeKeepingEntities(match.captured(2)));
        from = match.capturedEnd();
    }
    // The rest after the last match; for text without any match this is the whole text.
    shown += EscapeKeepingEntities(received.mid(from));
    return shown;
}

// Accepts the same schemes SanitizedText keeps, so the two lists belong together. A link with any
// other scheme, or an invalid one, is ignored when clicked.
bool C_TChatPanel::IsOpenableLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return link.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"));
}

// Decides on history lines whether the newer one may continue the older one's bubble: two messages
// of one user in one zone, at most kMergeSeconds apart. The order of the arguments matters, as the
// time is counted from older to newer.
bool C_TChatPanel::_ShouldCombine(const C_TChatLine& newer, const C_TChatLine& older)
{
    return newer.m_type == C_TChatLine::MESSAGE && older.m_type == C_TChatLine::MESSAGE && newer.m_uid == older.m_uid
           && newer.m_zone == older.m_zone && older.m_time.secsTo(newer.m_time) <= kMergeSeconds;
}

// The same question for entries already built, used where a loaded page meets the view. Testing
// only the newer one with IsBubble is enough, because the types have to be equal.
bool C_TChatPanel::_ShouldCombine(const C_TChatEntry* newer, const C_TChatEntry* older)
{
    return newer->GetType() == older->GetType() && newer->GetUser() == older->GetUser() && IsBubble(newer)
           && older->GetDate().secsTo(newer->GetDate()) <= kMergeSeconds;
}

void C_TChatPanel::SLOT_Closed()
{
    // The button ends nothing by itself: it only passes the wish on, while _Close is what ends the
    // chat.
    emit onClose();
}

void C_TChatPanel::SLOT_SendUserMessage(const QString& text)
{
    if (m_chat == nullptr || text.isEmpty())
        return;
    static const QRegularExpression link(QStringLiteral("((?:https?|ftp)://\\S+)"));
    QString message = text;
    // Makes the very link form that SanitizedText recognises on the receiving side; a change to
    // one needs the same change to the other.
    message.replace(link, QStringLiteral("<a href=\"\\1\">\\1</a>"));
    // The limit applies after the links are made, so an address counts twice plus 15 characters of
    // markup: one of 20 characters uses up 55.
    m_chat->SendChatMessage(message.left(kMaxSentCharacters), m_zoneFilter);
}

// Appends the newest history line to the view and then tells the user about it. It expects to be
// called once for each new line, since it looks at no line but the newest and the one before it. A
// line of another zone than the panel's is passed over.
void C_TChatPanel::SLOT_NewMessage()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_contactManager == nullptr || core->m_chatManager == nullptr || m_chat == nullptr
        || m_zoneFilter == kNoZone)
        return;
    C_TChatHistory* history = m_chat->GetHistory();
    if (history == nullptr)
        return;
    // The two newest lines only: the cost does not grow with the history.
    const QList<C_TChatLine> newest = history->CopyRecent(2);
    if (newest.isEmpty())
        return;
    const C_TChatLine& line = newest.first();
    // With a single line in the history, first and last are the same line, so the dates below are
    // equal and no separator is made.
    const C_TChatLine& previous = newest.last();
    if (line.m_zone != m_zoneFilter)
        return;

    // Calendar days are compared, not elapsed time: 23:59 and 00:01 get a separator between them.
    // It is pushed before the entry so that it stands above the new day's first line.
    const QDate previousDate = previous.m_time.date();
    if (previousDate.isValid() && previousDate != line.m_time.date())
        m_view->PushBackEntry(NewDaySeparator(line.m_time.date()));

    // A null entry has two meanings, which merged tells apart: the line went into the last bubble,
    // or there is nothing to show for it.
    C_TChatEntry* entry = nullptr;
    bool merged = false;
    if (line.m_type == C_TChatLine::MESSAGE) {
        entry = _CreateMessage_Normal(history, &merged);
        if (merged)
            ++m_coveredLines;
    } else if (line.m_type == C_TChatLine::ASK_TO_ADD)
        entry = _CreateMessage_UserAskAdd(line);
    else
        entry = _CreateEventEntry(line);
    // A merged line was counted above; a new entry is counted here by the lines it stands for.
    if (entry != nullptr) {
        m_view->PushBackEntry(entry);
        m_coveredLines += entry->GetMessageCount();
    }
    // The oldest shown bubbles go past the bound; a scroll to the top reads
    // them from the history again.
    if (m_coveredLines - m_firstCoveredLine > kMaxShownLines)
        _DecreaseMessagesRange(m_coveredLines - m_firstCoveredLine - kMaxShownLines + kMaxBubbleLines);
    // Who came in, by the name the room's chat shows.
    if (entry != nullptr && line.m_type == C_TChatLine::USER_ENTERED)
        C_TMain::getInstance()->LogUI(QStringLiteral("Vorlequin > room chat arrival of ")
                                      + core->m_contactManager->GetContactNick(line.m_uid, false));
    // A line of the room's chat shown, by its sender's name (not its text).
    if ((entry != nullptr || merged) && line.m_type == C_TChatLine::MESSAGE && GetChatType() == CHAT_ROOM)
        C_TMain::getInstance()->LogUI(QStringLiteral("Vorlequin > room chat line of ")
                                      + core->m_contactManager->GetContactNick(line.m_uid, false));
    // The user's own line brings the view to the bottom, even if it had been scrolled up to read
    // older lines.
    if ((entry != nullptr || merged) && line.m_uid == core->m_contactManager->GetMyUID())
        m_view->ScrollToBottom();

    // Comes after the entry was built, because building it stores the sender and the text that
    // SLOT_InvitationAnswer reads.
    if (line.m_type == C_TChatLine::INVITATION_RECEIVED)
        _AskToJoin(line);

    // Zero means no time limit: the window asks for attention until it is activated.
    QApplication::alert(this, 0);
    // Sent invitations, arrivals and departures leave no mark in the contact panel; the other
    // types do.
    const bool event = line.m_type == C_TChatLine::INVITATION_SENT || line.m_type == C_TChatLine::USER_ENTERED
                       || line.m_type == C_TChatLine::USER_LEFT;
    if (!event && m_contactPanel != nullptr)
        m_contactPanel->AddChatNotification(
            this, GetChatType() == CHAT_PRIVATE ? core->m_contactManager->GetContactName(line.m_uid) : QString());
    if (m_vorlequin == nullptr)
        return;
    // The last argument tells a line addressed to one zone from a line to the whole room.
    if (GetChatType() == CHAT_ROOM)
        m_vorlequin->RoomChatAlert(this, line.m_msg, line.m_uid, line.m_type, line.m_zone != kWholeRoom);
    else
        m_vorlequin->PrivateChatAlert(this, line.m_msg, line.m_uid, line.m_type);
}

namespace {

// An invitation's text is the room's session, "#", and the room link.
QString SessionOf(const QString& invitation)
{
    // Both helpers split at the first "#": "a#b#c" gives the session "a" and the link "b#c".
    // Without a "#", the whole text is the session and the link is empty.
    return invitation.section(QLatin1Char('#'), 0, 0);
}

QString LinkOf(const QString& invitation)
{
    const int hash = invitation.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : invitation.mid(hash + 1);
}

QString RequesterNick(unsigned long long user)
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_contactManager != nullptr ? core->m_contactManager->GetContactNick(user, false)
                                                                : QString();
}

} // namespace

// Asks by sound and message box whether to follow an invitation. The box gets a time limit, and
// its answer arrives in SLOT_InvitationAnswer.
void C_TChatPanel::_AskToJoin(const C_TChatLine& line)
{
    // Already in the invitation's room: the entry says enough. The session
    // before the "#" names the room as the window knows its meeting.
    if (m_vorlequin == nullptr || m_vorlequin->IsInMeeting(SessionOf(line.m_msg)))
        return;
    m_vorlequin->PlaySoundEffect(kInvitationSound);
    int id = 0;
    // The slot is named by text, so renaming it or changing its arguments would not be noticed by
    // the compiler. The nickname is escaped because the sentence may be shown as rich text.
    C_TMessageBox::question(
        m_vorlequin, QCoreApplication::translate("ChatClass", "Invitation"),
        QCoreApplication::translate("VorlequinClass", "%1 vous invite dans sa salle, voulez-vous le rejoindre ?")
            .arg(RequesterNick(line.m_uid).toHtmlEscaped()),
        id, SLOT(SLOT_InvitationAnswer(int, int)), QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        kInvitationQuestionSeconds, this);
}

// Builds the entry whose link carries the complete invitation text, so a click needs no stored
// state. The two members set first serve the message box's answer instead.
C_TChatEntry* C_TChatPanel::_CreateMessage_InvitationReceived(const C_TChatLine& line)
{
    m_lastRequester = line.m_uid;
    m_lastRequestText = line.m_msg;
    const QString text =
        QCoreApplication::translate(
            "ChatClass",
            "<b>%1 vous invite, cliquez <a href=\"%3\"><font color=%2>ICI</font></a> pour le rejoindre</b>")
            .arg(RequesterNick(line.m_uid).toHtmlEscaped(), ThemeColors[COLOR_HIGHLIGHTED].name(),
                 line.m_msg.toHtmlEscaped());
    auto* entry =
        static_cast<C_TChatEntry_Notification*>(_CreateNewNotification(QPixmap(), text, line.m_uid, line.m_time));
    connect(entry->GetUnderlyingContentBrowser(), &QTextBrowser::anchorClicked, this,
            &C_TChatPanel::SLOT_NotificationLinkClicked);
    return entry;
}

C_TChatEntry* C_TChatPanel::_CreateMessage_UserAskAdd(const C_TChatLine& line)
{
    // One request at a time: until this one is answered, further ones get no entry and no box.
    if (m_requestPending)
        return nullptr;
    m_requestPending = true;
    m_lastRequester = line.m_uid;
    m_lastRequestText = line.m_msg;
    // In a contact request the line's text is the name to show for the requester. The targets
    // "#YES" and "#NO" are compared literally in the click slot and in _LogRequestAnswers, so they
    // must match there.
    const QString text =
        QCoreApplication::translate("ChatClass", "<b>%1 souhaite vous ajouter a ses contacts.<br>Accepter ?<br>"
                                                 "<a href=\"#YES\"><font color=%2>OUI</font></a> "
                                                 "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                                 "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; "
                                                 "<a href=\"#NO\"><font color=%2>NON</font></a></b>")
            .arg(line.m_msg.toHtmlEscaped(), ThemeColors[COLOR_HIGHLIGHTED].name());
    // The cast relies on _CreateNewNotification making exactly this type.
    auto* entry =
        static_cast<C_TChatEntry_Notification*>(_CreateNewNotification(QPixmap(), text, line.m_uid, line.m_time));
    connect(entry->GetUnderlyingContentBrowser(), &QTextBrowser::anchorClicked, this,
            &C_TChatPanel::SLOT_NotificationAskAddClicked);
    m_requestBrowser = entry->GetUnderlyingContentBrowser();
    // A text browser paints on its viewport, so that is where eventFilter has to listen for
    // paints.
    m_requestBrowser->viewport()->installEventFilter(this);
    // Emptied so that a new request is logged even if its answers lie where those of the last one
    // did.
    m_loggedAnswers.clear();
    int id = 0;
    C_TMessageBox::information(
        m_vorlequin, QCoreApplication::translate("ChatClass", "Nouveau contact"),
        QCoreApplication::translate("ChatClass", "Vous avez une demande de mise en contact de la part de %1")
            .arg(line.m_msg.toHtmlEscaped()),
        id, SLOT(SLOT_ContactAddOK(int, int)), QMessageBox::Ok, QMessageBox::Ok, kContactRequestSeconds, this);
    // The id is filled in by the call above, so the user can only be stored under it afterwards;
    // SLOT_ContactAddOK looks it up.
    m_pendingContactRequests.insert(id, line.m_uid);
    return entry;
}

// Watches for paints of the open request and lets each event through. The work is put off by a
// zero timer, so it runs once the paint is over and not in the middle of it.
bool C_TChatPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_requestPending && m_requestBrowser != nullptr
        && watched == m_requestBrowser->viewport())
        QTimer::singleShot(0, this, &C_TChatPanel::_LogRequestAnswers);
    return C_TWidgetLua::eventFilter(watched, event);
}

void C_TChatPanel::_LogRequestAnswers()
{
    QTextBrowser* browser = m_requestBrowser;
    C_TMain* core = C_TMain::getInstance();
    // Checked again here, since the request may have been answered between the paint and the
    // timer.
    if (!m_requestPending || browser == nullptr || !browser->isVisible() || core == nullptr)
        return;
    // The middle of each answer's word, inside its link.
    QStringList places;
    // Searches the document for the text piece that links to each answer and takes its middle: a
    // word of 3 characters starting at position 40 gives 41. If either answer is not found,
    // nothing is logged.
    for (const QString& answer : {QStringLiteral("#YES"), QStringLiteral("#NO")}) {
        int position = -1;
        for (QTextBlock block = browser->document()->begin(); block.isValid() && position < 0; block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd() && position < 0; ++it)
                if (it.fragment().charFormat().anchorHref() == answer)
                    position = it.fragment().position() + it.fragment().length() / 2;
        if (position < 0)
            return;
        QTextCursor cursor(browser->document());
        cursor.setPosition(position);
        // The cursor's place is relative to the viewport; mapTo turns it into a place in the top
        // window.
        const QPoint at = browser->viewport()->mapTo(window(), browser->cursorRect(cursor).center());
        places << QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
    }
    const QString answers = QStringLiteral("yes at %1, no at %2").arg(places.at(0), places.at(1));
    // Every paint leads here, so equal places are not logged twice; a moved or resized entry gives
    // a new line.
    if (answers == m_loggedAnswers)
        return;
    m_loggedAnswers = answers;
    core->LogUI(QStringLiteral("Vorlequin > contact request of %1: %2").arg(m_lastRequestText, answers));
}

void C_TChatPanel::SLOT_NotificationLinkClicked(const QUrl& link)
{
    // The link clicked is the invitation text itself, so the part after the first "#" is what gets
    // joined.
    if (C_TMain* core = C_TMain::getInstance())
        core->SetLinkToJoin(LinkOf(link.toString()), QString());
    m_view->ScrollToBottom();
}

void C_TChatPanel::SLOT_InvitationAnswer(int /*message_id*/, int result)
{
    C_TMain* core = C_TMain::getInstance();
    if (m_chat == nullptr || core == nullptr)
        return;
    // Anything but Yes counts as a refusal and needs no further step.
    if (result != QMessageBox::Yes || core->m_contactManager == nullptr)
        return;
    if (m_vorlequin != nullptr)
        m_vorlequin->ShowFocusUI();
    // One room at a time: a user who is in a meeting is only told to leave it first. The
    // invitation's entry stays in the chat with its link.
    if (m_chat->GetRoomStatus() != C_TChatInstance::kNotInMeeting) {
        int id = 0;
        C_TMessageBox::information(
            m_vorlequin, QCoreApplication::translate("ChatClass", "Invitation"),
            QCoreApplication::translate("VorlequinClass", "Vous devez d'abord quitter votre salle pour rejoindre %1.")
                .arg(RequesterNick(m_lastRequester).toHtmlEscaped()),
            id, nullptr, QMessageBox::Ok, QMessageBox::NoButton, kContactRequestSeconds);
        return;
    }
    core->SetLinkToJoin(LinkOf(m_lastRequestText), QString());
}

// Handles the answer given in the chat entry. Any link other than "#YES" counts as a refusal,
// which also closes the panel.
void C_TChatPanel::SLOT_NotificationAskAddClicked(const QUrl& link)
{
    const bool accepted = link.toString() == QLatin1String("#YES");
    if (m_contactPanel != nullptr && m_vorlequin != nullptr)
        m_vorlequin->AnswerContactRequest(this, accepted, m_lastRequestText);
    if (m_view->EntryCount() > 0)
        m_view->RemoveEntry(m_view->EndEntry() - 1);
    if (!accepted)
        _Close();
    // From here on the next contact request can be shown, and paints no longer lead to a log of
    // the answers.
    m_requestPending = false;
}

// Answers the box, not the request: it brings the requester's private chat to the front, whatever
// the result, and the request itself is decided by the links in the entry.
void C_TChatPanel::SLOT_ContactAddOK(int message_id, int /*result*/)
{
    if (!m_pendingContactRequests.contains(message_id))
        return;
    // take also removes the id, so a second call for the same box does nothing.
    const unsigned long long user = m_pendingContactRequests.take(message_id);
    if (m_vorlequin != nullptr) {
        m_vorlequin->ShowFocusUI();
        if (m_contactPanel != nullptr)
            m_vorlequin->ShowPrivateChat(user);
    }
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    // Besides the window, the event queue is told as well, with the requester's id as the chat
    // that was clicked.
    S_TEvent event(S_TEvent::ChatClicked);
    event.m_ID64 = user;
    event.m_bValue = true;
    core->m_eventManager->AddEvent(event);
}

// Chooses the builder for a line that is not a message, for new lines and loaded pages alike.
// ASK_TO_ADD is not among the cases, so paging back through the history does not ask an old
// request again. A null result means the line shows nothing.
C_TChatEntry* C_TChatPanel::_CreateEventEntry(const C_TChatLine& line)
{
    switch (line.m_type) {
    case C_TChatLine::INVITATION_RECEIVED: return _CreateMessage_InvitationReceived(line);
    case C_TChatLine::INVITATION_SENT: return _CreateMessage_InvitationSent(line);
    case C_TChatLine::USER_ENTERED: return _CreateMessage_UserEntered(line);
    case C_TChatLine::USER_LEFT: return _CreateMessage_UserLeft(line);
    case C_TChatLine::DOCUMENT: return _CreateMessage_Document(line);
    case C_TChatLine::NOT_KEPT: return _CreateMessage_NotKept(line);
    default: return nullptr;
    }
}

void C_TChatPanel::SLOT_Ended()
{
    _Close();
}

void C_TChatPanel::SLOT_Clear()
{
    _Reload();
}

// Builds the view anew from the newest page. The counters go to zero first, because
// _IncreaseMessagesRange skips as many of the newest lines as they say are covered. With an
// emptied history the view just stays empty.
void C_TChatPanel::_Reload()
{
    m_firstCoveredLine = 0;
    m_coveredLines = 0;
    m_view->RemoveAllEntries();
    _IncreaseMessagesRange(kFirstPage);
}

void C_TChatPanel::SLOT_LinkClicked(const QUrl& link)
{
    if (IsOpenableLink(link))
        _OpenLink(link);
}

void C_TChatPanel::_OpenLink(const QUrl& link)
{
    QDesktopServices::openUrl(link);
}

// At the top an older page is loaded; at the bottom, where old lines are out of sight, some are
// dropped once kDropThreshold is reached.
void C_TChatPanel::SLOT_ViewScrolled(int value)
{
    QScrollBar* bar = m_view->GetUnderlyingVScrollBar();
    if (value == bar->minimum()) {
        _IncreaseMessagesRange(kPageStep);
        // Moves one step off the top. At the minimum a further pull upwards would not change the
        // value, so no signal would come and no more pages would load.
        bar->setValue(value + 1);
    } else if (value == bar->maximum() && m_coveredLines - m_firstCoveredLine >= kDropThreshold)
        _DecreaseMessagesRange(kDropStep);
}

// Either adds the newest line to the last bubble, returning null with merged set, or returns a new
// bubble with merged cleared. The caller counts the line differently in the two cases, so the flag
// has to be right on every return.
C_TChatEntry* C_TChatPanel::_CreateMessage_Normal(C_TChatHistory* history, bool* merged)
{
    const QList<C_TChatLine> newest = history->CopyRecent(2);
    if (newest.isEmpty()) {
        *merged = false;
        return nullptr;
    }
    const C_TChatLine& line = newest.first();
    *merged = newest.size() == 2 && _ShouldCombine(line, newest.last()) && m_view->EntryCount() > 0;
    // That the two history lines fit together is not enough: the last entry in the view must also
    // be a bubble with room left. Otherwise the line starts a new one.
    if (*merged && IsBubble(m_view->LastEntry()) && m_view->LastEntry()->GetMessageCount() < kMaxBubbleLines) {
        static_cast<C_TChatEntry_BalloonBase*>(m_view->LastEntry())->AppendContent(SanitizedText(line.m_msg), 1);
        return nullptr;
    }
    *merged = false;
    return _CreateNewMessage(line.m_msg, line.m_uid, line.m_time);
}

// Makes the bubble for one message, on the right in the user's own colours or on the left in the
// others'. Only bubbles in a room carry icon and nickname, since a private chat has just one other
// speaker. It has no parent yet, so the caller must give it to the view.
C_TChatEntry* C_TChatPanel::_CreateNewMessage(const QString& text, unsigned long long user, const QDateTime& time)
{
    const QString shown = SanitizedText(text);
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    C_TChatEntry_BalloonBase* bubble = nullptr;
    // Without a backend no message can be recognised as the user's own, and it is shown as someone
    // else's.
    if (backend != nullptr && backend->m_userKey == user) {
        bubble = new C_TChatEntry_UserBalloon(shown, user, time, C_TDateWidget::FormatNone);
        bubble->SetBubbleColor(ThemeColors[COLOR_ME_BG]);
        bubble->SetTextColor(ThemeColors[COLOR_ME_FG]);
        bubble->setContentsMargins(kBubbleOffset, 0, 0, 0);
    } else {
        if (GetChatType() == CHAT_PRIVATE)
            bubble = new C_TChatEntry_Balloon(shown, user, time, C_TDateWidget::FormatNone);
        else {
            const C_TMain* core = C_TMain::getInstance();
            const QString nick = core != nullptr && core->m_chatManager != nullptr
                                     ? core->m_chatManager->GetMemeberNick(user)
                                     : QString();
            bubble = new C_TChatEntry_Balloon(shown, user, _GetUserIcon(user), nick, time, C_TDateWidget::FormatNone);
        }
        bubble->SetBubbleColor(ThemeColors[COLOR_OTHER_BG]);
        bubble->SetTextColor(ThemeColors[COLOR_OTHER_FG]);
        bubble->setContentsMargins(0, 0, kBubbleOffset, 0);
    }
    bubble->SetDateFormat(C_TDateWidget::FormatTime);
    // Clicks come back to the panel, where IsOpenableLink decides before anything is opened.
    connect(bubble->GetUnderlyingTextBrowser(), &QTextBrowser::anchorClicked, this, &C_TChatPanel::SLOT_LinkClicked);
    return bubble;
}

// Common end of the event builders. The text is HTML, so they escape names and message text before
// they call. Two of them cast the result back to C_TChatEntry_Notification, so this type has to
// stay.
C_TChatEntry* C_TChatPanel::_CreateNewNotification(const QPixmap& icon, const QString& text, unsigned long long user,
                                                   const QDateTime& time)
{
    auto* notification = new C_TChatEntry_Notification(icon, text, user, time, static_cast<C_TDateWidget::Format>(0));
    notification->SetColors(ThemeColors[COLOR_NOTIFICATION], ThemeColors[COLOR_NOTIFICATION_BG]);
    notification->SetDateFormat(C_TDateWidget::FormatTime);
    return notification;
}

C_TChatEntry* C_TChatPanel::_CreateMessage_InvitationSent(const C_TChatLine& line)
{
    const QString session = line.m_msg.toHtmlEscaped();
    const QString text =
        QCoreApplication::translate(
            "ChatClass",
            "<b>Votre invitation à la salle <a href=\"%2\"><font color=%1>%3</font></a> a bien été envoyée</b>")
            .arg(ThemeColors[COLOR_HIGHLIGHTED].name(), session, session);
    return _CreateNewNotification(QPixmap(), text, line.m_uid, line.m_time);
}

// Shared by arrivals and departures, which differ only in their sentence: %1 is the highlight
// colour, %2 the nickname.
C_TChatEntry* C_TChatPanel::_CreateEnteredOrLeft(const C_TChatLine& line, const char* text)
{
    const C_TMain* core = C_TMain::getInstance();
    // Only the current room's chat shows who comes and goes; for any other chat the line gives no
    // entry.
    if (core == nullptr || core->m_chatManager == nullptr || core->m_chatManager->GetCurrentRoomChat() != m_chat)
        return nullptr;
    // A nickname is the participant's own choice: it is shown as text.
    const QString nick = core->m_contactManager != nullptr
                             ? core->m_contactManager->GetContactNick(line.m_uid, false).toHtmlEscaped()
                             : QString();
    // Both values go in with one call, so a nickname that contains "%1" is not filled in a second
    // time.
    const QString shown =
        QCoreApplication::translate("ChatClass", text).arg(ThemeColors[COLOR_HIGHLIGHTED].name(), nick);
    return _CreateNewNotification(_GetUserIcon(line.m_uid), shown, line.m_uid, line.m_time);
}

C_TChatEntry* C_TChatPanel::_CreateMessage_UserEntered(const C_TChatLine& line)
{
    // The macro only marks the sentence for the translation tools; the lookup happens in
    // _CreateEnteredOrLeft, which must use the same context, "ChatClass".
    return _CreateEnteredOrLeft(line, QT_TRANSLATE_NOOP("ChatClass", "<font color=%1>%2</font> a rejoint la salle"));
}

C_TChatEntry* C_TChatPanel::_CreateMessage_UserLeft(const C_TChatLine& line)
{
    return _CreateEnteredOrLeft(line, QT_TRANSLATE_NOOP("ChatClass", "<font color=%1>%2</font> a quitté la salle"));
}

C_TChatEntry* C_TChatPanel::_CreateMessage_Document(const C_TChatLine& line)
{
    const QString text =
        QCoreApplication::translate("ChatClass", "<font color=%1>%2</font> nouveau document (DEBUG STRING)")
            .arg(ThemeColors[COLOR_HIGHLIGHTED].name(), line.m_msg.toHtmlEscaped());
    // The line's text serves twice, as the path the picture is loaded from and as the name shown.
    // A file that cannot be loaded gives a null pixmap.
    auto* document = new C_TChatEntry_Document(QPixmap(line.m_msg), text, line.m_uid, line.m_time);
    document->SetTextColor(ThemeColors[COLOR_NOTIFICATION]);
    return document;
}

C_TChatEntry* C_TChatPanel::_CreateMessage_NotKept(const C_TChatLine& line)
{
    // For this type the line's text is not a message but the place that could not be written to.
    const QString text = QCoreApplication::translate("ChatClass", "Ce message n'a pas pu être enregistré dans %1")
                             .arg(line.m_msg.toHtmlEscaped());
    return _CreateNewNotification(QPixmap(), text, line.m_uid, line.m_time);
}

// The icon follows the user's slot in the room. Without a window or a room it is null, which
// notifications show as an empty label.
QPixmap C_TChatPanel::_GetUserIcon(unsigned long long user) const
{
    const C_TMain* core = C_TMain::getInstance();
    if (m_vorlequin == nullptr || core == nullptr || core->m_room == nullptr)
        return QPixmap();
    return m_vorlequin->GetColorIcon(core->m_room->GetSlot(user));
}

// Loads up to count older lines and puts them above the entries shown. They are first built as a
// batch, oldest first, with separators and merged bubbles as for new lines, and then joined to the
// view in one go.
void C_TChatPanel::_IncreaseMessagesRange(unsigned long count)
{
    if (m_chat == nullptr || m_chat->GetHistory() == nullptr || m_zoneFilter == kNoZone)
        return;
    // The copy is newest first, so the covered lines are at its start. With 20 covered, 10 wanted
    // and 25 in the history, 25 lines come back; indexes 24 down to 20 are walked and 25 are
    // covered afterwards. Had the history only 20, there would be nothing to do.
    const QList<C_TChatLine> lines = m_chat->GetHistory()->CopyRecent(static_cast<int>(m_coveredLines + count));
    const int covered = static_cast<int>(m_coveredLines);
    if (lines.size() <= covered)
        return;

    QVector<C_TChatEntry*> batch;
    C_TChatEntry_BalloonBase* lastBubble = nullptr;
    // Points into lines, which is not changed while the loop runs. It is also moved on by event
    // lines, so an event between two messages keeps them in separate bubbles, while a line of
    // another zone does not.
    const C_TChatLine* previousInZone = nullptr;
    QDate dateBefore = kDateBeforeAnyPage;
    // The lines not covered yet, oldest first.
    for (int i = lines.size() - 1; i >= covered; --i) {
        const C_TChatLine& line = lines.at(i);
        const QDate date = line.m_time.date();
        if (dateBefore.isValid() && dateBefore != date)
            batch.append(NewDaySeparator(date));
        dateBefore = date;
        if (line.m_zone != m_zoneFilter)
            continue;
        if (line.m_type == C_TChatLine::MESSAGE) {
            if (previousInZone != nullptr && _ShouldCombine(line, *previousInZone) && lastBubble != nullptr
                && lastBubble->GetMessageCount() < kMaxBubbleLines)
                lastBubble->AppendContent(SanitizedText(line.m_msg), 1);
            else {
                lastBubble =
                    static_cast<C_TChatEntry_BalloonBase*>(_CreateNewMessage(line.m_msg, line.m_uid, line.m_time));
                batch.append(lastBubble);
            }
        } else if (C_TChatEntry* entry = _CreateEventEntry(line))
            batch.append(entry);
        previousInZone = &line;
    }
    if (batch.isEmpty())
        return;
    // The page may end in the middle of a run of messages that the view's first bubble continues.
    // If both together stay within kMaxBubbleLines, they become one bubble, just as if they had
    // been loaded at once.
    if (m_view->EntryCount() > 0 && _ShouldCombine(m_view->FirstEntry(), batch.last())
        && m_view->FirstEntry()->GetMessageCount() + batch.last()->GetMessageCount() <= kMaxBubbleLines) {
        auto* first = static_cast<C_TChatEntry_BalloonBase*>(m_view->FirstEntry());
        // The first entry's content already holds its own line breaks.
        auto* older = static_cast<C_TChatEntry_BalloonBase*>(batch.last());
        // The older bubble takes over the newer one's text and line count, and only then is the
        // newer one removed, since its content is read here.
        older->AppendContent(first->GetContent(), first->GetMessageCount());
        m_view->RemoveEntry(m_view->BeginEntry());
    }
    m_view->PrependEntries(batch);
    // Counts every line walked, including those of other zones and those without an entry, because
    // the number is an index into the history for the next page.
    m_coveredLines += static_cast<unsigned long long>(lines.size() - covered);
}

// Drops entries from the top, whole ones only, for at most count lines. With entries of 3, 5 and 4
// lines and a count of 7, only the first goes, as 3 + 5 is more than 7. That is why
// SLOT_NewMessage asks for kMaxBubbleLines more than the excess.
void C_TChatPanel::_DecreaseMessagesRange(unsigned long count)
{
    // The request reaches everything shown, so the view is emptied without walking the entries.
    if (count >= m_coveredLines - m_firstCoveredLine) {
        m_view->RemoveAllEntries();
        m_coveredLines = m_firstCoveredLine;
        return;
    }
    unsigned long sum = 0;
    C_TChatView::EntryPosition position = m_view->BeginEntry();
    for (; position != m_view->EndEntry(); ++position) {
        const unsigned long next = sum + (*position)->GetMessageCount();
        if (next > count)
            break;
        sum = next;
    }
    m_view->RemoveEntries(m_view->BeginEntry(), position);
    // Reduced by what was really removed, not by count, so the next page starts with the dropped
    // lines.
    m_coveredLines -= sum;
}

// Ends the chat for good: empties the view, has the manager end the chat, cuts the ties both ways
// and closes the widget. It runs after a refused contact request and when the chat itself reports
// its end.
void C_TChatPanel::_Close()
{
    if (m_chat != nullptr) {
        m_view->RemoveAllEntries();
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_chatManager == nullptr)
            return;
        // The chat is still used on the next line to clear its link to this panel, so it has to
        // outlive this call.
        core->m_chatManager->EndOfChat(m_chat);
        m_chat->AssociateUI(nullptr);
    }
    // Drops the signal connections, so nothing the old chat sends can reach the closed panel.
    SetChatInstance(nullptr);
    close();
    if (m_contactPanel != nullptr && GetChatType() == CHAT_ROOM)
        m_contactPanel->RemoveRoomChat();
}
