#pragma once

#include <QList>
#include <QMultiMap>
#include <QMutex>
#include <QPoint>
#include <QPointF>

#include <array>
#include <functional>

#include "zek/S_TEvent.h"

class C_TSceneObject;
class C_ZEKEventReceiver;
class C_ZEKShortcut;
class C_ZEKSynchObject;
class I_TItem;
class I_TSynchItem;
class QEvent;
class QGesture;
class QGestureEvent;
class QMouseEvent;
class QTouchEvent;

// The single hub between the system and the table's scripts, created by the
// core. Any thread posts events (AddEvent); the core's tick drains them once
// (Update) and each goes through SendEvent to its item's script object, its
// shared file or every event receiver. Raw board input (SystemEvent) becomes
// pointer events at the end of each Update.
//
// Threads: m_eventsMutex guards m_events, m_systemEventsMutex guards
// m_systemEvents; each is held only to append or to hand the whole list
// over, never together and never during a dispatch. Everything else (pointer
// slots, registrations, receivers, shortcuts) is the GUI thread's.
class C_TEventManager
{
public:
    static constexpr int kSlotCount = 9;

    // What the manager reaches in the item table and the board widget. An
    // empty hook behaves as if its target were missing.
    struct S_THooks
    {
        std::function<void(I_TItem*)> createSceneObject;
        // Puts the item's depth (position element 2) back to 0.
        std::function<void(I_TItem*)> clearDepth;
        // Closes the undo step of a drag.
        std::function<void(I_TItem*)> endChange;
        // A screen point in board-widget coordinates.
        std::function<QPoint(const QPoint&)> mapFromGlobal;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TEventManager();
    C_TEventManager(const C_TEventManager&) = delete;
    C_TEventManager& operator=(const C_TEventManager&) = delete;
    // Drops both queues and the registrations; receivers and shortcuts stay.
    virtual ~C_TEventManager();

    // --- Queue (any thread) -------------------------------------------------
    // Queues a copy for the next Update; dropped while no package is loaded.
    virtual void AddEvent(const S_TEvent& event);
    // The tick: held pointers, queued events oldest first, then raw input.
    // Events posted meanwhile wait for the next Update.
    virtual void Update();
    // Takes a raw mouse, touch or gesture event of the board widget; owned.
    void SystemEvent(QEvent* event);

    // --- Dispatch (GUI thread) ----------------------------------------------
    // Delivers now; true when a handler took the event.
    virtual bool SendEvent(const S_TEvent& event);

    virtual void RegisterItemToEvent(I_TItem* item, S_TEvent::eventsType type);
    virtual void UnregisterItemToEvent(I_TItem* item, S_TEvent::eventsType type);
    void AddReceiver(C_ZEKEventReceiver* receiver);
    void RemoveReceiver(C_ZEKEventReceiver* receiver);
    void AddShortcut(C_ZEKShortcut* shortcut);
    void RemoveShortcut(C_ZEKShortcut* shortcut);
    int ReceiverCount() const { return m_receivers.size(); }
    int ShortcutCount() const { return m_shortcuts.size(); }

    // --- Drags (GUI thread) -------------------------------------------------
    // Drags the item with the pointer of that slot (0 to 8) from the point;
    // an item this participant does not own is acquired first.
    virtual void StartDrag(I_TItem* item, const QPointF& point, int slot);
    void SetDragContainer(I_TItem* item, int slot);
    void CancelCurrentDrag(int slot);

    // Forgets the current table: queues, registrations, receivers, shortcuts
    // and pointer slots.
    void Reset();

    int ClickRadius() const { return m_clickRadius; }
    // The item id dragged, awaited or set as drag container on a slot; 0
    // when none or out of range.
    unsigned int DragContainer(int slot) const;
    unsigned int DraggedItem(int slot) const;
    unsigned int AwaitedItem(int slot) const;

    // A record at a board-widget point in the item's own frame (item null:
    // the widget point, no target).
    S_TEvent CreateEventAt(const QPoint& point, I_TItem* item) const;

private:
    bool SendItemEvent(const S_TEvent& event);
    bool SendSharedFileEvent(const S_TEvent& event);
    bool SendReceiverEvents(const S_TEvent& event);
    bool SendToReceiver(const S_TEvent& event, C_ZEKEventReceiver* receiver);

    void BeginDrag(I_TItem* item, const QPointF& point, int slot);
    void ManageStartDrag();
    void ManageLongTouch();
    void ManageHeldPointers(S_TEvent::eventsType type, unsigned long long delayMs);
    void AcquireGranted(const S_TEvent& event);
    void ReleaseAwaited(int slot);
    void ResetSlots();
    I_TItem* Item(unsigned int id) const;
    unsigned int IdOf(I_TItem* item) const;
    I_TSynchItem* Synch(I_TItem* item) const;
    bool Movable(I_TItem* item) const;
    bool CanChange(I_TItem* item) const;
    I_TItem* ItemAt(const QPoint& point, int layerLimit) const;

    // Raw input, translated at the end of Update.
    void ManageSystemEvents();
    void MouseEvent(QMouseEvent* event);
    void MouseEventToTEvent(QMouseEvent* event, const QPoint& point, S_TEvent& record);
    void TouchEvent(QTouchEvent* event);
    void TouchPointToTEvent(int state, const QPoint& point, int slot, S_TEvent& record);
    void GesturesEvent(QGestureEvent* event);
    void ManageGesture(QGesture* gesture);
    void ManageEnterOrLeave(const QPoint& point, unsigned int itemId, int slot);
    void EndDrag(int slot, S_TEvent& record);
    void OfferDrag(const QPoint& point, int slot, S_TEvent& record);
    // Copies of a pointer record for the items registered for its type.
    void SendToRegistered(const S_TEvent& record, const QPoint& point, bool touch, int slot, bool answer);

    QList<S_TEvent> m_events;
    QList<QEvent*> m_systemEvents;
    QMutex m_systemEventsMutex;
    QMutex m_eventsMutex;
    QList<C_ZEKEventReceiver*> m_receivers;
    QList<C_ZEKShortcut*> m_shortcuts;
    // Event type to item ids, most recently registered first; ids, so that a
    // deleted item is simply not found.
    QMultiMap<int, unsigned int> m_registrations;
    int m_clickRadius = 12;

    std::array<unsigned int, kSlotCount> m_hoveredItem{};
    std::array<unsigned int, kSlotCount> m_pressedItem{};
    std::array<QPointF, kSlotCount> m_pressItemPos{};
    std::array<QPoint, kSlotCount> m_pressScreenPos{};
    std::array<unsigned long long, kSlotCount> m_pressTime{};
    std::array<unsigned long long, kSlotCount> m_doubleClickTime{};
    std::array<unsigned int, kSlotCount> m_awaitedItem{};
    std::array<unsigned int, kSlotCount> m_draggedItem{};
    std::array<QPointF, kSlotCount> m_dragStartPos{};
    std::array<unsigned int, kSlotCount> m_dragContainer{};
};
