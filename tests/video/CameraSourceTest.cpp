// The camera source: what a start takes and announces, how frames are paced,
// sized, shown and encoded, the key-frame countdown and the stall restart.
#include "FakeCameras.h"

#include "media/C_TVideoFrame.h"
#include "media/I_TVideoRender.h"
#include "network/C_TBandwitdthManager.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "video/C_TVideoManager.h"
#include "video/C_TWRTCVideoImpl.h"
#include "zek/C_ZEKUser.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Stands in for the local webcam view: it counts the calls the source makes and keeps the last
// picture, so a test can tell a shown frame from a dropped one.
class CountingRender : public I_TVideoRender
{
public:
    void Update(const QImage& frame) override
    {
        ++m_updates;
        // A deep copy, so that the picture stays valid even if the frame's pixels belong to a
        // buffer that ends with the call.
        m_last = frame.copy();
    }
    void Start() override { ++m_starts; }
    void Stop() override { ++m_stops; }
    void Snapshot() override {}
    void SetAvatar(const QImage&) override {}
    int m_updates = 0;
    int m_starts = 0;
    int m_stops = 0;
    QImage m_last;
};

// Source 10 on camera "cam0" of the fake backend, with a local participant
// allowed to use it, a webcam resource 500 and a 640 x 480 configured size.
class CameraSourceTest : public ::testing::Test
{
protected:
    // The order matters: the bandwidth manager must exist before it is given a size, and the hooks
    // are in place before the manager makes its resource and the camera is built.
    void SetUp() override
    {
        C_TBandwitdthManager::Create();
        C_TBandwitdthManager::getInstance()->ConfigureWebcamResolution(640, 480);
        m_servers = VideoServers::Install();
        C_TVideoManager::S_THooks hooks;
        // The hooks capture this fixture and hand out pointers to its members, so they must not
        // outlast it; TearDown replaces them with empty ones.
        hooks.localUser = [this] { return &m_me; };
        hooks.resources = [this]() -> I_TResourceManager* { return &m_table; };
        hooks.webcamRenderers = [this](I_TVideoRender*& first, I_TVideoRender*& second) {
            first = &m_render;
            second = nullptr;
        };
        C_TVideoManager::SetHooks(hooks);
        ASSERT_EQ(m_manager.CreateMyWebcamResId(), kWebcamRes);
        m_camera = std::make_unique<C_TWRTCVideoImpl>("cam0", &m_manager);
        m_camera->SetSourceID(C_TVideoManager::kWebcamSource);
    }
    // The camera goes first, while the hooks and the two managers are still there for anything its
    // end calls. The processor flags are static and would otherwise slow the frames of the next
    // test.
    void TearDown() override
    {
        m_camera.reset();
        C_TVideoManager::SetHooks({});
        C_TVideoManager::m_cpu_slow = false;
        C_TVideoManager::m_cpu_very_slow = false;
        I_TServersManager::Destroy();
        C_TBandwitdthManager::Destroy();
    }
    static C_TVideoFrame Frame(int width, int height)
    {
        C_TVideoFrame frame(width, height);
        // Every frame carries the same capture time, so the pacing seen in these tests comes from
        // m_clock and not from the frames' own stamps.
        frame.SetCaptureTimeMs(1);
        return frame;
    }

    static constexpr unsigned int kWebcamRes = 500;
    TestClock m_clock;
    FakeCameras m_cameras{{"cam0"}, true};
    StreamTable m_table;
    C_ZEKUser m_me;
    CountingRender m_render;
    VideoServers* m_servers = nullptr;
    C_TVideoManager m_manager;
    // Holds a pointer to m_manager, so it is declared after it and would be destroyed before it
    // even without the reset in TearDown.
    std::unique_ptr<C_TWRTCVideoImpl> m_camera;
};

// Zeros ask for the defaults: resource 0 becomes the manager's 500, and size 0 x 0 the configured
// 640 x 480. The camera opens at that size, but the stream is announced at the encoder's: width
// 320, height 480 * 320 / 640 = 240. A key-frame request answers -2 unless the source is
// capturing.
TEST_F(CameraSourceTest, AWebcamStartTakesItsOwnResourceAndTheConfiguredSizeAndAnnouncesTheStream)
{
    EXPECT_EQ(m_camera->RequestKeyframeOnNextCapture(), -2);
    m_camera->StartCapture(0, 0, 0);

    ASSERT_TRUE(m_camera->IsCapturing());
    EXPECT_EQ(m_camera->StreamResourceID(), kWebcamRes);
    EXPECT_EQ(m_me.GetWebcamID(), static_cast<int>(kWebcamRes));
    ASSERT_EQ(m_cameras.State().starts.size(), 1u);
    EXPECT_EQ(m_cameras.State().starts[0].width, 640);
    EXPECT_EQ(m_cameras.State().starts[0].height, 480);
    const std::vector<VideoServers::S_TAnnouncement> streams = m_servers->Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].resID, kWebcamRes);
    EXPECT_EQ(streams[0].codec, 2);
    EXPECT_EQ(streams[0].width, 320u);
    EXPECT_EQ(streams[0].height, 240u);
    EXPECT_TRUE(streams[0].start);
    EXPECT_EQ(m_render.m_starts, 1);
    EXPECT_EQ(m_camera->KeyFrameInterval(), C_TWRTCVideoImpl::kKeyFrameInterval);
    EXPECT_EQ(m_camera->RequestKeyframeOnNextCapture(), 0);

    // Started again while capturing: only the resource changes.
    m_camera->StartCapture(777, 0, 0);
    EXPECT_EQ(m_camera->StreamResourceID(), 777u);
    EXPECT_EQ(m_cameras.State().starts.size(), 1u);
    EXPECT_EQ(m_servers->Streams().size(), 1u);

    // A stop undoes each visible effect of the start: the user's webcam number returns to 0, a
    // second announcement carries start = false, and the renderer is stopped.
    m_camera->StopCapture();
    EXPECT_FALSE(m_camera->IsCapturing());
    EXPECT_EQ(m_me.GetWebcamID(), 0);
    ASSERT_EQ(m_servers->Streams().size(), 2u);
    EXPECT_FALSE(m_servers->Streams()[1].start);
    EXPECT_EQ(m_render.m_stops, 1);
    EXPECT_EQ(m_camera->RequestKeyframeOnNextCapture(), -2);
}

// Two refusals, each logged once and neither announced: a participant whose webcam is disabled,
// and a webcam source with no resource to share.
TEST_F(CameraSourceTest, StartsThatCannotHappenChangeNothing)
{
    m_me.setWebcamEnabled(false);
    LogCapture log;
    m_camera->StartCapture(0, 0, 0);
    EXPECT_FALSE(m_camera->IsCapturing());
    EXPECT_EQ(log.Count(QStringLiteral("StartCapture() not allowed")), 1);

    m_me.setWebcamEnabled(true);
    // CreateMyWebcamResId() is not called on this manager, so a start with resource 0 finds no
    // webcam resource to fall back on.
    C_TVideoManager noResource;
    C_TWRTCVideoImpl camera("cam0", &noResource);
    camera.SetSourceID(C_TVideoManager::kWebcamSource);
    camera.StartCapture(0, 0, 0);
    EXPECT_FALSE(camera.IsCapturing());
    EXPECT_EQ(log.Count(QStringLiteral("resID 0 ! Webcam will not be share !")), 1);
    EXPECT_TRUE(m_servers->Streams().empty());
}

// The encoder height is the capture height * 320 / the capture width, rounded down: 352 x 288
// gives 261.8, hence 261. Before a frame arrives, the reported capture size is this encoder size.
TEST_F(CameraSourceTest, TheEncoderSizeKeepsTheCaptureShapeAtWidth320)
{
    struct S_TCase
    {
        bool presets;
        int wantedWidth, wantedHeight;
        int captureWidth, captureHeight;
        int encoderHeight;
    };
    const S_TCase cases[] = {
        {true, 640, 480, 640, 480, 240},
        {true, 1280, 720, 1280, 720, 180},
        {true, 352, 288, 352, 288, 261},
        // Without a matching row the wanted size goes down to multiples of 16.
        {false, 642, 481, 640, 480, 240},
    };
    for (const S_TCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.wantedWidth << "x" << row.wantedHeight);
        // A fresh backend for each row, so that its list of starts holds this row's alone.
        FakeCameras cameras({"cam0"}, row.presets);
        C_TWRTCVideoImpl camera("cam0", &m_manager);
        camera.SetSourceID(3);
        camera.StartCapture(900, row.wantedWidth, row.wantedHeight);
        ASSERT_EQ(cameras.State().starts.size(), 1u);
        EXPECT_EQ(cameras.State().starts[0].width, row.captureWidth);
        EXPECT_EQ(cameras.State().starts[0].height, row.captureHeight);
        EXPECT_EQ(camera.EncoderWidth(), 320);
        EXPECT_EQ(camera.EncoderHeight(), row.encoderHeight);
        EXPECT_EQ(camera.GetCaptureWidth(), 320);
        EXPECT_EQ(camera.GetCaptureHeight(), row.encoderHeight);
    }
}

// Each case delivers two frames gapMs apart and counts those shown. The least gap lies between 40
// and 70 ms normally, between 200 and 260 ms when slow, and between 900 and 1010 ms when very
// slow.
TEST_F(CameraSourceTest, FramesArePacedByTheProcessorFlags)
{
    struct S_TCase
    {
        bool slow, verySlow;
        unsigned long long gapMs;
        int shown;
    };
    const S_TCase cases[] = {
        {false, false, 40, 1}, {false, false, 70, 2}, {true, false, 200, 1},
        {true, false, 260, 2}, {false, true, 900, 1}, {false, true, 1010, 2},
    };
    m_camera->StartCapture(0, 0, 0);
    for (const S_TCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << row.gapMs << " slow " << row.slow << " very slow "
                                        << row.verySlow);
        C_TVideoManager::m_cpu_slow = row.slow;
        C_TVideoManager::m_cpu_very_slow = row.verySlow;
        // Far from the previous case's frames.
        m_clock.Advance(5000);
        // The render's count runs on through all cases, so each one compares against its own
        // starting point.
        const int before = m_render.m_updates;
        m_cameras.Deliver(Frame(320, 240));
        m_clock.Advance(row.gapMs);
        m_cameras.Deliver(Frame(320, 240));
        EXPECT_EQ(m_render.m_updates - before, row.shown);
    }
}

// The limit is inclusive: 1088 rows are refused, 1080 are taken at full size.
TEST_F(CameraSourceTest, FramesBeyond1920x1080AreNeitherShownNorEncoded)
{
    m_camera->StartCapture(0, 0, 0);
    m_cameras.Deliver(Frame(1920, 1088));
    EXPECT_EQ(m_render.m_updates, 0);
    EXPECT_EQ(m_camera->EncodedFrames(), 0u);

    // Longer than the normal gap between frames, so pacing cannot be what drops the second frame.
    m_clock.Advance(100);
    m_cameras.Deliver(Frame(1920, 1080));
    EXPECT_EQ(m_render.m_updates, 1);
    EXPECT_EQ(m_render.m_last.size(), QSize(1920, 1080));
    EXPECT_EQ(m_camera->EncodedFrames(), 1u);
    // The capture size reported follows the frames' width.
    EXPECT_EQ(m_camera->GetCaptureWidth(), 1920);
}

// A forced count replaces the running one at the next Update(), which already counts it down: 101
// reads 100 afterwards.
TEST_F(CameraSourceTest, AForcedKeyFrameCountComesFirstAndTheCountdownReloads)
{
    m_camera->StartCapture(0, 0, 0);
    m_camera->SetNextKeyFrameCpt(101);
    m_camera->Update();
    ASSERT_EQ(m_camera->KeyFrameCountdown(), 100);

    // 20 overrides the 100 still running. Nineteen updates leave 20 - 19 = 1, and the twentieth
    // reloads the full interval instead of showing 0.
    m_camera->SetNextKeyFrameCpt(20);
    for (int update = 1; update < 20; ++update)
        m_camera->Update();
    EXPECT_EQ(m_camera->KeyFrameCountdown(), 1);
    m_camera->Update();
    EXPECT_EQ(m_camera->KeyFrameCountdown(), C_TWRTCVideoImpl::kKeyFrameInterval);
}

// The restart needs a silence longer than kStallRestartMs: exactly that long leaves the camera
// alone, one millisecond more reopens it. The check runs in Update(), so advancing the clock alone
// restarts nothing.
TEST_F(CameraSourceTest, ASilentCameraIsRestartedAfterFourSeconds)
{
    m_camera->StartCapture(0, 0, 0);
    m_clock.Advance(C_TWRTCVideoImpl::kStallRestartMs);
    m_camera->Update();
    EXPECT_EQ(m_cameras.State().opened.size(), 1);

    LogCapture log;
    m_clock.Advance(1);
    m_camera->Update();
    EXPECT_EQ(log.Count(QStringLiteral("Video is not capturing, restart it.")), 1);
    EXPECT_TRUE(m_camera->IsCapturing());
    EXPECT_EQ(m_cameras.State().opened.size(), 2);
    EXPECT_EQ(m_camera->StreamResourceID(), kWebcamRes);
    const std::vector<VideoServers::S_TAnnouncement> streams = m_servers->Streams();
    // The first start, then the stop and the new start of the restart, which keeps resource 500.
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_FALSE(streams[1].start);
    EXPECT_TRUE(streams[2].start);

    // A delivering camera is left alone.
    m_clock.Advance(3000);
    m_cameras.Deliver(Frame(320, 240));
    // By now 6000 ms have passed since the restart, but 3000 since the last frame: the silence is
    // measured from the frame, so the camera is not opened a third time.
    m_clock.Advance(3000);
    m_camera->Update();
    EXPECT_EQ(m_cameras.State().opened.size(), 2);
}

} // namespace
