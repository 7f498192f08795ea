// The camera choice of a video source: the webcam's list picks the first
// camera by itself once and applies every choice at once; another source's
// dialog applies only on OK; the list knows when the cameras changed.
#include "gui/C_TVideoConfDialog.h"
#include "manager/C_TMain.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "video/C_TVideoManager.h"
#include "video/FakeCameras.h"
#include "video/I_TVideoCaptureDevice.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace {

class VideoConfDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_ownManager = m_core->m_videoManager == nullptr;
        if (m_ownManager)
            m_core->m_videoManager = new C_TVideoManager;
        m_cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0", "cam1"});
    }
    void TearDown() override
    {
        m_cameras.reset();
        if (m_core != nullptr && m_ownManager) {
            delete m_core->m_videoManager;
            m_core->m_videoManager = nullptr;
        }
        DestroyTempCore(m_savedMachine);
    }
    QString Camera(unsigned int source) const
    {
        const I_TVideoCaptureDevice* device = m_core->m_videoManager->GetVideoSourceDevice(source);
        return device != nullptr ? device->GetDeviceUniqueID() : QString();
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    bool m_ownManager = false;
    std::unique_ptr<FakeCameras> m_cameras;
};

TEST_F(VideoConfDialogTest, TheWebcamListPicksItsFirstCameraOnceAndAppliesEachChoice)
{
    C_TVideoConfDialog webcam(static_cast<int>(C_TVideoManager::kWebcamSource), nullptr);
    QComboBox* list = webcam.SourceCombo();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemData(2).toString(), QString()) << "the last entry is none";
    const QString first = list->itemData(0).toString();
    EXPECT_EQ(Camera(C_TVideoManager::kWebcamSource), first);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Video_DID10")), first);

    // None, chosen: the webcam is disabled at once, and a refill picks nothing again.
    list->setCurrentIndex(2);
    EXPECT_EQ(Camera(C_TVideoManager::kWebcamSource), QString());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Video_Type10")), QStringLiteral("0"));
    webcam.InitVideoDevices();
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(Camera(C_TVideoManager::kWebcamSource), QString());
    EXPECT_FALSE(webcam.NeedInitVideoDevices());

    m_cameras.reset();
    m_cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0", "cam1", "cam2"});
    EXPECT_TRUE(webcam.NeedInitVideoDevices());
}

TEST_F(VideoConfDialogTest, AnotherSourcesChoiceWaitsForOk)
{
    C_TVideoConfDialog dialog(3, nullptr);
    EXPECT_EQ(Camera(3), QString()) << "no pick of its own";
    dialog.SourceCombo()->setCurrentIndex(1);
    EXPECT_EQ(Camera(3), QString());
    dialog.reject();
    EXPECT_EQ(Camera(3), QString());
    dialog.accept();
    EXPECT_EQ(Camera(3), dialog.SourceCombo()->itemData(1).toString());
}

// Without a camera the list holds "None" alone, and a line says that no
// device was found; it goes once a camera is plugged in and the list read
// again.
TEST_F(VideoConfDialogTest, WithoutACameraTheListSaysNoneWasFound)
{
    m_cameras.reset();
    m_cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{});
    C_TVideoConfDialog webcam(static_cast<int>(C_TVideoManager::kWebcamSource), nullptr);
    ASSERT_EQ(webcam.SourceCombo()->count(), 1);
    const QLabel* line = webcam.findChild<QLabel*>(QStringLiteral("m_noCamera"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(),
              QString::fromUtf8("Aucun périphérique détecté, redémarrer votre machine peut corriger le problème."));

    m_cameras.reset();
    m_cameras = std::make_unique<FakeCameras>(std::vector<QByteArray>{"cam0"});
    ASSERT_TRUE(webcam.NeedInitVideoDevices());
    webcam.InitVideoDevices();
    EXPECT_EQ(webcam.SourceCombo()->count(), 2);
    EXPECT_TRUE(line->isHidden());
}

} // namespace
