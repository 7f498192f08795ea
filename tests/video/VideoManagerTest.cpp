// The video manager: the sources the settings keep, the camera each takes,
// the replacement of a webcam that cannot open and the webcam switch.
#include "FakeCameras.h"

#include "network/C_TBandwitdthManager.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// A manager whose settings live in a map, over the fake cameras cam0..cam2.
class VideoManagerTest : public ::testing::Test
{
protected:
    // The hooks are set before the manager is built, and they capture this fixture, so they must
    // not outlive it.
    void SetUp() override
    {
        C_TBandwitdthManager::Create();
        C_TBandwitdthManager::getInstance()->ConfigureWebcamResolution(640, 480);
        C_TVideoManager::S_THooks hooks;
        hooks.readSetting = [this](const QString& key, QString& value) {
            // A missing key answers false and leaves value alone, which keeps "never stored"
            // distinct from a stored empty string.
            if (!m_settings.contains(key))
                return false;
            value = m_settings.value(key);
            return true;
        };
        hooks.writeSetting = [this](const QString& key, const QString& value, bool save) {
            m_settings[key] = value;
            m_saves += save ? 1 : 0;
        };
        hooks.resources = [this]() -> I_TResourceManager* { return &m_table; };
        hooks.webcamWanted = [this] { return m_roomStarted; };
        hooks.shareWebcam = [this] {
            // Looks the webcam up at call time, since its device may have been replaced or
            // removed. m_manager is null until SetUp has stored the new manager, so the hook
            // cannot be used during its construction.
            if (I_TVideoCaptureDevice* webcam = m_manager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource))
                webcam->StartCapture(0, 0, 0);
        };
        hooks.webcamStopped = [this] { ++m_webcamStopped; };
        C_TVideoManager::SetHooks(hooks);
        m_manager = std::make_unique<C_TVideoManager>();
        m_manager->CreateMyWebcamResId();
    }
    void TearDown() override
    {
        // The manager goes first, while the hooks and the bandwidth manager it may use still
        // exist.
        m_manager.reset();
        C_TVideoManager::SetHooks({});
        C_TBandwitdthManager::Destroy();
    }
    // Gives an empty string when the webcam source has no device.
    QString Webcam() const
    {
        const I_TVideoCaptureDevice* webcam = m_manager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource);
        return webcam != nullptr ? webcam->GetDeviceUniqueID() : QString();
    }

    FakeCameras m_cameras{{"cam0", "cam1", "cam2"}, true};
    StreamTable m_table;
    QMap<QString, QString> m_settings;
    int m_saves = 0;
    int m_webcamStopped = 0;
    // The manager's answer to whether the webcam is wanted; changing it does not notify the
    // manager.
    bool m_roomStarted = true;
    std::unique_ptr<C_TVideoManager> m_manager;
};

TEST_F(VideoManagerTest, SourcesAndTheirCamerasAreKeptInTheSettings)
{
    // A source with nothing stored reads type 5. Below it becomes 1 with a camera and 0 once the
    // camera is taken away.
    EXPECT_EQ(m_manager->GetVideoSourceType(3), 5);
    EXPECT_EQ(m_manager->GetVideoSourceDeviceID(3), QString());

    QString id = QStringLiteral("cam1");
    m_manager->SetVideoSourceDevice(3, id);
    EXPECT_EQ(m_manager->GetVideoSourceType(3), 1);
    EXPECT_EQ(m_manager->GetVideoSourceDeviceID(3), QStringLiteral("cam1"));
    ASSERT_NE(m_manager->GetVideoSourceDevice(3), nullptr);
    // One assignment asks for one save, however many keys it writes.
    EXPECT_EQ(m_saves, 1);

    QString none;
    m_manager->SetVideoSourceDevice(3, none);
    EXPECT_EQ(m_manager->GetVideoSourceDevice(3), nullptr);
    // The key is kept with "0" and not removed, so the source reads as switched off and not as
    // never set.
    EXPECT_EQ(m_settings.value(QStringLiteral("Video_Type3")), QStringLiteral("0"));
    EXPECT_EQ(m_manager->GetVideoSourceType(3), 0);
}

TEST_F(VideoManagerTest, TheWebcamsCameraGivenToAnotherSourceDisablesTheWebcam)
{
    QString id = QStringLiteral("cam0");
    m_manager->SetVideoSourceDevice(C_TVideoManager::kWebcamSource, id);
    // Assigning the camera is enough to start it, because m_roomStarted is true by default.
    ASSERT_TRUE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));

    QString same = QStringLiteral("cam0");
    m_manager->SetVideoSourceDevice(3, same);
    // A camera serves one source at a time, and the later assignment wins; source 3 now holds
    // cam0.
    EXPECT_EQ(m_manager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource), nullptr);
    EXPECT_EQ(m_settings.value(QStringLiteral("Video_Type10")), QStringLiteral("0"));
    EXPECT_EQ(m_manager->GetVideoSourceDevice(3)->GetDeviceUniqueID(), QStringLiteral("cam0"));
}

TEST_F(VideoManagerTest, AnUnpluggedCameraGivesWayToTheFirstPresentAndIsWrittenBack)
{
    QString id = QStringLiteral("unplugged");
    m_manager->SetVideoSourceDevice(C_TVideoManager::kWebcamSource, id);
    // The id is passed by reference and rewritten to the camera actually taken, so callers must
    // not assume it is unchanged.
    EXPECT_EQ(id, QStringLiteral("cam0"));
    EXPECT_EQ(Webcam(), QStringLiteral("cam0"));
    EXPECT_EQ(m_settings.value(QStringLiteral("Video_DID10")), QStringLiteral("cam0"));
}

TEST_F(VideoManagerTest, AWebcamThatCannotOpenMovesToEachOtherCameraOnceUntilReset)
{
    m_cameras.State().refused = {"cam0", "cam1", "cam2"};
    QString id = QStringLiteral("cam0");
    m_manager->SetVideoSourceDevice(C_TVideoManager::kWebcamSource, id);

    // Starting from cam0, each Update moves on by at most one camera: cam1, then cam2. By then
    // every camera has failed once, so the last two updates stay on cam2 and do not circle round.
    const QString expected[] = {QStringLiteral("cam1"), QStringLiteral("cam2"), QStringLiteral("cam2"),
                                QStringLiteral("cam2")};
    for (const QString& camera : expected) {
        m_manager->Update();
        EXPECT_EQ(Webcam(), camera);
    }
    EXPECT_EQ(m_settings.value(QStringLiteral("Video_DID10")), QStringLiteral("cam2"));

    // After a reset (and a new table) the cameras are tried again; one that opens stays.
    m_manager->Reset();
    m_manager->CreateMyWebcamResId();
    m_cameras.State().refused = {"cam0", "cam2"};
    // The webcam is still on cam2, which refuses again. The next Update moves to cam0, which also
    // refuses, and the one after to cam1, which opens.
    m_manager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource)->StartCapture(0, 0, 0);
    m_manager->Update();
    EXPECT_EQ(Webcam(), QStringLiteral("cam0"));
    m_manager->Update();
    EXPECT_EQ(Webcam(), QStringLiteral("cam1"));
    EXPECT_TRUE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
    // One more Update shows that a camera that has opened is not moved again.
    m_manager->Update();
    EXPECT_EQ(Webcam(), QStringLiteral("cam1"));
}

TEST_F(VideoManagerTest, TheWebcamSwitchAndStopFollowTheRoom)
{
    m_roomStarted = false;
    QString id = QStringLiteral("cam0");
    m_manager->SetVideoSourceDevice(C_TVideoManager::kWebcamSource, id);
    EXPECT_FALSE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));

    m_manager->SetAllowCam(true);
    EXPECT_FALSE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
    m_roomStarted = true;
    // Called a second time because the room's state is only read when the manager asks; setting
    // the flag alone starts nothing.
    m_manager->SetAllowCam(true);
    EXPECT_TRUE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
    m_manager->SetAllowCam(false);
    EXPECT_FALSE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));

    m_manager->SetAllowCam(true);
    // An id other than the webcam's current camera answers false, leaves the webcam running and
    // does not call the hook.
    EXPECT_FALSE(m_manager->StopWebcam(QStringLiteral("cam1")));
    EXPECT_TRUE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
    // Still 0 although SetAllowCam(false) stopped the camera earlier: that switch does not call
    // webcamStopped, while the successful StopWebcam below calls it once.
    EXPECT_EQ(m_webcamStopped, 0);
    EXPECT_TRUE(m_manager->StopWebcam(QStringLiteral("cam0")));
    EXPECT_FALSE(m_manager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
    EXPECT_EQ(m_webcamStopped, 1);
}

} // namespace
