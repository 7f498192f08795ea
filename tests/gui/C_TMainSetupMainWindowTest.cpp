#include "core_specific/C_TDevTools.h"
#include "manager/C_TMain.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <QMainWindow>
#include <QShortcut>
#include <QSignalSpy>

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
        core->SetupMainWindow(&window);
        ASSERT_NE(core->m_devTools, nullptr);
        EXPECT_EQ(core->m_devTools->parent(), nullptr);
        EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetupMainWindow() > new devtool()")));

        QShortcut* toggle = nullptr;
        QShortcut* refresh = nullptr;
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            EXPECT_EQ(shortcut->context(), Qt::ApplicationShortcut);
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_D))
                toggle = shortcut;
            else if (shortcut->key() == QKeySequence(Qt::Key_F5))
                refresh = shortcut;
        }
        ASSERT_NE(toggle, nullptr);
        ASSERT_NE(refresh, nullptr);
        emit toggle->activated();
        EXPECT_TRUE(core->m_devTools->isVisible());
        emit toggle->activated();
        EXPECT_FALSE(core->m_devTools->isVisible());

        QSignalSpy debug(core->m_devTools, &C_TDevTools::updateDebug);
        core->m_devTools->TSetDebug(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        ASSERT_EQ(debug.count(), 1);
        EXPECT_EQ(debug.at(0).at(2).toString(), QStringLiteral("c"));

        delete core->m_devTools;
        core->m_devTools = nullptr;
    }
    DestroyTempCore(savedMachine);
}

} // namespace
