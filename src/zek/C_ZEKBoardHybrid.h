#pragma once

#include "zek/ZEKHybrid.h"

// What every board class that scripts create, extend and subclass shares:
// Self, the class scripts know, derives from C_ZEKBoardHybrid<Self, Board>,
// Board being its native board class, and adds its cast. The six event
// methods call the script method of their name with the object; a script
// class without it logs "Invalid method " and answers false, so the event
// dispatch asks MethodExists first.
template <class Self, class Board>
class C_ZEKBoardHybrid : public Board, public ZEK::Hybrid<Self, ZEK::ActiveWaitCriticalSection>
{
public:
    using Board::Board;
    ~C_ZEKBoardHybrid() override { this->ClearScriptGlobals(this); }

    virtual bool OnCreate() { return this->callMethod("OnCreate"); }
    virtual bool OnDelete() { return this->callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return this->callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return this->callMethod("OnUpdate"); }
    virtual bool OnReleased() { return this->callMethod("OnReleased"); }
    virtual bool OnUnlock() { return this->callMethod("OnUnlock"); }

    // A method of this template as one of Self. Bound under a script class,
    // a member of the template itself would make the template a base that
    // scripts see.
    template <class R, class... A>
    static auto OfSelf(R (C_ZEKBoardHybrid::*method)(A...)) -> R (Self::*)(A...)
    {
        return method;
    }
};
