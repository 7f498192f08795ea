#pragma once

#include <memory>

class C_TGUIChatPrivatePanel;
class C_TGUIChatRoomPanel;
class C_TGUIContactsPanel;
class C_TGUICreateAccountPanel;
class C_TGUIEditPanel;
class C_TGUIJoinPanel;
class C_TGUILoginPanel;
class C_TGUINotificationPanel;
class C_TGUIRatingPanel;
class C_TGUIRightPanel;
class C_TGUISaveMeetingsPanel;
class C_TGUISettingsPanel;
class C_TGUIWebcamsPanel;

// "GUI": what a package script uses to reach the main window's panels, as
// wrappers it borrows for as long as it keeps this object, and to send the
// window three commands. Each GUI() makes its own set of wrappers over the
// same panels. Deleting the object deletes its wrappers, never the panels;
// a script value still pointing at one of them then answers "Invalid object
// for this method". GUI thread only.
class C_TGUI
{
public:
    C_TGUI();
    C_TGUI(const C_TGUI&) = delete;
    C_TGUI& operator=(const C_TGUI&) = delete;
    ~C_TGUI();

    C_TGUIContactsPanel* GetContactsPanel() { return m_contacts.get(); }
    C_TGUICreateAccountPanel* GetCreateAccountPanel() { return m_createAccount.get(); }
    C_TGUIJoinPanel* GetJoinPanel() { return m_join.get(); }
    C_TGUIEditPanel* GetEditPanel() { return m_edit.get(); }
    C_TGUILoginPanel* GetLoginPanel() { return m_login.get(); }
    C_TGUISaveMeetingsPanel* GetSaveMeetingsPanel() { return m_saveMeetings.get(); }
    C_TGUISettingsPanel* GetSettingsPanel() { return m_settings.get(); }
    C_TGUIWebcamsPanel* GetWebcamsPanel() { return m_webcams.get(); }
    C_TGUIRightPanel* GetRightPanel() { return m_right.get(); }
    C_TGUIRatingPanel* GetRatingPanel() { return m_rating.get(); }
    // The window has no notification panels: always null.
    C_TGUINotificationPanel* GetRoomNotificationPanel() { return m_roomNotification.get(); }
    C_TGUINotificationPanel* GetPrivateNotificationPanel() { return m_privateNotification.get(); }
    C_TGUIChatPrivatePanel* PrivateChatPanel() const { return m_privateChat.get(); }

    // The window rebuilds its webcam tiles.
    void RefreshCams();
    // The window shows or hides its header (media) bar.
    void SetMediaPanelVisible(bool visible);
    // Passed to the room side panel, which has no action panel to show.
    void SetActionPanelVisible(bool visible);

    static void RegisterZEKClass();

private:
    std::unique_ptr<C_TGUIContactsPanel> m_contacts;
    std::unique_ptr<C_TGUICreateAccountPanel> m_createAccount;
    std::unique_ptr<C_TGUIJoinPanel> m_join;
    std::unique_ptr<C_TGUIEditPanel> m_edit;
    std::unique_ptr<C_TGUILoginPanel> m_login;
    std::unique_ptr<C_TGUISaveMeetingsPanel> m_saveMeetings;
    std::unique_ptr<C_TGUISettingsPanel> m_settings;
    std::unique_ptr<C_TGUIWebcamsPanel> m_webcams;
    std::unique_ptr<C_TGUIRightPanel> m_right;
    std::unique_ptr<C_TGUIRatingPanel> m_rating;
    std::unique_ptr<C_TGUIChatRoomPanel> m_roomChat;
    std::unique_ptr<C_TGUIChatPrivatePanel> m_privateChat;
    std::unique_ptr<C_TGUINotificationPanel> m_privateNotification;
    std::unique_ptr<C_TGUINotificationPanel> m_roomNotification;
};
