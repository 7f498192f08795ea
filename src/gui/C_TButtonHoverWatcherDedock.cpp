/*
 * Switches the detach icon from Enter and Leave events; objects other than push buttons pass
 * through untouched.
 */
#include "gui/C_TButtonHoverWatcherDedock.h"

#include "gui/ThemePicture.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>

bool C_TButtonHoverWatcherDedock::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button == nullptr)
        return false;
    if (event->type() == QEvent::Enter) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("dedock_hover.png"))));
        // The event stops here and does not reach the button's own handler.
        return true;
    }
    if (event->type() == QEvent::Leave) {
        button->setIcon(QIcon(ThemeFile(QStringLiteral("dedock.png"))));
        return true;
    }
    return false;
}
