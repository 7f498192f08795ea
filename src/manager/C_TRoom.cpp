#include "manager/C_TRoom.h"

#include "zek/ZEK.h"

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
