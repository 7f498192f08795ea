#pragma once

#include "zek/ZEKHybrid.h"

// The script object that hears application events ("EventReceiver"): a
// package creates one and defines on it the handlers of the events it wants
// ("UserEnter", "KeyPress", ...). It is listed with the event manager from
// its construction to its destruction; Lua never deletes it, the manager's
// Reset does.
class C_ZEKEventReceiver : public ZEK::Hybrid<C_ZEKEventReceiver, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKEventReceiver();
    C_ZEKEventReceiver(const C_ZEKEventReceiver&) = delete;
    C_ZEKEventReceiver& operator=(const C_ZEKEventReceiver&) = delete;
    ~C_ZEKEventReceiver() override;

    // The handlers without arguments, each calling the script method of its name.
    virtual bool AckZoneChanged() { return callMethod("AckZoneChanged"); }
    virtual bool SessionDisconnect() { return callMethod("SessionDisconnect"); }
    virtual bool SessionLeave() { return callMethod("SessionLeave"); }
    virtual bool SessionEndByOwner() { return callMethod("SessionEndByOwner"); }
    virtual bool MediaConfChanged() { return callMethod("MediaConfChanged"); }
    virtual bool ChatPrivateReceive() { return callMethod("ChatPrivateReceive"); }
    virtual bool ChatRoomReceive() { return callMethod("ChatRoomReceive"); }
    virtual bool ShowRightPanel() { return callMethod("ShowRightPanel"); }
    virtual bool RoomClicked() { return callMethod("RoomClicked"); }
    virtual bool HelpClicked() { return callMethod("HelpClicked"); }
    virtual bool LeaveTableClicked() { return callMethod("LeaveTableClicked"); }
    virtual bool HideAll() { return callMethod("HideAll"); }
    virtual bool LanguageChanged() { return callMethod("LanguageChanged"); }
    virtual bool UserMenuEnded() { return callMethod("UserMenuEnded"); }
    virtual bool CreateLinkRoom() { return callMethod("CreateLinkRoom"); }
    virtual bool AppActivated() { return callMethod("AppActivated"); }
    virtual bool RatingCloseClicked() { return callMethod("RatingCloseClicked"); }
    virtual bool RatingSendClicked() { return callMethod("RatingSendClicked"); }
    virtual bool RoomCodeDialogBoxEvent() { return callMethod("RoomCodeDialogBoxEvent"); }

    // Binds "EventReceiver" (constructor without arguments, a hybrid class).
    static void RegisterZEKClass();
};
