/*
 * Exposes the participant record to Lua as the class "User". Registration ties together a
 * constructor for script-made records, the Alive test for the records behind script values, and
 * the table of method names. Most names lead straight to the record's own methods; the free
 * functions here stand in between where a call needs a rights check, a number conversion, a check
 * of its argument or a virtual call. The hooks supply the local participant and the room's view of
 * its records, so until SetHooks has run, rights changes are refused and only script-made records
 * count as alive.
 */
#include "zek/C_ZEKUserScript.h"

#include "utils/I_TLog.h"
#include "zek/C_ZEKUser.h"
#include "zek/ZEK.h"
#include "zek/ZEKLiveMethod.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace C_ZEKUserScript {

namespace {

S_THooks _userScriptHooks;

// The records scripts made with User(): alive from construction until Lua
// collects their value.
std::unordered_set<const C_ZEKUser*> _scriptRecords;

// Entering the set in the constructor and leaving it in the destructor keeps the set equal to the
// script-made records that exist. The base destructor is virtual, so the erase also runs when the
// record is deleted through a C_ZEKUser pointer; otherwise a dead address would still pass Alive.
class C_TScriptRecord : public C_ZEKUser
{
public:
    C_TScriptRecord() { _scriptRecords.insert(this); }
    ~C_TScriptRecord() override { _scriptRecords.erase(this); }
};

// A script value's record is used only while it still exists: a record the
// room deleted raises "Invalid object for this method". The pointer is
// compared, never read.
bool Alive(const C_ZEKUser* user)
{
    // Script-made records are looked up first, as the room does not know them; an unset hook means
    // that no room record passes.
    return _scriptRecords.count(user) != 0 || (_userScriptHooks.isRoomRecord && _userScriptHooks.isRoomRecord(user));
}

// User(): a detached record that Lua owns (the binder's class call marks it).
class FC_NewUser : public ZEK::FuncCall
{
public:
    FC_NewUser() { setResult(ZEK::TypeID<C_ZEKUser*>::Info()); }
    bool constructsNew() const override { return true; }
    int invoke(lua_State* L) override
    {
        // Checked before the record is made: luaL_error does not return, so a record allocated
        // earlier would be left without an owner.
        if (ZEK::Private::ClassArg<C_ZEKUser>::find(L) == nullptr)
            luaL_error(L, "Class %s is not avaliable! ", ZEK::TypeID<C_ZEKUser>::Name());
        // Has to be the derived type, since a plain C_ZEKUser would not enter the set and Alive
        // would reject it.
        C_ZEKUser* user = ZEK::New<C_TScriptRecord>();
        if (user == nullptr) {
            lua_pushnil(L);
            return 1;
        }
        ZEK::Private::ClassArg<C_ZEKUser>::push_ptr(L, user);
        return 1;
    }
};

bool IsListening(const C_ZEKUser* user, C_ZEKUser* other)
{
    // The argument needs its own test before the record's IsListening reads its fields; a null or
    // deleted one answers false.
    return other != nullptr && Alive(other) && user->IsListening(other);
}

// Decides whether a script may change rights and logs each refusal. With the local participant as
// master, "SetMicEnabled" on its own record passes, while "SetMaster" on it is refused. Without a
// local record everything is refused.
bool MayChangeRights(const C_ZEKUser* user, const char* method, bool masterFlag)
{
    const C_ZEKUser* me = _userScriptHooks.localParticipant ? _userScriptHooks.localParticipant() : nullptr;
    const bool master = me != nullptr && me->IsMaster();
    // The pointer test finds the local record itself, and IsMe also finds a detached record that
    // carries the same user id.
    const bool own = masterFlag && (user == me || user->IsMe());
    if (master && !own)
        return true;
    // A missing log drops only the warning; the refusal below stands. When both reasons apply, the
    // line gives the own master flag.
    if (I_TLog* log = GetLogInterface())
        log->WarningScript(QStringLiteral("User:%1 refused: ").arg(QLatin1String(method))
                           + (own ? QStringLiteral("the local participant's own master flag")
                                  : QStringLiteral("the local participant is not master")));
    return false;
}

void SetMaster(C_ZEKUser* user, bool value)
{
    if (MayChangeRights(user, "SetMaster", true))
        user->setMasterFlag(value);
}

// The setter is a template argument, so each wrapper below keeps the plain (record, value) form
// that is bound. The method text serves only the warning and should match the name that scripts
// call.
template <void (C_ZEKUser::*Setter)(bool)>
void Permission(C_ZEKUser* user, bool value, const char* method)
{
    if (MayChangeRights(user, method, false))
        (user->*Setter)(value);
}
void SetMicEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setMicEnabled>(user, value, "SetMicEnabled");
}
void SetSpeakerEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setSpeakerEnabled>(user, value, "SetSpeakerEnabled");
}
void SetWebcamEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setWebcamEnabled>(user, value, "SetWebcamEnabled");
}
void SetChatEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setChatEnabled>(user, value, "SetChatEnabled");
}
void SetHandEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setHandEnabled>(user, value, "SetHandEnabled");
}
void SetAvatarEnabled(C_ZEKUser* user, bool value)
{
    Permission<&C_ZEKUser::setAvatarEnabled>(user, value, "SetAvatarEnabled");
}

// A number as a 64-bit id, truncated toward zero; a negative number wraps
// (-1 is the largest id).
void SetFollowingUId(C_ZEKUser* user, double value)
{
    // Converting a double that is outside the target type's range is undefined in C++, so each
    // range has its own branch. NaN comes first because it fails every comparison and would
    // otherwise reach the last cast. Examples: 3.9 gives 3, -0.5 gives 0, -1 gives
    // 18446744073709551615, anything from -2^63 down gives 2^63, and 2^64 or more gives the
    // largest id. A double holds every whole number exactly only up to 2^53, so larger ids may
    // arrive rounded.
    unsigned long long id = 0;
    if (std::isnan(value))
        id = 0;
    else if (value < 0)
        id = value <= -9223372036854775808.0 ? 1ULL << 63
                                             : static_cast<unsigned long long>(static_cast<long long>(value));
    else if (value >= 18446744073709551616.0)
        id = std::numeric_limits<unsigned long long>::max();
    else
        id = static_cast<unsigned long long>(value);
    user->SetFollowingUId(id);
}

// The virtual zone operations and SetRights, called through the record's table.
void SetVideoZone(C_ZEKUser* user, unsigned char zone)
{
    user->SetVideoZone(zone);
}
unsigned char GetVideoZone(const C_ZEKUser* user)
{
    return user->GetVideoZone();
}
void SetVideoShowZone(C_ZEKUser* user, unsigned char zone)
{
    user->SetVideoShowZone(zone);
}
unsigned char GetVideoShowZone(const C_ZEKUser* user)
{
    return user->GetVideoShowZone();
}
void SetVideoReceiveZone(C_ZEKUser* user, unsigned char zone)
{
    user->SetVideoReceiveZone(zone);
}
unsigned char GetVideoReceiveZone(const C_ZEKUser* user)
{
    return user->GetVideoReceiveZone();
}
void SetActionZone(C_ZEKUser* user, unsigned char zone)
{
    user->SetActionZone(zone);
}
unsigned char GetActionZone(const C_ZEKUser* user)
{
    return user->GetActionZone();
}
void SetRights(C_ZEKUser* user, int rights)
{
    // Ends in the record's empty SetRights, so the value read by "GetRights" stays as it was and
    // no warning is logged.
    user->SetRights(rights);
}

} // namespace

void SetHooks(const S_THooks& hooks)
{
    // Replaces both hooks at once; an entry left empty in the new set is empty afterwards,
    // whatever was there before.
    _userScriptHooks = hooks;
}

const S_THooks& GetHooks()
{
    return _userScriptHooks;
}

} // namespace C_ZEKUserScript

void C_ZEKUser::RegisterZEKClass()
{
    // NoCopy matches the record's deleted copy constructor: scripts hold a pointer to the record,
    // not a duplicate.
    ZEK::Class<C_ZEKUser, ZEK::Instance::NoCopy> binding("User");
    binding.classInfo()->setConstructor(new C_ZEKUserScript::FC_NewUser());
    ZEK::Private::LiveBinding<C_ZEKUser> live(binding.classInfo(), &C_ZEKUserScript::Alive);
    // Names bound to C_ZEKUserScript functions must stay so: binding "SetMaster" or a permission
    // setter straight to the record would bypass MayChangeRights. "SetID", "SetAvatarResID" and
    // "SetWebcamResID" are accepted and change nothing. "GetSpeaking" yields the time of the last
    // voice report, not a boolean, and since Lua treats 0 as true, a script has to compare it with
    // 0.
    live.set("SetName", &C_ZEKUser::SetName)
        .set("GetName", &C_ZEKUser::GetName)
        .set("GetID", &C_ZEKUser::GetId)
        .set("SetID", &C_ZEKUser::SetId)
        .set("IsOwner", &C_ZEKUser::IsOwner)
        .set("IsMaster", &C_ZEKUser::IsMaster)
        .set("IsAnimator", &C_ZEKUser::IsAnimator)
        .set("IsBot", &C_ZEKUser::IsBot)
        .set("IsDevice", &C_ZEKUser::IsDevice)
        .set("IsGuest", &C_ZEKUser::IsGuest)
        .set("IsExternalGuest", &C_ZEKUser::IsExternalGuest)
        .set("IsMe", &C_ZEKUser::IsMe)
        .set("GetMaster", &C_ZEKUser::IsMaster)
        .set("SetMaster", &C_ZEKUserScript::SetMaster)
        .set("GetAnimator", &C_ZEKUser::IsAnimator)
        .set("SetAnimator", &C_ZEKUser::SetAnimator)
        .set("GetRights", &C_ZEKUser::getRights)
        .set("SetRights", &C_ZEKUserScript::SetRights)
        .set("GetListeningZone", &C_ZEKUser::GetListeningZone)
        .set("SetListeningZone", &C_ZEKUser::SetListeningZone)
        .set("GetSpeakingZone", &C_ZEKUser::GetSpeakingZone)
        .set("SetSpeakingZone", &C_ZEKUser::SetSpeakingZone)
        .set("GetFollowingUId", &C_ZEKUser::GetFollowingUId)
        .set("SetFollowingUId", &C_ZEKUserScript::SetFollowingUId)
        .set("GetWebcamID", &C_ZEKUser::GetWebcamID)
        .set("SetWebcamID", &C_ZEKUser::SetWebcamID)
        .set("GetSlot", &C_ZEKUser::GetSlot)
        .set("SetSlot", &C_ZEKUser::SetSlot)
        .set("GetHandUp", &C_ZEKUser::GetHandUp)
        .set("SetHandUp", &C_ZEKUser::SetHandUp)
        .set("GetMicEnabled", &C_ZEKUser::getMicEnabled)
        .set("SetMicEnabled", &C_ZEKUserScript::SetMicEnabled)
        .set("GeSpeakerEnabled", &C_ZEKUser::getSpeakerEnabled)
        .set("SetSpeakerEnabled", &C_ZEKUserScript::SetSpeakerEnabled)
        .set("GetWebcamEnabled", &C_ZEKUser::getWebcamEnabled)
        .set("SetWebcamEnabled", &C_ZEKUserScript::SetWebcamEnabled)
        .set("GetChatEnabled", &C_ZEKUser::getChatEnabled)
        .set("SetChatEnabled", &C_ZEKUserScript::SetChatEnabled)
        .set("GetHandEnabled", &C_ZEKUser::getHandEnabled)
        .set("SetHandEnabled", &C_ZEKUserScript::SetHandEnabled)
        .set("SetAvatarSHA", &C_ZEKUser::SetAvatarSHA)
        .set("GetAvatarSHA", &C_ZEKUser::GetAvatarSHA)
        .set("SetWebcamSHA", &C_ZEKUser::SetWebcamSHA)
        .set("GetWebcamSHA", &C_ZEKUser::GetWebcamSHA)
        .set("GetAvatarEnabled", &C_ZEKUser::getAvatarEnabled)
        .set("SetAvatarEnabled", &C_ZEKUserScript::SetAvatarEnabled)
        .set("GetAvatarResID", &C_ZEKUser::GetAvatarResID)
        .set("SetAvatarResID", &C_ZEKUser::SetAvatarResID)
        .set("GetWebcamResID", &C_ZEKUser::GetWebcamResID)
        .set("SetWebcamResID", &C_ZEKUser::SetWebcamResID)
        .set("SetVideoZone", &C_ZEKUserScript::SetVideoZone)
        .set("GetVideoZone", &C_ZEKUserScript::GetVideoZone)
        .set("SetVideoShowZone", &C_ZEKUserScript::SetVideoShowZone)
        .set("GetVideoShowZone", &C_ZEKUserScript::GetVideoShowZone)
        .set("SetVideoReceiveZone", &C_ZEKUserScript::SetVideoReceiveZone)
        .set("GetVideoReceiveZone", &C_ZEKUserScript::GetVideoReceiveZone)
        .set("IsListening", &C_ZEKUserScript::IsListening)
        .set("SetActionZone", &C_ZEKUserScript::SetActionZone)
        .set("GetActionZone", &C_ZEKUserScript::GetActionZone)
        .set("GetSpeaking", &C_ZEKUser::IsSpeaking)
        .set("SetSpeaking", &C_ZEKUser::SetSpeaking)
        .set("GiveMic", &C_ZEKUser::GiveMic)
        .set("TchatWith", &C_ZEKUser::TchatWith)
        .set("ShowMenu", &C_ZEKUser::ShowMenu)
        .set("SendSystemMessage", &C_ZEKUser::SendSystemMessage);
}
