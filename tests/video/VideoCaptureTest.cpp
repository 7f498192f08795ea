/*
 * Drives the synthetic camera through its device list, its capture module and the factory, and
 * checks which requests are taken and what a picture looks like when it reaches the callback.
 * Pictures reach FrameCatcher by two routes: a test hands one to IncomingFrame, which has
 * delivered it by the time it returns, or a started camera produces them in the background and the
 * test has to wait. StartCapture answers 0 before the camera has opened, so a 0 means only that
 * the request was accepted. The factory test goes through the installed backend, which is static
 * state and must be cleared again.
 */
#include "media/C_TSyntheticCaptureModule.h"
#include "media/C_TSyntheticDeviceInfo.h"
#include "media/C_TVideoCaptureFactory.h"
#include "media/C_TVideoFrame.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Sets only the size and rate; the other fields, such as the video type, keep their defaults.
S_TVideoCaptureCapability Ask(int width, int height, int fps = 30)
{
    S_TVideoCaptureCapability capability;
    capability.width = width;
    capability.height = height;
    capability.maxFPS = fps;
    return capability;
}

// Keeps the newest frame and a count of all frames. A running camera may call in while the test
// reads, so the frame is guarded by the mutex and the count is atomic, which lets the const
// methods read it without locking.
class FrameCatcher : public I_TVideoCaptureDataCallback
{
public:
    void OnIncomingCapturedFrame(const C_TVideoFrame& frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = frame;
        // Counted after the frame is stored, so a test that has seen a count of 3 gets the third
        // picture or a later one from Last().
        ++m_count;
    }
    int Count() const { return m_count; }
    // Returns a copy made under the lock. It cannot be const, because m_mutex is not mutable.
    C_TVideoFrame Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }
    // Waits, bounded, until count frames have come.
    bool WaitFor(int count, int ms = 5000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (m_count < count && timer.elapsed() < ms)
            QThread::msleep(5);
        // Reads the count again after the loop, so a frame that lands just as the time runs out
        // still counts.
        return m_count >= count;
    }

private:
    std::mutex m_mutex;
    C_TVideoFrame m_last;
    std::atomic<int> m_count{0};
};

// Installs the synthetic camera as the backend for one test.
class SyntheticBackend
{
public:
    explicit SyntheticBackend(const S_TSyntheticCameraConfig& config)
    {
        C_TVideoCaptureFactory::Install(C_TVideoCaptureFactory::SyntheticBackend(config));
    }
    // Runs even when a failed ASSERT leaves the test early, so the camera is not left installed
    // for the next test.
    ~SyntheticBackend() { C_TVideoCaptureFactory::Install({}); }
};

TEST(VideoDeviceInfo, ACameraWithOnlyVgaReportsOneNv12Row)
{
    S_TSyntheticCameraConfig config;
    config.has352x288 = false;
    config.has1280x720 = false;
    C_TSyntheticDeviceInfo synthetic(config);
    I_TVideoDeviceInfo& info = synthetic;
    ASSERT_EQ(info.NumberOfDevices(), 1u);
    // Eight bytes hold seven characters and the closing 0, too few for the device's name, so the
    // cut is visible.
    char name[8] = {};
    char id[64] = {};
    // Filled with letters so that the empty string expected below proves a terminator was written.
    char product[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(info.GetDeviceName(0, name, sizeof(name), id, sizeof(id), product, sizeof(product)), 0);
    EXPECT_STREQ(name, "Synthet") << "cut to the buffer, last byte 0";
    EXPECT_STREQ(id, "synthetic:0");
    EXPECT_STREQ(product, "");
    EXPECT_EQ(info.GetDeviceName(1, name, sizeof(name), id, sizeof(id)), -1);

    ASSERT_EQ(info.NumberOfCapabilities("synthetic:0"), 1);
    S_TVideoCaptureCapability row;
    ASSERT_EQ(info.GetCapability("synthetic:0", 0, row), 0);
    EXPECT_EQ(row, (S_TVideoCaptureCapability{640, 480, 30, S_TVideoCaptureCapability::kTypeNV12, false}));
    EXPECT_EQ(info.GetCapability("synthetic:0", 1, row), -1);
    // An unknown id counts as a camera with 0 rows, while asking for one of its rows is an error,
    // -1.
    EXPECT_EQ(info.NumberOfCapabilities("other"), 0);
    EXPECT_EQ(info.GetCapability("other", 0, row), -1);
}

TEST(VideoDeviceInfo, BestMatchIsTheSmallestRowLargeEnoughElseTheLargest)
{
    C_TSyntheticDeviceInfo info(S_TSyntheticCameraConfig{});
    // The rows are 352x288, 640x480 and 1280x720. Both sides must fit: 353x200 is one pixel too
    // wide for row 0 and gets row 1, and 640x481 is one line too high for row 1 and gets row 2.
    // 1920x1080 fits nowhere and falls back to the largest.
    const struct
    {
        int width, height;
        int index, matchedWidth;
    } cases[] = {{320, 240, 0, 352},  {352, 288, 0, 352},    {353, 200, 1, 640},
                 {640, 481, 2, 1280}, {1920, 1080, 2, 1280}, {0, 0, 0, 352}};
    for (const auto& c : cases) {
        S_TVideoCaptureCapability matched;
        EXPECT_EQ(info.GetBestMatchedCapability("synthetic:0", Ask(c.width, c.height), matched), c.index)
            << c.width << "x" << c.height;
        EXPECT_EQ(matched.width, c.matchedWidth) << c.width << "x" << c.height;
    }
    S_TSyntheticCameraConfig none;
    none.has352x288 = none.has640x480 = none.has1280x720 = false;
    C_TSyntheticDeviceInfo empty(none);
    S_TVideoCaptureCapability matched;
    EXPECT_EQ(empty.GetBestMatchedCapability("synthetic:0", Ask(640, 480), matched), -1);
}

// Which starts are taken and the preset each runs with.
TEST(VideoCaptureModule, StartRulesAndPresetChoice)
{
    // Unlike the best match above, the preset may be smaller than the request: here it is the
    // widest one not wider than asked, so 800 gives 640 and 320 gives 192. Height does not limit
    // it, as 352x100 still runs 352x288. 1920x1080 is refused instead of falling back to 1280x720,
    // and 60 is the highest rate taken.
    const struct
    {
        int width, height, fps;
        int result;
        int presetWidth, presetHeight;
    } cases[] = {
        {640, 480, 61, -1, 0, 0},    {640, 480, 60, 0, 640, 480},   {640, 480, -1, -1, 0, 0},
        {800, 600, 30, 0, 640, 480}, {1280, 720, 30, 0, 1280, 720}, {1920, 1080, 30, -1, 0, 0},
        {320, 240, 30, 0, 192, 144}, {352, 100, 30, 0, 352, 288},   {0, 480, 30, -1, 0, 0},
        {640, 0, 30, -1, 0, 0},
    };
    S_TSyntheticCameraConfig config;
    config.fps = 60;
    for (const auto& c : cases) {
        C_TSyntheticCaptureModule module(config);
        EXPECT_EQ(module.StartCapture(Ask(c.width, c.height, c.fps)), c.result)
            << c.width << "x" << c.height << "@" << c.fps;
        EXPECT_EQ(module.CaptureStarted(), c.result == 0);
        if (c.result != 0)
            continue;
        EXPECT_EQ(module.ActivePreset().width, c.presetWidth) << c.width << "x" << c.height;
        EXPECT_EQ(module.ActivePreset().height, c.presetHeight) << c.width << "x" << c.height;
        S_TVideoCaptureCapability settings;
        ASSERT_EQ(module.CaptureSettings(settings), 0);
        EXPECT_EQ(settings.videoType, S_TVideoCaptureCapability::kTypeNV12);
        // The settings report the requested width, not the preset's: the 800x600 case runs a
        // 640x480 preset and still reads 800 here.
        EXPECT_EQ(settings.width, c.width);
        EXPECT_EQ(module.StopCapture(), 0);
        EXPECT_FALSE(module.CaptureStarted());
    }
    // A camera that takes only 640x480 refuses more than that.
    config.has1280x720 = false;
    C_TSyntheticCaptureModule vga(config);
    // This size was accepted in the table above, so the refusal comes from the missing preset
    // alone.
    EXPECT_EQ(vga.StartCapture(Ask(1280, 720)), -1);
}

TEST(VideoCaptureModule, AVgaPictureArrivesAsUyvyAndBecomesI420)
{
    C_TSyntheticCaptureModule module(S_TSyntheticCameraConfig{});
    FrameCatcher catcher;
    module.RegisterCaptureDataCallback(&catcher);
    // The rotation travels with the frame as a number; the picture itself is not turned and stays
    // 640x480.
    module.SetCaptureRotation(90);
    std::vector<uint8_t> uyvy;
    C_TSyntheticCaptureModule::Paint(uyvy, 640, 480, QColor(255, 0, 0), 0);
    // UYVY takes two bytes per pixel: 640 * 480 * 2 = 614400.
    ASSERT_EQ(uyvy.size(), 614400u);
    const S_TVideoCaptureCapability info{640, 480, 30, S_TVideoCaptureCapability::kTypeUYVY, false};
    ASSERT_TRUE(module.IncomingFrame(uyvy.data(), uyvy.size(), info, 1234));
    ASSERT_EQ(catcher.Count(), 1);
    const C_TVideoFrame frame = catcher.Last();
    EXPECT_EQ(frame.Width(), 640);
    EXPECT_EQ(frame.Height(), 480);
    EXPECT_EQ(frame.Rotation(), 90);
    EXPECT_EQ(frame.CaptureTimeMs(), 1234);
    // Red in studio range, away from the bar.
    EXPECT_NEAR(frame.DataY()[640 * 100 + 400], 82, 2);
    // The colour planes of I420 are halved both ways, so pixel (400, 100) is sample (200, 50) in
    // rows of 320.
    EXPECT_NEAR(frame.DataV()[320 * 50 + 200], 240, 2);
    const QImage image = frame.ToImage();
    EXPECT_GT(qRed(image.pixel(400, 100)), 240);
    EXPECT_LT(qGreen(image.pixel(400, 100)), 20);
}

TEST(VideoCaptureModule, RefusesPicturesOfBadSizeOrTooFewBytes)
{
    C_TSyntheticCaptureModule module(S_TSyntheticCameraConfig{});
    FrameCatcher catcher;
    module.RegisterCaptureDataCallback(&catcher);
    const std::vector<uint8_t> bytes(640 * 480 * 2);
    // The buffer holds exactly one 640x480 picture. 639x480 and 640x479 need fewer bytes than
    // that, so they are refused for their odd side and not for their length; the fifth case is one
    // byte short.
    const struct
    {
        int width, height;
        size_t length;
    } cases[] = {{0, 480, bytes.size()},   {640, 0, bytes.size()},       {639, 480, bytes.size()},
                 {640, 479, bytes.size()}, {640, 480, bytes.size() - 1}, {-2, 480, bytes.size()}};
    for (const auto& c : cases) {
        const S_TVideoCaptureCapability info{c.width, c.height, 30, S_TVideoCaptureCapability::kTypeUYVY, false};
        EXPECT_FALSE(module.IncomingFrame(bytes.data(), c.length, info, 0)) << c.width << "x" << c.height;
    }
    EXPECT_EQ(catcher.Count(), 0);
    EXPECT_EQ(module.RejectedFrames(), 6u);
}

TEST(VideoCaptureModule, TheSyntheticCameraDeliversItsColourAndCanStall)
{
    S_TSyntheticCameraConfig config;
    config.colour = QColor(0, 255, 0);
    config.fps = 60;
    config.stallAfterFrames = 3;
    C_TSyntheticCaptureModule module(config);
    FrameCatcher catcher;
    module.RegisterCaptureDataCallback(&catcher);
    ASSERT_EQ(module.StartCapture(Ask(352, 288, 60)), 0);
    ASSERT_TRUE(catcher.WaitFor(3));
    // At 60 pictures a second about six more would come in this time, so a camera that had not
    // stalled would be noticed.
    QThread::msleep(100);
    EXPECT_EQ(catcher.Count(), 3) << "stalled after three pictures";
    const C_TVideoFrame frame = catcher.Last();
    EXPECT_EQ(frame.Width(), 352);
    EXPECT_GT(qGreen(frame.ToImage().pixel(300, 10)), 240);
    EXPECT_EQ(module.StopCapture(), 0);
    // The catcher is declared after the module and is destroyed before it, so the camera is
    // stopped and the pointer taken back first.
    module.DeRegisterCaptureDataCallback();
}

TEST(VideoCaptureModule, AStopDuringAStartWaitsForIt)
{
    S_TSyntheticCameraConfig config;
    // Long enough for the check right after StartCapture to run before the background start has
    // finished.
    config.startDelayMs = 150;
    C_TSyntheticCaptureModule module(config);
    ASSERT_EQ(module.StartCapture(Ask(640, 480)), 0);
    EXPECT_EQ(module.FinishedStarts(), 0u) << "the start runs in the background";
    EXPECT_EQ(module.StopCapture(), 0);
    EXPECT_EQ(module.FinishedStarts(), 1u) << "the stop waited for the start";
}

TEST(VideoCaptureModule, ACameraThatWillNotOpenLeavesTheCaptureStopped)
{
    S_TSyntheticCameraConfig config;
    config.refuseOpen = true;
    C_TSyntheticCaptureModule module(config);
    // Still 0: the request is valid, and the camera refuses only later, in the background start.
    ASSERT_EQ(module.StartCapture(Ask(640, 480)), 0);
    EXPECT_EQ(module.StopCapture(), 0);
    EXPECT_FALSE(module.CaptureStarted());
}

TEST(VideoCaptureFactory, OnlyAListedCameraWithASaneIdOpens)
{
    const SyntheticBackend backend(S_TSyntheticCameraConfig{});
    EXPECT_NE(C_TVideoCaptureFactory::Create("synthetic:0"), nullptr);
    EXPECT_EQ(C_TVideoCaptureFactory::Create(""), nullptr);
    EXPECT_EQ(C_TVideoCaptureFactory::Create(nullptr), nullptr);
    EXPECT_EQ(C_TVideoCaptureFactory::Create("unplugged"), nullptr);
    EXPECT_EQ(C_TVideoCaptureFactory::Create(std::string(1025, 'a').c_str()), nullptr);
    C_TVideoCaptureFactory::Install({});
    EXPECT_EQ(C_TVideoCaptureFactory::Create("synthetic:0"), nullptr);
    // With no backend installed the factory still hands out a device list, one with no devices in
    // it, so it can be used without a null check here.
    EXPECT_EQ(C_TVideoCaptureFactory::CreateDeviceInfo()->NumberOfDevices(), 0u);
}

} // namespace
