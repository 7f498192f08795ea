// Script events delivered at once: the item route through the dispatch
// stages of the object's class, the shared-file route and the event
// receivers, with scripted objects on the real item table.
#include "ScriptObjectFixture.h"
#include "ShapeFixture.h"

#include <QString>

#include <string>

#include "resources/C_TResourceLocalFile.h"
#include "support/LogCapture.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObject.h"

using namespace scriptobjects;

namespace {

class LoadedPackages : public ScriptPackages
{
public:
    // Destroys the standing manager before the new one becomes the instance, so pointers to the
    // earlier one must be replaced after this call.
    static LoadedPackages* Install()
    {
        I_TPackageManager::Destroy();
        auto* packages = new LoadedPackages();
        SetInstance(packages);
        return packages;
    }
    bool IsPackageLoaded() override { return loaded; }
    bool loaded = true;
};

// Scripts and C++ meet here through Lua globals: handlers write to log, and the tests read it back
// to see what ran and with which arguments.
class EventDispatch : public ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        ScriptObjectFixture::SetUp();
        m_loaded = LoadedPackages::Install();
        // The dispatch must run in the same Lua state as Eval, or handlers defined by a test would
        // not be found and log would stay empty.
        m_loaded->package.bridge.state = m_lua->get();
        // The base fixture's pointer has to follow, because Install destroyed the manager that
        // stood before.
        m_scripts = m_loaded;
        // Receivers that scripts create then register with m_manager, which is what ReceiverCount
        // reads.
        m_core->m_eventManager = &m_manager;
        Eval("log = ''; Token = ZEK.SynchObject.Token");
    }
    void TearDown() override
    {
        // Receivers go while the scripts' state still stands.
        m_manager.Reset();
        ScriptObjectFixture::TearDown();
    }

    // Takes the name of a Lua global that holds an object and addresses the event to that object's
    // item.
    S_TEvent ForItem(S_TEvent::eventsType type, const std::string& variable)
    {
        S_TEvent event(type);
        event.m_itemID = IdOf(variable);
        return event;
    }
    std::string Log() { return Eval("result = log"); }

    C_TEventManager m_manager;
    LoadedPackages* m_loaded = nullptr;
};

TEST_F(EventDispatch, AnItemHandlerGetsTypedArgumentsAndItsAnswerCounts)
{
    // The global answer is not set yet, so the first call returns nil.
    Eval("function Token:OnClick(b, x, y) log = string.format('%d %.9g %.9g', b, x, y); return answer end; "
         "t = Token(0, false)");
    S_TEvent click = ForItem(S_TEvent::OnClick, "t");
    // The unsigned 4294967295 reaches the script as the signed -1, and 0.1 shows as 0.100000001
    // because it passes through single precision.
    click.m_ID32 = 4294967295U;
    click.m_x = 0.1;
    click.m_y = 2;
    EXPECT_FALSE(m_manager.SendEvent(click)); // nil answers false
    EXPECT_EQ(Log(), "-1 0.100000001 2");
    // Lua's own truth rule applies: 0, the empty string and an empty table are all true, and only
    // nil and false answer false.
    for (const char* answer : {"0", "''", "{}", "'yes'"}) {
        Eval(std::string("answer = ") + answer);
        EXPECT_TRUE(m_manager.SendEvent(click)) << answer;
    }
    Eval("answer = false");
    EXPECT_FALSE(m_manager.SendEvent(click));
    // A handler the object lacks: nothing runs, nothing is logged.
    LogCapture log;
    EXPECT_FALSE(m_manager.SendEvent(ForItem(S_TEvent::MouseUp, "t")));
    EXPECT_FALSE(log.Contains("Invalid method"));
    // A dispatch has to leave the Lua stack as it found it, whether a handler ran or was missing.
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);
}

TEST_F(EventDispatch, GesturesNeedTheirNumberOfValues)
{
    Eval(
        "function Token:GesturePan(...) log = 'pan'; return false end; "
        "function Token:GestureSwipe(x, y, angle, h, v) log = table.concat({x, y, angle, h, v}, ' '); return true end; "
        "t = Token(0, false)");
    S_TEvent pan = ForItem(S_TEvent::GesturePan, "t");
    // Two values are not what a pan takes, so the handler is skipped and the event answers true.
    // The handler itself would return false and write 'pan', which tells the two outcomes apart.
    pan.m_floats = {1, 2};
    EXPECT_TRUE(m_manager.SendEvent(pan));
    EXPECT_EQ(Log(), "");
    S_TEvent swipe = ForItem(S_TEvent::GestureSwipe, "t");
    swipe.m_x = 4;
    swipe.m_y = 5;
    // A swipe needs just one value, its angle. The handler's h and v come from m_ID32 and
    // m_iValue, hence 30, 2 and 0 after the position.
    swipe.m_floats = {30};
    swipe.m_ID32 = 2;
    swipe.m_iValue = 0;
    EXPECT_TRUE(m_manager.SendEvent(swipe));
    EXPECT_EQ(Log(), "4 5 30 2 0");
}

TEST_F(EventDispatch, TheItemsClassNameChoosesThePair)
{
    Eval("function Token:OnClick() log = log .. 'c'; return true end");
    struct Case
    {
        unsigned char type;
        bool delivered;
    };
    // The items come straight from the table and share the class name Token, so the type alone
    // makes the difference between the cases. The log is checked as well, to prove that a false
    // answer means the handler did not run.
    const Case cases[] = {{2, false}, {4, false}, {6, false}, {8, true}, {0, true}, {14, true}};
    unsigned int id = 5000;
    for (const Case& c : cases) {
        I_TItem* item = m_table->CreateItem(1, true, ++id);
        ASSERT_NE(item, nullptr);
        item->SetType(c.type);
        item->SetClass(QStringLiteral("Token"));
        S_TEvent click(S_TEvent::OnClick);
        click.m_itemID = id;
        Eval("log = ''");
        EXPECT_EQ(m_manager.SendEvent(click), c.delivered) << int(c.type);
        EXPECT_EQ(Log(), c.delivered ? "c" : "") << int(c.type);
    }
}

TEST_F(EventDispatch, ObjectAnswersSpendOnlyTheObjectsOwnAction)
{
    Eval("function Token:OnAcquire(action, who) log = action .. ' ' .. who; return true end; "
         "function Token:OnLock(who) log = who; return true end; "
         "c = Token(0, false); o = Token(0, false); o:SetMemberOf(c)");
    // Only the container acquires action 5. The member has none of its own and reads it through
    // the container, so the handler gets 5, and its true answer must not use up the container's
    // action.
    C_ZEKSynchObject* container = Item(IdOf("c"))->GetZEKObject(false);
    C_ZEKSynchObject* member = Item(IdOf("o"))->GetZEKObject(false);
    container->Acquire(5);
    S_TEvent acquire = ForItem(S_TEvent::OnAcquire, "o");
    // User ids are handed to scripts as lower-case hexadecimal text without a prefix: 0x1A2B
    // becomes 1a2b, 255 becomes ff and an unset id becomes 0.
    acquire.m_ID64 = 0x1A2B;
    EXPECT_TRUE(m_manager.SendEvent(acquire));
    EXPECT_EQ(Log(), "5 1a2b");
    EXPECT_EQ(container->AcqAct(), 5);
    EXPECT_EQ(member->AcqAct(), 5); // still read through the container

    S_TEvent lock = ForItem(S_TEvent::OnLock, "o");
    EXPECT_TRUE(m_manager.SendEvent(lock));
    EXPECT_EQ(Log(), "0");
    lock.m_ID64 = 255;
    EXPECT_TRUE(m_manager.SendEvent(lock));
    EXPECT_EQ(Log(), "ff");
}

TEST_F(EventDispatch, AnItemTargetWinsAndApplicationTypesOnlyAskForTheMethod)
{
    Eval("function Token:OnClick() log = 'item'; return true end; t = Token(0, false); "
         "Greeter = ZEK.SynchObject.Greeter; function Greeter:UserEnter() log = 'called'; return false end; "
         "u = Greeter(0, false)");
    S_TEvent both = ForItem(S_TEvent::OnClick, "t");
    // With both targets set, the item is served and the resource id is ignored.
    both.m_resourceID = 77;
    EXPECT_TRUE(m_manager.SendEvent(both));
    EXPECT_EQ(Log(), "item");

    Eval("log = ''");
    // The answer is true because Greeter has a UserEnter method, yet the method is not called: it
    // would return false and write 'called'. Token lacks the method, so t answers false.
    EXPECT_TRUE(m_manager.SendEvent(ForItem(S_TEvent::UserEnter, "u")));
    EXPECT_FALSE(m_manager.SendEvent(ForItem(S_TEvent::UserEnter, "t")));
    EXPECT_EQ(Log(), "");
    // No target below the application range, and an item that is gone.
    EXPECT_FALSE(m_manager.SendEvent(S_TEvent(static_cast<S_TEvent::eventsType>(43))));
    S_TEvent gone(S_TEvent::OnClick);
    gone.m_itemID = 987654;
    EXPECT_FALSE(m_manager.SendEvent(gone));
}

TEST_F(EventDispatch, OnCreateMakesTheSceneObjectEvenWithoutHandler)
{
    // The hooks are static and outlive the test, while the lambda refers to the local list made.
    // The saved set is therefore put back before the first ASSERT, which could leave the function
    // early.
    const C_TEventManager::S_THooks saved = C_TEventManager::GetHooks();
    C_TEventManager::S_THooks hooks = saved;
    QList<I_TItem*> made;
    hooks.createSceneObject = [&made](I_TItem* item) { made.append(item); };
    C_TEventManager::SetHooks(hooks);
    Eval("t = Token(0, false)");
    EXPECT_FALSE(m_manager.SendEvent(ForItem(S_TEvent::OnCreate, "t")));
    C_TEventManager::SetHooks(saved);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first(), Item(IdOf("t")));
}

TEST_F(EventDispatch, AFailingOrSelfDeletingHandlerAnswersFalse)
{
    // OnDrop deletes its own object and then returns true, but the event still answers false, as
    // it does for the handler that raises an error.
    Eval("function Token:OnClick() error('broken token') end; "
         "function Token:OnDrop() ZEK.Sys.Delete(self); return true end; t = Token(0, false); d = Token(0, false)");
    LogCapture log;
    EXPECT_FALSE(m_manager.SendEvent(ForItem(S_TEvent::OnClick, "t")));
    EXPECT_TRUE(log.Contains("broken token"));
    EXPECT_TRUE(log.Contains("(Lua)")); // the script's traceback
    EXPECT_FALSE(m_manager.SendEvent(ForItem(S_TEvent::OnDrop, "d")));
    EXPECT_EQ(lua_gettop(m_lua->get()), 0);
}

TEST_F(EventDispatch, ReceiversHearApplicationEventsInCreationOrder)
{
    // C defines no UserEnter and is passed over, although it was created between a and b. B
    // returns true, yet SendEvent answers false: receivers' answers do not count for this event.
    Eval("A = ZEK.EventReceiver.A; B = ZEK.EventReceiver.B; C = ZEK.EventReceiver.C; "
         "function A:UserEnter(id, slot) log = log .. 'A' .. id .. ':' .. slot .. ';'; return false end; "
         "function B:UserEnter(id, slot) log = log .. 'B' .. id .. ':' .. slot .. ';'; return true end; "
         "a = A(); c = C(); b = B()");
    ASSERT_EQ(m_manager.ReceiverCount(), 3);
    S_TEvent enter(S_TEvent::UserEnter);
    enter.m_ID64 = 0x1A2B;
    enter.m_ID32 = 7;
    EXPECT_FALSE(m_manager.SendEvent(enter));
    EXPECT_EQ(Log(), "A1a2b:7;B1a2b:7;");

    // A receiver made during the walk is reached by it.
    Eval("log = ''; function A:UserChanged(id) log = log .. 'A' .. id; if not made then made = B() end end; "
         "function B:UserChanged(id) log = log .. 'B' .. id end");
    S_TEvent changed(S_TEvent::UserChanged);
    EXPECT_FALSE(m_manager.SendEvent(changed));
    EXPECT_EQ(Log(), "A0B0B0");
}

TEST_F(EventDispatch, ReceiverArgumentsFollowTheirTypes)
{
    Eval("R = ZEK.EventReceiver.R; r = R(); "
         "function R:DialogBoxEvent(id, answer) log = id .. '/' .. answer end; "
         "function R:KeyPress(key, text, rep) log = key .. '/' .. text .. '/' .. tostring(rep) end; "
         "function R:SessionForceFollow(a, b) log = a .. '/' .. b end; "
         "function R:SetUnsufficientBandwidth(b, i, m, z) log = tostring(b) .. '/' .. i .. '/' .. m .. '/' .. z end; "
         "function R:StylusDetect(t, b) log = t .. tostring(b) end; "
         "function R:OnCreateAccount() log = 'account' end");
    struct Case
    {
        S_TEvent event;
        const char* seen;
    };
    S_TEvent dialog(S_TEvent::DialogBoxEvent);
    dialog.m_ID32 = 3;
    dialog.m_iValue = 2; // Cancel
    S_TEvent key(S_TEvent::KeyPress);
    key.m_ID32 = 16777217; // Tab
    key.m_text = QStringLiteral("\t");
    S_TEvent follow(S_TEvent::SessionForceFollow);
    follow.m_ID64Second = 0xBEEF;
    S_TEvent bandwidth(S_TEvent::SetUnsufficientBandwidth);
    bandwidth.m_bValue = true;
    bandwidth.m_iValue = 10;
    S_TEvent stylus(S_TEvent::StylusDetectAgain);
    stylus.m_text = QStringLiteral("pen");
    // Fields left unset arrive as 0 or false. The bandwidth event's m_iValue of 10 lands in the
    // third argument, not the second. StylusDetectAgain calls StylusDetect with false, and
    // OnCreateAccount calls nothing although R defines a handler for it.
    const Case cases[] = {{dialog, "3/2"},      {key, "16777217/\t/false"},
                          {follow, "0/beef"},   {bandwidth, "true/0/10/0"},
                          {stylus, "penfalse"}, {S_TEvent(S_TEvent::OnCreateAccount), ""}};
    for (const Case& c : cases) {
        Eval("log = ''");
        EXPECT_FALSE(m_manager.SendEvent(c.event));
        EXPECT_EQ(Log(), c.seen) << c.event.ToString().toStdString();
    }
}

TEST_F(EventDispatch, TheWheelGoesToTheFirstDefinerOnly)
{
    Eval("A = ZEK.EventReceiver.A; N = ZEK.EventReceiver.N; n = N(); a1 = A(); a2 = A(); "
         "function A:MouseWheel(d, x, y) log = log .. d .. ',' .. x .. ',' .. y .. ';'; return true end");
    // A wheel event needs exactly one value. With none or with two it answers true without calling
    // a handler.
    S_TEvent wheel(S_TEvent::MouseWheel);
    wheel.m_x = 3;
    wheel.m_y = 4;
    EXPECT_TRUE(m_manager.SendEvent(wheel));
    wheel.m_floats = {1, 2};
    EXPECT_TRUE(m_manager.SendEvent(wheel));
    EXPECT_EQ(Log(), "");
    // n comes first but has no handler, so a1 takes the event and a2 hears nothing, which leaves a
    // single entry in the log.
    wheel.m_floats = {-1};
    EXPECT_TRUE(m_manager.SendEvent(wheel));
    EXPECT_EQ(Log(), "-1,3,4;");
}

TEST_F(EventDispatch, TransferEventsReachTheSharedFileOfTheirResource)
{
    {
        // The inner block destroys the resources while the deleter is still installed. The
        // services' lambda refers to resources, so the services must be cleared right after the
        // block.
        shapes::ShapeResources resources;
        C_ZEKResource::S_TServices services;
        services.resourceManager = [&resources]() -> I_TResourceManager* { return &resources; };
        C_ZEKResource::SetServices(services);
        C_TResource::SetScriptObjectDeleter(&C_ZEKResource::ResourceUnlinked);
        resources.Add(std::make_unique<C_TResourceLocalFile>(&resources, I_TResource::TFile, I_TResource::TLocal), 9);
        resources.Add(std::make_unique<C_TResourceImage>(11U), 11);
        Eval("file = ZEK.Sharedfile(9); picture = ZEK.Bitmap(11); "
             "function ZEK.Sharedfile:OnDownload(id, value) "
             "log = log .. self:GetID() .. ':' .. id .. ',' .. value .. ';'; return true end");
        struct Case
        {
            unsigned int resource;
            S_TEvent::eventsType type;
            bool answer;
        };
        const Case cases[] = {
            {9, S_TEvent::OnDownload, true},
            {9, S_TEvent::OnUpload, false},    // no handler
            {11, S_TEvent::OnDownload, false}, // a bitmap has no transfers
            {5000, S_TEvent::OnDownload, false},
        };
        for (const Case& c : cases) {
            S_TEvent event(c.type);
            event.m_resourceID = c.resource;
            event.m_ID32 = 4294967295U;
            event.m_iValue = 50;
            EXPECT_EQ(m_manager.SendEvent(event), c.answer) << c.resource << " " << event.ToString().toStdString();
        }
        // One entry for four events: only the shared file with an OnDownload handler ran a script.
        EXPECT_EQ(Log(), "9:-1,50;");
    }
    C_TResource::SetScriptObjectDeleter({});
    C_ZEKResource::SetServices({});
}

TEST_F(EventDispatch, ResetDestroysReceiversAndShortcutsButNotTheNextTable)
{
    Eval("R = ZEK.EventReceiver.R; function R:HideAll() log = log .. 'h' end; r = R(); r2 = R()");
    ASSERT_EQ(m_manager.ReceiverCount(), 2);
    // The globals r and r2 still hold their receivers in Lua, yet HideAll no longer reaches them.
    // TearDown calls Reset again, so a second call with no receivers left has to work.
    m_manager.Reset();
    EXPECT_EQ(m_manager.ReceiverCount(), 0);
    EXPECT_FALSE(m_manager.SendEvent(S_TEvent(S_TEvent::HideAll)));
    EXPECT_EQ(Log(), "");
}

} // namespace
