// The board's input state and scene objects reach the real components
// through the program's own wiring: the inactivity levels reach the current
// package's script, a long inactivity ends the table through the core,
// the room's inactivity limit and magnet apply, a paste is offered to the
// drop handler, and raw pointer events reach the event manager's tick.
#include "file/C_TDropfile.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TSceneObject.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TLUABridge.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <vector>

namespace {

// A package whose script bridge is a real one, run on a main script.
class ScriptPackage : public I_TPackage
{
public:
    QString GetName() override { return QStringLiteral("Table"); }
    I_TScriptBridge* GetScriptBridge() override { return m_bridge.get(); }
    std::unique_ptr<C_TLUABridge> m_bridge;
};

class ScriptPackages : public I_TPackageManager
{
public:
    static ScriptPackages* Install()
    {
        // Made with new and handed to SetInstance. The returned pointer is only borrowed, and
        // TearDown removes the instance through I_TPackageManager::Destroy.
        auto* packages = new ScriptPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return m_current; }
    // Loaded means that m_current is set, so a test switches between no package and one package by
    // assigning that pointer.
    bool IsPackageLoaded() override { return m_current != nullptr; }
    I_TPackage* m_current = nullptr;
};

class RecordingDrops : public C_TDropfile
{
public:
    // Notes the text and position of the offer, then answers m_takes, so a test decides whether
    // the paste counts as consumed.
    bool NewData(const QMimeData* data, const QPointF& position) override
    {
        m_offers << QStringLiteral("%1 at %2,%3").arg(data->text()).arg(position.x()).arg(position.y());
        return m_takes;
    }
    QStringList m_offers;
    bool m_takes = false;
};

// The real manager's queues and tick; what it would hand to scripts is recorded.
class RecordingEvents : public C_TEventManager
{
public:
    // Replaces the base method, so an event added through this call stays in m_queued for the test
    // to read.
    void AddEvent(const S_TEvent& event) override { m_queued.push_back(event); }
    bool SendEvent(const S_TEvent& event) override
    {
        m_sent.push_back(event);
        return false;
    }
    std::vector<S_TEvent> m_queued;
    std::vector<S_TEvent> m_sent;
};

class InputWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        // The core receives the addresses of fixture members, which it does not own. TearDown has
        // to set all three back to null before DestroyTempCore runs.
        m_core->m_room = &m_room;
        m_core->m_eventManager = &m_events;
        m_core->m_dropManager = &m_drops;
        m_packages = ScriptPackages::Install();
        C_TInput::Create();
        m_input = C_TInput::getInstance();
        m_input->Init();
    }

    void TearDown() override
    {
        // The input goes first, while the core, the room and the managers it was wired to still
        // exist.
        C_TInput::Destroy();
        I_TPackageManager::Destroy();
        // Fixture members are destroyed only after TearDown returns, so the bridge is reset by
        // hand to close it before the core goes.
        m_package.m_bridge.reset();
        m_core->m_room = nullptr;
        m_core->m_eventManager = nullptr;
        m_core->m_dropManager = nullptr;
        DestroyTempCore(m_savedMachine);
        // A static of the class, which outlives the fixture; it is put back to 1 so that the next
        // test starts from the same zone.
        C_TRoom::MyActionZone = 1;
    }

    // Loads a package whose script keeps every platform call-out in LEVELS
    // and answers false (the call counts as made all the same).
    void LoadPackage()
    {
        // A failed ASSERT returns from this helper only, not from the test that called it. Callers
        // therefore check HasFatalFailure before they touch the bridge.
        ASSERT_TRUE(m_scripts.Write("pkg/Main.lua", "LEVELS = ''\n"
                                                    "function TInitLocal(p) end\n"
                                                    "function TPlateformCallBack(name, level)\n"
                                                    "  LEVELS = LEVELS .. name .. ' ' .. level .. ';'\n"
                                                    "  return false\n"
                                                    "end\n"));
        m_package.m_bridge = std::make_unique<C_TLUABridge>(nullptr);
        ASSERT_TRUE(m_package.m_bridge->InitLocal(m_scripts.File("pkg/Main.lua")));
        // Set last: the package counts as loaded only once its script has run and
        // TPlateformCallBack exists.
        m_packages->m_current = &m_package;
    }
    QString Levels()
    {
        // lua_getglobal pushes the string and lua_tostring returns memory owned by Lua, so the
        // text is copied into a QString before the pop. The pop keeps the stack level over
        // repeated calls.
        lua_State* L = m_package.m_bridge->GetLuaState();
        lua_getglobal(L, "LEVELS");
        const QString levels = QString::fromUtf8(lua_tostring(L, -1));
        lua_pop(L, 1);
        return levels;
    }

    // Pass the button that changed and the buttons held after the event; a plain move has neither.
    // The event lives on the stack, so it is valid only during the call.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF at(2, 2);
        QMouseEvent event(type, at, at, at, button, held, Qt::NoModifier);
        m_input->MouseEvent(&event);
    }

    TestClock m_clock;
    TempFolder m_user;
    TempFolder m_machine;
    TempFolder m_scripts;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    C_TRoom m_room;
    RecordingEvents m_events;
    RecordingDrops m_drops;
    ScriptPackages* m_packages = nullptr;
    ScriptPackage m_package;
    C_TInput* m_input = nullptr;
};

TEST_F(InputWiring, InactivityLevelsReachThePackagesScript)
{
    // The levels reported are the process's: a first active tick forgets them.
    m_input->Start();
    m_input->Update();
    LoadPackage();
    if (HasFatalFailure())
        return;
    struct Step
    {
        unsigned long long advance;
        bool mouse;
        const char* levels;
    };
    // Each row gives the whole log so far, not just the new part. The idle time runs 10000
    // (nothing yet), 10001 (level 1), 20001 (level 2), 40001 (level 3) and 45001 (no repeat). The
    // mouse move then brings level 0 once, and the quiet tick after it adds nothing.
    const Step steps[] = {
        {10000, false, ""},
        {1, false, "INACTIVITY 1;"},
        {10000, false, "INACTIVITY 1;INACTIVITY 2;"},
        {20000, false, "INACTIVITY 1;INACTIVITY 2;INACTIVITY 3;"},
        {5000, false, "INACTIVITY 1;INACTIVITY 2;INACTIVITY 3;"},
        {0, true, "INACTIVITY 1;INACTIVITY 2;INACTIVITY 3;INACTIVITY 0;"},
        {0, false, "INACTIVITY 1;INACTIVITY 2;INACTIVITY 3;INACTIVITY 0;"},
    };
    for (const Step& step : steps) {
        m_clock.Advance(step.advance);
        if (step.mouse)
            Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        // The move comes before this tick, so level 0 is expected in the same step as the move.
        m_input->Update();
        EXPECT_EQ(Levels(), QString::fromLatin1(step.levels)) << "after +" << step.advance;
    }
}

TEST_F(InputWiring, WithoutAPackageNoLevelIsSpent)
{
    m_input->Start();
    m_input->Update();
    m_clock.Advance(10001);
    m_input->Update();
    // Level 1 was already due at the tick above, when no package could receive it. Had that tick
    // marked it as reported, the next one would leave LEVELS empty.
    LoadPackage();
    if (HasFatalFailure())
        return;
    m_input->Update();
    EXPECT_EQ(Levels(), QStringLiteral("INACTIVITY 1;"));
}

// The room's limit decides when an idle user's table ends: reason 5, only
// in a meeting with the backend reachable.
TEST_F(InputWiring, ALongInactivityEndsTheTableThroughTheCore)
{
    struct Case
    {
        bool inMeeting;
        bool unplugged;
        C_TMain::e_TEndTableReason reason;
    };
    // Only the first row may end the table; the other two each break one condition, no meeting or
    // an unplugged backend.
    const Case cases[] = {
        {true, false, C_TMain::ENDTABLE_TIMEOUT},
        {false, false, C_TMain::ENDTABLE_NONE},
        {true, true, C_TMain::ENDTABLE_NONE},
    };
    m_room.SetInactivityBeforeEndSession(60000);
    for (const Case& c : cases) {
        // Cleared for each case, or the timeout reason from the first row would still be there
        // when the later rows expect none.
        m_core->m_endTableReason = C_TMain::ENDTABLE_NONE;
        m_core->m_inAMeeting = c.inMeeting;
        m_core->SetBOUnplugged(c.unplugged);
        // Called before the clock moves, so the 60000 and the one more below are counted from
        // here. The limit itself is still allowed; 60001 is past it.
        m_input->Start();
        m_clock.Advance(60000);
        m_input->Update();
        EXPECT_EQ(m_core->m_endTableReason, C_TMain::ENDTABLE_NONE) << "not past the room's limit yet";
        m_clock.Advance(1);
        m_input->Update();
        EXPECT_EQ(m_core->m_endTableReason, c.reason) << c.inMeeting << c.unplugged;
    }
    m_core->m_inAMeeting = false;
    m_core->SetBOUnplugged(false);
}

TEST_F(InputWiring, APasteIsOfferedToTheDropHandlerFirst)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("notes"));
    // With takes true the handler consumes the paste and no event may be queued. With takes false
    // the same offer is made first, then the text goes on as a KeyPress event.
    for (const bool takes : {true, false}) {
        m_drops.m_offers.clear();
        m_events.m_queued.clear();
        m_drops.m_takes = takes;
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_Paste, Qt::NoModifier);
        m_input->KeyEvent(&paste);
        EXPECT_EQ(m_drops.m_offers, QStringList{QStringLiteral("notes at 0,0")});
        if (takes) {
            EXPECT_TRUE(m_events.m_queued.empty());
            continue;
        }
        // Must be an ASSERT: the next lines index element 0, which an empty vector does not have.
        ASSERT_EQ(m_events.m_queued.size(), 1u);
        EXPECT_EQ(m_events.m_queued[0].m_type, S_TEvent::KeyPress);
        EXPECT_EQ(m_events.m_queued[0].m_text, QStringLiteral("key_col notes"));
    }
}

TEST_F(InputWiring, APointerPressReachesTheEventManagersTick)
{
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(m_events.m_sent.empty()) << "raw input waits for the tick";
    // This is the base class's own tick; it hands the waiting input to the overridden SendEvent,
    // which records it.
    m_events.Update();
    ASSERT_FALSE(m_events.m_sent.empty());
    EXPECT_EQ(m_events.m_sent[0].m_type, S_TEvent::MousePress);
}

TEST_F(InputWiring, TheRoomsMagnetSnapsObjects)
{
    C_TSceneObject object(nullptr, nullptr);
    object.setMagnetStep(20, 0);
    struct Case
    {
        bool magnet;
        QPointF at;
    };
    // With a step of 20 in x, 37 lies in the cell from 20 to 40 and snaps to its middle, 30. The y
    // step of 0 means no snapping, so y stays 37. With the magnet off both stay 37.
    const Case cases[] = {{true, {30, 37}}, {false, {37, 37}}};
    for (const Case& c : cases) {
        m_room.SetMagnet(c.magnet);
        object.setForcePosition(37, 37);
        EXPECT_EQ(object.getPosition(), c.at) << c.magnet;
    }
}

} // namespace
