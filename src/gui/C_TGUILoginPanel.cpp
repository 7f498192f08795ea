/*
 * Binds the wrapper to scripts as "LoginPanel" with the shared widget methods.
 */
#include "gui/C_TGUILoginPanel.h"

void C_TGUILoginPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUILoginPanel, ZEK::Instance::NoCopy> binding("LoginPanel");
    BindCommonMethods(binding);
}
