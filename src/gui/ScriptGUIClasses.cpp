/*
 * Registers the sixteen script GUI classes by calling the static RegisterZEKClass of each. The
 * function keeps no record of earlier runs, so each call repeats all the registrations.
 */
#include "gui/ScriptGUIClasses.h"

#include "gui/C_TGUI.h"
#include "gui/C_TGUIChatPrivatePanel.h"
#include "gui/C_TGUIChatRoomPanel.h"
#include "gui/C_TGUIContactsPanel.h"
#include "gui/C_TGUICreateAccountPanel.h"
#include "gui/C_TGUIEdit.h"
#include "gui/C_TGUIEditPanel.h"
#include "gui/C_TGUIJoinPanel.h"
#include "gui/C_TGUILoginPanel.h"
#include "gui/C_TGUINotificationPanel.h"
#include "gui/C_TGUIRatingPanel.h"
#include "gui/C_TGUIRightPanel.h"
#include "gui/C_TGUISaveMeetingsPanel.h"
#include "gui/C_TGUISettingsPanel.h"
#include "gui/C_TGUIWebcamsPanel.h"
#include "gui/C_TGUIWebview.h"

void RegisterScriptGUIClasses()
{
    // A new script class needs its include above and its call in this list, or this function will
    // not register it. The panels come first, then the web view, the edit and the general GUI
    // class; RegisterZEKClass therefore has to accept being called again for each package state.
    C_TGUIChatRoomPanel::RegisterZEKClass();
    C_TGUIChatPrivatePanel::RegisterZEKClass();
    C_TGUIContactsPanel::RegisterZEKClass();
    C_TGUIRatingPanel::RegisterZEKClass();
    C_TGUICreateAccountPanel::RegisterZEKClass();
    C_TGUIJoinPanel::RegisterZEKClass();
    C_TGUIEditPanel::RegisterZEKClass();
    C_TGUILoginPanel::RegisterZEKClass();
    C_TGUISaveMeetingsPanel::RegisterZEKClass();
    C_TGUISettingsPanel::RegisterZEKClass();
    C_TGUIWebcamsPanel::RegisterZEKClass();
    C_TGUINotificationPanel::RegisterZEKClass();
    C_TGUIRightPanel::RegisterZEKClass();
    C_TGUIWebview::RegisterZEKClass();
    C_TGUIEdit::RegisterZEKClass();
    C_TGUI::RegisterZEKClass();
}
