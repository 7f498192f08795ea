/*
 * Shows chat lines and events as entries of a small pop-up. SLOT_NewMessage builds or extends an
 * entry through one of the _CreateMessage_ methods, hands it to m_entries, then lays out, shows
 * and resizes the pop-up. m_entries reports removals back, so that the pop-up is resized and hides
 * once empty. A click on an entry ends in SLOT_SendClickedEvent, which opens the matching chat,
 * while links go to the desktop or to JoinFromLink according to the kind of entry.
 */
#include "gui/C_TNotificatorWidget.h"

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"

#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEntry_Document.h"
#include "gui/C_TChatEntry_Message.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatNotifierFilter.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// One table for all the pop-ups. The code here reads it while building an entry, and the highlight
// colour is written into the entry's text, so new colours show in the entries built after
// setStyleColors().
QColor C_TNotificatorWidget::ThemeColors[COLOR_COUNT] = {
    QColor(Qt::white),
    QColor(Qt::white),
    QColor(0xB3, 0x17, 0x17),
};

namespace {

constexpr int kMinimumWidth = 150;
constexpr int kMinimumHeight = 70;
constexpr int kContentSpacing = 12;
constexpr int kIconWidth = 32;
constexpr int kStatusIconSide = 15;
// How often, and how many times at most, a click waits for its button to go up.
constexpr int kReleaseWaitMs = 20;
// 100 waits of 20 ms: after about two seconds the click goes ahead even if a button still reads as
// pressed.
constexpr int kMostReleaseWaits = 100;

// The nickname a contact chose, shown as text.
QString NickOf(unsigned long long user)
{
    // Escaped because the callers put it into rich text, where an angle bracket in a nickname
    // would otherwise start a tag. Without a core or contact manager the name is empty and the
    // sentence is shown without it.
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_contactManager != nullptr
               ? core->m_contactManager->GetContactNick(user, false).toHtmlEscaped()
               : QString();
}

} // namespace

C_TNotificatorWidget::C_TNotificatorWidget(Vorlequin* mainWindow, C_TChatPanel::ChatType type, Dock dock,
                                           const QRect& adaptiveRect)
    : C_TDesktopLayer(mainWindow, dock, adaptiveRect)
    , m_vorlequin(mainWindow)
    , m_chatType(type)
{
    // Unlike the bare layer, the pop-up may take the focus: its entries are clicked.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                   | Qt::BypassGraphicsProxyWidget);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // A dynamic property that a style sheet can select on. Changed after the widget has been
    // polished, it would need a new polish to show.
    setProperty("NotificationBackground", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The nesting is this widget, m_background, then the title row above m_content. Entries go
    // into m_contentLayout only, so the title row stays when they are removed.
    m_background = new QFrame(this);
    m_background->setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_background->setProperty("NotificationBackground", true);
    auto* backgroundLayout = new QVBoxLayout(m_background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(QStringLiteral(" "), m_background);
    m_title->setProperty("Notification", true);
    m_closeButton = new QPushButton(m_background);
    m_closeButton->setIcon(QIcon(ThemeFile(QStringLiteral("close_qt_ui.png"))));
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_closeButton->setProperty("Notification", true);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_closeButton);

    m_content = new QFrame(m_background);
    m_content->setProperty("Notification", true);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_contentLayout->setSpacing(kContentSpacing);
    // The last entry stands as far above the pop-up's edge as entries stand
    // apart: its text is never cut by the edge.
    m_contentLayout->setContentsMargins(0, 0, 0, kContentSpacing);

    backgroundLayout->addLayout(titleRow);
    backgroundLayout->addWidget(m_content);
    outer->addWidget(m_background);

    // Needs m_contentLayout, so it comes after the frames are built; the two connections and the
    // callback below need it in turn.
    m_entries = std::make_unique<C_TNotifierEntries>(this, m_contentLayout);
    // Runs after a removal, whatever its cause, so a single entry going away is enough to resize
    // the pop-up, and the last one hides it.
    m_entries->SetOnRemoved([this](bool empty) {
        _UpdateSize();
        if (empty && isVisible())
            hide();
    });
    // Bound to the press, so the pop-up empties and hides as the mouse button goes down, without
    // waiting for its release.
    connect(m_closeButton, &QPushButton::pressed, this, &C_TNotificatorWidget::SLOT_RemoveAllWidgets);
    connect(m_entries->Filter(), &C_TChatNotifierFilter::clicked, this, &C_TNotificatorWidget::SLOT_SendClickedEvent);
}

// Members end before the base class deletes the child widgets, so m_entries goes while the layout
// it was given still exists.
C_TNotificatorWidget::~C_TNotificatorWidget() = default;

void C_TNotificatorWidget::setStyleColors(const QString& text, const QString& notification, const QString& highlighted)
{
    C_TNotifierEntries::SetPalette(ThemeColors, text, notification, highlighted);
}

void C_TNotificatorWidget::setStyleColors(const QColor& text, const QColor& notification, const QColor& highlighted)
{
    C_TNotifierEntries::SetPalette(ThemeColors, text, notification, highlighted);
}

// The content layout alone decides whether the height depends on the width, as wrapped text does.
// The height itself comes from the outer layout in heightForWidth(), so that it takes in the title
// row and the margins; -1 there is Qt's answer for "no such height".
bool C_TNotificatorWidget::hasHeightForWidth() const
{
    return m_contentLayout != nullptr && m_contentLayout->hasHeightForWidth();
}

int C_TNotificatorWidget::heightForWidth(int width) const
{
    return layout() != nullptr ? layout()->heightForWidth(width) : -1;
}

QList<C_TChatEntry*> C_TNotificatorWidget::Entries() const
{
    return m_entries->Entries();
}

QTimer* C_TNotificatorWidget::EntryTimer(const QWidget* entry) const
{
    return m_entries->EntryTimer(entry);
}

void C_TNotificatorWidget::SLOT_NewMessage(const QString& text, unsigned long long user, C_TChatLine::e_TChatType type,
                                           bool isTable)
{
    // Only a plain message can join an entry already shown, so only that case passes the flag on;
    // every other type makes a new entry.
    bool appended = false;
    C_TChatEntry* entry = nullptr;
    switch (type) {
    case C_TChatLine::MESSAGE: entry = _CreateMessage_Normal(text, user, &appended); break;
    case C_TChatLine::INVITATION_RECEIVED: entry = _CreateMessage_InvitationReceived(text, user); break;
    case C_TChatLine::INVITATION_SENT: entry = _CreateMessage_InvitationSent(text, user); break;
    case C_TChatLine::USER_ENTERED: entry = _CreateMessage_UserEntered(text, user); break;
    case C_TChatLine::USER_LEFT: entry = _CreateMessage_UserLeft(text, user); break;
    case C_TChatLine::DOCUMENT: entry = _CreateMessage_Document(text, user); break;
    case C_TChatLine::ASK_TO_ADD: entry = _CreateMessage_AskAdd(text, user); break;
    default: break;
    }
    // A type without a case above ends here, before the pop-up is touched, so it neither shows nor
    // raises it.
    if (entry == nullptr)
        return;
    // Set on a joined entry as well, so after several lines the entry carries the table mark of
    // the latest one.
    entry->SetTable(isTable);

    // A line joining an entry makes it taller as a new entry does: the
    // layouts measure it again, or the pop-up kept the entry's old height and
    // cut the joining line off.
    if (m_background->layout() != nullptr)
        m_background->layout()->invalidate();
    // The flag tells m_entries whether the entry is new or one it already holds that has just
    // grown.
    m_entries->Add(entry, appended);
    entry->updateGeometry();
    m_contentLayout->update();
    updateGeometry();
    m_background->updateGeometry();
    m_background->repaint();
    if (!isVisible())
        show();
    // Above every window again: the window manager keeps no bypassing window
    // on top, so a window raised since the pop-up showed covered it.
    raise();
    // From the inside out: the entry's layouts, then the content's, then the pop-up's own. Each
    // measures children that are already settled, and _UpdateSize() comes last to work from the
    // final sizes.
    entry->show();
    entry->ActivateLayouts();
    m_contentLayout->activate();
    layout()->activate();
    _UpdateSize();
}

// This method and the next two reach m_entries through the notifier they are given, which is used
// unchecked and so must not be null.
void C_TNotificatorWidget::AnimateFadeIn(C_TNotificatorWidget* notifier, QWidget* entry)
{
    notifier->m_entries->FadeIn(entry);
}

void C_TNotificatorWidget::AnimateFadeOut(C_TNotificatorWidget* notifier, QWidget* entry)
{
    notifier->m_entries->FadeOut(entry);
}

void C_TNotificatorWidget::RemoveWidget(C_TNotificatorWidget* notifier, QWidget* entry)
{
    notifier->m_entries->Remove(entry);
}

// Resizes and hides even when there was no entry to remove, so the close button works on an empty
// pop-up too.
void C_TNotificatorWidget::SLOT_RemoveAllWidgets()
{
    m_entries->RemoveAll();
    _UpdateSize();
    hide();
}

void C_TNotificatorWidget::SLOT_SendClickedEvent(unsigned long long user, bool isTable)
{
    // The press on an entry ends with its release here: the window the click
    // hands over to comes forward only after it. Brought forward at the
    // press, it took the release, and whatever lay under the pointer there
    // had it (a chat bubble opens its sender's menu on a release).
    if (QGuiApplication::mouseButtons() != Qt::NoButton && m_releaseWaits < kMostReleaseWaits) {
        ++m_releaseWaits;
        // The pop-up is the timer's context, so a wait still pending when it is deleted never
        // fires. User and table mark are copied into the call, which stays valid if the entry goes
        // away meanwhile.
        QTimer::singleShot(kReleaseWaitMs, this, [this, user, isTable] { SLOT_SendClickedEvent(user, isTable); });
        return;
    }
    // Reset so that the next click has its full number of waits.
    m_releaseWaits = 0;
    if (m_vorlequin != nullptr) {
        // The window comes forward first, then the chat is chosen, and the keyboard is given last,
        // when the chat to receive it is already showing. In a private pop-up the user decides and
        // the table mark is not looked at.
        m_vorlequin->ShowFocusUI();
        if (m_chatType == C_TChatPanel::CHAT_PRIVATE)
            m_vorlequin->ShowPrivateChat(user);
        else if (isTable)
            m_vorlequin->ShowTableChat();
        else
            m_vorlequin->ShowRoomChat();
        m_vorlequin->GiveKeyboardToChat();
    }
    // Posted even when the main window is gone.
    C_TNotifierEntries::PostClicked(user, m_chatType == C_TChatPanel::CHAT_PRIVATE);
}

// Links in messages come from other participants, so only those IsOpenableLink() accepts reach the
// desktop; the others are dropped without notice.
void C_TNotificatorWidget::SLOT_LinkClicked(const QUrl& link)
{
    if (C_TChatPanel::IsOpenableLink(link))
        _OpenLink(link);
}

void C_TNotificatorWidget::_OpenLink(const QUrl& link)
{
    QDesktopServices::openUrl(link);
}

// The link of a received invitation holds the session text from InvitationReceivedText(), not a
// page to browse, so it goes to JoinFromLink() and skips the check made for message links.
void C_TNotificatorWidget::SLOT_NotificationLinkClicked(const QUrl& link)
{
    C_TNotifierEntries::JoinFromLink(link);
}

QPixmap C_TNotificatorWidget::_SlotIcon(unsigned long long user) const
{
    return SlotIcon(m_vorlequin, user);
}

// Serves the entries shown without a participant's own colour: an invitation sent and a request to
// be added.
QPixmap C_TNotificatorWidget::_SlotZeroIcon() const
{
    return m_vorlequin != nullptr ? ScaledIcon(m_vorlequin->GetColorIcon(0)) : QPixmap();
}

// Adds the text to the user's newest message entry when m_entries gives one, else builds a new
// one. `appended` is written on both paths and must not be null. A joined entry keeps the icon and
// name it was built with, and both paths clean the text with SanitizedText().
C_TChatEntry* C_TNotificatorWidget::_CreateMessage_Normal(const QString& text, unsigned long long user, bool* appended)
{
    if (C_TChatEntry_Message* newest = m_entries->NewestMessageOf(user)) {
        newest->AppendContent(C_TChatPanel::SanitizedText(text), 1);
        *appended = true;
        return newest;
    }
    *appended = false;
    return _CreateNewMessage(text, user);
}

C_TChatEntry* C_TNotificatorWidget::_CreateNewMessage(const QString& text, unsigned long long user)
{
    const C_TMain* core = C_TMain::getInstance();
    const QString name =
        core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetMemeberNick(user) : QString();
    auto* message = new C_TChatEntry_Message(C_TChatPanel::SanitizedText(text), user, QPixmap(), name);
    // Either the participant's slot picture or a small picture of the contact's status. When the
    // contact manager is missing, or the status has no picture, the entry has an empty icon.
    if (m_useIcon)
        message->SetIcon(_SlotIcon(user));
    else if (core != nullptr && core->m_contactManager != nullptr) {
        const C_TContactManager& contacts = *core->m_contactManager;
        message->SetIcon(StatusIcon(contacts.GetContact(contacts.GetContactName(user)).status));
    }
    message->SetTextColor(ThemeColors[COLOR_TEXT]);
    m_entries->Watch(message);
    // Connected once, when the entry is built; a line that joins it later connects nothing, so a
    // click is not handled twice.
    connect(message->GetUnderlyingTextBrowser(), &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { SLOT_LinkClicked(link); });
    return message;
}

C_TChatEntry* C_TNotificatorWidget::_CreateNewNotification(const QPixmap& icon, const QString& text,
                                                           unsigned long long user)
{
    return m_entries->NewNotification(icon, text, user, ThemeColors[COLOR_NOTIFICATION]);
}

// The three values are filled in by one arg() call, which replaces all the places in a single
// pass: a nickname such as "50%2" stays as it is, where chained calls would put the colour into
// it. The numbers, not the order in the sentence, choose the value, so a translation may move
// them. Escaping also covers quotes, which keeps the session text inside its link attribute.
QString C_TNotificatorWidget::InvitationReceivedText(const QString& text, unsigned long long user,
                                                     const QColor& highlight)
{
    return QCoreApplication::translate(
               "ChatClass",
               "<b>%1 vous invite, cliquez <a href=\"%3\"><font color=%2>ICI</font></a> pour le rejoindre</b>")
        .arg(NickOf(user), highlight.name(), text.toHtmlEscaped());
}

// The session text appears twice, as the link's target and as the words shown, so it is escaped
// once for both.
QString C_TNotificatorWidget::InvitationSentText(const QString& text, const QColor& highlight)
{
    const QString session = text.toHtmlEscaped();
    return QCoreApplication::translate(
               "ChatClass",
               "<b>Votre invitation à la salle <a href=\"%2\"><font color=%1>%3</font></a> a bien été envoyée</b>")
        .arg(highlight.name(), session, session);
}

// QColor::name() gives the form the font tag takes: QColor(0xB3, 0x17, 0x17) becomes "#b31717".
QString C_TNotificatorWidget::UserEnteredText(unsigned long long user, const QColor& highlight)
{
    return QCoreApplication::translate("ChatClass", "<font color=%1>%2</font> a rejoint la salle")
        .arg(highlight.name(), NickOf(user));
}

QString C_TNotificatorWidget::UserLeftText(unsigned long long user, const QColor& highlight)
{
    return QCoreApplication::translate("ChatClass", "<font color=%1>%2</font> a quitté la salle")
        .arg(highlight.name(), NickOf(user));
}

QString C_TNotificatorWidget::DocumentText(const QString& text, const QColor& highlight)
{
    return QCoreApplication::translate("ChatClass", "<font color=%1>%2</font> nouveau document (DEBUG STRING)")
        .arg(highlight.name(), text.toHtmlEscaped());
}

// A status outside the four cases gives an empty pixmap, which leaves the entry without a status
// picture.
QPixmap C_TNotificatorWidget::StatusIcon(int status)
{
    const char* file = nullptr;
    switch (status) {
    case CONTACT_ONLINE: file = "online.png"; break;
    case CONTACT_OFFLINE: file = "offline.png"; break;
    case CONTACT_IN_MEETING: file = "busy.png"; break;
    case CONTACT_NOT_CONFIRMED: file = "unknown.png"; break;
    default: return QPixmap();
    }
    return QIcon(ThemeFile(QString::fromLatin1(file))).pixmap(kStatusIconSide, kStatusIconSide);
}

// Without a core or a room the icon of slot 0 is used, the same one _SlotZeroIcon() gives; without
// a main window there is no picture at all.
QPixmap C_TNotificatorWidget::SlotIcon(Vorlequin* mainWindow, unsigned long long user)
{
    if (mainWindow == nullptr)
        return QPixmap();
    const C_TMain* core = C_TMain::getInstance();
    const int slot = core != nullptr && core->m_room != nullptr ? core->m_room->GetSlot(user) : 0;
    return ScaledIcon(mainWindow->GetColorIcon(slot));
}

// The height follows the width, so 64 x 48 becomes 32 x 24. A null pixmap is returned as it is,
// since Qt warns when asked to scale one.
QPixmap C_TNotificatorWidget::ScaledIcon(const QPixmap& icon)
{
    return icon.isNull() ? icon : icon.scaledToWidth(kIconWidth, Qt::SmoothTransformation);
}

C_TChatEntry* C_TNotificatorWidget::_CreateMessage_InvitationReceived(const QString& text, unsigned long long user)
{
    const QString shown = InvitationReceivedText(text, user, ThemeColors[COLOR_HIGHLIGHTED]);
    C_TChatEntry* entry = _CreateNewNotification(_SlotIcon(user), shown, user);
    // The cast is unchecked: it relies on NewNotification() returning a C_TChatEntry_Notification,
    // so a change of type there must be followed here.
    connect(static_cast<C_TChatEntry_Notification*>(entry)->GetUnderlyingContentBrowser(), &QTextBrowser::anchorClicked,
            this, [this](const QUrl& link) { SLOT_NotificationLinkClicked(link); });
    return entry;
}

C_TChatEntry* C_TNotificatorWidget::_CreateMessage_InvitationSent(const QString& text, unsigned long long user)
{
    const QString shown = InvitationSentText(text, ThemeColors[COLOR_HIGHLIGHTED]);
    return _CreateNewNotification(_SlotZeroIcon(), shown, user);
}

// Here the text itself names the person asking, where the other notices look up the nickname from
// the user id.
C_TChatEntry* C_TNotificatorWidget::_CreateMessage_AskAdd(const QString& text, unsigned long long user)
{
    const QString shown = QCoreApplication::translate("ChatClass", "<b>%1 souhaite vous ajouter à ses contacts.</b>")
                              .arg(text.toHtmlEscaped());
    return _CreateNewNotification(_SlotZeroIcon(), shown, user);
}

// The notice is built from the user id alone; the text parameter is there so that the call matches
// the others.
C_TChatEntry* C_TNotificatorWidget::_CreateMessage_UserEntered(const QString& /*text*/, unsigned long long user)
{
    const QString shown = UserEnteredText(user, ThemeColors[COLOR_HIGHLIGHTED]);
    return _CreateNewNotification(_SlotIcon(user), shown, user);
}

C_TChatEntry* C_TNotificatorWidget::_CreateMessage_UserLeft(const QString& /*text*/, unsigned long long user)
{
    const QString shown = UserLeftText(user, ThemeColors[COLOR_HIGHLIGHTED]);
    return _CreateNewNotification(_SlotIcon(user), shown, user);
}

C_TChatEntry* C_TNotificatorWidget::_CreateMessage_Document(const QString& text, unsigned long long user)
{
    const QString shown = DocumentText(text, ThemeColors[COLOR_HIGHLIGHTED]);
    // The text serves both as the file name the picture is loaded from and as the words shown. A
    // file that cannot be loaded gives an empty pixmap, and the entry is still made. The time is
    // the local one at which the entry is built.
    auto* document = new C_TChatEntry_Document(QPixmap(text), shown, user, QDateTime::currentDateTime());
    document->SetTextColor(ThemeColors[COLOR_NOTIFICATION]);
    return document;
}
