/*
 * Moves a borrowed QTimer between a working and a resting interval. Input events, board paints and
 * Stir gather activity between ticks; Ticked, run after a tick, weighs it and lengthens the
 * interval once enough quiet ticks have followed one another. Both Ticked and Stir go back to the
 * working interval through Wake.
 */
#include "gui/C_TTickPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// What a person does to the window: any of these ends the rest.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::FileOpen: return true;
    default: return false;
    }
}

} // namespace

C_TTickPacer::C_TTickPacer(QTimer& tick, int workingMs, int restingMs, std::function<bool()> restAllowed,
                           std::function<QWidget*()> board, QObject* parent)
    : QObject(parent)
    , m_tick(tick)
    , m_workingMs(workingMs)
    , m_restingMs(restingMs)
    , m_restAllowed(std::move(restAllowed))
    , m_board(std::move(board))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

C_TTickPacer::~C_TTickPacer()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void C_TTickPacer::Ticked()
{
    QWidget* board = m_board ? m_board() : nullptr;
    if (board != m_watchedBoard.data())
        m_watchedBoard = board;
    // Without a restAllowed function the tick counts as busy, so it does not rest.
    const bool busy = m_activity || !m_restAllowed || !m_restAllowed();
    m_activity = false;
    if (busy) {
        m_quietTicks = 0;
        Wake();
        return;
    }
    // Quiet ticks 1 to 33 stop here and the 34th goes on. If the interval is a foreign one at that
    // point, the count stays past the limit and the next quiet tick tries again.
    if (m_resting || ++m_quietTicks < kQuietTicks)
        return;
    // Only the working period rests: a period someone else set stays.
    if (m_tick.interval() != m_workingMs)
        return;
    m_resting = true;
    m_tick.setInterval(m_restingMs);
}

void C_TTickPacer::Stir()
{
    m_activity = true;
    Wake();
}

void C_TTickPacer::Wake()
{
    if (!m_resting)
        return;
    m_resting = false;
    m_quietTicks = 0;
    // A period that someone else set during the rest is kept.
    if (m_tick.interval() == m_restingMs)
        m_tick.setInterval(m_workingMs);
}

bool C_TTickPacer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Input wakes the timer at once, while a board paint only leaves a mark for the next Ticked.
    if (IsInput(type))
        Stir();
    else if (type == QEvent::Paint && watched != nullptr && watched == m_watchedBoard.data())
        m_activity = true;
    return QObject::eventFilter(watched, event);
}
