/*
 * Queues the show-chat action with true and the stored target id, and binds the class to scripts
 * as "ChatPrivatePanel".
 */
#include "gui/C_TGUIChatPrivatePanel.h"

#include "global/UIActionIds.h"
#include "gui/C_TUIAction.h"
#include "manager/C_TMain.h"

void C_TGUIChatPrivatePanel::EnsureVisible()
{
    C_TUIAction action(UIACTION_ENSURE_CHAT_VISIBLE);
    // The order is the payload's layout, flag first and then the id, and the room panel fills it
    // the same way.
    action.Add(true).Add(m_target);
    if (C_TMain* core = C_TMain::getInstance())
        core->AddUIAction(action.Bytes());
}

void C_TGUIChatPrivatePanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIChatPrivatePanel, ZEK::Instance::NoCopy> binding("ChatPrivatePanel");
    binding.set("ClearChat", &C_TGUIChatPrivatePanel::ClearChat)
        .set("EnsureVisible", &C_TGUIChatPrivatePanel::EnsureVisible);
    BindCommonMethods(binding);
}
