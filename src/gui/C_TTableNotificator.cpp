#include "gui/C_TTableNotificator.h"

#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "manager/C_TMain.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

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
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

    m_filter = std::make_unique<C_TChatNotifierFilter>();
    connect(m_closeButton, &QPushButton::pressed, this, &C_TTableNotificator::SLOT_RemoveAllWidgets);
    connect(m_filter.get(), &C_TChatNotifierFilter::clicked, this, &C_TTableNotificator::SLOT_SendClickedEvent);
}

C_TTableNotificator::~C_TTableNotificator()
{
    for (const S_TEntryRecord& record : qAsConst(m_entries))
        record.entry->removeEventFilter(m_filter.get());
}

void C_TTableNotificator::setStyleColors(const QString& text, const QString& notification, const QString& highlighted)
{
    ThemeColors[COLOR_TEXT].setNamedColor(text);
    ThemeColors[COLOR_NOTIFICATION].setNamedColor(notification);
    ThemeColors[COLOR_HIGHLIGHTED].setNamedColor(highlighted);
}

void C_TTableNotificator::setStyleColors(const QColor& text, const QColor& notification, const QColor& highlighted)
{
    ThemeColors[COLOR_TEXT] = text;
    ThemeColors[COLOR_NOTIFICATION] = notification;
    ThemeColors[COLOR_HIGHLIGHTED] = highlighted;
}

bool C_TTableNotificator::hasHeightForWidth() const
{
    return m_contentLayout != nullptr && m_contentLayout->hasHeightForWidth();
}

int C_TTableNotificator::heightForWidth(int width) const
{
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
    QList<C_TChatEntry*> entries;
    for (const S_TEntryRecord& record : m_entries)
        entries << record.entry;
    return entries;
}

QTimer* C_TTableNotificator::EntryTimer(const QWidget* entry) const
{
    for (const S_TEntryRecord& record : m_entries)
        if (record.entry == entry)
            return record.timer;
    return nullptr;
}

C_TTableNotificator::RecordList::iterator C_TTableNotificator::_FindEntry(const QWidget* entry)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [entry](const S_TEntryRecord& record) { return record.entry == entry; });
}

QTimer* C_TTableNotificator::_NewFadeOutTimer(C_TChatEntry* entry, int ms)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, entry] { AnimateFadeOut(this, entry); });
    timer->start(ms);
    return timer;
}

void C_TTableNotificator::SLOT_NewMessage(const QString& text, unsigned long long user, C_TChatLine::e_TChatType type,
                                          bool isTable)
{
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
    if (entry == nullptr)
        return;
    entry->SetTable(isTable);

    if (appended) {
        const auto record = _FindEntry(entry);
        if (record != m_entries.end()) {
            delete record->timer;
            record->timer = _NewFadeOutTimer(entry, C_TNotificatorWidget::kShownMs);
        }
    } else {
        m_contentLayout->addWidget(entry);
        AnimateFadeIn(this, entry);
        m_entries.prepend(S_TEntryRecord{
            entry, _NewFadeOutTimer(entry, C_TNotificatorWidget::kFadeInMs + C_TNotificatorWidget::kShownMs)});
    }

    if (m_entries.size() > kMaxEntries) {
        const S_TEntryRecord oldest = m_entries.takeLast();
        delete oldest.timer;
        m_contentLayout->removeWidget(oldest.entry);
        oldest.entry->hide();
        oldest.entry->deleteLater();
    }
    if (m_closeButton->isHidden()) {
        m_closeButton->show();
        show();
    }
    entry->show();
    m_contentLayout->activate();
}

void C_TTableNotificator::AnimateFadeIn(C_TTableNotificator* bar, QWidget* entry)
{
    auto* effect = new QGraphicsOpacityEffect(bar);
    entry->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(C_TNotificatorWidget::kFadeInMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void C_TTableNotificator::AnimateFadeOut(C_TTableNotificator* bar, QWidget* entry)
{
    auto* effect = new QGraphicsOpacityEffect(entry);
    entry->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(C_TNotificatorWidget::kFadeOutMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(animation, &QPropertyAnimation::finished, bar, [bar, entry] { RemoveWidget(bar, entry); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void C_TTableNotificator::RemoveWidget(C_TTableNotificator* bar, QWidget* entry)
{
    const auto record = bar->_FindEntry(entry);
    if (record != bar->m_entries.end()) {
        delete record->timer;
        bar->m_entries.erase(record);
        bar->m_contentLayout->removeWidget(entry);
        entry->hide();
        entry->deleteLater();
    }
    if (bar->m_entries.isEmpty()) {
        bar->m_closeButton->hide();
        bar->hide();
    }
}

void C_TTableNotificator::SLOT_RemoveAllWidgets()
{
    for (const S_TEntryRecord& record : qAsConst(m_entries)) {
        delete record.timer;
        m_contentLayout->removeWidget(record.entry);
        record.entry->hide();
        record.entry->deleteLater();
    }
    m_entries.clear();
    m_closeButton->hide();
    hide();
}

void C_TTableNotificator::SLOT_SendClickedEvent(unsigned long long user, bool isTable)
{
    // The bar lies inside the window: nothing to bring forward.
    if (m_vorlequin != nullptr) {
        if (m_chatType == C_TChatPanel::CHAT_PRIVATE)
            m_vorlequin->ShowPrivateChat(user);
        else if (isTable)
            m_vorlequin->ShowTableChat();
        else
            m_vorlequin->ShowRoomChat();
    }
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(S_TEvent::ChatClicked);
    event.m_ID64 = user;
    event.m_bValue = m_chatType == C_TChatPanel::CHAT_PRIVATE;
    core->m_eventManager->AddEvent(event);
}

void C_TTableNotificator::SLOT_LinkClicked(const QUrl& link)
{
    if (C_TChatPanel::IsOpenableLink(link))
        _OpenLink(link);
}

void C_TTableNotificator::_OpenLink(const QUrl& link)
{
    QDesktopServices::openUrl(link);
}

void C_TTableNotificator::SLOT_NotificationLinkClicked(const QUrl& link)
{
    const QString text = link.toString();
    const int hash = text.indexOf(QLatin1Char('#'));
    if (C_TMain* core = C_TMain::getInstance())
        core->SetLinkToJoin(hash < 0 ? QString() : text.mid(hash + 1), QString());
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_Normal(const QString& text, unsigned long long user, bool* appended)
{
    if (!m_entries.isEmpty()) {
        C_TChatEntry* newest = m_entries.first().entry;
        if (newest->GetUser() == user && newest->GetType() == C_TChatEntry::TYPE_MESSAGE) {
            static_cast<C_TChatEntry_Message*>(newest)->AppendContent(C_TChatPanel::SanitizedText(text), 1);
            *appended = true;
            return newest;
        }
    }
    *appended = false;
    return _CreateNewMessage(text, user);
}

C_TChatEntry* C_TTableNotificator::_CreateNewMessage(const QString& text, unsigned long long user)
{
    const C_TMain* core = C_TMain::getInstance();
    const QString name =
        core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetMemeberNick(user) : QString();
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
    message->installEventFilter(m_filter.get());
    connect(message->GetUnderlyingTextBrowser(), &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { SLOT_LinkClicked(link); });
    connect(message, &C_TChatEntry_Message::clicked, this, &C_TTableNotificator::SLOT_SendClickedEvent);
    return message;
}

C_TChatEntry* C_TTableNotificator::_CreateNewNotification(const QPixmap& icon, const QString& text,
                                                          unsigned long long user)
{
    auto* notification = new C_TChatEntry_Notification(icon, text, user);
    notification->SetTextColor(ThemeColors[COLOR_NOTIFICATION]);
    notification->installEventFilter(m_filter.get());
    connect(notification, &C_TChatEntry_Notification::clicked, this, &C_TTableNotificator::SLOT_SendClickedEvent);
    return notification;
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_InvitationReceived(const QString& text, unsigned long long user)
{
    C_TChatEntry* entry = _CreateNewNotification(
        C_TNotificatorWidget::SlotIcon(m_vorlequin, user),
        C_TNotificatorWidget::InvitationReceivedText(text, user, ThemeColors[COLOR_HIGHLIGHTED]), user);
    connect(static_cast<C_TChatEntry_Notification*>(entry)->GetUnderlyingContentBrowser(), &QTextBrowser::anchorClicked,
            this, [this](const QUrl& link) { SLOT_NotificationLinkClicked(link); });
    return entry;
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_InvitationSent(const QString& text, unsigned long long user)
{
    const QPixmap icon =
        m_vorlequin != nullptr ? C_TNotificatorWidget::ScaledIcon(m_vorlequin->GetColorIcon(0)) : QPixmap();
    return _CreateNewNotification(icon, C_TNotificatorWidget::InvitationSentText(text, ThemeColors[COLOR_HIGHLIGHTED]),
                                  user);
}

C_TChatEntry* C_TTableNotificator::_CreateMessage_UserEntered(const QString& /*text*/, unsigned long long user)
{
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
    auto* document = new C_TChatEntry_Document(QPixmap(text),
                                               C_TNotificatorWidget::DocumentText(text, ThemeColors[COLOR_HIGHLIGHTED]),
                                               user, QDateTime::currentDateTime());
    document->SetTextColor(ThemeColors[COLOR_NOTIFICATION]);
    return document;
}
