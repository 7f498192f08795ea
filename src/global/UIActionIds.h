#pragma once

// The ids of the UI actions: the first field (u16) of what the main window
// queues for the core with C_TMain::AddUIAction; the payload follows from
// position 2. The numbers are those the window has always sent; the core
// drops an id it does not handle.
enum e_TUIAction : unsigned short
{
    UIACTION_EXIT = 0,
    UIACTION_SEND_INIT = 1,
    // Login, password, remember.
    UIACTION_LOGIN = 5,
    // E-mail, nickname, first name, last name, company, phone, password twice.
    UIACTION_CREATE_ACCOUNT = 6,
    UIACTION_RUN_MAIN_LUA = 10,
    // Room, second text.
    UIACTION_JOIN_MEETING = 13,
    // u64 user, bool answer.
    UIACTION_ALLOW_USER = 19,
    UIACTION_SEND_LOG = 22,
    // Volumes, seven flags and an unused text.
    UIACTION_SETTINGS = 24,
    // Host, port, user, password, type, enabled, server port.
    UIACTION_PROXY = 25,
    UIACTION_FEEDBACK = 26,
    UIACTION_RESET_PASSWORD = 27,
    UIACTION_RESEND_CONFIRM = 28,
    UIACTION_ADD_CONTACT = 29,
    UIACTION_CONFIRM_CONTACT = 30,
    // The requester whose contact request the user refuses.
    UIACTION_REFUSE_CONTACT = 31,
    // New nickname, contact.
    UIACTION_CONTACT_NICK = 33,
    UIACTION_UPDATE_ACCOUNT = 35,
    UIACTION_DELETE_CONTACT = 36,
    UIACTION_INVITE = 39,
    UIACTION_NETWORK_RESET = 51,
    UIACTION_SCREENSHOT_VALIDATE = 53,
    // u16 width, u16 height, bool on.
    UIACTION_PROJECTOR_UPDATE = 56,
    UIACTION_SEND_CRASH = 61,
    UIACTION_AUDIO_REINIT = 64,
    UIACTION_AUDIO_TEST_STOP = 65,
    // bool present, u64 user.
    UIACTION_ENSURE_CHAT_VISIBLE = 72,
    UIACTION_EDIT_TEXT_CHANGED = 76,
    UIACTION_END_KEYBOARD_EDIT = 78,
    // bool save, bool export.
    UIACTION_SAVE_AND_EXPORT = 79,
    // The room password's bytes.
    UIACTION_ROOM_PASSWORD = 90,
};
