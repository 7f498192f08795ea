#pragma once

#include "zek/C_ZEKText.h"
#include "zek/ZEKHybrid.h"

// The text that scripts create, extend and subclass ("Text"). The event and
// pointer methods call the script method of their name with the object and
// their arguments; without one they log "Invalid method " and answer false.
class C_ZEKTextHybrid : public C_ZEKText, public ZEK::Hybrid<C_ZEKTextHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKTextHybrid(int itemId, bool global)
        : C_ZEKText(itemId, global)
    {
    }
    ~C_ZEKTextHybrid() override { ClearScriptGlobals(this); }

    C_ZEKTextHybrid* ToText() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }

    bool MousePress(int button, float x, float y) { return callMethod("MousePress", button, x, y); }
    bool MouseUp(int button, float x, float y) { return callMethod("MouseUp", button, x, y); }
    bool MouseDblClick(int button, float x, float y) { return callMethod("MouseDblClick", button, x, y); }
    bool MouseMove(float x, float y) { return callMethod("MouseMove", x, y); }
    bool MouseWheel(float a, float b, float c) { return callMethod("MouseWheel", a, b, c); }
};
