// The window's camera choices: the settings' list follows the cameras at
// each poll, and core message 63 opens a dialog for a video source that a
// second message replaces.
#include "gui/VorlequinFixture.h"

#include "global/CoreMessageIds.h"
#include "gui/C_TSettingsPanel.h"
#include "gui/C_TVideoConfDialog.h"
#include "gui/C_TVisioFrame.h"
#include "video/C_TVideoManager.h"
#include "video/FakeCameras.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

namespace {

// Runs the window's camera code against two fake cameras, cam0 and cam1, and the core's video
// manager, which is created and deleted here only when the core has none. The polls read the fake
// state, so a test plugs or unplugs a camera by changing its list of ids.
class VideoSourcePopupTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        VorlequinTest::SetUp();
        m_ownManager = m_core->m_videoManager == nullptr;
        if (m_ownManager)
            m_core->m_videoManager = new C_TVideoManager;
        m_cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0", "cam1"});
    }
    void TearDown() override
    {
        // The window goes before the cameras and the manager it uses.
        m_window.reset();
        m_cameras.reset();
        if (m_core != nullptr && m_ownManager) {
            delete m_core->m_videoManager;
            m_core->m_videoManager = nullptr;
        }
        VorlequinTest::TearDown();
    }
    bool m_ownManager = false;
    std::unique_ptr<FakeCameras> m_cameras;
};

TEST_F(VideoSourcePopupTest, ThePollRebuildsTheListOnlyWhenTheCamerasChanged)
{
    Vorlequin& window = MakeWindow();
    window.InitVideoDevices();
    C_TVideoConfDialog* list = window.VideoConf();
    ASSERT_NE(list, nullptr);
    // Two cameras give three entries, so one entry is not a camera; with one camera left the count
    // below is 2.
    ASSERT_EQ(list->SourceCombo()->count(), 3);
    // The changed text is a marker: a rebuilt list would overwrite it.
    list->SourceCombo()->setItemText(2, QStringLiteral("marked"));
    window.VideoDevicePoll();
    EXPECT_EQ(list->SourceCombo()->itemText(2), QStringLiteral("marked")) << "unchanged cameras keep the list";

    m_cameras->State().ids = {"cam1"};
    window.VideoDevicePoll();
    ASSERT_EQ(list->SourceCombo()->count(), 2) << "an unplugged camera leaves the list";
    EXPECT_EQ(list->SourceCombo()->itemText(0), QStringLiteral("Camera cam1"));
}

TEST_F(VideoSourcePopupTest, ASecondRequestReplacesTheOpenDialogAndClosingEndsIt)
{
    Vorlequin& window = MakeWindow();
    window.ReceiveCoreMessage(CORE_MSG_VIDEO_SOURCE_DIALOG, 12, QString());
    // The message does not have to open the dialog before the call returns, so the test waits for
    // it.
    ASSERT_TRUE(WaitUntil([&] { return window.PopupVideoConf() != nullptr; }, 10000));
    QPointer<C_TVideoConfDialog> first = window.PopupVideoConf();
    EXPECT_EQ(first->Source(), 12);
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->isVisible());

    window.popupVideoConf(13);
    // The replaced dialog is already deleted when popupVideoConf() returns. A rejected one, below,
    // is forgotten by the window at once but deleted only with the deferred events.
    EXPECT_TRUE(first.isNull()) << "the first dialog is gone";
    QPointer<C_TVideoConfDialog> second = window.PopupVideoConf();
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->Source(), 13);

    second->reject();
    EXPECT_EQ(window.PopupVideoConf(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(VideoSourcePopupTest, BothStatesOfTheVisioSettingsButtonOpenTheSettings)
{
    Vorlequin& window = MakeWindow();
    C_TVisioFrame frame(nullptr, &window);
    QWidget* settings = window.GetSettingsPanel();
    ASSERT_NE(settings, nullptr);
    // The second pass unchecks what the first one checked, so both are real changes of state; the
    // settings are hidden before each.
    for (const bool checked : {true, false}) {
        window.ToggleSettings(false);
        ASSERT_TRUE(settings->isHidden());
        frame.m_settingsButton->setChecked(checked);
        EXPECT_FALSE(settings->isHidden()) << "checked " << checked;
    }
}

} // namespace
