/*
 * Turns a script's "Dedock" call into a dock message to the window, using no widget.
 */
#include "gui/C_TGUIWebcamsPanel.h"

#include "global/CoreMessageIds.h"
#include "manager/C_TMain.h"

void C_TGUIWebcamsPanel::Dedock()
{
    // The message carries the same values on each call, so it does not say which way to move.
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(CORE_MSG_DOCK_MEDIA, 0, QString());
}

void C_TGUIWebcamsPanel::RegisterZEKClass()
{
    ZEK::Class<C_TGUIWebcamsPanel, ZEK::Instance::NoCopy> binding("WebcamsPanel");
    binding.set("Dedock", &C_TGUIWebcamsPanel::Dedock);
    BindCommonMethods(binding);
}
