#pragma once

#include <functional>

class C_ZEKUser;

// The participant record as the scripts' class "User" (registered by
// C_ZEKUser::RegisterZEKClass, defined with this binding): 65 methods, and a
// constructor for detached records that Lua owns. The room's records reach
// scripts unowned through "Room".
//
// The permission setters from scripts ("SetMaster" and the six "Set...Enabled")
// act only while the local participant is master by the server's state, and
// "SetMaster" never on the local participant: a script cannot raise its own
// or anyone's rights otherwise. A refusal is a script warning line.
namespace C_ZEKUserScript {

struct S_THooks
{
    // The local participant's record, or null outside a room.
    std::function<const C_ZEKUser*()> localParticipant;
    // Whether the room holds this record now (compared, never read).
    std::function<bool(const C_ZEKUser*)> isRoomRecord;
};
void SetHooks(const S_THooks& hooks);
const S_THooks& GetHooks();

} // namespace C_ZEKUserScript
