/*
 * Drives the video encoder and decoder, first each by itself and then joined. Images or frames go
 * into the encoder, its packets reach a fake servers manager that keeps copies, and a test either
 * checks their headers or feeds them to a decoder, whose pictures come back through hooks. The
 * servers manager, the bandwidth manager, the encoder's time reference and both sets of hooks are
 * shared by the whole process, so they are set before a test uses them and put back afterwards.
 * The decoder works on its own thread, which is why its tests poll for results and guard the
 * collected frames with a mutex.
 */
#include "global/S_TVideoBuffer.h"
#include "media/C_TSyntheticCaptureModule.h"
#include "media/C_TVideoFrame.h"
#include "media/C_TVpxEncoder.h"
#include "media/I_TVideoRender.h"
#include "media/VideoRtpHeader.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "support/LogCapture.h"
#include "utils/C_TByteArray.h"
#include "video/C_TWRTCVideoDecoder.h"
#include "video/C_TWRTCVideoEncoder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <random>
#include <vector>

namespace {

// One sent packet, copied out of its message so that it can be examined or replayed after the send
// has returned.
struct S_TSent
{
    S_TRtpHeader header;
    std::vector<uint8_t> payload;
    unsigned int filter = 0;
    unsigned long long session = 0;
};

// The video server's side of the servers manager: keeps what the encoder sends.
class RecordingServers : public I_TServersManager
{
public:
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    unsigned long long GetSessionIDValue() const override { return 4242; }
    // Accepts video messages and refuses other kinds with false. The cast is unchecked: it relies
    // on whatever is sent to SERVER_VIDEO being an S_TVideoBuffer. Header and payload are copied,
    // and no pointer to the message is kept.
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        if (kind != SERVER_VIDEO)
            return false;
        auto* buffer = static_cast<S_TVideoBuffer*>(message);
        S_TSent sent;
        // The header is parsed back from its packed form, so the tests see what a receiver would
        // read and not the encoder's own structure.
        EXPECT_TRUE(ReadVideoRTPHeaderBuff(buffer->m_rtpHeader, sent.header));
        sent.payload.assign(buffer->GetVideo(), buffer->GetVideo() + buffer->GetVideoSize());
        sent.filter = buffer->m_deliveryFilter;
        sent.session = buffer->m_sessionId;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.push_back(std::move(sent));
        return true;
    }
    static void Install(I_TServersManager* servers) { SetInstance(servers); }
    // Hands over what was sent since the previous call and leaves the list empty, so each call
    // yields just the new packets.
    std::vector<S_TSent> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_sent);
    }

private:
    std::mutex m_mutex;
    std::vector<S_TSent> m_sent;
};

// Bandwidth regulator and servers manager for the encoder; the webcam share
// is the regulator's default (1.0, the other source 0.0).
class VideoEncoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reference is static and outlives the encoders; without this reset the expected
        // timestamps would depend on which tests ran before.
        C_TWRTCVideoEncoder::m_refTimeStamp = 0;
        C_TBandwitdthManager::Create();
        Rates(10000, 125000, 250000);
        m_servers = new RecordingServers;
        RecordingServers::Install(m_servers);
    }
    void TearDown() override
    {
        RecordingServers::Install(nullptr);
        C_TBandwitdthManager::Destroy();
        C_TWRTCVideoEncoder::SetHooks({});
    }
    // Bytes per second.
    static void Rates(unsigned int min, unsigned int current, unsigned int max)
    {
        C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
        bandwidth->SetMinBitrate(C_TBandwitdthManager::Video, min);
        bandwidth->SetBitrate(C_TBandwitdthManager::Video, current);
        bandwidth->SetMaxBitrate(C_TBandwitdthManager::Video, max);
    }
    // The image points into the given vector without copying it, so the vector must live until
    // OnEncodedImage has returned.
    static S_TEncodedImage Image(const std::vector<uint8_t>& bytes, bool key, int64_t captureMs)
    {
        S_TEncodedImage image;
        image.bytes = bytes.data();
        image.size = bytes.size();
        image.keyFrame = key;
        image.width = 320;
        image.height = 240;
        image.captureTimeMs = captureMs;
        return image;
    }

    RecordingServers* m_servers = nullptr;
};

// 4000 bytes do not fit into one packet and are split into three. They share timestamp, size,
// frame type, payload type and stream id; just the first carries isFirstPacket and just the last
// the marker, and that is how a receiver finds the ends of a frame.
TEST_F(VideoEncoderTest, AFrameOfThreePacketsSharesItsHeaderFields)
{
    C_TWRTCVideoEncoder encoder(77, C_TWRTCVideoEncoder::kCodecVp8, 10);
    std::vector<uint8_t> frame(4000, 0x22);
    frame[0] = 0x00;
    for (const bool key : {true, false}) {
        ASSERT_EQ(encoder.OnEncodedImage(Image(frame, key, 1000)), 0);
        const std::vector<S_TSent> sent = m_servers->Take();
        ASSERT_EQ(sent.size(), 3u);
        std::vector<int> first;
        std::vector<int> marker;
        for (const S_TSent& s : sent) {
            first.push_back(s.header.video.isFirstPacket);
            marker.push_back(s.header.marker);
            EXPECT_EQ(s.header.timestamp, sent[0].header.timestamp);
            EXPECT_EQ(s.header.video.width, 320);
            EXPECT_EQ(s.header.video.height, 240);
            // Key frames are sent as type 3, others as type 4.
            EXPECT_EQ(s.header.frameType, key ? 3 : 4);
            EXPECT_EQ(s.header.payloadType, 100);
            EXPECT_EQ(s.header.ssrc, 77u);
            EXPECT_EQ(s.filter, S_TMessage::DeliverAllButSender);
            EXPECT_EQ(s.session, 4242u);
            EXPECT_LE(s.payload.size(), GetUDPDataSize());
        }
        EXPECT_EQ(first, (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(marker, (std::vector<int>{0, 0, 1}));
    }
}

// Each 50-byte image fits into one packet, so images and sequence numbers advance together. The
// sequence belongs to one encoder and wraps after 65535, whereas the timestamp is counted from the
// first image of the process and goes on across encoders.
TEST_F(VideoEncoderTest, SequenceWrapsAndTheTimeLineOutlivesTheEncoder)
{
    const std::vector<uint8_t> small(50, 0x01);
    {
        C_TWRTCVideoEncoder encoder(5, C_TWRTCVideoEncoder::kCodecVp8, 10);
        encoder.OnEncodedImage(Image(small, true, 5000));
        encoder.OnEncodedImage(Image(small, false, 5040));
        std::vector<S_TSent> sent = m_servers->Take();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].header.timestamp, 0u) << "the first image of the process";
        EXPECT_EQ(sent[1].header.timestamp, 40u);
        // Images 2 to 65536 take the numbers 2 to 65535 and then 0 again, so the last but one
        // packet carries 65535 and the last one 0.
        for (int i = 2; i < 65537; ++i)
            encoder.OnEncodedImage(Image(small, false, 5040 + i));
        sent = m_servers->Take();
        ASSERT_EQ(sent.size(), 65535u);
        EXPECT_EQ(sent[sent.size() - 2].header.sequence, 65535);
        EXPECT_EQ(sent.back().header.sequence, 0);
    }
    // The new encoder starts its sequence at 0 but keeps the reference of 5000 ms set by the first
    // one: 6000 - 5000 = 1000.
    C_TWRTCVideoEncoder restarted(5, C_TWRTCVideoEncoder::kCodecVp8, 10);
    restarted.OnEncodedImage(Image(small, true, 6000));
    const std::vector<S_TSent> sent = m_servers->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header.sequence, 0);
    EXPECT_EQ(sent[0].header.timestamp, 1000u);
}

TEST_F(VideoEncoderTest, StoppedOrWithoutResourceNothingLeaves)
{
    const std::vector<uint8_t> small(50, 0x01);
    {
        LogCapture log;
        C_TWRTCVideoEncoder encoder(0, C_TWRTCVideoEncoder::kCodecVp8, 10);
        // Resource id 0 means no stream is set. The image is dropped with a log line, yet the call
        // reports 0; a stopped encoder, below, reports -1.
        EXPECT_EQ(encoder.OnEncodedImage(Image(small, true, 1)), 0);
        EXPECT_TRUE(log.Contains(QStringLiteral("VIDEO > C_TWRTCVideoEncoder::SendData() stream resource not set")))
            << log.Text().toStdString();
    }
    C_TWRTCVideoEncoder encoder(9, C_TWRTCVideoEncoder::kCodecVp8, 10);
    encoder.Init(320, 240);
    encoder.Stop();
    EXPECT_EQ(encoder.OnEncodedImage(Image(small, true, 1)), -1);
    EXPECT_FALSE(encoder.AddVideoFrame(C_TVideoFrame(320, 240)));
    // Nothing was taken before, so this covers both encoders of the test.
    EXPECT_TRUE(m_servers->Take().empty());
}

TEST_F(VideoEncoderTest, H264IsNotOffered)
{
    LogCapture log;
    C_TWRTCVideoEncoder encoder(9, C_TWRTCVideoEncoder::kCodecH264, 10);
    EXPECT_FALSE(encoder.HasCodec());
    EXPECT_TRUE(log.Contains(QStringLiteral("VideoEncoder Create Fail")));
    // An encoder without a codec must still accept Init, and it then refuses frames instead of
    // failing.
    encoder.Init(320, 240);
    EXPECT_FALSE(encoder.AddVideoFrame(C_TVideoFrame(320, 240)));
}

TEST_F(VideoEncoderTest, RatesFollowTheSourceShareAndTheFrameRateSetting)
{
    // The manager holds bytes per second and the encoder kilobits: 10000 * 8 / 1000 = 80, 125000
    // gives 1000 and 250000 gives 2000. Sources 3 and 11 have no share, so their rates are 0.
    const struct
    {
        int source;
        unsigned int min, target, max;
    } shares[] = {{10, 80, 1000, 2000}, {3, 0, 0, 0}, {11, 0, 0, 0}};
    for (const auto& c : shares) {
        C_TWRTCVideoEncoder encoder(9, C_TWRTCVideoEncoder::kCodecVp8, c.source);
        encoder.UpdateRates();
        EXPECT_EQ(encoder.MinBitrate(), c.min) << c.source;
        EXPECT_EQ(encoder.TargetBitrate(), c.target) << c.source;
        EXPECT_EQ(encoder.MaxBitrate(), c.max) << c.source;
    }
    // A missing setting gives 16 frames per second even though the hook wrote 0 into fps. An
    // existing value is used, but raised to at least 1, so 0 and -4 both give 1.
    const struct
    {
        bool exists;
        int value;
        int fps;
    } settings[] = {{false, 0, 16}, {true, 25, 25}, {true, 0, 1}, {true, -4, 1}};
    for (const auto& c : settings) {
        // The return value tells whether the setting exists; fps counts only if it is true.
        C_TWRTCVideoEncoder::SetHooks({[c](int& fps) {
            fps = c.value;
            return c.exists;
        }});
        C_TWRTCVideoEncoder encoder(9, C_TWRTCVideoEncoder::kCodecVp8, 10);
        encoder.UpdateRates();
        EXPECT_EQ(encoder.MaxFramerate(), c.fps) << c.exists << " " << c.value;
    }
}

TEST_F(VideoEncoderTest, TheCodecIsRegisteredAgainOnlyWhenARateChanged)
{
    C_TWRTCVideoEncoder encoder(9, C_TWRTCVideoEncoder::kCodecVp8, 10);
    encoder.Init(320, 240);
    EXPECT_EQ(encoder.CodecRegistrations(), 1u);
    // Updates with unchanged rates must not register the codec again; the count stays at the one
    // registration made by Init.
    encoder.Update();
    encoder.Update();
    EXPECT_EQ(encoder.CodecRegistrations(), 1u);
    Rates(10000, 60000, 250000);
    encoder.Update();
    EXPECT_EQ(encoder.CodecRegistrations(), 2u);
    // 60000 bytes per second * 8 / 1000 = 480.
    EXPECT_EQ(encoder.TargetBitrate(), 480u);
    C_TBandwitdthManager::getInstance()->SetLossUp(C_TBandwitdthManager::Video, 10.0f);
    encoder.Update();
    EXPECT_EQ(encoder.CodecRegistrations(), 2u) << "loss alone does not register the codec";
    // The loss is read back because the manager need not report the exact value that was set. The
    // encoder scales percent to 0..255 and cuts off the fraction: 10 percent would give 25.
    const float loss = C_TBandwitdthManager::getInstance()->GetLossUp(C_TBandwitdthManager::Video);
    ASSERT_GT(loss, 0.0f);
    EXPECT_EQ(encoder.FractionLost(), static_cast<int>(loss * 255.0f / 100.0f));
}

// Peak signal-to-noise ratio in dB over the three colour channels of two pictures of equal size.
// Equal pictures would divide by zero and give 99 instead. The 35 dB asked for below corresponds
// to a root mean square error of about 4.5 out of 255.
double Psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += d * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Polls every 2 ms until the condition holds or the time is up. The condition is tested once more
// at the end, so a change during the last sleep still counts. It may run many times and must bear
// repetition.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QThread::msleep(2);
    return done();
}

// What the decoder's hooks see: the table's flag, the receive zone and the frames.
struct S_TDecoderWorld
{
    // Atomic because a test flips them while the decoder thread may be reading them through the
    // hooks.
    std::atomic<bool> tableRunning{true};
    std::atomic<bool> framesWanted{true};
    // Plain members, unlike the flags above: set them before a decoder is built, since it asks for
    // its renderers on construction.
    bool inSlot = true;
    I_TVideoRender* first = nullptr;
    std::mutex mutex;
    std::vector<QImage> frames;
    std::vector<I_TVideoRender*> firstSeen;

    // The hooks capture this object, so it must outlive each decoder that uses them. Tests declare
    // the world before the decoder, which makes it the later of the two to be destroyed.
    void Install()
    {
        C_TWRTCVideoDecoder::S_THooks hooks;
        hooks.tableRunning = [this] { return tableRunning.load(); };
        hooks.framesWanted = [this] { return framesWanted.load(); };
        hooks.renderers = [this](unsigned int, I_TVideoRender*& a, I_TVideoRender*& b) {
            a = first;
            b = nullptr;
            return inSlot;
        };
        hooks.updateResFromFrame = [this](unsigned int, const C_TVideoFrame& frame, I_TVideoRender* a,
                                          I_TVideoRender*) {
            // Frames arrive while the test thread may be in Count(), so both sides take the lock.
            std::lock_guard<std::mutex> lock(mutex);
            frames.push_back(frame.ToImage());
            firstSeen.push_back(a);
        };
        C_TWRTCVideoDecoder::SetHooks(hooks);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    ~S_TDecoderWorld() { C_TWRTCVideoDecoder::SetHooks({}); }
};

// Camera pictures through the encoder, packets shuffled within each frame,
// then the decoder: the pictures come back close to what was sent.
TEST_F(VideoEncoderTest, RoundTripThroughShuffledPacketsKeepsThePicture)
{
    Rates(10000, 150000, 250000);
    S_TDecoderWorld world;
    world.Install();
    C_TWRTCVideoDecoder decoder(77);
    decoder.Init(0, 320, 240);
    // Init returns before the decoder thread is ready, and until then packets are refused with -1.
    // An empty packet serves as a probe, so that no real one is lost.
    ASSERT_TRUE(WaitUntil([&] { return decoder.IncommingPacket(nullptr, 0, S_TRtpHeader()) != -1; }))
        << "the thread made its assembler";

    C_TWRTCVideoEncoder encoder(77, C_TWRTCVideoEncoder::kCodecVp8, 10);
    encoder.Init(320, 240);
    // A fixed seed gives the same shuffle in each run.
    std::mt19937 random(7);
    std::vector<QImage> sentImages;
    std::vector<uint8_t> uyvy;
    for (unsigned int i = 0; i < 12; ++i) {
        C_TSyntheticCaptureModule::Paint(uyvy, 320, 240, QColor(40, 160, 90), i);
        C_TVideoFrame frame = C_TVideoFrame::FromUYVY(uyvy.data(), uyvy.size(), 320, 240);
        frame.SetCaptureTimeMs(10000 + 62 * i);
        if (i == 0)
            encoder.RequestKeyFrame();
        ASSERT_TRUE(encoder.AddVideoFrame(frame));
        std::vector<S_TSent> sent = m_servers->Take();
        if (sent.empty())
            continue; // dropped by the rate control
        // Recorded only if packets went out, so that entry i here matches decoded frame i. The
        // reference is the converted frame, which keeps the loss of the UYVY conversion out of the
        // comparison.
        sentImages.push_back(frame.ToImage());
        std::shuffle(sent.begin(), sent.end(), random);
        for (const S_TSent& s : sent)
            EXPECT_EQ(decoder.IncommingPacket(s.payload.data(), s.payload.size(), s.header), 0);
        // Waiting after each frame confines the reordering to packets of one frame and keeps both
        // lists in step.
        ASSERT_TRUE(WaitUntil([&] { return world.Count() == sentImages.size(); })) << "frame " << i;
    }
    // The rate control may drop some of the 12 frames, but at least 8 must get through for the
    // comparison to mean something.
    ASSERT_GE(sentImages.size(), 8u);
    for (size_t i = 0; i < sentImages.size(); ++i) {
        ASSERT_EQ(world.frames[i].size(), QSize(320, 240));
        EXPECT_GT(Psnr(world.frames[i], sentImages[i]), 35.0) << "frame " << i;
    }
    decoder.Stop();
}

// libvpx's workers spin on each other when they outnumber the free cores: the
// threads fit the picture and leave a core to the rest of the client.
TEST(VpxEncoderThreads, FitThePictureAndTheCoresLeftFree)
{
    struct S_TCase
    {
        int width, height, cores, threads;
    };
    // 640x480 gets one thread however many cores there are. 1280x720 gets one on 2 cores, two on 3
    // cores, where one core stays free, and four on 16. Four is also the result for 3840x2160 on
    // 64 cores. Zero or negative sizes fall back to one thread.
    const S_TCase cases[] = {
        {640, 480, 1, 1},    {640, 480, 2, 1},  {640, 480, 3, 1},   {640, 480, 8, 1},
        {1280, 720, 2, 1},   {1280, 720, 3, 2}, {1280, 720, 16, 4}, {1920, 1080, 16, 4},
        {3840, 2160, 64, 4}, {160, 120, 8, 1},  {0, 0, 8, 1},       {-5, 480, 8, 1},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(C_TVpxEncoder::FitThreads(c.width, c.height, c.cores), c.threads)
            << c.width << "x" << c.height << " on " << c.cores << " cores";
    EXPECT_GE(C_TVpxEncoder::AvailableCores(), 1);
}

// Counts starts and stops, to show that a bound renderer is started once and stopped once.
class CountingRender : public I_TVideoRender
{
public:
    void Update(const QImage&) override {}
    void Start() override { ++starts; }
    void Stop() override { ++stops; }
    void Snapshot() override {}
    void SetAvatar(const QImage&) override {}
    int starts = 0;
    int stops = 0;
};

TEST(VideoDecoder, DecodeWaitFollowsTheFrameRateSetting)
{
    // 10 frames per second give 1000 / 10 + 1 = 101 ms, and 1000 give 2 ms. Zero or a negative
    // value gives 31, a missing setting 30.
    const struct
    {
        bool exists;
        int value;
        unsigned short wait;
    } cases[] = {{true, 10, 101}, {true, 0, 31}, {true, -1, 31}, {false, 0, 30}, {true, 1000, 2}};
    for (const auto& c : cases) {
        C_TWRTCVideoDecoder::S_THooks hooks;
        hooks.rendererFps = [c](int& fps) {
            fps = c.value;
            return c.exists;
        };
        C_TWRTCVideoDecoder::SetHooks(hooks);
        C_TWRTCVideoDecoder decoder(1);
        EXPECT_EQ(decoder.DecodeWaitMs(), c.wait) << c.exists << " " << c.value;
    }
    // There is no fixture here to reset the hooks for the next test.
    C_TWRTCVideoDecoder::SetHooks({});
}

TEST(VideoDecoder, WaitsForTheTableDecodesWhileItRunsAndEndsWithIt)
{
    S_TDecoderWorld world;
    // The table is not running yet, so the thread started by Init has to idle in Waiting.
    world.tableRunning = false;
    world.Install();
    C_TWRTCVideoDecoder decoder(3);
    std::vector<uint8_t> bytes(10, 0x10);
    EXPECT_EQ(decoder.IncommingPacket(bytes.data(), bytes.size(), S_TRtpHeader()), -1) << "no module yet";
    decoder.Init(0, 320, 240);
    EXPECT_EQ(decoder.FormatName(), QStringLiteral("VP8"));
    // Two idle steps show that the thread keeps looping and did not just pass through the state
    // once.
    ASSERT_TRUE(WaitUntil([&] { return decoder.IdleSteps() >= 2; }, 10000));
    EXPECT_EQ(decoder.RunState(), C_TWRTCVideoDecoder::Waiting);
    world.tableRunning = true;
    ASSERT_TRUE(WaitUntil([&] { return decoder.RunState() == C_TWRTCVideoDecoder::Decoding; }, 10000));
    world.tableRunning = false;
    // Stop is never called: clearing the table flag alone has to end the thread.
    ASSERT_TRUE(decoder.wait(2000)) << "the thread ends by itself with the table";
    EXPECT_EQ(decoder.RunState(), C_TWRTCVideoDecoder::Stopping);
    EXPECT_EQ(decoder.IncommingPacket(bytes.data(), bytes.size(), S_TRtpHeader()), -1) << "no module any more";
}

// Encoded pictures for the decoder tests, from the real encoder.
std::vector<S_TSent> EncodedKeyFrame()
{
    // Sets up and removes its own managers, since the decoder tests run without the encoder
    // fixture. No rates are set, so the bandwidth manager's defaults apply.
    auto* servers = new RecordingServers;
    RecordingServers::Install(servers);
    C_TBandwitdthManager::Create();
    std::vector<S_TSent> sent;
    {
        // The inner scope destroys the encoder before the managers it works with are taken away.
        C_TWRTCVideoEncoder encoder(8, C_TWRTCVideoEncoder::kCodecVp8, 10);
        encoder.Init(160, 120);
        encoder.RequestKeyFrame();
        C_TVideoFrame frame(160, 120);
        frame.SetCaptureTimeMs(1);
        encoder.AddVideoFrame(frame);
        sent = servers->Take();
    }
    C_TBandwitdthManager::Destroy();
    RecordingServers::Install(nullptr);
    return sent;
}

TEST(VideoDecoder, FramesAreShownOnlyWhenWantedAndWithoutASlotNoRendererIsBound)
{
    const std::vector<S_TSent> key = EncodedKeyFrame();
    ASSERT_FALSE(key.empty());
    // A frame is decoded in each case, but passed on only when frames are wanted. Without a slot
    // it is still passed on, with a null renderer.
    const struct
    {
        bool wanted;
        bool inSlot;
        size_t shown;
        bool bound;
    } cases[] = {{false, true, 0, true}, {true, false, 1, false}, {true, true, 1, true}};
    for (const auto& c : cases) {
        S_TDecoderWorld world;
        CountingRender render;
        world.framesWanted = c.wanted;
        world.inSlot = c.inSlot;
        world.first = c.inSlot ? &render : nullptr;
        world.Install();
        {
            C_TWRTCVideoDecoder decoder(8);
            // Binding and starting the renderer happen in the constructor, so both can be checked
            // before Init.
            EXPECT_EQ(decoder.HasRenderers(), c.bound);
            EXPECT_EQ(render.starts, c.bound ? 1 : 0);
            decoder.Init(0, 160, 120);
            ASSERT_TRUE(WaitUntil([&] { return decoder.IncommingPacket(nullptr, 0, S_TRtpHeader()) != -1; }));
            for (const S_TSent& s : key)
                decoder.IncommingPacket(s.payload.data(), s.payload.size(), s.header);
            ASSERT_TRUE(WaitUntil([&] { return decoder.DecodedFrames() == 1; })) << "decoded in every case";
            // A frame is counted as decoded just before it is shown.
            ASSERT_TRUE(WaitUntil([&] { return world.Count() == c.shown; })) << world.Count();
            if (c.shown == 1) {
                EXPECT_EQ(world.firstSeen[0], c.bound ? &render : nullptr);
            }
            // Stop must also stop the renderer, and only one that was bound.
            decoder.Stop();
            EXPECT_EQ(render.stops, c.bound ? 1 : 0);
        }
    }
}

} // namespace
