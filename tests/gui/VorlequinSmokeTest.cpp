#include "global/CoreMessageIds.h"
#include "gui/Vorlequin.h"
#include "manager/C_TMain.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The index of the first captured line holding the text, or -1.
int FirstLine(LogCapture& log, const QString& text)
{
    const QStringList& lines = log.Lines();
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(text))
            return i;
    return -1;
}

// The program's start and end with the real main window: Init, the start-up
// message, Start from the window's timer with the board placed on the table
// page, the tick, and a close request that ends the process through Shut and
// the fallback ticks. The process's end is recorded instead of carried out.
// Registered a second time under Xvfb, where the window and the OpenGL probe
// are real.
TEST(VorlequinSmoke, StartsTicksAndEndsOnClose)
{
    TempFolder user;
    TempFolder machine;
    QByteArray savedMachine;
    LogCapture log;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);

    bool killed = false;
    int exitCode = -1;
    C_TMain::S_TProcessControl control;
    control.kill = [&] { killed = true; };
    control.exit = [&](int code) { exitCode = code; };
    control.startDetached = [](const QStringList&) { return false; };
    C_TMain::SetProcessControl(control);

    core->Init();
    {
        Vorlequin window;
        core->SetupUI(&window, nullptr, true, false, true);
        ASSERT_TRUE(WaitUntil([&] { return log.Contains(QStringLiteral("C_TMain::Start() End")); }, 10000))
            << log.Text().toStdString();
        EXPECT_TRUE(window.IsTicking());
        // The core's slow pace and back: the tick keeps running throughout.
        window.ReceiveCoreMessage(CORE_MSG_SLOW_TICK, 1, QString());
        EXPECT_EQ(window.TickInterval(), Vorlequin::SlowTickMs);
        EXPECT_TRUE(window.IsTicking());
        window.ReceiveCoreMessage(CORE_MSG_SLOW_TICK, 0, QString());
        EXPECT_EQ(window.TickInterval(), Vorlequin::TickMs);
        EXPECT_TRUE(window.IsTicking());
        EXPECT_TRUE(log.Contains(QStringLiteral("New launch")));
        EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::Init() > end")));
        EXPECT_LT(FirstLine(log, QStringLiteral("C_TMain::Init() > end")),
                  FirstLine(log, QStringLiteral("C_TMain::Start() End")));
        // The board sits on the window's table page.
        QWidget* board = core->GetTableWidget();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->parentWidget(), window.findChild<QWidget*>(QStringLiteral("page_table")));
        EXPECT_FALSE(board->isHidden());

        QCloseEvent close;
        QCoreApplication::sendEvent(&window, &close);
        EXPECT_FALSE(close.isAccepted()) << "the core decides";
        ASSERT_TRUE(WaitUntil([&] { return exitCode >= 0; }, 10000));
        EXPECT_TRUE(killed);
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(core->m_componentsDeleted);
        EXPECT_EQ(core->GetTableWidget(), nullptr);
        core->m_adminGUI = nullptr;
    }
    C_TMain::SetProcessControl(C_TMain::DefaultProcessControl());
    DestroyTempCore(savedMachine);
}

} // namespace
