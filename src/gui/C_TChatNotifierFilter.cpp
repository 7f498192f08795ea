#include "gui/C_TChatNotifierFilter.h"

#include "gui/C_TChatEntry.h"

#include <QEvent>

bool C_TChatNotifierFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Installed on chat entries only; anything else is let through unseen.
        if (const auto* entry = qobject_cast<const C_TChatEntry*>(watched))
            emit clicked(entry->GetUser(), entry->IsTable());
    }
    return QObject::eventFilter(watched, event);
}
