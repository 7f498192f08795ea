#pragma once

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/S_TEvent.h"
#include "zek/ZEKHybrid.h"

// The item-event dispatch of each scripted board class: a pointer stage
// (types 1 to 28) and an object stage (29 to 37), chosen by the class name
// that the object's item gives (GetCppClass). A hybrid class adds its pair
// from its own file with one call, made before its objects get events (its
// RegisterZEKClass is the place):
//
//     C_TEventStages::Register<C_ZEKSpriteHybrid>(QStringLiteral("Sprite"));
//
// The object reaches its pair's handlers only through a checked cast; an
// object of another hybrid class (its item changed type) goes through the
// pair of its own class. GUI thread only.
class C_TEventStages
{
public:
    using Stage = bool (*)(const S_TEvent&, C_ZEKSynchObject*);
    struct S_TPair
    {
        // Null for an object that is not of the pair's class.
        Stage pointer = nullptr;
        Stage object = nullptr;
        // Whether the object is of the pair's class.
        bool (*accepts)(C_ZEKSynchObject*) = nullptr;
    };

    // Installs (or replaces) the pair of the class name.
    static void Register(const QString& cppClass, const S_TPair& pair);
    // The pair of hybrid class T, which has the six event operations.
    template <class T>
    static void Register(const QString& cppClass);

    // The pair of the class name, or of the object's own class when the
    // object is not of the named one; false when there is none.
    static bool Find(const QString& cppClass, C_ZEKSynchObject* object, S_TPair& pair);
};

namespace EventStages {

// The user who owns or locks an item, as scripts name users.
QString Hex(unsigned long long id);
// Whether the object's script defines the handler of the event's type.
bool Defines(ZEK::HybridBase* object, const S_TEvent& event);

} // namespace EventStages

// Hands the event's fields to the handler of its type (1 to 28). False when
// the object lacks the handler; true without a call for a type this stage
// does not handle or a gesture with the wrong number of values.
template <class T>
bool SendPointerEvent(const S_TEvent& e, T* o)
{
    if (o == nullptr || !EventStages::Defines(o, e))
        return false;
    const int id32 = static_cast<int>(e.m_ID32);
    const float x = static_cast<float>(e.m_x);
    const float y = static_cast<float>(e.m_y);
    switch (e.m_type) {
    case S_TEvent::OnClick: return o->callMethod("OnClick", id32, x, y);
    case S_TEvent::ClickSomewhere: return o->callMethod("ClickSomewhere", id32, e.m_bValue);
    case S_TEvent::OnDrag: return o->callMethod("OnDrag", id32, x, y);
    case S_TEvent::OnDrop: return o->callMethod("OnDrop", id32);
    case S_TEvent::OnAttach: return o->callMethod("OnAttach", id32, x, y);
    case S_TEvent::OnFileDrop: return o->callMethod("OnFileDrop", e.m_text, id32, e.m_iValue);
    case S_TEvent::OnChildAdd: return o->callMethod("OnChildAdd", id32);
    case S_TEvent::OnChildRemove: return o->callMethod("OnChildRemove", id32);
    case S_TEvent::MousePress: return o->callMethod("MousePress", id32, x, y);
    case S_TEvent::MouseUp: return o->callMethod("MouseUp", id32, x, y);
    case S_TEvent::MouseDblClick: return o->callMethod("MouseDblClick", id32, x, y);
    case S_TEvent::MouseDblClickSomewhere: return o->callMethod("MouseDblClickSomewhere", id32, e.m_bValue);
    case S_TEvent::MouseEnter: return o->callMethod("MouseEnter", x, y);
    case S_TEvent::MouseLeave: return o->callMethod("MouseLeave", x, y);
    case S_TEvent::MouseMove: return o->callMethod("MouseMove", x, y);
    case S_TEvent::MouseLongTouch: return o->callMethod("MouseLongTouch", id32, x, y);
    case S_TEvent::TouchPress: return o->callMethod("TouchPress", id32, x, y);
    case S_TEvent::TouchUp: return o->callMethod("TouchUp", id32, x, y);
    case S_TEvent::TouchDblTap: return o->callMethod("TouchDblTap", id32, x, y);
    case S_TEvent::TouchEnter: return o->callMethod("TouchEnter", id32, x, y);
    case S_TEvent::TouchLeave: return o->callMethod("TouchLeave", id32, x, y);
    case S_TEvent::TouchMove: return o->callMethod("TouchMove", id32, x, y);
    case S_TEvent::TouchLongTouch: return o->callMethod("TouchLongTouch", id32, x, y);
    case S_TEvent::GestureTap: return o->callMethod("GestureTap", x, y);
    case S_TEvent::GestureTapAndHold: return o->callMethod("GestureTapAndHold", x, y);
    case S_TEvent::GesturePan:
        if (e.m_floats.size() != 3)
            return true;
        return o->callMethod("GesturePan", x, y, e.m_floats.at(0), e.m_floats.at(1), e.m_floats.at(2));
    case S_TEvent::GesturePinch:
        if (e.m_floats.size() != 2)
            return true;
        return o->callMethod("GesturePinch", x, y, e.m_floats.at(0), e.m_floats.at(1));
    case S_TEvent::GestureSwipe:
        // The three numbers first, the two directions after them.
        if (e.m_floats.size() != 1)
            return true;
        return o->callMethod("GestureSwipe", x, y, e.m_floats.at(0), id32, e.m_iValue);
    default: return true;
    }
}

// Creation, deletion, ownership, release, update and lock answers (29 to
// 37); true without a call for any other type the object defines.
template <class T>
bool SendObjectEvent(const S_TEvent& e, T* o)
{
    if (o == nullptr || !EventStages::Defines(o, e))
        return false;
    switch (e.m_type) {
    case S_TEvent::OnCreate: return o->OnCreate();
    case S_TEvent::OnDelete: return o->OnDelete();
    case S_TEvent::OnAcquire:
    case S_TEvent::OnAcquireRefused: {
        // The action is the object's own or its container's; only the
        // object's own is spent, before the handler runs.
        const int action = o->AcqAct();
        o->CleanAcqAct();
        if (e.m_type == S_TEvent::OnAcquire)
            return o->callMethod("OnAcquire", action, EventStages::Hex(e.m_ID64));
        return o->callMethod("OnAcquireRefused", action);
    }
    case S_TEvent::BeforeRelease: return o->BeforeRelease();
    case S_TEvent::OnReleased: return o->OnReleased();
    case S_TEvent::OnUpdate: return o->OnUpdate();
    case S_TEvent::OnLock: return o->callMethod("OnLock", EventStages::Hex(e.m_ID64));
    case S_TEvent::OnUnlock: return o->OnUnlock();
    default: return true;
    }
}

template <class T>
void C_TEventStages::Register(const QString& cppClass)
{
    S_TPair pair;
    pair.pointer = [](const S_TEvent& event, C_ZEKSynchObject* object) {
        T* typed = dynamic_cast<T*>(object);
        return typed != nullptr && SendPointerEvent<T>(event, typed);
    };
    pair.object = [](const S_TEvent& event, C_ZEKSynchObject* object) {
        T* typed = dynamic_cast<T*>(object);
        return typed != nullptr && SendObjectEvent<T>(event, typed);
    };
    pair.accepts = [](C_ZEKSynchObject* object) { return dynamic_cast<T*>(object) != nullptr; };
    Register(cppClass, pair);
}
