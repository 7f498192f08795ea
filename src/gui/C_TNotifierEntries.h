#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class C_TChatEntry;
class C_TChatEntry_Message;
class C_TChatEntry_Notification;
class C_TChatNotifierFilter;
class QColor;
class QPixmap;
class QString;
class QTimer;
class QUrl;
class QVBoxLayout;
class QWidget;

// The entries of a chat notifier, shared by the desktop pop-up and the bar
// over the board: at most five, newest first, each fading in, staying 5 s,
// fading out over 1.5 s and going; a message appended to the newest entry
// restarts its wait; the oldest beyond five goes at once, without fading. A
// press on an entry is reported by the filter. The owner is told when the
// list grew and when it became empty, to show or hide itself.
class C_TNotifierEntries : public QObject
{
public:
    static constexpr int kMaxEntries = 5;
    static constexpr int kFadeInMs = 450;
    static constexpr int kShownMs = 5000;
    static constexpr int kFadeOutMs = 1500;

    // The owner parents the fade-in effects and keeps this object as a
    // member, so that it goes before the entries; the entries go into the
    // layout.
    C_TNotifierEntries(QWidget* owner, QVBoxLayout* layout);
    ~C_TNotifierEntries() override;

    // Called after an entry was removed, with the entries left.
    void SetOnRemoved(std::function<void(bool empty)> onRemoved) { m_onRemoved = std::move(onRemoved); }

    // The newest entry when it is a message of that user holding fewer than
    // C_TChatPanel::kMaxBubbleLines lines, which a new line of the user
    // extends; null otherwise.
    C_TChatEntry_Message* NewestMessageOf(unsigned long long user) const;
    // Takes a new entry (fading in, shown for 5 s after) or restarts the wait
    // of an extended one, then drops the oldest beyond five.
    void Add(C_TChatEntry* entry, bool extended);
    // Reports presses on the entry, and clicks on its text, through Filter().
    void Watch(C_TChatEntry_Message* message);
    void Watch(C_TChatEntry_Notification* notification);
    // A notification entry in that colour, watched.
    C_TChatEntry_Notification* NewNotification(const QPixmap& icon, const QString& text, unsigned long long user,
                                               const QColor& color);

    void FadeIn(QWidget* entry);
    void FadeOut(QWidget* entry);
    void Remove(QWidget* entry);
    void RemoveAll();

    QList<C_TChatEntry*> Entries() const;
    QTimer* EntryTimer(const QWidget* entry) const;
    bool IsEmpty() const { return m_entries.isEmpty(); }
    C_TChatNotifierFilter* Filter() const { return m_filter.get(); }

    // A notifier's text, notification and highlight colours, from names or colours.
    static void SetPalette(QColor* palette, const QColor& text, const QColor& notification, const QColor& highlighted);
    static void SetPalette(QColor* palette, const QString& text, const QString& notification,
                           const QString& highlighted);

    // What a click on an entry tells the scripts.
    static void PostClicked(unsigned long long user, bool privateChat);
    // An invitation's link joins with the part after its first "#".
    static void JoinFromLink(const QUrl& link);

private:
    struct S_TEntryRecord
    {
        C_TChatEntry* entry = nullptr;
        QTimer* timer = nullptr;
    };
    using RecordList = QList<S_TEntryRecord>;

    RecordList::iterator _Find(const QWidget* entry);
    QTimer* _NewFadeOutTimer(C_TChatEntry* entry, int ms);
    void _Drop(const S_TEntryRecord& record);

    QWidget* m_owner = nullptr;
    QVBoxLayout* m_layout = nullptr;
    RecordList m_entries;
    std::unique_ptr<C_TChatNotifierFilter> m_filter;
    std::function<void(bool empty)> m_onRemoved;
};
