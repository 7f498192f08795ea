/*
 * Binds "SaveMeetingsPanel" with three save commands, whose bodies in the class are empty, and the
 * shared widget methods.
 */
#include "gui/C_TGUISaveMeetingsPanel.h"

void C_TGUISaveMeetingsPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUISaveMeetingsPanel, ZEK::Instance::NoCopy> binding("SaveMeetingsPanel");
    binding.set("EditSave", &C_TGUISaveMeetingsPanel::EditSave)
        .set("DeleteSave", &C_TGUISaveMeetingsPanel::DeleteSave)
        .set("CustomLoad", &C_TGUISaveMeetingsPanel::CustomLoad);
    BindCommonMethods(binding);
}
