/*
 * Binds the wrapper to scripts as "JoinPanel" with the shared widget methods.
 */
#include "gui/C_TGUIJoinPanel.h"

void C_TGUIJoinPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIJoinPanel, ZEK::Instance::NoCopy> binding("JoinPanel");
    BindCommonMethods(binding);
}
