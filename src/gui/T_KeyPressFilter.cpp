/*
 * Turns Delete and Enter presses on a watched object into signals. Delete still reaches the object
 * afterwards, while an accepted Enter is swallowed.
 */
#include "gui/T_KeyPressFilter.h"

#include <QKeyEvent>

bool T_KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            emit deletePressed();
        } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            // The keypad's Enter carries KeypadModifier and counts as plain; Enter with Shift or
            // Ctrl passes through without a signal.
            if (modifiers == Qt::NoModifier || modifiers == Qt::KeypadModifier) {
                emit enterPressed();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
