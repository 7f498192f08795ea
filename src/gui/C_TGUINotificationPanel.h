#pragma once

#include "gui/C_TGUIWidget.h"

// "NotificationPanel": the window has no notification panels, so no script
// ever receives one; the class stays known to scripts, and its "SetVisible"
// does nothing.
class C_TGUINotificationPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void SetVisible(bool visible);

    static void RegisterZEKClass();
};
