#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class C_TChatEntry;
class C_TChatPanel;
class QFrame;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;

// The scrolling column of a chat window's entries, newest last, sitting at the
// bottom. While the user is at the bottom the view follows new entries
// (auto-scroll); scrolling up stops that until the bottom is reached again,
// which also tells a visible view's window that its lines were read. The view
// owns its entries.
class C_TChatView : public QWidget
{
    Q_OBJECT

public:
    using EntryPosition = C_TChatEntry* const*;

    explicit C_TChatView(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void PushBackEntry(C_TChatEntry* entry);
    void PushFrontEntry(C_TChatEntry* entry);
    void AppendEntries(const QVector<C_TChatEntry*>& entries);
    void PrependEntries(const QVector<C_TChatEntry*>& entries);
    void RemoveEntry(EntryPosition position);
    void RemoveEntries(EntryPosition first, EntryPosition last);
    void RemoveAllEntries();

    // The view must hold an entry.
    C_TChatEntry* FirstEntry() const { return m_entries.first(); }
    C_TChatEntry* LastEntry() const { return m_entries.last(); }
    int EntryCount() const { return m_entries.size(); }
    EntryPosition BeginEntry() const { return m_entries.constData(); }
    EntryPosition EndEntry() const { return m_entries.constData() + m_entries.size(); }

    void ScrollToBottom();
    void SetSliderValue(int value);
    QScrollBar* GetUnderlyingVScrollBar() const;
    void SetBackgroundColor(const QColor& color);
    QColor GetBackgroundColor() const;
    bool IsAutoScrolling() const { return m_autoScroll; }
    void SetOwnerWindow(C_TChatPanel* owner) { m_owner = owner; }

public slots:
    void AutoScrollDown(int minimum, int maximum);
    void EvaluateAutoScrollDown(int value);

private:
    void _Discard(C_TChatEntry* entry);

    QVector<C_TChatEntry*> m_entries;
    QVBoxLayout* m_entriesLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QFrame* m_contentFrame = nullptr;
    C_TChatPanel* m_owner = nullptr;
    bool m_autoScroll = true;
};
