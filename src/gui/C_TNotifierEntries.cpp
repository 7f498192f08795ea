/*
 * Keeps a notifier's entries as records of a widget and its timer, newest first, and moves them
 * through their life. Add puts an entry into the layout, starts the fade-in and arms the timer;
 * the timeout starts FadeOut, whose end calls Remove. Removals go through _Drop, which deletes the
 * timer along with its entry, so that no timer keeps a pointer to a dropped widget. Watched
 * entries share one filter, which takes their events and clicks.
 */
#include "gui/C_TNotifierEntries.h"

#include "manager/C_TMain.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include "gui/C_TChatEntry.h"
#include "gui/C_TChatEntry_Message.h"
#include "gui/C_TChatEntry_Notification.h"
#include "gui/C_TChatNotifierFilter.h"
#include "gui/C_TChatPanel.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

C_TNotifierEntries::C_TNotifierEntries(QWidget* owner, QVBoxLayout* layout)
    : m_owner(owner)
    , m_layout(layout)
    , m_filter(std::make_unique<C_TChatNotifierFilter>())
{
}

C_TNotifierEntries::~C_TNotifierEntries()
{
    // The entries go with the owner; none may report a press while it does.
    for (const S_TEntryRecord& record : qAsConst(m_entries))
        record.entry->removeEventFilter(m_filter.get());
}

C_TChatEntry_Message* C_TNotifierEntries::NewestMessageOf(unsigned long long user) const
{
    if (m_entries.isEmpty())
        return nullptr;
    // Just the front entry is looked at: once another entry has come in, the same user's next
    // message starts a new one.
    C_TChatEntry* newest = m_entries.first().entry;
    // A full bubble takes no more lines: a flood from one sender makes new
    // entries, and the oldest of them go past kMaxEntries.
    if (newest->GetUser() != user || newest->GetType() != C_TChatEntry::TYPE_MESSAGE
        || newest->GetMessageCount() >= C_TChatPanel::kMaxBubbleLines)
        return nullptr;
    return static_cast<C_TChatEntry_Message*>(newest);
}

void C_TNotifierEntries::Add(C_TChatEntry* entry, bool extended)
{
    if (extended) {
        const auto record = _Find(entry);
        if (record != m_entries.end()) {
            // A new timer gives the full 5000 ms from now, without the extra 450 ms a new entry
            // gets for its fade-in.
            delete record->timer;
            record->timer = _NewFadeOutTimer(entry, kShownMs);
        }
    } else {
        // The layout grows at its end and the list at its front, so the list runs in the reverse
        // of the layout's order.
        m_layout->addWidget(entry);
        FadeIn(entry);
        m_entries.prepend(S_TEntryRecord{entry, _NewFadeOutTimer(entry, kFadeInMs + kShownMs)});
    }
    // A call adds at most one entry, so one drop is enough: a sixth makes the size 6 > 5 and the
    // last record goes. m_onRemoved is not called for it.
    if (m_entries.size() > kMaxEntries)
        _Drop(m_entries.takeLast());
}

void C_TNotifierEntries::Watch(C_TChatEntry_Message* message)
{
    message->installEventFilter(m_filter.get());
    connect(message, &C_TChatEntry_Message::clicked, m_filter.get(), &C_TChatNotifierFilter::clicked);
}

void C_TNotifierEntries::Watch(C_TChatEntry_Notification* notification)
{
    notification->installEventFilter(m_filter.get());
    connect(notification, &C_TChatEntry_Notification::clicked, m_filter.get(), &C_TChatNotifierFilter::clicked);
}

C_TChatEntry_Notification* C_TNotifierEntries::NewNotification(const QPixmap& icon, const QString& text,
                                                               unsigned long long user, const QColor& color)
{
    auto* notification = new C_TChatEntry_Notification(icon, text, user);
    notification->SetTextColor(color);
    Watch(notification);
    return notification;
}

void C_TNotifierEntries::SetPalette(QColor* palette, const QColor& text, const QColor& notification,
                                    const QColor& highlighted)
{
    // The caller's array must hold three colours, in the order of
    // C_TNotificatorWidget::e_TThemeColor.
    palette[0] = text;
    palette[1] = notification;
    palette[2] = highlighted;
}

void C_TNotifierEntries::SetPalette(QColor* palette, const QString& text, const QString& notification,
                                    const QString& highlighted)
{
    SetPalette(palette, QColor(text), QColor(notification), QColor(highlighted));
}

void C_TNotifierEntries::FadeIn(QWidget* entry)
{
    auto* effect = new QGraphicsOpacityEffect(m_owner);
    entry->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(kFadeInMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void C_TNotifierEntries::FadeOut(QWidget* entry)
{
    auto* effect = new QGraphicsOpacityEffect(entry);
    // Installing this effect deletes the fade-in's effect, and with it the animation that is its
    // child.
    entry->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(kFadeOutMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    // The timer repeats, but this removal comes 1500 ms after its timeout and deletes it before it
    // can fire again.
    connect(animation, &QPropertyAnimation::finished, this, [this, entry] { Remove(entry); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void C_TNotifierEntries::Remove(QWidget* entry)
{
    const auto record = _Find(entry);
    if (record != m_entries.end()) {
        // Copied first, since erase invalidates what the iterator points to and _Drop still needs
        // both pointers.
        const S_TEntryRecord removed = *record;
        m_entries.erase(record);
        _Drop(removed);
    }
    if (m_onRemoved)
        m_onRemoved(m_entries.isEmpty());
}

void C_TNotifierEntries::RemoveAll()
{
    // _Drop leaves the list alone, so the records are cleared after the loop. m_onRemoved is not
    // called here.
    for (const S_TEntryRecord& record : qAsConst(m_entries))
        _Drop(record);
    m_entries.clear();
}

QList<C_TChatEntry*> C_TNotifierEntries::Entries() const
{
    QList<C_TChatEntry*> entries;
    for (const S_TEntryRecord& record : m_entries)
        entries << record.entry;
    return entries;
}

// The returned pointer holds until the entry is extended or dropped, since both delete the timer.
QTimer* C_TNotifierEntries::EntryTimer(const QWidget* entry) const
{
    for (const S_TEntryRecord& record : m_entries)
        if (record.entry == entry)
            return record.timer;
    return nullptr;
}

void C_TNotifierEntries::PostClicked(unsigned long long user, bool privateChat)
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(S_TEvent::ChatClicked);
    event.m_ID64 = user;
    event.m_bValue = privateChat;
    core->m_eventManager->AddEvent(event);
}

void C_TNotifierEntries::JoinFromLink(const QUrl& link)
{
    const QString text = link.toString();
    const int hash = text.indexOf(QLatin1Char('#'));
    // For the text "a#b" hash is 1 and "b" is passed; without a "#" hash is -1 and an empty string
    // is still passed.
    if (C_TMain* core = C_TMain::getInstance())
        core->SetLinkToJoin(hash < 0 ? QString() : text.mid(hash + 1), QString());
}

C_TNotifierEntries::RecordList::iterator C_TNotifierEntries::_Find(const QWidget* entry)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [entry](const S_TEntryRecord& record) { return record.entry == entry; });
}

QTimer* C_TNotifierEntries::_NewFadeOutTimer(C_TChatEntry* entry, int ms)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, entry] { FadeOut(entry); });
    timer->start(ms);
    return timer;
}

void C_TNotifierEntries::_Drop(const S_TEntryRecord& record)
{
    delete record.timer;
    m_layout->removeWidget(record.entry);
    // Hidden at once because deleteLater waits for the event loop. A plain delete would destroy
    // the fade-out animation while its finished signal is still calling Remove.
    record.entry->hide();
    record.entry->deleteLater();
}
