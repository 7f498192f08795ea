/*
 * Shows a chat's entries as a bottom-aligned column inside a scroll area. The entries stand both
 * in m_entries and in m_entriesLayout, and each method that adds or removes changes both, so that
 * the vector's order stays the order on screen. The scroll bar's signals drive the following of
 * new lines: a change of value decides whether to follow, a growth of the range moves the bar.
 */
#include "gui/C_TChatView.h"

#include "gui/C_TChatEntry.h"
#include "gui/C_TChatPanel.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

C_TChatView::C_TChatView(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    auto* viewLayout = new QVBoxLayout(this);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(5);

    m_entriesLayout = new QVBoxLayout;
    m_entriesLayout->setSpacing(12);
    m_entriesLayout->setContentsMargins(5, 0, 0, 0);
    m_entriesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);

    m_contentFrame = new QFrame;
    m_contentFrame->setLayout(m_entriesLayout);
    m_contentFrame->setContentsMargins(0, 0, 0, 0);
    m_contentFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_contentFrame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setWidget(m_contentFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_scrollArea->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    viewLayout->addWidget(m_scrollArea);

    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // A new entry raises the maximum before the value moves, so AutoScrollDown still sees the flag
    // from before. At 400 of 400, an entry of 60 gives the range 0 to 460 with the flag true, and
    // the bar goes to 460.
    connect(bar, &QScrollBar::valueChanged, this, &C_TChatView::EvaluateAutoScrollDown);
    connect(bar, &QScrollBar::rangeChanged, this, &C_TChatView::AutoScrollDown);
}

void C_TChatView::PushBackEntry(C_TChatEntry* entry)
{
    m_entries.append(entry);
    m_entriesLayout->addWidget(entry);
}

void C_TChatView::PushFrontEntry(C_TChatEntry* entry)
{
    m_entries.prepend(entry);
    m_entriesLayout->insertWidget(0, entry);
}

void C_TChatView::AppendEntries(const QVector<C_TChatEntry*>& entries)
{
    m_entries += entries;
    for (C_TChatEntry* entry : entries)
        m_entriesLayout->addWidget(entry);
}

void C_TChatView::PrependEntries(const QVector<C_TChatEntry*>& entries)
{
    if (entries.isEmpty())
        return;
    m_entries = entries + m_entries;
    // Backwards, as each insert goes to index 0: for a, b the column gets b, then a above it.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        m_entriesLayout->insertWidget(0, *it);
}

void C_TChatView::_Discard(C_TChatEntry* entry)
{
    m_entriesLayout->removeWidget(entry);
    entry->hide();
    // The deletion waits for the event loop, so an entry may be removed during one of its own
    // signals.
    entry->deleteLater();
}

void C_TChatView::RemoveEntry(EntryPosition position)
{
    // The position points into the vector's storage, so it must come from BeginEntry after the
    // last change to the entries.
    const int index = static_cast<int>(position - BeginEntry());
    _Discard(m_entries.at(index));
    m_entries.remove(index);
}

void C_TChatView::RemoveEntries(EntryPosition first, EntryPosition last)
{
    const int from = static_cast<int>(first - BeginEntry());
    const int count = static_cast<int>(last - first);
    // _Discard leaves m_entries alone, so the indexes hold until the single remove below.
    for (int i = from; i < from + count; ++i)
        _Discard(m_entries.at(i));
    m_entries.remove(from, count);
}

void C_TChatView::RemoveAllEntries()
{
    for (C_TChatEntry* entry : qAsConst(m_entries))
        _Discard(entry);
    m_entries.clear();
}

void C_TChatView::ScrollToBottom()
{
    QScrollBar* bar = GetUnderlyingVScrollBar();
    bar->setValue(bar->maximum());
}

void C_TChatView::SetSliderValue(int value)
{
    GetUnderlyingVScrollBar()->setValue(value);
}

QScrollBar* C_TChatView::GetUnderlyingVScrollBar() const
{
    return m_scrollArea->verticalScrollBar();
}

void C_TChatView::SetBackgroundColor(const QColor& color)
{
    QPalette palette = m_contentFrame->palette();
    palette.setBrush(QPalette::All, m_contentFrame->backgroundRole(), QBrush(color, Qt::SolidPattern));
    m_contentFrame->setPalette(palette);
}

QColor C_TChatView::GetBackgroundColor() const
{
    return m_contentFrame->palette().brush(m_contentFrame->backgroundRole()).color();
}

void C_TChatView::AutoScrollDown(int /*minimum*/, int maximum)
{
    if (m_autoScroll)
        GetUnderlyingVScrollBar()->setValue(maximum);
}

void C_TChatView::EvaluateAutoScrollDown(int value)
{
    // A hidden view keeps its flag up to date too, but does not report its lines as read.
    m_autoScroll = value == GetUnderlyingVScrollBar()->maximum();
    if (m_autoScroll && m_owner != nullptr && isVisible())
        m_owner->removeNotification();
}
