#pragma once

#include <QString>

class C_TChatInstance;

// The chat manager: the conversations of the contacts and of the room.
class C_TChatManager
{
public:
    virtual ~C_TChatManager() = default;

    // The room's chat; null outside a room.
    virtual C_TChatInstance* GetCurrentRoomChat() { return nullptr; }
    // The meeting's chat ends with the meeting (a failed join, the end of a table).
    virtual void LeaveAMeeting() {}
    // Forgets the chat; a chat that is not listed is left alone.
    void EndOfChat(C_TChatInstance* /*chat*/) {}
    QString GetMemeberNick(unsigned long long /*uid*/) const { return QString(); }
};
