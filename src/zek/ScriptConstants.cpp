/*
 * Builds the list of named integers that package scripts see as globals, and writes it into a Lua
 * state. ScriptConstants() holds one list for the whole process, and DefineScriptConstants() walks
 * it for the state it is given, storing each entry in that state's globals table. Two entries
 * depend on the double-click interval and on touch input, so DoubleClickConstants() works them out
 * on each call and they replace the zeros in the list. The shared list itself is not modified, so
 * several states can be filled from it with different double-click values.
 */
#include "zek/ScriptConstants.h"

#include "global/ResultCodes.h"

#include <QByteArray>

#include <lua.hpp>

// The caller gets a reference to the one list, which stays valid until the program's static
// objects are destroyed. Entries keep only the name's pointer, so a name must be a string literal
// or otherwise outlive the list. Order would matter for a name listed twice:
// DefineScriptConstants() writes front to back, so the later value would win.
const std::vector<S_TScriptConstant>& ScriptConstants()
{
    // Built once, on the first call. A value has meaning only within its group: 105 is both
    // EventDialogBox and ActionSetVisible, and RPAGE_OPTION and RPAGE_HOME are both 6, so a number
    // alone does not lead back to a name. The dialog buttons are bits that combine, OK with CANCEL
    // giving 1 | 2 = 3, while the item flags are plain numbers: FLAG_CONTAINER is 3 beside
    // FLAG_MOVE 1 and FLAG_ROTATE 2. The backend codes take their values from ResultCodes.h, so a
    // change there reaches the scripts.
    static const std::vector<S_TScriptConstant> constants = {
        // Item flags.
        {"FLAG_FOCUS", 0},
        {"FLAG_MOVE", 1},
        {"FLAG_ROTATE", 2},
        {"FLAG_HIDE", 4},
        {"FLAG_DISABLE", 5},
        {"FLAG_CONTAINER", 3},
        {"FLAG_RELEASE_ON_TOP", 6},
        {"FLAG_LINKABLE", 7},
        {"FLAG_NO_SCALE_RENDER", 9},
        {"FLAG_NO_ROTATE_RENDER", 16},
        {"FLAG_PRIVATE_ZONE", 10},
        {"FLAG_KEEP_OWNERSHIP", 11},
        {"FLAG_SHADOW", 12},
        {"FLAG_3D_ISO", 14},
        {"FLAG_NOT_SAVEABLE", 15},
        {"FLAG_HIDING_ZONE", 17},
        {"FLAG_LINK_TARGET", 18},
        {"FLAG_CUSTOM", 32},
        {"FLAG_HAND", 8},
        // Property ids.
        {"PROPERTY_POSITION_VALUE", 1},
        {"PROPERTY_POSITION_DOCK", 2},
        {"PROPERTY_POSITION_MARGIN", 3},
        {"PROPERTY_RESSOURCE_TYPE", 4},
        {"PROPERTY_RESSOURCE_VALUE", 5},
        {"PROPERTY_RESSOURCE_INDEX", 6},
        {"PROPERTY_PEN_WIDTH", 7},
        {"PROPERTY_SIZE_VALUE", 8},
        {"PROPERTY_ORIGIN_POSITION", 9},
        {"PROPERTY_ORIGIN_SIZE", 14},
        {"PROPERTY_CLIC_CALLBACK", 28},
        {"PROPERTY_RESSOURCE_PRIVATE_VALUE", 10},
        {"PROPERTY_RESSOURCE_HIGHLIGHT_VALUE", 11},
        {"PROPERTY_TYPE", 12},
        {"PROPERTY_TEXT_RANGE", 42},
        {"PROPERTY_TEXT_FONT_NAME", 15},
        {"PROPERTY_TEXT_ITALIC", 16},
        {"PROPERTY_TEXT_UNDERLINE", 17},
        {"PROPERTY_TEXT_BOLD", 39},
        {"PROPERTY_TEXT_ALIGN", 18},
        {"PROPERTY_TEXT_WORDWRAP", 23},
        {"PROPERTY_COLOR", 19},
        {"PROPERTY_RENDERERVIEW_SIZE", 20},
        {"PROPERTY_RENDERERVIEW_FULLSCREEN", 21},
        {"PROPERTY_RENDERERVIEW_SHOWCURSOR", 22},
        {"PROPERTY_SCENE_VISIBLE", 24},
        {"PROPERTY_SCENE_INTERACTIVE", 26},
        {"PROPERTY_SCENE_FIXE", 27},
        {"PROPERTY_ROOM_KEY", 30},
        {"PROPERTY_ROOM_NAME", 35},
        {"PROPERTY_ROOM_CURRENT_USER_ID", 33},
        {"PROPERTY_ROOM_MAX_USER", 31},
        {"PROPERTY_ROOM_NB_USER", 32},
        {"PROPERTY_ROOM_REMAINING_TIME", 34},
        {"PROPERTY_USER_ID", 60},
        {"PROPERTY_USER_NAME", 61},
        {"PROPERTY_USER_COLOR", 62},
        {"PROPERTY_USER_IS_MASTER", 64},
        {"PROPERTY_USER_IS_OWNER", 63},
        {"PROPERTY_USER_LISTEN_ZONE", 65},
        {"PROPERTY_USER_TALK_ZONE", 66},
        {"PROPERTY_USER_WEBCAMID", 67},
        {"PROPERTY_USER_HANDUP", 68},
        {"PROPERTY_SLOT_STATUS", 36},
        {"PROPERTY_NETWORK_STATUS", 37},
        {"PROPERTY_REFERENCES_FOR_ALL", 40},
        {"PROPERTY_HAS_CHANGED", 45},
        {"PROPERTY_CHAT_MESSAGE", 50},
        {"PROPERTY_CHAT_RECEIVER", 51},
        {"PROPERTY_CHAT_SENDER", 52},
        {"PROPERTY_SOUND_DIMENSION", 53},
        {"PROPERTY_SOUND_PLAY", 54},
        {"PROPERTY_SOUND_STATUS", 56},
        {"PROPERTY_SOUND_LOOP", 55},
        {"PROPERTY_VIDEO_PLAY", 57},
        {"PROPERTY_VIDEO_STATUS", 58},
        {"PROPERTY_SPRITE_ADJUST_TO_BITMAP", 70},
        {"PROPERTY_VIDEO_LOOP", 59},
        {"PROPERTY_CUSTOM", 1000},
        // Resource kinds.
        {"RESOURCE_TYPE_BITMAP", 1},
        {"RESOURCE_TYPE_TEXT", 2},
        {"RESOURCE_TYPE_BITMAPSTREAM", 3},
        {"RESOURCE_TYPE_AUDIOSTREAM", 4},
        {"RESOURCE_TYPE_VIDEOFILE", 5},
        {"RESOURCE_TYPE_VIDEOSTREAM", 6},
        {"RESOURCE_TYPE_HTML", 7},
        {"RESOURCE_TYPE_LAYER", 8},
        {"RESOURCE_TYPE_PATH", 9},
        // Document kinds.
        {"DOCUMENT_IMAGE", 1},
        {"DOCUMENT_PDF", 2},
        {"DOCUMENT_OFFICE", 3},
        // Setting numbers.
        {"TCONF_MICRO_ENABLE", 1},
        {"TCONF_MICRO_VOLUME", 2},
        {"TCONF_SOUND_ENABLE", 3},
        {"TCONF_SOUND_VOLUME", 4},
        {"TCONF_WEBCAM_ENABLE", 5},
        {"TCONF_AUTO_JOIN", 6},
        {"TCONF_FEED_BACK_COUNT", 7},
        {"TCONF_MAGNET_ON_TABLE", 39},
        {"TCONF_REMEMBER_PASSWD", 8},
        {"TCONF_ONGOING_SESSION", 10},
        {"TCONF_ALREADY_CREATE_EMPTY_MEETING", 22},
        // User slot states.
        {"SLOT_STATUS_CLOSE", 0},
        {"SLOT_STATUS_OPEN", 1},
        {"SLOT_STATUS_RESERVED", 2},
        {"SLOT_STATUS_TAKEN", 3},
        // Network states.
        {"NETWORK_OFFLINE", 0},
        {"NETWORK_CONNECTING", 1},
        {"NETWORK_TABLED", 2},
        {"NETWORK_RECONNECTING", 3},
        {"NETWORK_DISCONNNECTED", 4},
        // Depth values and switches.
        {"TOP_Z_FOR_HAND", 268435440},
        {"NB_Z_IN_HAND", 4095},
        {"PRIVATE_ZONE_Z", 268369920},
        {"_3D_ISO_Z", 1024},
        {"ANIMATOR_MODE", 1},
        {"SHOW_ROOM_CODE", 0},
        {"MAX_TOUCHPOINT", 9},
        // Reserved item ids.
        {"ItemRootID", 1},
        {"ItemRoomID", 20},
        {"ItemSceneFirst", 50},
        {"ItemSceneLast", 65},
        {"ItemGuestID", 100},
        {"ItemReferencer", 1024},
        {"ItemUserDefined", 3355443},
        // Docking.
        {"DK_None", 0},
        {"DK_Top", 1},
        {"DK_Bottom", 2},
        {"DK_Left", 3},
        {"DK_Right", 4},
        {"DK_TopLeft", 5},
        {"DK_TopRight", 6},
        {"DK_BottomLeft", 7},
        {"DK_BottomRight", 8},
        {"DK_Center", 9},
        // Text alignment.
        {"ZEKTextAlignLeft", 0},
        {"ZEKTextAlignCenter", 1},
        {"ZEKTextAlignRight", 2},
        {"ZEKTextAlignTop", 3},
        {"ZEKTextAlignBottom", 4},
        {"ZEKTextAlignJustify", 5},
        // Zones.
        {"zoneNull", 0},
        {"zoneDefault", 1},
        {"zoneAll", 255},
        // Backend result codes.
        {"HTTP_SUCCESS", HTTP_SUCCESS},
        {"HTTP_NETWORK_ERROR", HTTP_NETWORK_ERROR},
        {"ERR_WRITE_ERROR", ERR_WRITE_ERROR},
        {"ERR_AUTHENTICAION_ERROR", ERR_AUTHENTICAION_ERROR},
        {"ERR_INVALID_EMAIL_FORMAT", ERR_INVALID_EMAIL_FORMAT},
        {"ERR_INVALID_NICKNAME_FORMAT", ERR_INVALID_NICKNAME_FORMAT},
        {"ERR_INVALID_PASSSWORD_FORMAT", ERR_INVALID_PASSSWORD_FORMAT},
        {"ERR_PASSSWORDS_MISMATCH", ERR_PASSSWORDS_MISMATCH},
        {"ERR_AUTHENTICAION_REQUIRED", ERR_AUTHENTICAION_REQUIRED},
        {"ERR_ACCOUNT_CREATION_FAILED", ERR_ACCOUNT_CREATION_FAILED},
        {"ERR_ROOM_ERROR", ERR_ROOM_ERROR},
        {"ERR_ROOM_SYNTAX_ERROR", ERR_ROOM_SYNTAX_ERROR},
        {"ERR_ROOM_NOT_FOUND", ERR_ROOM_NOT_FOUND},
        {"ERR_ROOM_NO_SERVER", ERR_ROOM_NO_SERVER},
        {"ERR_ROOM_DIFFERENT_PROTOCOL", ERR_ROOM_DIFFERENT_PROTOCOL},
        {"ERR_ROOM_DIFFERENT_VERSION", ERR_ROOM_DIFFERENT_VERSION},
        {"ERR_ROOM_EXPIRED", ERR_ROOM_EXPIRED},
        {"ERR_ACCESS_FORBIDEN", ERR_ACCESS_FORBIDEN},
        {"ERR_MAINTENANCE", ERR_MAINTENANCE},
        {"ERR_INTERNAL_ERROR", ERR_INTERNAL_ERROR},
        // Key codes (the toolkit's key values).
        {"KEY_UP", 16777235},
        {"KEY_DOWN", 16777237},
        {"KEY_LET", 16777234},
        {"KEY_RIGHT", 16777236},
        {"KEY_HOME", 16777232},
        {"KEY_END", 16777233},
        {"KEY_SUPPR", 16777223},
        {"KEY_PLUS", 43},
        {"KEY_MINUS", 45},
        {"KEY_PAGE_UP", 16777238},
        {"KEY_PAGE_DOWN", 16777239},
        // Pointer and touch event ids.
        {"EventClick", 1},
        {"EventMousePress", 9},
        {"EventMouseUp", 10},
        {"EventMouseDblClick", 11},
        {"EventMouseMove", 15},
        {"EventMouseWheel", 93},
        {"EventTouchPress", 17},
        {"EventTouchUp", 18},
        {"EventTouchDblTap", 19},
        {"EventTouchMove", 22},
        // End-of-table reasons.
        {"EndTableSelfQuit", 1},
        {"EndTableByOwner", 2},
        {"EndTableKickByOwner", 3},
        {"EndTableDisconnect", 4},
        {"EndTableTimeout", 5},
        {"EndTableSessionTimeOver", 6},
        {"EndTableFull", 7},
        {"EndTableClose", 8},
        {"EndTableCannotConnect", 9},
        // Interaction modes.
        {"modeCursor", 1},
        {"modeMoveItem", 2},
        {"modeView", 3},
        {"modeMultiSelect", 4},
        {"modeDraw", 5},
        {"modeUnlock", 6},
        {"modeKill", 7},
        {"modeLink", 8},
        {"modeDeleteLink", 9},
        {"modeCustomAction", 10},
        // Dialog buttons (bit values).
        {"DIALOGBOX_BUTTON_NONE", 0},
        {"DIALOGBOX_BUTTON_OK", 1},
        {"DIALOGBOX_BUTTON_CANCEL", 2},
        {"DIALOGBOX_BUTTON_YES", 4},
        {"DIALOGBOX_BUTTON_NO", 8},
        // Dialog icons.
        {"DIALOGBOX_BUTTON_NO_ICON", 0},
        {"DIALOGBOX_BUTTON_INFORMATION_ICON", 1},
        {"DIALOGBOX_BUTTON_WARNING_ICON", 2},
        {"DIALOGBOX_BUTTON_CRITICAL_ICON", 3},
        {"DIALOGBOX_BUTTON_QUESTION_ICON", 4},
        // Dialog and error event ids.
        {"EventDialogBox", 105},
        {"EventExcelChooseFileDialogBox", 108},
        {"EventLuaError", 109},
        // Panel actions.
        {"ActionDrag", 101},
        {"ActionClick", 102},
        {"ActionResize", 108},
        {"ActionDblClick", 103},
        {"ActionRightClick", 104},
        {"ActionSetVisible", 105},
        {"ActionUpdatePicto", 106},
        {"ActionPin", 107},
        // Users and devices.
        {"MAX_CLIENT_PER_SESSION", 120},
        {"WEBCAM_DEVICE_ID", 10},
        {"AUDIO_SOURCE_ID", 1},
        // Double click (computed per state).
        {"DOUBLECLICK_INTERVAL", 0},
        {"DOUBLECLICK_RADIUS", 0},
        // User-interface switches and sizes.
        {"DEFINE_NO_CREATE_ACCOUNT", 0},
        {"PANEL_WEBCAM_WIDTH", 256},
        // Right-panel pages.
        {"RPAGE_OPTION", 6},
        {"RPAGE_HOME", 6},
        {"RPAGE_LOAD", 5},
        {"RPAGE_JOIN", 6},
        {"RPAGE_TABLE", 6},
        {"RPAGE_MEETINGS", 6},
        // Undo switch.
        {"ENABLE_UNDO_REDO", 0},
        // Media panel tabs.
        {"tabWebcams", 0},
        {"tabChat", 1},
        {"tabUsers", 2},
        // Object panel tabs.
        {"tabObject", 0},
        {"tabAdvanced", 1},
        {"tabCommon", 2},
        {"tabGlobal", 3},
        // Tool tabs.
        {"tabCard", 0},
        {"tabDice", 1},
        {"tabCounterWheel", 2},
        {"tabCounterText", 3},
        {"tabPrivateHand", 4},
        {"tabAligner", 5},
        {"tabManipulator", 6},
        {"tabBag", 7},
    };
    return constants;
}

// Both results are written on either path, so callers need not preset them. The interval has no
// range check: 0 stays 0, while the radius depends on touchSeen alone.
void DoubleClickConstants(int intervalMs, bool touchSeen, long long& interval, long long& radius)
{
    if (touchSeen) {
        // The cast drops the fraction: 250 ms becomes 287.5 and then 287. Rounding the product to
        // float matters too: 500 ms gives 575, whereas the same 1.15f factor multiplied in double
        // would fall just short of 575 and truncate to 574.
        interval = static_cast<long long>(static_cast<float>(intervalMs) * 1.15f);
        radius = 24;
    } else {
        interval = intervalMs;
        radius = 12;
    }
}

// touchSeen counts only at the moment of the call: a state filled with false keeps the unstretched
// interval and the radius 12 until this runs on it again. A second run overwrites the globals,
// including a value a script has since assigned to one of these names. Lua can raise a memory
// error while storing a name, which leaves the loop partway with the earlier constants already
// set.
void DefineScriptConstants(lua_State* L, int doubleClickIntervalMs, bool touchSeen)
{
    long long interval = 0;
    long long radius = 0;
    DoubleClickConstants(doubleClickIntervalMs, touchSeen, interval, radius);
    for (const S_TScriptConstant& constant : ScriptConstants()) {
        // A local copy takes the per-state value, because the list entry is const and shared
        // between states.
        long long value = constant.value;
        // The first-letter test spares most names the string comparison; DK_Top or DOCUMENT_PDF
        // pass it and are then ruled out by qstrcmp. The match is by exact name, so renaming
        // either entry in the list alone would hand its 0 to the scripts without any error.
        if (constant.name[0] == 'D' && qstrcmp(constant.name, "DOUBLECLICK_INTERVAL") == 0)
            value = interval;
        else if (constant.name[0] == 'D' && qstrcmp(constant.name, "DOUBLECLICK_RADIUS") == 0)
            value = radius;
        // Set raw: a metatable that a library script put on _G cannot intervene.
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        // Lua makes its own copy of the name, so the state does not depend on the list's memory.
        lua_pushstring(L, constant.name);
        // Pushed as an integer rather than a float, so a script that prints the constant sees 5
        // and not 5.0 where Lua keeps the two kinds apart.
        lua_pushinteger(L, static_cast<lua_Integer>(value));
        // The value is on top, the name at -2 and the globals table at -3; this stores the pair
        // and pops both, leaving the table.
        lua_rawset(L, -3);
        // Drops the globals table, so each pass ends at the stack height it began with. Otherwise
        // the stack would grow by one slot per constant and soon pass the 20 free slots Lua
        // guarantees a C function.
        lua_pop(L, 1);
    }
}
