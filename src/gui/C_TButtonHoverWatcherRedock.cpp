/*
 * Switches the re-attach icon from Enter and Leave events, and lets other events through to the
 * button.
 */
#include "gui/C_TButtonHoverWatcherRedock.h"

#include "gui/ThemePicture.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>

bool C_TButtonHoverWatcherRedock::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr)
        return false;
    if (event->type() == QEvent::Enter) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("redock_hover.png"))));
        // True marks the event as handled, so the button itself does not receive it.
        return true;
    }
    if (event->type() == QEvent::Leave) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("redock.png"))));
        return true;
    }
    return false;
}
