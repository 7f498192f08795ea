/*
 * Swaps a push button's icon as the pointer enters and leaves, once installed as its event filter.
 */
#include "gui/C_TButtonHoverWatcher.h"

#include "gui/ThemePicture.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>

bool C_TButtonHoverWatcher::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr)
        return false;
    if (event->type() == QEvent::Enter) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("back_qt_ui_over.png"))));
        // Returning true ends delivery, so the button's own handler does not see the event.
        return true;
    }
    if (event->type() == QEvent::Leave) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("back_qt_ui.png"))));
        return true;
    }
    return false;
}
