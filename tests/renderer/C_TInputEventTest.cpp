// Board input becoming script events: the real render view and display on a
// software board widget, mouse events synthesised into the input state, the
// event manager translating them at the end of its tick.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

#include "renderer/DisplayFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"

namespace {

// What the manager dispatches and queues; the answer of an "OnClick" is the
// test's choice.
class RecordingManager : public C_TEventManager
{
public:
    // Each event is recorded before it is answered, so `sent` holds the exact dispatch order. Only
    // an OnClick can return true, and only when a test has set clickAnswer.
    bool SendEvent(const S_TEvent& event) override
    {
        sent.append(event);
        return event.m_type == S_TEvent::OnClick && clickAnswer;
    }
    void AddEvent(const S_TEvent& event) override { queued.append(event); }
    // Hover events are dropped by default because the pointer reaching the token adds a MouseEnter
    // that most sequences don't care about. They still occupy places in `sent`, so an index into
    // this list is not an index into that one.
    QList<S_TEvent::eventsType> Types(bool withHover = false) const
    {
        QList<S_TEvent::eventsType> types;
        for (const S_TEvent& event : sent) {
            if (withHover || (event.m_type != S_TEvent::MouseEnter && event.m_type != S_TEvent::MouseLeave))
                types.append(event.m_type);
        }
        return types;
    }
    QList<S_TEvent> sent;
    QList<S_TEvent> queued;
    bool clickAnswer = false;
};

class InputEvents : public boardview::DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        // Starts from the hooks already installed and replaces one of them, so the others stay as
        // they were after the base SetUp().
        C_TInput::S_THooks inputHooks = C_TInput::GetHooks();
        // The hook owns the event but the manager takes a raw pointer. release() keeps the event
        // alive past the end of the lambda, since it is only translated in a later Update().
        inputHooks.systemEvent = [this](std::unique_ptr<QEvent> event) { m_manager.SystemEvent(event.release()); };
        C_TInput::SetHooks(inputHooks);
        m_token = Box(15, 0, 0, 10);
        Token()->SetFlag(0, true);
        // Flag 1 is what makes the token movable; the drag tests switch it off to get a fixed
        // item.
        Token()->SetFlag(1, true);
    }

    I_TItem* Token() { return m_token->getItem(); }
    // Press, release, double click or move of a button at a board pixel.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // A release reports no button as held, while every other type reports `button`. A move
        // therefore has NoButton as its own button but still carries `button` as held, which by
        // default means a move with the left button down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, at, m_renderer->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(m_renderer, &event);
    }
    // Nothing passed to Send() shows up in `sent` until this runs, so expectations on translated
    // events belong after it.
    void Update()
    {
        m_manager.Update();
        Tick();
    }

    TestClock m_clock;
    RecordingManager m_manager;
    C_TSceneObject* m_token = nullptr;
    // Lies on the token. A box placed 60 further along x is hit 60 pixels to the right of this
    // point, so scene units and board pixels match here.
    const QPoint m_centre{80, 50};
};

using Types = QList<S_TEvent::eventsType>;

TEST_F(InputEvents, AReleaseNearThePressIsAClick)
{
    struct Case
    {
        int dx;
        S_TEvent::eventsType release;
    };
    // The limit is inclusive: a release 12 pixels away still clicks, 13 pixels gives a plain
    // MouseUp. The negative case shows that the distance counts, not its sign.
    for (const Case c : {Case{12, S_TEvent::OnClick}, Case{13, S_TEvent::MouseUp}, Case{-6, S_TEvent::OnClick}}) {
        m_manager.sent.clear();
        Send(QEvent::MouseButtonPress, m_centre);
        Send(QEvent::MouseButtonRelease, m_centre + QPoint(c.dx, 0));
        Update();
        ASSERT_EQ(m_manager.Types(), Types({S_TEvent::MousePress, c.release})) << c.dx;
        // Counted from the end, because the first round also records a MouseEnter ahead of the
        // press.
        const S_TEvent& press = m_manager.sent.at(m_manager.sent.size() - 2);
        EXPECT_EQ(press.m_itemID, Token()->GetID());
        EXPECT_EQ(press.m_ID32, 1U);
        EXPECT_EQ(m_manager.sent.last().m_itemID, Token()->GetID());
    }
}

TEST_F(InputEvents, OtherButtonsAreNumberedAndNeverClick)
{
    Send(QEvent::MouseButtonPress, m_centre, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, m_centre, Qt::RightButton);
    Send(QEvent::MouseButtonPress, m_centre, Qt::MiddleButton);
    Update();
    // A right release at the very point of the press stays a MouseUp, where the left button would
    // give OnClick.
    ASSERT_EQ(m_manager.Types(), Types({S_TEvent::MousePress, S_TEvent::MouseUp, S_TEvent::MousePress}));
    EXPECT_EQ(m_manager.Types(true).first(), S_TEvent::MouseEnter);
    // Index 0 is the MouseEnter, so the right press is at 1. Buttons are numbered left 1, right 2,
    // middle 3.
    EXPECT_EQ(m_manager.sent.at(1).m_ID32, 2U);
    EXPECT_EQ(m_manager.sent.last().m_ID32, 3U);
}

TEST_F(InputEvents, EightPixelsOnAMovableItemOfferADrag)
{
    struct Case
    {
        int dy;
        bool movable;
        S_TEvent::eventsType move;
    };
    // Eight pixels is the first distance that drags: 7 stays a MouseMove, and so does 8 on an item
    // whose flag 1 is off.
    const Case cases[] = {{8, true, S_TEvent::OnDrag}, {7, true, S_TEvent::MouseMove}, {8, false, S_TEvent::MouseMove}};
    for (const Case& c : cases) {
        Token()->SetFlag(1, c.movable);
        Send(QEvent::MouseButtonPress, m_centre);
        // The press gets a tick of its own, so that after the clear `sent` holds only what the
        // move produced.
        Update();
        m_manager.sent.clear();
        Send(QEvent::MouseMove, m_centre + QPoint(0, c.dy), Qt::LeftButton);
        Update();
        ASSERT_EQ(m_manager.Types(), Types({c.move})) << c.dy;
        if (c.move == S_TEvent::OnDrag) {
            const S_TEvent& drag = m_manager.sent.last();
            EXPECT_EQ(drag.m_ID32, 1U);
            EXPECT_EQ(drag.m_itemID, Token()->GetID());
        }
        // Lets go of the button so that the next case starts with a fresh press.
        Send(QEvent::MouseButtonRelease, m_centre + QPoint(0, c.dy));
        Update();
    }
}

TEST_F(InputEvents, OnlyTheNewestMoveOfATickIsTranslated)
{
    for (int i = 0; i < 1000; ++i)
        Send(QEvent::MouseMove, m_centre + QPoint(i % 5, 0));
    // The press sits between the moves and must survive. Of 1002 moves only the last is
    // translated, and it comes after the press; the thousand earlier ones leave no event.
    Send(QEvent::MouseButtonPress, m_centre, Qt::RightButton);
    Send(QEvent::MouseMove, m_centre + QPoint(3, 3));
    Send(QEvent::MouseMove, m_centre + QPoint(2, 2));
    Update();
    EXPECT_EQ(m_manager.Types(), Types({S_TEvent::MousePress, S_TEvent::MouseMove}));
}

TEST_F(InputEvents, ADoubleClickAnswersTheItemsRegisteredForIt)
{
    C_TSceneObject* other = Box(15, 60, 0, 10);
    other->getItem()->SetFlag(0, true);
    m_manager.RegisterItemToEvent(other->getItem(), S_TEvent::OnClick);
    // Registering the same item twice must not double its events: one click below gives one
    // ClickSomewhere, and one unregistration removes it.
    m_manager.RegisterItemToEvent(other->getItem(), S_TEvent::OnClick);
    m_manager.RegisterItemToEvent(other->getItem(), S_TEvent::MouseDblClick);
    m_manager.clickAnswer = true;
    Send(QEvent::MouseButtonPress, m_centre);
    Send(QEvent::MouseButtonRelease, m_centre);
    Send(QEvent::MouseButtonDblClick, m_centre);
    Send(QEvent::MouseButtonRelease, m_centre);
    Update();
    // Four inputs give five events. The first release yields OnClick plus ClickSomewhere for the
    // registered item, the double click yields its own pair, and the release after it yields
    // nothing.
    EXPECT_EQ(m_manager.Types(), Types({S_TEvent::MousePress, S_TEvent::OnClick, S_TEvent::ClickSomewhere,
                                        S_TEvent::MouseDblClick, S_TEvent::MouseDblClickSomewhere}));
    // Third from the end is the ClickSomewhere. It names the registered item, not the token that
    // was clicked.
    const S_TEvent& somewhere = m_manager.sent.at(m_manager.sent.size() - 3);
    EXPECT_EQ(somewhere.m_itemID, other->getItem()->GetID());
    EXPECT_TRUE(somewhere.m_bValue);
    EXPECT_EQ(somewhere.m_ID32, 1U);

    // One unregistration is enough.
    m_manager.UnregisterItemToEvent(other->getItem(), S_TEvent::OnClick);
    m_manager.sent.clear();
    m_clock.Advance(1000);
    Send(QEvent::MouseButtonPress, m_centre);
    Send(QEvent::MouseButtonRelease, m_centre);
    Update();
    EXPECT_EQ(m_manager.Types(), Types({S_TEvent::MousePress, S_TEvent::OnClick}));
}

TEST_F(InputEvents, MovingAcrossItemsLeavesThenEnters)
{
    C_TSceneObject* other = Box(15, 60, 0, 10);
    other->getItem()->SetFlag(0, true);
    const QPoint onOther = m_centre + QPoint(60, 0);
    Send(QEvent::MouseMove, m_centre);
    Update();
    // Drops the MouseEnter of the token, leaving only the crossing to be checked.
    m_manager.sent.clear();
    Send(QEvent::MouseMove, onOther);
    Update();
    // The old item is left before the new one is entered, and the move itself already belongs to
    // the new item.
    ASSERT_EQ(m_manager.Types(true), Types({S_TEvent::MouseLeave, S_TEvent::MouseEnter, S_TEvent::MouseMove}));
    EXPECT_EQ(m_manager.sent.at(0).m_itemID, Token()->GetID());
    EXPECT_EQ(m_manager.sent.at(1).m_itemID, other->getItem()->GetID());
    EXPECT_EQ(m_manager.sent.at(2).m_itemID, other->getItem()->GetID());
}

TEST_F(InputEvents, AHeldPressBecomesADragThenALongTouch)
{
    // Taken from Qt's style hints, because the double click interval depends on the platform and
    // the drag offer waits for it.
    const unsigned long long interval =
        static_cast<unsigned long long>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    Send(QEvent::MouseButtonPress, m_centre + QPoint(4, 0));
    Update();
    m_clock.Advance(interval);
    Update();
    // At exactly the interval nothing is offered yet; the extra millisecond below is what tips it.
    EXPECT_TRUE(m_manager.queued.isEmpty());
    m_clock.Advance(1);
    Update();
    ASSERT_EQ(m_manager.queued.size(), 1);
    EXPECT_EQ(m_manager.queued.first().m_type, S_TEvent::OnDrag);
    EXPECT_EQ(m_manager.queued.first().m_ID32, 1U);
    EXPECT_EQ(m_manager.queued.first().m_itemID, Token()->GetID());
    m_manager.queued.clear();
    // The clock stands at press + interval + 1, so this sets it to press + 501 whatever the
    // interval is. The drag offer repeats there only if the interval is at most 500 ms.
    m_clock.Set(m_clock.Now() - interval - 1 + 501);
    Update();
    EXPECT_EQ(m_manager.queued.size(), 2); // the drag offer repeats, the long touch joins it
    EXPECT_EQ(m_manager.queued.last().m_type, S_TEvent::MouseLongTouch);
    EXPECT_EQ(m_manager.queued.last().m_ID32, 0U);

    // A fixed item offers nothing.
    Send(QEvent::MouseButtonRelease, m_centre + QPoint(4, 0));
    Update();
    Token()->SetFlag(1, false);
    m_manager.queued.clear();
    Send(QEvent::MouseButtonPress, m_centre);
    Update();
    // Well past the 501 ms that gave a long touch above, so neither the drag offer nor the long
    // touch appears for a fixed item.
    m_clock.Advance(1000);
    Update();
    EXPECT_TRUE(m_manager.queued.isEmpty());
}

TEST_F(InputEvents, BadEntriesAreLoggedAndSkipped)
{
    LogCapture log;
    // The null entry is queued ahead of the press, so the press arriving below proves that
    // translation goes on after it.
    m_manager.SystemEvent(nullptr);
    Send(QEvent::MouseButtonPress, m_centre);
    // 9 and -1 lie just outside the pointer slots. Such calls must change nothing, which the last
    // check confirms for slot 0.
    m_manager.StartDrag(Token(), QPointF(), 9);
    m_manager.StartDrag(Token(), QPointF(), -1);
    m_manager.SetDragContainer(Token(), 9);
    Update();
    EXPECT_TRUE(log.Contains("ManageSystemEvents() Event is NULL"));
    EXPECT_EQ(m_manager.Types(), Types({S_TEvent::MousePress}));
    EXPECT_EQ(m_manager.DraggedItem(0), 0U);
}

TEST_F(InputEvents, AnOwnedItemDragsAtOnce)
{
    C_TSceneObject* container = Box(15, -60, 0, 10);
    m_manager.SetDragContainer(container->getItem(), 0);
    // Precondition for what follows: an item that can be changed is dragged by StartDrag() itself,
    // with nothing left waiting in AwaitedItem().
    ASSERT_TRUE(Token()->CanChangeItem());
    m_manager.StartDrag(Token(), QPointF(2, 3), 4);
    EXPECT_EQ(m_manager.DraggedItem(4), Token()->GetID());
    EXPECT_EQ(m_manager.AwaitedItem(4), 0U);
    // Reset() also lets go of running drags.
    m_manager.Reset();
    EXPECT_EQ(m_manager.DraggedItem(4), 0U);
}

} // namespace
