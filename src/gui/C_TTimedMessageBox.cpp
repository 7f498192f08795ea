/*
 * Counts seconds afresh from each show and closes the box through done, whose finished signal
 * brings button answers and the time-out alike to endMessage.
 */
#include "gui/C_TTimedMessageBox.h"

#include <QTimerEvent>

C_TTimedMessageBox::C_TTimedMessageBox(QWidget* parent, int id)
    : QMessageBox(parent)
    , m_id(id)
{
    connect(this, &QDialog::finished, this, &C_TTimedMessageBox::endMessage);
}

void C_TTimedMessageBox::endMessage(int result)
{
    m_timer.stop();
    emit closeMessage(m_id, result);
}

void C_TTimedMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    m_elapsed = 0;
    m_timer.start(1000, Qt::CoarseTimer, this);
}

void C_TTimedMessageBox::hideEvent(QHideEvent* event)
{
    QMessageBox::hideEvent(event);
    m_timer.stop();
}

void C_TTimedMessageBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QMessageBox::timerEvent(event);
        return;
    }
    ++m_elapsed;
    // With a timeout of 3 the third tick closes the box; with 0 the first one does.
    if (m_elapsed >= m_timeout) {
        m_timer.stop();
        done(QMessageBox::Cancel);
    }
}
