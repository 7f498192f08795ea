#include "zek/ScriptFunctions.h"

#include <lua.hpp>

#include "zek/C_TScriptLimits.h"
#include "zek/ScriptAccountFunctions.h"
#include "zek/ScriptCameraFunctions.h"
#include "zek/ScriptChatFunctions.h"
#include "zek/ScriptDebugFunctions.h"
#include "zek/ScriptDrawFunctions.h"
#include "zek/ScriptInfoFunctions.h"
#include "zek/ScriptItemFunctions.h"
#include "zek/ScriptMediaFunctions.h"
#include "zek/ScriptMoveFunctions.h"
#include "zek/ScriptOpenFunctions.h"
#include "zek/ScriptOwnershipFunctions.h"
#include "zek/ScriptPropertyFunctions.h"
#include "zek/ScriptServiceFunctions.h"

const std::vector<S_TScriptFunction>& ScriptFunctions()
{
    static const std::vector<S_TScriptFunction> functions = {
        {"TLoadCustomMeeting", TLoadCustomMeeting},
        {"TLoadMeeting", TLoadMeeting},
        {"TDeleteMeeting", TDeleteMeeting},
        {"TRenameMeeting", TRenameMeeting},
        {"Tr", Tr},
        {"TLog", TLog},
        {"TUsage", TUsage},
        {"TCreateItem", TCreateItem},
        {"TSetParent", TSetParent},
        {"TSetZone", TSetZone},
        {"TGetParent", TGetParent},
        {"TGetChildren", TGetChildren},
        {"TGetOwner", TGetOwner},
        {"TGetLockers", TGetLockers},
        {"TDeleteItem", TDeleteItem},
        {"TItemExists", TItemExists},
        {"TAddItemProperty", TAddItemProperty},
        {"TGenerateProperty", TGenerateProperty},
        {"TCreateForAll", TCreateForAll},
        {"TGetItemForAll", TGetItemForAll},
        {"TGetGlobalPos", TGetGlobalPos},
        {"TGetPropertyValue", TGetPropertyValue},
        {"TSetPropertyValue", TSetPropertyValue},
        {"TGetPropertySize", TGetPropertySize},
        {"TSetPropertySize", TSetPropertySize},
        {"TPropertyExists", TPropertyExists},
        {"TDeleteProperty", TDeleteProperty},
        {"TGetSceneBBox", TGetSceneBBox},
        {"TSetFlag", TSetFlag},
        {"TGetFlag", TGetFlag},
        {"TAcquire", TAcquire},
        {"TRelease", TRelease},
        {"TLock", TLock},
        {"TUnlock", TUnlock},
        {"TBeginMove", TBeginMove},
        {"TFollow", TFollow},
        {"TEndMove", TEndMove},
        {"TGetNItemAt", TGetNItemAt},
        {"TScreenToScene", TScreenToScene},
        {"TSceneToScreen", TSceneToScreen},
        {"TFindNotOverllapingArea", TFindNotOverllapingArea},
        {"TSetScrollArea", TSetScrollArea},
        {"TScrollInProgress", TScrollInProgress},
        {"TSetConf", TSetConf},
        {"TGetConf", TGetConf},
        {"TGetFingerStatus", TGetFingerStatus},
        {"TIsKeyDown", TIsKeyDown},
        {"TIsKeyboardVisible", TIsKeyboardVisible},
        {"TGetNextChar", TGetNextChar},
        {"TWasKeyPressed", TWasKeyPressed},
        {"TGetElapsedMillisecond", TGetElapsedMillisecond},
        {"TGetDeltaMsecSinceLastFrame", TGetDeltaMsecSinceLastFrame},
        {"TCreateResource", TCreateResource},
        {"TCreateSubResource", TCreateSubResource},
        {"TCreateColoredResource", TCreateColoredResource},
        {"TGetResourceSize", TGetResourceSize},
        {"TMigrateShiftGlobalResource", TMigrateShiftGlobalResource},
        {"TDeleteResource", TDeleteResource},
        {"TGetSystemItem", TGetSystemItem},
        {"TExit", TExit},
        {"TDump", TDump},
        {"TSetDebugMode", TSetDebugMode},
        {"TGetAString", TGetAString},
        {"TPutStringInClipboard", TPutStringInClipboard},
        {"TPutImageInClipboard", TPutImageInClipboard},
        {"TSaveImage", TSaveImage},
        {"TSaveObject", TSaveObject},
        {"TDupplicateObject", TDupplicateObject},
        {"TGetStringSize", TGetStringSize},
        {"TActiveKeyboard", TActiveKeyboard},
        {"TIsLogged", TIsLogged},
        {"TResetPassword", TResetPassword},
        {"TCreateMeeting", TCreateMeeting},
        {"TGetMeetingInfo", TGetMeetingInfo},
        {"TDisconnect", TDisconnect},
        {"TCallFunction", TCallFunction},
        {"TSetWebViewUrl", TSetWebViewUrl},
        {"TShowWebView", TShowWebView},
        {"TSetFading", TSetFading},
        {"TOpenUrl", TOpenUrl},
        {"TCheckUrl", TCheckUrl},
        {"TOpenFile", TOpenFile},
        {"TTSendMessage", TTSendMessage},
        {"TGetLastMessages", TGetLastMessages},
        {"TGetAppInfo", TGetAppInfo},
        {"TGetOS", TGetOS},
        {"THasUpgradeFailed", THasUpgradeFailed},
        {"TMoveCamera", TMoveCamera},
        {"TCenterOnItem", TCenterOnItem},
        {"TCameraFollowItem", TCameraFollowItem},
        {"TUncenterFromItem", TUncenterFromItem},
        {"TSendEmail", TSendEmail},
        {"TChooseAFille", TChooseAFille},
        {"TShowMemebersUI", TShowMemebersUI},
        {"TSetOptionVisible", TSetOptionVisible},
        {"TOpenImageFolder", TOpenImageFolder},
        {"TExcelFileChosenByUser", TExcelFileChosenByUser},
        {"TOpenExportFolder", TOpenExportFolder},
        {"TOpenDemoFolder", TOpenDemoFolder},
        {"TTakeScreenShot", TTakeScreenShot},
        {"TBreakPoint", TBreakPoint},
        {"TShareWebcam", TShareWebcam},
        {"TShareCustomDevice", TShareCustomDevice},
        {"TTakeResourceSnapshot", TTakeResourceSnapshot},
        {"TIsPanelContactVisible", TIsPanelContactVisible},
        {"TStartDraw", TStartDraw},
        {"TEndDraw", TEndDraw},
        {"TIsUnplugged", TIsUnplugged},
        {"TSetDebug", TSetDebug},
        {"TSetDebugItem", TSetDebugItem},
        {"TBreak", TBreak},
        {"TAddProfilerInfo", TAddProfilerInfo},
        {"TAddProfilerStack", TAddProfilerStack},
        {"TGetPublicRooms", TGetPublicRooms},
        {"TCreateMyRarezizIdar", TCreateMyRarezizIdar},
        {"TCloseProfilerStack", TCloseProfilerStack},
        {"TExtractHDPage", TExtractHDPage},
        {"TSecToString", TSecToString},
        {"TGetRendererInfo", TGetRendererInfo},
        {"TGetGlobal", TGetGlobal},
        {"TGetActiveMeetings", TGetActiveMeetings},
        {"TSendDllMsg", TSendDllMsg},
        {"TGetMyUID", TGetMyUID},
        {"TCreateAgenda", TCreateAgenda},
        {"ForceNewRender", ForceNewRender},
        {"TGetCodepage", TGetCodepage},
    };
    return functions;
}

void RegisterScriptFunctions(lua_State* L)
{
    for (const S_TScriptFunction& entry : ScriptFunctions()) {
        if (entry.function == nullptr)
            continue;
        // Many reach the backend, files or the board: each runs within its
        // call's time.
        C_TScriptLimits::PushTimed(L, entry.function);
        lua_setglobal(L, entry.name);
    }
}
