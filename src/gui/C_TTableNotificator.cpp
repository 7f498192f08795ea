/*
 * Shows chat messages and notifications as a stack of entries in a bar at the bottom of its area.
 * SLOT_NewMessage() turns each event into an entry, or extends an existing one, and hands it to
 * m_entries, which keeps the entries and reports when the last one is gone. The bar and its close
 * button appear with the first entry and hide again when none is left. Clicks on an entry lead to
 * the matching chat, while links inside entries take their own paths.
 */
#include "gui/C_TTableNotificator.h"

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"

#include "gui/C_TChatContentBrowser.h"
#include "gui/C_TChatEntry_Document.h"
#include "gui/C_TChatEntry_Message.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatNotifierFilter.h"
#include "gui/C_TNotificatorWidget.h"
#include "gui/ThemePicture.h"
#include "gui/Vorlequin.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// One palette shared by all bars. It is read while an entry is being built, so new colours have to
// be set before the entries that should use them.
QColor C_TTableNotificator::ThemeColors[COLOR_COUNT] = {
    QColor(Qt::white),
    QColor(Qt::white),
    QColor(0xB3, 0x17, 0x17),
};

namespace {

constexpr int kMargin = 5;
constexpr int kContentSpacing = 12;

} // namespace

C_TTableNotificator::C_TTableNotificator(QWidget* parent, Vorlequin* mainWindow, C_TChatPanel::ChatType type)
    : C_TWidgetLua(parent, mainWindow)
    , m_vorlequin(mainWindow)
    , m_chatType(type)
{
    // Dynamic properties such as this one let a style sheet pick out these widgets by selector.
    setProperty("TableNotification", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // Pushes the bar to the bottom of the area it is given.
    outer->addItem(new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Expanding));

    m_bar = new QFrame(this);
    m_bar->setProperty("TableNotificationBar", true);
    auto* barLayout = new QVBoxLayout(m_bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(QCoreApplication::translate("VorlequinClass", "$PRODUCT"), m_bar);
    m_title->setProperty("TableNotification", true);
    m_closeButton = new QPushButton(m_bar);
    m_closeButton->setIcon(QIcon(ThemeFile(QStringLiteral("close_qt_ui.png"))));
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_closeButton->setProperty("TableNotification", true);
    // The button's hidden state doubles as the sign that the bar is empty; SLOT_NewMessage() tests
    // it to decide whether to show the bar.
    m_closeButton->hide();
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_closeButton);

    m_content = new QFrame(m_bar);
    m_content->setProperty("TableNotification", true);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_contentLayout->setSpacing(kContentSpacing);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    barLayout->addLayout(titleRow);
    barLayout->addWidget(m_content);
    outer->addWidget(m_bar);
    hide();

    // Has to come after m_contentLayout is created, since the entries are given that layout.
    m_entries = std::make_unique<C_TNotifierEntries>(this, m_contentLayout);
    // Runs after removals; only the one that leaves the bar empty hides it.
    m_entries->SetOnRemoved([this](bool empty) {
        if (empty) {
            m_closeButton->hide();
            hide();
        }
    });
    connect(m_closeButton, &QPushButton::pressed, this, &C_TTableNotificator::SLOT_RemoveAllWidgets);
    connect(m_entries->Filter(), &C_TChatNotifierFilter::clicked, this, &C_TTableNotificator::SLOT_SendClickedEvent);
}

C_TTableNotificator::~C_TTableNotificator() = default;

void C_TTableNotificator::setStyleColors(const QString& text, const QString& notification, const QString& highlighted)
{
    C_TNotifierEntries::SetPalette(ThemeColors, text, notification, highlighted);
}

void C_TTableNotificator::setStyleColors(const QColor& text, const QColor& notification, const QColor& highlighted)
{
    C_TNotifierEntries::SetPalette(ThemeColors, text, notification, highlighted);
}

bool C_TTableNotificator::hasHeightForWidth() const
{
    return m_contentLayout != nullptr && m_contentLayout->hasHeightForWidth();
}

int C_TTableNotificator::heightForWidth(int width) const
{
    // -1 is Qt's answer for a widget without a height for its width. The figure covers the
    // entries' layout alone, without the title row and the outer margins.
    return m_contentLayout != nullptr ? m_contentLayout->heightForWidth(width) : -1;
}

void C_TTableNotificator::paintEvent(QPaintEvent* event)
{
    // The bar sits over the board, which must be drawn again under it.
    if (isVisible()) {
        if (C_TMain* core = C_TMain::getInstance())
            core->RedrawAll();
    }
    QWidget::paintEvent(event);
}

QList<C_TChatEntry*> C_TTableNotificator::Entries() const
{
    return m_entries->Entries();
}

QTimer* C_TTableNotificator::EntryTimer(const QWidget* entry) const
{
    return m_entries->EntryTimer(entry);
}

void C_TTableNotificator::SLOT_NewMessage(const QString& text, unsigned long long user, C_TChatLine::e_TChatType type,
                                          bool isTable)
{
    // Only a normal message can set this, when its text joined an entry already in the bar; every
    // other type builds a new entry.
    bool appended = false;
    C_TChatEntry* entry = nullptr;
    switch (type) {
    case C_TChatLine::MESSAGE: entry = _CreateMessage_Normal(text, user, &appended); break;
    case C_TChatLine::INVITATION_RECEIVED: entry = _CreateMessage_InvitationReceived(text, user); break;
    case C_TChatLine::INVITATION_SENT: entry = _CreateMessage_InvitationSent(text, user); break;
    case C_TChatLine::USER_ENTERED: entry = _CreateMessage_UserEntered(text, user); break;
    case C_TChatLine::USER_LEFT: entry = _CreateMessage_UserLeft(text, user); break;
    case C_TChatLine::DOCUMENT: entry = _CreateMessage_Document(text, user); break;
    default: break; // contact requests are not the table's business
    }
    // Types without a case end here, leaving the bar and its entries as they were.
    if (entry == nullptr)
        return;
    // This also runs for a reused entry, so a click on it follows the place of the latest message.
    entry->SetTable(isTable);

    // The flag tells m_entries that the entry may already be in its list.
    m_entries->Add(entry, appended);
    // isHidden() reports the button's own state. isVisible() would also be false while a parent is
    // hidden, and so could not tell whether the bar is empty.
    if (m_closeButton->isHidden()) {
        m_closeButton->show();
        show();
    }
    entry->show();
    // Redoes the layout at once instead of waiting for the event loop, so the new entry has its
    // place straight away.
    m_contentLayout->activate();
}

void C_TTableNotificator::AnimateFadeIn(C_TTableNotificator* bar, QWidget* entry)
{
    // Works on the bar passed in, which must not be null; the same holds for the next two methods.
    bar->m_entries->FadeIn(entry);
}

void C_TTableNotificator::AnimateFadeOut(C_TTableNotificator* bar, QWidget* entry)
{
    bar->m_entries->FadeOut(entry);
}

void C_TTableNotificator::RemoveWidget(C_TTableNotificator* bar, QWidget* entry)
{
    bar->m_entries->Remove(entry);
}

void C_TTableNotificator::SLOT_RemoveAllWidgets()
{
    m_entries->RemoveAll();
    // Hides the bar here as well, without relying on the removal callback.
    m_closeButton->hide();
    hide();
}

void C_TTableNotificator::SLOT_SendClickedEvent(unsigned long long user, bool isTable)
{
    // The bar lies inside the window: nothing to bring forward.
    if (m_vorlequin != nullptr) {
        // The bar's own chat type comes first: in a private bar isTable is not looked at, and the
        // user's chat opens. Otherwise isTable chooses between the table and the room chat.
        if (m_chatType == C_TChatPanel::CHAT_PRIVATE)
            m_vorlequin->ShowPrivateChat(user);
        else if (isTable)
            m_vorlequin->ShowTableChat();
        else
            m_vorlequin->ShowRoomChat();
    }
    // Posted even without a main window, when no chat could be shown.
    C_TNotifierEntries::PostClicked(user, m_chatType == C_TChatPanel::CHAT_PRIVATE);
}

void C_TTableNotificator::SLOT_LinkClicked(const QUrl& link)
{
    // Links in messages come from other users' text, so one that IsOpenableLink() refuses is
    // dropped without a word.
    if (C_TChatPanel::IsOpenableLink(link))
        _OpenLink(link);
}

void C_TTableNotificator::_OpenLink(const QUrl& link)
{
    QDesktopServices::openUrl(link);
}

void C_TTableNotificator::SLOT_NotificationLinkClicked(const QUrl& link)
{
    // Links in invitations are not opened in a browser; they go to the joining code.
    C_TNotifierEntries::JoinFromLink(link);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_Normal(const QString& text, unsigned long long user, bool* appended)
{
    // Further text from the same user extends that user's newest message instead of adding an
    // entry. The entry was connected when it was built, so it is returned without connecting
    // again; a second connection would handle each link click twice.
    if (C_TChatEntry_Message* newest = m_entries->NewestMessageOf(user)) {
        newest->AppendContent(C_TChatPanel::SanitizedText(text), 1);
        *appended = true;
        return newest;
    }
    *appended = false;
    return _CreateNewMessage(text, user);
}

C_TChatEntry* C_TTableNotificator::_CreateNewMessage(const QString& text, unsigned long long user)
{
    const C_TMain* core = C_TMain::getInstance();
    // Without a core or a chat manager the message is still shown, with an empty name.
    const QString name =
        core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetMemeberNick(user) : QString();
    // The online picture is the fallback: it stays when there is no contact manager to ask or when
    // the contact's status has no icon.
    auto* message = new C_TChatEntry_Message(C_TChatPanel::SanitizedText(text), user,
                                             ThemePicture(QStringLiteral("online.png")), name);
    if (m_useIcon)
        message->SetIcon(C_TNotificatorWidget::SlotIcon(m_vorlequin, user));
    else if (core != nullptr && core->m_contactManager != nullptr) {
        const C_TContactManager& contacts = *core->m_contactManager;
        const QPixmap status =
            C_TNotificatorWidget::StatusIcon(contacts.GetContact(contacts.GetContactName(user)).status);
        if (!status.isNull())
            message->SetIcon(status);
    }
    message->SetTextColor(ThemeColors[COLOR_TEXT]);
    m_entries->Watch(message);
    connect(message->GetUnderlyingTextBrowser(), &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { SLOT_LinkClicked(link); });
    return message;
}

C_TChatEntry* C_TTableNotificator::_CreateNewNotification(const QPixmap& icon, const QString& text,
                                                          unsigned long long user)
{
    return m_entries->NewNotification(icon, text, user, ThemeColors[COLOR_NOTIFICATION]);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_InvitationReceived(const QString& text, unsigned long long user)
{
    C_TChatEntry* entry = _CreateNewNotification(
        C_TNotificatorWidget::SlotIcon(m_vorlequin, user),
        C_TNotificatorWidget::InvitationReceivedText(text, user, ThemeColors[COLOR_HIGHLIGHTED]), user);
    // The cast is unchecked: it relies on NewNotification() building a C_TChatEntry_Notification.
    // Only received invitations get this connection; the other notifications built here leave
    // their links unconnected.
    connect(static_cast<C_TChatEntry_Notification*>(entry)->GetUnderlyingContentBrowser(), &QTextBrowser::anchorClicked,
            this, [this](const QUrl& link) { SLOT_NotificationLinkClicked(link); });
    return entry;
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_InvitationSent(const QString& text, unsigned long long user)
{
    // Uses colour icon 0 rather than the slot icon of the user, and an empty picture when there is
    // no main window.
    const QPixmap icon =
        m_vorlequin != nullptr ? C_TNotificatorWidget::ScaledIcon(m_vorlequin->GetColorIcon(0)) : QPixmap();
    return _CreateNewNotification(icon, C_TNotificatorWidget::InvitationSentText(text, ThemeColors[COLOR_HIGHLIGHTED]),
                                  user);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_UserEntered(const QString& /*text*/, unsigned long long user)
{
    // The text of the event is not used: the sentence is made from the user alone, as it is for a
    // user who left.
    return _CreateNewNotification(C_TNotificatorWidget::SlotIcon(m_vorlequin, user),
                                  C_TNotificatorWidget::UserEnteredText(user, ThemeColors[COLOR_HIGHLIGHTED]), user);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_UserLeft(const QString& /*text*/, unsigned long long user)
{
    return _CreateNewNotification(C_TNotificatorWidget::SlotIcon(m_vorlequin, user),
                                  C_TNotificatorWidget::UserLeftText(user, ThemeColors[COLOR_HIGHLIGHTED]), user);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_Document(const QString& text, unsigned long long user)
{
    // The text serves twice, as the file the picture is loaded from and as the source of the
    // caption. A file that cannot be read as an image gives an empty picture, and the entry is
    // still made.
    auto* document = new C_TChatEntry_Document(QPixmap(text),
                                               C_TNotificatorWidget::DocumentText(text, ThemeColors[COLOR_HIGHLIGHTED]),
                                               user, QDateTime::currentDateTime());
    // Documents do not go through _CreateNewNotification(), so the notification colour is set
    // here.
    document->SetTextColor(ThemeColors[COLOR_NOTIFICATION]);
    return document;
}
