// The packages' host in the program: what packages reach of the core, its
// paths and the path manager goes to the real components.

#include "manager/C_TCorePackageHost.h"

#include "manager/CoreFixture.h"
#include "manager/CoreWiring.h"
#include "renderer/C_TInput.h"
#include "support/TempFolder.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TLUABridge.h"

#include <QApplication>
#include <QMessageBox>
#include <QTouchEvent>

#include <lua.hpp>

namespace {

using CorePackageHostTest = CoreFixture;

// Installing and removing the host are two halves of one test. After RemoveCoreWiring the cast
// must give null, which holds both when no host is left and when a host of another class answers.
TEST_F(CorePackageHostTest, TheWiringInstallsTheCoreHost)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    ASSERT_NE(dynamic_cast<C_TCorePackageHost*>(host), nullptr);
    m_core->SetConf(C_TMain::DEV_MODE, 3, false);
    EXPECT_EQ(host->GetConf(C_TMain::DEV_MODE), 3);
    EXPECT_EQ(host->GetExtractLuaPath(), C_TPathManager::getInstance()->GetExtractLuaPath());
    EXPECT_EQ(host->GetLuaPackagePath("Sample"), C_TPathManager::getInstance()->GetLuaPackagePath("Sample"));
    m_core->PackageChoosen("Sample", "room=4");
    EXPECT_EQ(host->GetChosenPackageParameter(), QString("room=4"));
    EXPECT_EQ(host->LocalSlot(), -1); // no server manager
    RemoveCoreWiring();
    EXPECT_EQ(dynamic_cast<C_TCorePackageHost*>(I_TPackageHost::Get()), nullptr);
}

TEST_F(CorePackageHostTest, DeveloperNoticeIsANonModalBox)
{
    I_TPackageHost::Get()->ShowDevModeNotice("Sample");
    // ShowDevModeNotice hands back no pointer here, so the box is searched among the top-level
    // widgets. With several message boxes open, the last one found would win.
    QMessageBox* notice = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            notice = box;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), QString::fromUtf8("Mode édition"));
    EXPECT_EQ(notice->text(), QString::fromUtf8("Attention, vous êtes en mode édition du package Sample."));
    EXPECT_FALSE(notice->isModal());
    // The box is not modal and still open at this point. Left alive, it would turn up in the next
    // search through the top-level widgets of this process.
    delete notice;
}

// A two-finger touch on the board tells the scripts and the event manager
// that this is a touch screen: double clicks get 15 % more time and twice
// the radius. Before one, the platform's interval and 12 pixels hold.
TEST_F(CorePackageHostTest, ATouchEventMakesDoubleClicksTouchSized)
{
    // A failed ASSERT returns from the test at once. The destructor of this local still destroys
    // the input singleton and sets the interval back to 400.
    struct S_TInputForTheTest
    {
        S_TInputForTheTest() { C_TInput::Create(); }
        ~S_TInputForTheTest()
        {
            C_TInput::Destroy();
            QApplication::setDoubleClickInterval(400);
        }
    } made;
    C_TInput* input = C_TInput::getInstance();
    ASSERT_NE(input, nullptr);
    input->Init();
    // A fixed interval makes the expected figures independent of the platform: 400 ms plus 15 % is
    // 460, and the radius of 12 doubles to 24.
    QApplication::setDoubleClickInterval(400);
    TempFolder package;
    ASSERT_TRUE(package.Write(QStringLiteral("Main.lua"), "function TInitLocal() end"));

    // The pop keeps the Lua stack balanced. A global that is missing or not a number reads as 0,
    // so it fails the comparison.
    auto constant = [](C_TLUABridge& bridge, const char* name) {
        lua_getglobal(bridge.GetLuaState(), name);
        const long long value = lua_tointegerx(bridge.GetLuaState(), -1, nullptr);
        lua_pop(bridge.GetLuaState(), 1);
        return value;
    };
    // Each call builds a new bridge and event manager, so both take their values from the current
    // touch state. A failed ASSERT leaves just this lambda, and the test goes on.
    auto expectDoubleClick = [&](long long interval, long long radius) {
        C_TLUABridge bridge(nullptr);
        ASSERT_TRUE(bridge.InitLocal(package.File(QStringLiteral("Main.lua"))));
        EXPECT_EQ(constant(bridge, "DOUBLECLICK_INTERVAL"), interval);
        EXPECT_EQ(constant(bridge, "DOUBLECLICK_RADIUS"), radius);
        C_TEventManager events;
        events.Reset();
        EXPECT_EQ(events.ClickRadius(), radius);
    };
    {
        SCOPED_TRACE("no touch yet");
        expectDoubleClick(400, 12);
    }

    QTouchDevice screen;
    screen.setType(QTouchDevice::TouchScreen);
    QList<QTouchEvent::TouchPoint> fingers;
    for (const int id : {1, 2}) {
        QTouchEvent::TouchPoint finger(id);
        finger.setState(Qt::TouchPointPressed);
        finger.setPos(QPointF(10.0 * id, 20.0));
        fingers << finger;
    }
    QTouchEvent touch(QEvent::TouchBegin, &screen, Qt::NoModifier, Qt::TouchPointPressed, fingers);
    // The event goes straight to the input object, so the test needs no window and no event loop.
    input->TouchEvent(&touch);
    {
        SCOPED_TRACE("after one touch");
        expectDoubleClick(460, 24);
    }
}

} // namespace
