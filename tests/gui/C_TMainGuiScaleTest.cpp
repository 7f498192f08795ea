/*
 * Checks which factor C_TMain::SetGuiScale picks by reading it back from the log. A temporary core
 * gets a minimal window through m_adminGUI, QT_SCALE_FACTOR is set for each case, and the expected
 * number comes from WriteScaleValue on the primary screen's area times that factor. The window
 * pointer and the environment variable outlive a single case, so both are put back before the core
 * is destroyed.
 */
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "utils/GuiScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WidgetWindow : public I_TAdminGUI
{
public:
    void ReceiveCoreMessage(int, long long, const QString&) override {}
    void ReceiveCoreMessageForceAsynch(int, long long, const QString&) override {}
    QWidget* GetMainWidget() override { return &m_widget; }
    QWidget m_widget;
};

// The scale is computed on the window's screen, scaled by the factor already
// in force, and logged; without a window nothing happens.
TEST(C_TMainGuiScale, UsesTheWindowsScreenAndTheFactorInForce)
{
    TempFolder user;
    TempFolder machine;
    QByteArray savedMachine;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    const QByteArray savedFactor = qgetenv("QT_SCALE_FACTOR");
    {
        LogCapture log;
        core->SetGuiScale(2);
        EXPECT_FALSE(log.Contains(QStringLiteral("SetGuiScale"))) << "no window, no scale";

        WidgetWindow window;
        core->m_adminGUI = &window;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const struct
        {
            const char* factor;
            float multiplier;
        } cases[] = {{"2", 2.0F}, {"x", 1.0F}};
        for (const auto& c : cases) {
            qputenv("QT_SCALE_FACTOR", c.factor);
            // A factor that is no number, such as "x", counts as 1: a 1000 x 800 area is measured
            // as 2000 x 1600 with "2" and as 1000 x 800 with "x".
            const float expected =
                WriteScaleValue(2, QRectF(0, 0, area.width() * c.multiplier, area.height() * c.multiplier));
            core->SetGuiScale(2);
            EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetGuiScale(2) scaling uing by %1")
                                         .arg(static_cast<double>(expected), 0, 'g', 6)))
                << c.factor << "\n"
                << log.Text().toStdString();
        }
        // The window is local to this block, so the core must let go of it before it is destroyed.
        core->m_adminGUI = nullptr;
    }
    // Null means the variable was not set, which is not the same as set but empty.
    if (savedFactor.isNull())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", savedFactor);
    DestroyTempCore(savedMachine);
}

} // namespace
