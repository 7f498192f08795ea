#pragma once

#include "gui/C_TGUIWidget.h"

// "ChatRoomPanel": brings the room's chat into view in the contacts panel.
class C_TGUIChatRoomPanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void ClearChat() {}
    // Queues the request; the core answers at its next tick and the window
    // then selects the room chat.
    void EnsureVisible();

    static void RegisterZEKClass();
};
