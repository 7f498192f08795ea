// Touch points, gestures and awaited drags becoming script events: the real
// render view and display on a software board widget, touch and gesture
// events synthesised into the input state, the event manager translating
// them at its tick.
#include <gtest/gtest.h>

#include <QGestureEvent>
#include <QPanGesture>
#include <QPinchGesture>
#include <QSwipeGesture>
#include <QTapGesture>
#include <QTouchEvent>

#include "renderer/DisplayFixture.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/I_TPackageManager.h"

namespace {

// A package is loaded, so posted events are queued.
class InputPackages : public itemtable::TestPackageManager
{
public:
    static void Install()
    {
        I_TPackageManager::Destroy();
        SetInstance(new InputPackages());
    }
    bool IsPackageLoaded() override { return true; }
};

// What the manager dispatches; nothing reaches a script.
class InputRecordingManager : public C_TEventManager
{
public:
    bool SendEvent(const S_TEvent& event) override
    {
        if (event.m_type != S_TEvent::MouseEnter && event.m_type != S_TEvent::MouseLeave)
            sent.append(event);
        return false;
    }
    QList<S_TEvent> sent;
};

class EventInput : public boardview::DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        InputPackages::Install();
        C_TInput::S_THooks inputHooks = C_TInput::GetHooks();
        inputHooks.systemEvent = [this](std::unique_ptr<QEvent> event) { m_manager.SystemEvent(event.release()); };
        C_TInput::SetHooks(inputHooks);
        m_token = Box(15, 0, 0, 10);
        m_watcher = Box(15, -60, 0, 10);
        for (C_TSceneObject* object : {m_token, m_watcher}) {
            object->getItem()->SetFlag(0, true);
            object->getItem()->SetFlag(1, true);
        }
    }
    void TearDown() override
    {
        m_manager.Reset();
        DisplayFixture::TearDown();
    }

    // Two fingers, each pressed or released at a board pixel.
    void Touch(QEvent::Type type, Qt::TouchPointState state, QPoint first, QPoint second)
    {
        QList<QTouchEvent::TouchPoint> points;
        int id = 10;
        for (const QPoint& at : {first, second}) {
            QTouchEvent::TouchPoint point(id++);
            point.setState(state);
            point.setPos(at);
            point.setScreenPos(m_renderer->mapToGlobal(at));
            points.append(point);
        }
        QTouchEvent event(type, nullptr, Qt::NoModifier, state, points);
        C_TInput::getInstance()->TouchEvent(&event);
    }
    void Update()
    {
        m_manager.Update();
        Tick();
    }
    S_TEvent Sent(int index) const { return m_manager.sent.value(index); }

    TestClock m_clock;
    InputRecordingManager m_manager;
    C_TSceneObject* m_token = nullptr;
    C_TSceneObject* m_watcher = nullptr;
    const QPoint m_centre{80, 50};
    const QPoint m_left{20, 50};
};

// Fingers reach only the items registered for the event, numbered from 2;
// the first finger's click is the mouse's and is not copied again.
TEST_F(EventInput, TouchPointsReachTheRegisteredItemsWithTheirSlot)
{
    const unsigned int watcher = m_watcher->getItem()->GetID();
    m_manager.RegisterItemToEvent(m_watcher->getItem(), S_TEvent::OnClick);
    m_manager.RegisterItemToEvent(m_watcher->getItem(), S_TEvent::TouchPress);
    Touch(QEvent::TouchBegin, Qt::TouchPointPressed, m_left, m_centre);
    Update();
    Touch(QEvent::TouchEnd, Qt::TouchPointReleased, m_left, m_centre);
    Update();

    struct Expected
    {
        S_TEvent::eventsType type;
        unsigned int slot;
    };
    const Expected expected[] = {{S_TEvent::TouchPress, 2}, {S_TEvent::TouchPress, 3}, {S_TEvent::ClickSomewhere, 3}};
    ASSERT_EQ(m_manager.sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Sent(i).m_type, expected[i].type);
        EXPECT_EQ(Sent(i).m_ID32, expected[i].slot);
        EXPECT_EQ(Sent(i).m_itemID, watcher) << "the touched token itself hears nothing";
    }
    EXPECT_FALSE(Sent(2).m_bValue) << "no item answered the click";
}

TEST_F(EventInput, GesturesCarryTheirValuesToTheItemAtTheirSpot)
{
    const unsigned int token = m_token->getItem()->GetID();
    QPinchGesture pinch;
    pinch.setScaleFactor(1.5);
    pinch.setRotationAngle(2);
    QPanGesture pan;
    pan.setLastOffset(QPointF(0, 0));
    pan.setOffset(QPointF(3, -4));
    pan.setAcceleration(0.5);
    QSwipeGesture swipe;
    swipe.setSwipeAngle(0);
    QTapGesture tap;
    QTapGesture nowhere;
    for (QGesture* gesture : std::initializer_list<QGesture*>{&pinch, &pan, &swipe, &tap})
        gesture->setHotSpot(m_renderer->mapToGlobal(m_centre));
    // The spot is a screen point, which the board widget maps to its own.
    const C_TEventManager::S_THooks kept = C_TEventManager::GetHooks();
    C_TEventManager::S_THooks hooks = kept;
    hooks.mapFromGlobal = [this](const QPoint& global) { return m_renderer->mapFromGlobal(global); };
    C_TEventManager::SetHooks(hooks);
    m_manager.SystemEvent(new QGestureEvent({&pinch, &pan, &swipe, &tap, &nowhere}));
    Update();
    C_TEventManager::SetHooks(kept);

    ASSERT_EQ(m_manager.sent.size(), 4) << "a gesture without a spot is dropped";
    struct Expected
    {
        S_TEvent::eventsType type;
        QList<float> floats;
    };
    const Expected expected[] = {
        {S_TEvent::GesturePinch, {1.5F, 2.0F}},
        {S_TEvent::GesturePan, {3.0F, -4.0F, 0.5F}},
        {S_TEvent::GestureSwipe, {0.0F}},
        {S_TEvent::GestureTap, {}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Sent(i).m_type, expected[i].type);
        EXPECT_EQ(Sent(i).m_itemID, token);
        EXPECT_EQ(Sent(i).m_floats, expected[i].floats);
    }
    EXPECT_EQ(Sent(2).m_ID32, static_cast<unsigned int>(swipe.horizontalDirection()));
    EXPECT_EQ(Sent(2).m_iValue, static_cast<int>(swipe.verticalDirection()));
}

// Another participant's item is asked for; the granted ownership starts the
// drag in the slot that waits for it before the script hears of it.
TEST_F(EventInput, AGrantedItemStartsTheDragThatAwaitsIt)
{
    C_TSceneObject* container = Box(15, 40, 30, 10);
    m_manager.SetDragContainer(container->getItem(), 0);
    I_TItem* theirs = m_token->getItem();
    theirs->SetZEKObject(new C_ZEKSynchObject(theirs));
    theirs->Release();
    theirs->AcquireNoCallBack(0xB0B);
    ASSERT_FALSE(theirs->CanChangeItem());

    m_manager.StartDrag(theirs, QPointF(2, 3), 3);
    EXPECT_EQ(m_manager.AwaitedItem(3), theirs->GetID());
    EXPECT_EQ(m_manager.DraggedItem(3), 0U);

    // Granted to another slot's item: nothing starts.
    S_TEvent other(S_TEvent::OnAcquire);
    other.m_itemID = m_watcher->getItem()->GetID();
    m_manager.AddEvent(other);
    Update();
    EXPECT_EQ(m_manager.AwaitedItem(3), theirs->GetID());

    theirs->Release();
    theirs->AcquireNoCallBack(itemtable::TestServersManager::kUser);
    S_TEvent granted(S_TEvent::OnAcquire);
    granted.m_itemID = theirs->GetID();
    m_manager.sent.clear();
    m_manager.AddEvent(granted);
    m_manager.Update();
    EXPECT_EQ(m_manager.DraggedItem(3), theirs->GetID());
    EXPECT_EQ(m_manager.AwaitedItem(3), 0U);
    EXPECT_EQ(theirs->GetParentID(), container->getItem()->GetID()) << "drags hang from slot 0's container";
    ASSERT_EQ(m_manager.sent.size(), 1);
    EXPECT_EQ(Sent(0).m_type, S_TEvent::OnAcquire);
    EXPECT_EQ(Sent(0).m_itemID, theirs->GetID());
}

} // namespace
