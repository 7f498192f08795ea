// The room and the local webcam: the start shares it when the user's switch
// is on, a newcomer asks it for a key frame, the participant's webcam right
// starts and stops it, and the room's snapshot reaches the webcam's view. The
// room talks to loopback room servers through the program's server manager;
// the webcam is a recording capture device in the core's video manager.

#include "manager/RoomFixture.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TKessaCache.h"
#include "support/TempFolder.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"

#include <QBuffer>
#include <QImage>

namespace {

// Stands in for a camera: each call that matters is appended as text to a list the test owns, so a
// test can compare the whole sequence, order included. The device holds only a reference to that
// list, so the list must outlive it; the fixture deletes the video manager that owns the device
// before its own members go.
class RecordingWebcam : public I_TVideoCaptureDevice
{
public:
    explicit RecordingWebcam(QStringList& calls)
        : m_calls(calls)
    {
    }
    void SetSourceID(unsigned int sourceId) override { m_calls << QStringLiteral("source %1").arg(sourceId); }
    // The call becomes text a test can match: StartCapture(7, 320, 240) gives "start 7 320x240". A
    // size of 0x0 means the caller passed none of its own.
    void StartCapture(unsigned int resourceId, int width, int height) override
    {
        m_capturing = true;
        m_calls << QStringLiteral("start %1 %2x%3").arg(resourceId).arg(width).arg(height);
    }
    void StopCapture() override
    {
        m_capturing = false;
        m_calls << QStringLiteral("stop");
    }
    bool IsCapturing() const override { return m_capturing; }
    void refreshRenderer() override { m_calls << QStringLiteral("renderers"); }
    void SetNextKeyFrameCpt(int count) override { m_calls << QStringLiteral("key frame in %1").arg(count); }
    // Not recorded, so the expected lists hold however often the device is updated.
    void Update() override {}
    QString GetDeviceUniqueID() const override { return QStringLiteral("cam-1"); }

private:
    QStringList& m_calls;
    bool m_capturing = false;
};

class RecordingView : public I_TVideoRender
{
public:
    void Update(const QImage&) override {}
    void Start() override {}
    void Stop() override {}
    void Snapshot() override { ++m_snapshots; }
    void SetAvatar(const QImage&) override {}
    int m_snapshots = 0;
};

// Puts a video manager with the recording webcam, and the fixture's room, into the core. The tests
// then act on the room or the core and read m_calls to see what reached the device.
class RoomWebcamTest : public RoomFixture
{
protected:
    // The regulator outlives the links, which may read it from their threads.
    void SetUp() override
    {
        C_TBandwitdthManager::Create();
        RoomFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a core that may not exist.
        if (HasFatalFailure())
            return;
        m_core->m_videoManager = new C_TVideoManager;
        m_core->m_videoManager->SetSource(C_TVideoManager::kWebcamSource, std::make_unique<RecordingWebcam>(m_calls));
        // The core only borrows the room; TearDown takes the pointer back before the base fixture
        // ends.
        m_core->m_room = m_room.get();
        // Drops anything recorded while the device was installed, so each test starts from an
        // empty list.
        m_calls.clear();
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, when there may be no core.
        if (m_core != nullptr) {
            m_core->m_room = nullptr;
            delete m_core->m_videoManager;
            m_core->m_videoManager = nullptr;
        }
        RoomFixture::TearDown();
        C_TBandwitdthManager::Destroy();
    }

    QStringList m_calls;
};

TEST_F(RoomWebcamTest, TheStartSharesTheWebcamWhenTheSwitchIsOnAndTheRegulatorLetsIt)
{
    const struct
    {
        int webcamSwitch;
        bool held;
        // The switch being off leaves the webcam alone, with not even a stop, while the
        // regulator's hold turns the start into an explicit stop.
        QStringList calls;
    } cases[] = {
        {1, false, {QStringLiteral("start 0 0x0")}},
        {0, false, {}},
        {1, true, {QStringLiteral("stop")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "switch " << c.webcamSwitch << " held " << c.held);
        // The same room serves each row, so it is reset and the local user seated again before the
        // next start.
        m_room->Reset();
        SeatMe(false);
        m_core->SetConf(C_TMain::WEBCAM_ENABLE, c.webcamSwitch, false);
        // Written in each row, so no row inherits the hold of the one before.
        C_TBandwitdthManager::getInstance()->m_webcam_stopped_cpu = c.held;
        // Cleared last, so that only the calls made by the start itself are compared.
        m_calls.clear();
        m_room->_RoomStart();
        EXPECT_EQ(m_calls, c.calls);
    }
}

TEST_F(RoomWebcamTest, EachNewcomerButTheLocalUserAsksTheWebcamForAKeyFrameOnce)
{
    SeatMe(false);
    EXPECT_TRUE(m_calls.isEmpty()) << "the local user's own description";
    Seat(2, 0x22, QStringLiteral("Bob"));
    Seat(2, 0x22, QStringLiteral("Bob"));
    Seat(3, 0x33, QStringLiteral("Eve"));
    // Three descriptions, two requests: Bob's first one and Eve's. Bob's second description has
    // the same slot and id, so he is no newcomer any more.
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("key frame in 20"), QStringLiteral("key frame in 20")}));

    // Without a webcam nothing is asked.
    m_core->m_videoManager->RemoveSource(C_TVideoManager::kWebcamSource);
    m_calls.clear();
    Seat(4, 0x44, QStringLiteral("Ann"));
    EXPECT_TRUE(m_calls.isEmpty());
}

// The webcam right reaches the webcam only in a started room with the
// switch on; a withdrawn right stops it whatever the switch.
TEST_F(RoomWebcamTest, TheLocalWebcamRightStartsTheWebcamOnlyInAStartedRoomWithTheSwitchOn)
{
    C_ZEKUser* me = SeatMe(false);
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    me->setWebcamEnabled(true);
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("stop")}) << "before the start";

    m_room->_RoomStart();
    // With the switch on, the start shares the webcam by itself; that record is dropped so that
    // only the two changes of the right are compared.
    m_calls.clear();
    me->setWebcamEnabled(false);
    me->setWebcamEnabled(true);
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("stop"), QStringLiteral("start 0 0x0")}));

    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 0, false);
    m_calls.clear();
    // The right is already granted here, and granting it again still reaches the webcam. With the
    // switch off it arrives as a stop, not as silence.
    me->setWebcamEnabled(true);
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("stop")}) << "the switch is off";
}

// During a table the user's webcam switch shares or stops the webcam at once.
TEST_F(RoomWebcamTest, TheWebcamSwitchSharesTheWebcamDuringATable)
{
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    EXPECT_TRUE(m_calls.isEmpty()) << "no table yet";
    // The flag is set by hand: the switch acts at once on this flag alone, without a seated user
    // or a started room.
    m_core->m_tableStarted = true;
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 0, false);
    m_core->SetConf(C_TMain::WEBCAM_ENABLE, 1, false);
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("stop"), QStringLiteral("start 0 0x0")}));
    m_core->m_tableStarted = false;
}

TEST_F(RoomWebcamTest, SharingTheWebcamLeavesABadSizeToTheDevice)
{
    // One bad dimension discards both: 320 by -1 reaches the device as 0x0, not as 320x0, and the
    // device is still started. A stop carries no size at all.
    const struct
    {
        bool enable;
        short width;
        short height;
        const char* call;
    } cases[] = {
        {true, 320, 240, "start 7 320x240"},
        {true, 320, -1, "start 7 0x0"},
        {true, -1, 240, "start 7 0x0"},
        {false, 320, 240, "stop"},
    };
    for (const auto& c : cases) {
        m_calls.clear();
        m_core->ShareWebcam(c.enable, 7, c.width, c.height);
        EXPECT_EQ(m_calls, QStringList{QLatin1String(c.call)}) << c.width << "x" << c.height;
    }
    // The last row was a stop, so the manager must see the device as idle again.
    EXPECT_FALSE(m_core->m_videoManager->IsVideoSourceDeviceRunning(C_TVideoManager::kWebcamSource));
}

TEST_F(RoomWebcamTest, TheRoomsSnapshotReachesTheWebcamPanelsViewElseTheHeaders)
{
    RecordingView header;
    RecordingView panel;
    // With neither view set the request must simply pass.
    m_room->CreateWebcamSnapshot();

    m_core->SetMyWebCamRenderer(&header);
    m_room->CreateWebcamSnapshot();
    EXPECT_EQ(header.m_snapshots, 1);

    m_core->SetMy2ndWebCamRenderer(&panel);
    // Both views are set now and only the panel's count moves; the header keeps its 1 from before.
    m_room->CreateWebcamSnapshot();
    EXPECT_EQ(panel.m_snapshots, 1);
    EXPECT_EQ(header.m_snapshots, 1);

    m_core->RemoveUserWebCamRender(&panel);
    m_core->RemoveUserWebCamRender(&header);
    m_room->CreateWebcamSnapshot();
    EXPECT_EQ(panel.m_snapshots, 1);
    EXPECT_EQ(header.m_snapshots, 1);
    // Two views set and two removed make 2 + 2 = 4. The snapshots in between add none.
    EXPECT_EQ(m_calls.count(QStringLiteral("renderers")), 4) << "each change binds the views again";
}

// The views of the remote participants' webcams: one per slot, the cached
// webcam picture of the slot's participant shown at once when there is one.
class AvatarView : public RecordingView
{
public:
    // One entry for each picture given, so the list shows both how often a picture came and, by
    // its size, which one.
    void SetAvatar(const QImage& picture) override { m_avatars << picture.size(); }
    QList<QSize> m_avatars;
};

TEST_F(RoomWebcamTest, EachSlotHasOneViewAndAViewLeavesEverySlotItHeld)
{
    // Declared before the cache is created and released after the cache is destroyed at the end of
    // the test, so the folder exists as long as the cache uses it.
    TempFolder cache;
    C_TKessaCache::Create(cache.Path());
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    picture.save(&buffer, "PNG");
    // 0x68 is the id Bob is seated with below, which is what ties slot 3 to this picture.
    ASSERT_TRUE(C_TKessaCache::getInstance()->AddUserWebcam(0x68, png, QStringLiteral("h1")));
    SeatMe(false);
    Seat(3, 0x68, QStringLiteral("Bob"));
    Seat(4, 0x69, QStringLiteral("Cleo"));

    AvatarView first;
    AvatarView second;
    m_core->SetUserWebCamRenderer(3, &first);
    // Replaces the first view in slot 3; the replaced one is not kept as the slot's second view.
    m_core->SetUserWebCamRenderer(3, &second);
    EXPECT_EQ(m_core->GetUserWebCamRender(3), &second);
    EXPECT_EQ(m_core->GetUserWebCamRender2(3), nullptr);
    EXPECT_EQ(first.m_avatars, QList<QSize>{QSize(8, 6)});
    // The first view no longer holds a slot, so removing it must leave its successor in place.
    m_core->RemoveUserWebCamRender(&first);
    EXPECT_EQ(m_core->GetUserWebCamRender(3), &second);

    // Cleo has no cached picture: nothing is shown, the sources still bind again.
    const int refreshes = m_calls.count(QStringLiteral("renderers"));
    m_core->SetUserWebCamRenderer(4, &second);
    // The single entry is Bob's picture from slot 3; slot 4 added none.
    EXPECT_EQ(second.m_avatars.size(), 1);
    EXPECT_EQ(m_calls.count(QStringLiteral("renderers")), refreshes + 1);
    // The view sits in slots 3 and 4 by now, and one call must empty both, or a slot would keep a
    // pointer to a view that is gone.
    m_core->RemoveUserWebCamRender(&second);
    EXPECT_EQ(m_core->GetUserWebCamRender(3), nullptr);
    EXPECT_EQ(m_core->GetUserWebCamRender(4), nullptr);
    C_TKessaCache::Destroy();
}

TEST_F(RoomWebcamTest, AnotherSourceStartsOnlyWithASizeAndStopsWhateverTheSize)
{
    // Both devices write to the same list, so a call that went to the webcam by mistake would show
    // up as well.
    m_core->m_videoManager->SetSource(3, std::make_unique<RecordingWebcam>(m_calls));
    const struct
    {
        int source;
        bool enable;
        short width, height;
        const char* call;
    } cases[] = {
        {3, true, 640, 480, "start 9 640x480"},
        {3, true, 0, 480, nullptr},
        {3, true, 640, -1, nullptr},
        {3, false, 0, 0, "stop"},
        {5, true, 640, 480, nullptr},
        {-1, false, 0, 0, nullptr},
    };
    // The regulator's holds are the webcam's only.
    C_TBandwitdthManager::getInstance()->m_webcam_stopped_cpu = true;
    for (const auto& c : cases) {
        m_calls.clear();
        m_core->ShareCustomDevice(c.source, c.enable, 9, c.width, c.height);
        EXPECT_EQ(m_calls, c.call != nullptr ? QStringList{QLatin1String(c.call)} : QStringList())
            << c.source << " " << c.enable << " " << c.width << "x" << c.height;
    }
    C_TBandwitdthManager::getInstance()->m_webcam_stopped_cpu = false;
}

} // namespace
