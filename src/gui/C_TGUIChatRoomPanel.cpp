/*
 * Queues the show-chat action with false and id 0, and binds the class to scripts as
 * "ChatRoomPanel".
 */
#include "gui/C_TGUIChatRoomPanel.h"

#include "global/UIActionIds.h"
#include "gui/C_TUIAction.h"
#include "manager/C_TMain.h"

void C_TGUIChatRoomPanel::EnsureVisible()
{
    C_TUIAction action(UIACTION_ENSURE_CHAT_VISIBLE);
    // A bare 0 would be an int; the cast gives it the type of the private panel's id, so both
    // append the same kinds of value.
    action.Add(false).Add(static_cast<unsigned long long>(0));
    if (C_TMain* core = C_TMain::getInstance())
        core->AddUIAction(action.Bytes());
}

void C_TGUIChatRoomPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIChatRoomPanel, ZEK::Instance::NoCopy> binding("ChatRoomPanel");
    binding.set("ClearChat", &C_TGUIChatRoomPanel::ClearChat).set("EnsureVisible", &C_TGUIChatRoomPanel::EnsureVisible);
    BindCommonMethods(binding);
}
