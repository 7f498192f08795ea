/*
 * Puts a receiver on the event manager's list while it is constructed and takes it off in its
 * destructor; when the host has no event manager, either step is skipped.
 */
#include "zek/C_ZEKEventReceiver.h"

#include "zek/C_TEventManager.h"
#include "zek/I_TPackageHost.h"
#include "zek/ZEK.h"

C_ZEKEventReceiver::C_ZEKEventReceiver()
{
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->AddReceiver(this);
}

C_ZEKEventReceiver::~C_ZEKEventReceiver()
{
    if (C_TEventManager* events = I_TPackageHost::Get()->EventManager())
        events->RemoveReceiver(this);
}

void C_ZEKEventReceiver::RegisterZEKClass()
{
    ZEK::Class<C_ZEKEventReceiver, ZEK::Instance::NoCopyNoDestroy>("EventReceiver")
        .constructor<C_ZEKEventReceiver()>()
        .hybrid();
}
