/*
 * Binds the wrapper to scripts as "AccountPanel" with the shared widget methods.
 */
#include "gui/C_TGUICreateAccountPanel.h"

void C_TGUICreateAccountPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUICreateAccountPanel, ZEK::Instance::NoCopy> binding("AccountPanel");
    BindCommonMethods(binding);
}
