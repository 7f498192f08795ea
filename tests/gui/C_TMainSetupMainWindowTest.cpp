/*
 * Hands a new C_TDevTools to C_TMain::SetupMainWindow and then drives it from outside. The
 * shortcuts are found among the main window's children and fired through their activated signal,
 * without key presses, and a TSetDebug call is watched for as an updateDebug signal. The tool
 * window has no parent, so the test frees it while the core still exists.
 */
#include "gui/C_TDevTools.h"
#include "manager/C_TMain.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <QMainWindow>
#include <QShortcut>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The developer window exists once the main window is set up, answers its
// two application-wide shortcuts and passes debug texts on.
TEST(C_TMainSetupMainWindow, BuildsTheDeveloperWindowAndItsShortcuts)
{
    TempFolder user;
    TempFolder machine;
    QByteArray savedMachine;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    {
        QMainWindow window;
        LogCapture log;
        core->SetupMainWindow(&window, std::make_unique<C_TDevTools>());
        auto* tools = dynamic_cast<C_TDevTools*>(core->m_devTools);
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->parent(), nullptr);
        EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetupMainWindow() > new devtool()")));

        QShortcut* toggle = nullptr;
        QShortcut* refresh = nullptr;
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            // With the application context a shortcut also answers while the separate developer
            // window has the focus.
            EXPECT_EQ(shortcut->context(), Qt::ApplicationShortcut);
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_D))
                toggle = shortcut;
            else if (shortcut->key() == QKeySequence(Qt::Key_F5))
                refresh = shortcut;
        }
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(refresh, nullptr);
        emit toggle->activated();
        EXPECT_TRUE(tools->isVisible());
        EXPECT_TRUE(core->DevtoolsVisible());
        emit toggle->activated();
        EXPECT_FALSE(tools->isVisible());
        EXPECT_FALSE(core->DevtoolsVisible());

        QSignalSpy debug(tools, &C_TDevTools::updateDebug);
        core->TSetDebug(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        ASSERT_EQ(debug.count(), 1);
        EXPECT_EQ(debug.at(0).at(2).toString(), QStringLiteral("c"));

        // No QObject parent will delete this window. Clearing the pointer afterwards keeps
        // DestroyTempCore from meeting a freed object.
        delete core->m_devTools;
        core->m_devTools = nullptr;
    }
    DestroyTempCore(savedMachine);
}

} // namespace
