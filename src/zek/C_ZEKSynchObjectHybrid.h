#pragma once

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEKHybrid.h"

// The scripted board object that scripts create, extend and subclass
// ("SynchObject"). The six event methods call the script method of their
// name with the object; a script class without it logs "Invalid method "
// and answers false. The event dispatch asks MethodExists first.
class C_ZEKSynchObjectHybrid : public C_ZEKSynchObject,
                               public ZEK::Hybrid<C_ZEKSynchObjectHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSynchObjectHybrid(int itemId, bool global)
        : C_ZEKSynchObject(itemId, global)
    {
    }
    explicit C_ZEKSynchObjectHybrid(I_TItem* item)
        : C_ZEKSynchObject(item)
    {
    }
    ~C_ZEKSynchObjectHybrid() override { ClearScriptGlobals(this); }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
