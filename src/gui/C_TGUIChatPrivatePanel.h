#pragma once

#include "gui/C_TGUIWidget.h"

// "ChatPrivatePanel": brings the private chat with one user into view in the
// contacts panel. The user is set by the program, never by scripts.
class C_TGUIChatPrivatePanel : public C_TGUIWidget
{
public:
    using C_TGUIWidget::C_TGUIWidget;

    void ClearChat() {}
    // Queues the request for the target's chat (user 0 selects none).
    void EnsureVisible();
    void SetTarget(unsigned long long userId) { m_target = userId; }

    static void RegisterZEKClass();

private:
    unsigned long long m_target = 0;
};
