#pragma once

// The ids of the core messages: what the core tells the main window through
// I_TAdminGUI (id, 64-bit value, text whose fields are joined by "#|:|~").
// The numbers are those the main window and its scripts have always used;
// an id the window does not know is ignored there. 53 and 55 travel only
// with a picture.
enum e_TCoreMessage : int
{
    CORE_MSG_END_APPLICATION = 0,
    // Value 0; text: the 24 start-up fields.
    CORE_MSG_INIT = 1,
    // Value 1 when the home page is shown again ("/restart", online start).
    CORE_MSG_SHOW_HOME = 2,
    CORE_MSG_CONNECT_SOMEWHERE_ELSE = 3,
    CORE_MSG_LOGIN_STARTED = 4,
    // Value: result code; text on success: the eight account fields.
    CORE_MSG_LOGIN_RESULT = 5,
    CORE_MSG_ACCOUNT_CREATION_RESULT = 6,
    CORE_MSG_CONTACTS_LOADED = 8,
    // Value: contact-server state 0 to 3.
    CORE_MSG_CONTACT_SERVER_STATE = 9,
    CORE_MSG_JOIN_CODE = 11,
    CORE_MSG_JOIN_BY_LINK = 12,
    // Value: error code of the join attempt, 0 for success.
    CORE_MSG_JOIN_END = 13,
    CORE_MSG_CONTACT_SERVER_CONNECT = 14,
    // Text: the join code of the meeting; shows the table page.
    CORE_MSG_TABLE_ENTERED = 15,
    CORE_MSG_LEAVE_MEETING = 16,
    // Value: the page to show (6 home, 5 package chosen).
    CORE_MSG_SHOW_PAGE = 17,
    CORE_MSG_SHOW_TABLE_PAGE = 18,
    // Value: the asking user's id; text: nick, " (", contact key, ")".
    CORE_MSG_ASK_TO_ENTER = 19,
    CORE_MSG_QUIT_TABLE = 20,
    // Value: the end reason (I_TCore::e_TEndTableReason).
    CORE_MSG_END_TABLE = 21,
    CORE_MSG_ERROR_REPORT = 22,
    CORE_MSG_SESSION_DESCRIPTION = 23,
    // The backend's answer to a password reset (UI action 27). Value: 0 when
    // the e-mail with the instructions went out, otherwise the error code.
    CORE_MSG_PASSWORD_RESET = 27,
    CORE_MSG_ASK_CONTACT_ADD = 29,
    CORE_MSG_THEME_ADDED = 31,
    CORE_MSG_AUTO_CONTACT_ADD = 32,
    CORE_MSG_CONTACT_NICK_CHANGED = 33,
    CORE_MSG_USER_MENU = 34,
    CORE_MSG_ACCOUNT_FIELDS = 35,
    CORE_MSG_CONTACT_REMOVED = 36,
    CORE_MSG_EDIT_CONTACT = 38,
    CORE_MSG_OFFER_INVITATION = 39,
    CORE_MSG_CONTACT_STATUS = 40,
    CORE_MSG_CONTACT_CHANGED = 41,
    CORE_MSG_UPGRADE_READY = 42,
    CORE_MSG_UPGRADE_PROGRESS = 43,
    // Value: percent.
    CORE_MSG_JOIN_PROGRESS = 44,
    CORE_MSG_UPLOAD_PROGRESS = 45,
    CORE_MSG_CUSTO_BUILT = 46,
    CORE_MSG_MANDATORY_UPGRADE = 47,
    // Text: the five reachability flags network, HTTP, HTTPS, TCP, UDP.
    CORE_MSG_NETWORK_STATE = 48,
    CORE_MSG_MAINTENANCE = 49,
    CORE_MSG_RESTART = 50,
    CORE_MSG_MICRO_LEVEL = 52,
    CORE_MSG_SCREENSHOT = 53,
    CORE_MSG_UNSUPPORTED_FILE = 54,
    CORE_MSG_SAVE_IMAGE = 55,
    CORE_MSG_PROJECTION_ON = 56,
    CORE_MSG_PROJECTION_PLAY = 57,
    // Text: proxy host (or "#NOPROXY#"), proxy port.
    CORE_MSG_PROXY_CHANGED = 58,
    CORE_MSG_INFORMATION_BOX = 59,
    CORE_MSG_SAVE_NOT_SYNCHRONIZED = 60,
    CORE_MSG_ASK_SEND_CRASH = 61,
    CORE_MSG_WHATS_NEW = 62,
    CORE_MSG_VIDEO_SOURCE_DIALOG = 63,
    CORE_MSG_LOAD_MEETING = 67,
    CORE_MSG_RENAME_MEETING = 68,
    CORE_MSG_DELETE_MEETING = 69,
    CORE_MSG_LOAD_CUSTOM_MEETING = 70,
    CORE_MSG_MEDIA_STATUS_CHANGED = 71,
    // Value 1 and a hexadecimal contact id: a private chat; value 0: the room chat.
    CORE_MSG_OPEN_CHAT = 72,
    CORE_MSG_LOGGED_OUT = 73,
    // Value: the kind (0 items, 1 resources, 2 export start, 3 and up export
    // pages); text: progress, total.
    CORE_MSG_SAVE_PROGRESS = 74,
    CORE_MSG_KEYBOARD_EDIT_START = 75,
    CORE_MSG_KEYBOARD_EDIT_END = 77,
    CORE_MSG_ASK_TO_SAVE = 79,
    // Value: proxy port; text: proxy host.
    CORE_MSG_PROXY_CREDENTIALS = 80,
    // Value: bit 0 undo possible, bit 1 redo possible.
    CORE_MSG_HISTORY_STATE = 81,
    CORE_MSG_VERSIONS = 82,
    CORE_MSG_REFRESH_CAMS = 83,
    CORE_MSG_MEDIA_PANEL_VISIBLE = 84,
    CORE_MSG_ACTION_PANEL_VISIBLE = 85,
    CORE_MSG_WEBCAM_STOPPED = 86,
    // Value: the room-server connection step.
    CORE_MSG_SERVER_CONNECT_STEP = 87,
    CORE_MSG_DOCK_MEDIA = 88,
    CORE_MSG_VISIO_MODE = 89,
    CORE_MSG_ROOM_PASSWORD = 90,
    CORE_MSG_VIDEO_RECEIVE = 91,
    CORE_MSG_SLOW_TICK = 92,
    // Value 0 and the link, or an error code.
    CORE_MSG_ROOM_LINK = 93,
    CORE_MSG_ALREADY_IN_ROOM = 94,
    CORE_MSG_FILES_UNREADABLE = 95,
    // Value: the streams a media server cut off on a poor link, bit 0 the
    // sound, bit 1 the video; 0 once both are admitted again.
    CORE_MSG_SERVER_EXCLUSION = 96,
};
