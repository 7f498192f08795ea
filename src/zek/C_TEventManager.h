#pragma once

#include <QPointF>

#include "zek/S_TEvent.h"

class I_TItem;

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

    // Adds or removes the item among the receivers of the events of a type
    // that happen anywhere (a click somewhere on the board).
    virtual void RegisterItemToEvent(I_TItem* /*item*/, S_TEvent::eventsType /*type*/) {}
    virtual void UnregisterItemToEvent(I_TItem* /*item*/, S_TEvent::eventsType /*type*/) {}
    // Drags the item with the pointer of that slot from the scene point.
    virtual void StartDrag(I_TItem* /*item*/, const QPointF& /*point*/, int /*slot*/) {}
};
