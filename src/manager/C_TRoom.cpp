#include "manager/C_TRoom.h"

#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "zek/C_ZEKUser.h"
#include "zek/ZEK.h"

C_TRoom::C_TRoom() = default;

C_TRoom::~C_TRoom() = default;

C_ZEKUser* C_TRoom::GetUserBySlot(int slot) const
{
    return static_cast<unsigned int>(slot) < static_cast<unsigned int>(kSlotCount) ? m_slots[slot].get() : nullptr;
}

C_ZEKUser* C_TRoom::GetMe() const
{
    const I_TServersManager* session = I_TServersManager::getInstance();
    return session != nullptr ? GetUserBySlot(session->GetSlotID()) : nullptr;
}

bool C_TRoom::IsMeMaster() const
{
    const C_ZEKUser* me = GetMe();
    return me != nullptr && me->IsMaster();
}

void C_TRoom::LogBackend(const QString& key, const QString& value)
{
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->LogInfo(key, value, true, true, false);
}

void C_TRoom::ForceViewFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_viewFollow)
        return;
    m_viewFollow = userId;
    if (userId == 0)
        m_viewFollowOnMe = false;
    else if (userId == GetMe()->GetUserId())
        m_viewFollowOnMe = true;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("FORCE_VIEW_FOLLOW"), userId != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void C_TRoom::ForceMediaFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_mediaFollow)
        return;
    m_mediaFollow = userId;
    m_changedByMaster = true;
    LogBackend(QStringLiteral("FORCE_MEDIA_FOLLOW"), userId != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (userId == 0 || userId == m_mediaFollowGiven)
        GiveMediaFollow(0);
}

void C_TRoom::GiveMediaFollow(unsigned long long userId)
{
    if (!IsMeMaster() || userId == m_mediaFollowGiven)
        return;
    unsigned long long view = userId;
    if (userId == 0)
        view = m_viewFollowOnMe ? GetMe()->GetUserId() : 0;
    ForceViewFollow(view);
    m_mediaFollowGiven = userId;
    m_changedByMaster = true;
}

void C_TRoom::RegisterZEKClass()
{
    ZEK::Class<C_TRoom, ZEK::Instance::NoCopyNoDestroy>("Room")
        .set("GetMaxUser", &C_TRoom::GetMaxClient)
        .set("SetMaxUser", &C_TRoom::SetMaxClient)
        .set("GetSequentialSit", &C_TRoom::GetSequentialSit)
        .set("SetSequentialSit", &C_TRoom::SetSequentialSit)
        .set("AllowSelfCamRemove", &C_TRoom::AllowSelfCamRemove)
        .set("GetSlotStatus", &C_TRoom::LuaGetSlotStatus)
        .set("IsPermanent", &C_TRoom::IsPermanent)
        .set("GetInactivityBeforeEndSession", &C_TRoom::GetInactivityBeforeEndSession)
        .set("SetInactivityBeforeEndSession", &C_TRoom::SetInactivityBeforeEndSession)
        .set("GetZoneSlotCount", &C_TRoom::GetZoneSlotCount)
        .set("SetZoneSlotCount", &C_TRoom::SetZoneSlotCount)
        .set("GetDuration", &C_TRoom::GetDuration)
        .set("GetKey", &C_TRoom::GetKey)
        .set("GetRemainingSec", &C_TRoom::GetRemainingSec)
        .set("SetRemainingSec", &C_TRoom::SetRemainingSec);
}
