#include "gui/C_TGUI.h"

#include "global/CoreMessageIds.h"
#include "gui/C_TContactPanel.h"
#include "gui/C_TCreateAccountPanel.h"
#include "gui/C_TEditPanel.h"
#include "gui/C_TGUIChatPrivatePanel.h"
#include "gui/C_TGUIChatRoomPanel.h"
#include "gui/C_TGUIContactsPanel.h"
#include "gui/C_TGUICreateAccountPanel.h"
#include "gui/C_TGUIEditPanel.h"
#include "gui/C_TGUIJoinPanel.h"
#include "gui/C_TGUILoginPanel.h"
#include "gui/C_TGUINotificationPanel.h"
#include "gui/C_TGUIRatingPanel.h"
#include "gui/C_TGUIRightPanel.h"
#include "gui/C_TGUISaveMeetingsPanel.h"
#include "gui/C_TGUISettingsPanel.h"
#include "gui/C_TGUIWebcamsPanel.h"
#include "gui/C_TJoinPanel.h"
#include "gui/C_TLoginPanel.h"
#include "gui/C_TRatingPanel.h"
#include "gui/C_TRightPanel.h"
#include "gui/C_TSavePanel.h"
#include "gui/C_TSettingsPanel.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"

namespace {

I_TAdminGUI* Window()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_adminGUI : nullptr;
}

template <class Wrapper, class Panel>
std::unique_ptr<Wrapper> Wrap(Panel* (I_TAdminGUI::*getter)())
{
    I_TAdminGUI* window = Window();
    return std::make_unique<Wrapper>(window != nullptr ? (window->*getter)() : nullptr);
}

void Command(int id, long long value)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(id, value, QString());
}

} // namespace

C_TGUI::C_TGUI()
    : m_contacts(Wrap<C_TGUIContactsPanel>(&I_TAdminGUI::GetContactPanel))
    , m_createAccount(Wrap<C_TGUICreateAccountPanel>(&I_TAdminGUI::GetCreateAccountPanel))
    , m_join(Wrap<C_TGUIJoinPanel>(&I_TAdminGUI::GetJoinPanel))
    , m_edit(Wrap<C_TGUIEditPanel>(&I_TAdminGUI::GetEditPanel))
    , m_login(Wrap<C_TGUILoginPanel>(&I_TAdminGUI::GetLoginPanel))
    , m_saveMeetings(Wrap<C_TGUISaveMeetingsPanel>(&I_TAdminGUI::GetSavePanel))
    , m_settings(Wrap<C_TGUISettingsPanel>(&I_TAdminGUI::GetSettingsPanel))
    , m_webcams(std::make_unique<C_TGUIWebcamsPanel>())
    , m_right(Wrap<C_TGUIRightPanel>(&I_TAdminGUI::GetRightPanel))
    , m_rating(Wrap<C_TGUIRatingPanel>(&I_TAdminGUI::GetRatingPanel))
    , m_privateChat(std::make_unique<C_TGUIChatPrivatePanel>(nullptr))
{
}

C_TGUI::~C_TGUI() = default;

void C_TGUI::RefreshCams()
{
    Command(CORE_MSG_REFRESH_CAMS, 0);
}

void C_TGUI::SetMediaPanelVisible(bool visible)
{
    Command(CORE_MSG_MEDIA_PANEL_VISIBLE, visible ? 1 : 0);
}

void C_TGUI::SetActionPanelVisible(bool visible)
{
    Command(CORE_MSG_ACTION_PANEL_VISIBLE, visible ? 1 : 0);
}

void C_TGUI::RegisterZEKClass()
{
    ZEK::Class<C_TGUI, ZEK::Instance::NoCopy>("GUI")
        .constructor<C_TGUI()>()
        .set("GetContactsPanel", &C_TGUI::GetContactsPanel)
        .set("GetCreateAccountPanel", &C_TGUI::GetCreateAccountPanel)
        .set("GetJoinPanel", &C_TGUI::GetJoinPanel)
        .set("GetEditPanel", &C_TGUI::GetEditPanel)
        .set("GetLoginPanel", &C_TGUI::GetLoginPanel)
        .set("GetSaveMeetingsPanel", &C_TGUI::GetSaveMeetingsPanel)
        .set("GetSettingsPanel", &C_TGUI::GetSettingsPanel)
        .set("GetRightPanel", &C_TGUI::GetRightPanel)
        .set("GetWebcamsPanel", &C_TGUI::GetWebcamsPanel)
        .set("GetRatingPanel", &C_TGUI::GetRatingPanel)
        .set("GetRoomNotificationPanel", &C_TGUI::GetRoomNotificationPanel)
        .set("RefreshCams", &C_TGUI::RefreshCams)
        .set("SetActionPanelVisible", &C_TGUI::SetActionPanelVisible)
        .set("SetMediaPanelVisible", &C_TGUI::SetMediaPanelVisible)
        .set("GetPrivateNotificationPanel", &C_TGUI::GetPrivateNotificationPanel);
}
