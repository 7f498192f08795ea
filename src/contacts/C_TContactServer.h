#pragma once

// The link to the contact server (presence, contacts, chat). Long transfers
// on the GUI thread pump it so that chat keeps flowing while they wait.
class C_TContactServer
{
public:
    C_TContactServer() = delete;

    // Reads what every open contact-server link received; none is open yet.
    static void UpdateReadAll() {}
    // Sends what every open contact-server link has queued.
    static void UpdateSendAll() {}
};
