#pragma once

#include "zek/S_TEvent.h"

// The script event queue, reached through the core (C_TMain::m_eventManager).
// AddEvent queues a copy for the next tick; SendEvent dispatches at once.
// No package runs scripts today, so events are dropped.
class C_TEventManager
{
public:
    virtual ~C_TEventManager() = default;

    virtual void AddEvent(const S_TEvent& /*event*/) {}
    virtual void SendEvent(const S_TEvent& /*event*/) {}
    // Dispatches the queued events.
    virtual void Update() {}
};
