/*
 * Binds "NotificationPanel" with its own empty SetVisible.
 */
#include "gui/C_TGUINotificationPanel.h"

void C_TGUINotificationPanel::SetVisible(bool /*visible*/)
{
}

void C_TGUINotificationPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUINotificationPanel, ZEK::Instance::NoCopy> binding("NotificationPanel");
    BindCommonMethods(binding);
    // The base SetVisible is not virtual, so this one has to be bound by itself, after the common
    // methods have used the name.
    binding.set("SetVisible", &C_TGUINotificationPanel::SetVisible);
}
