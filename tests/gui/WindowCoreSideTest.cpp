// The window's side of what the core asks and of what the window asks the
// core: media switches that follow the settings, the pause of the scripts,
// and the developer settings' crash test.
#include "VorlequinFixture.h"

#include "global/CoreMessageIds.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TVisioFrame.h"
#include "zek/S_TEvent.h"

#include <QCheckBox>

#include <functional>

#include <sys/wait.h>

namespace {

TEST_F(VorlequinTest, TheMediaSwitchesFollowTheSettingsTheCoreAnnounces)
{
    Vorlequin& window = MakeWindow();
    C_TVisioFrame* frame = window.VisioFrame();
    for (const int on : {0, 1, 0}) {
        for (int setting : {C_TMain::MICRO_ENABLE, C_TMain::SOUND_ENABLE, C_TMain::WEBCAM_ENABLE})
            m_core->SetConf(setting, on, false);
        window.ManageCoreActions(CORE_MSG_MEDIA_STATUS_CHANGED, 0);
        EXPECT_EQ(frame->m_checkBoxRecord->isChecked(), on != 0);
        EXPECT_EQ(frame->m_checkBoxSound->isChecked(), on != 0);
        EXPECT_EQ(frame->m_checkBoxWebcam->isChecked(), on != 0);
    }
}

// The tray's entries change the settings through the core, whose message
// brings the frame's switches along: they never show the state before.
TEST_F(VorlequinTest, TheMediaSwitchesFollowTheTraysEntries)
{
    Vorlequin& window = MakeWindow();
    m_core->m_adminGUI = &window;
    C_TVisioFrame* frame = window.VisioFrame();
    const struct
    {
        const char* entry;
        int setting;
        std::function<void()> choose;
        QCheckBox* shown;
    } entries[] = {
        {"microphone", C_TMain::MICRO_ENABLE, [&] { window.ToogleMic(); }, frame->m_checkBoxRecord},
        {"speaker", C_TMain::SOUND_ENABLE, [&] { window.ToogleSpeaker(); }, frame->m_checkBoxSound},
        {"webcam", C_TMain::WEBCAM_ENABLE, [&] { window.ToogleWebcam(); }, frame->m_checkBoxWebcam},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.entry);
        for (int round = 0; round < 2; ++round) {
            entry.choose();
            const bool on = m_core->GetConf(entry.setting) != 0;
            EXPECT_EQ(entry.shown->isChecked(), on) << round;
        }
    }
}

TEST_F(VorlequinTest, TheWindowShownAgainEndsThePauseThroughTheCoreAndTheScriptsHearIt)
{
    Vorlequin& window = MakeWindow();
    m_core->PauseScript(true);
    m_events.m_types.clear();
    window.ShowFocusUI();
    EXPECT_FALSE(m_core->m_scriptPaused);
    EXPECT_TRUE(m_events.m_types.contains(static_cast<int>(S_TEvent::AppActivated)));
}

TEST_F(VorlequinTest, TheCrashTestButtonEndsTheProcessByAFatalSignal)
{
    Vorlequin& window = MakeWindow();
    QPushButton* crash = window.GetSettingsPanel()->ui.m_crashTest;
    // A sanitizer may catch the signal and end the process with a failure
    // code of its own, or abort it (abort_on_error): each is a crash.
    const auto crashed = [](int status) {
        return (WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT))
               || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
    };
    EXPECT_EXIT(crash->click(), crashed, "");
}

} // namespace
