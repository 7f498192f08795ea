#include "audio/C_TWRTCAudioImpl.h"
#include "audio/AudioTestServers.h"
#include "audio/C_TAudioManager.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "audio/OpusStream.h"
#include "media/C_TFakeAudioDevice.h"
#include "media/C_TOpusEncoder.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "support/RecordingCore.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "utils/I_TLog.h"

#include <QAudioDeviceInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <opus.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fake device without its clock thread: the test calls the engine's
// callbacks itself, one 10 ms frame at a time.
class ManualDevice : public C_TFakeAudioDevice
{
public:
    explicit ManualDevice(QStringList recordingNames = {QStringLiteral("Fake microphone")})
        : C_TFakeAudioDevice(Config(recordingNames))
    {
    }
    int32_t StartPlayout() override { return m_playing = true, 0; }
    int32_t StopPlayout() override { return m_playing = false, 0; }
    bool Playing() const override { return m_playing; }
    int32_t StartRecording() override { return m_recording = true, 0; }
    int32_t StopRecording() override { return m_recording = false, 0; }
    bool Recording() const override { return m_recording; }
    uint64_t Wakes() const { return PlayoutWakes(); }
    // One 10 ms frame into the microphone, at the microphone volume.
    void Say(std::vector<int16_t> frame) { DeliverRecorded(frame.data(), frame.size(), 0); }
    // One 10 ms frame from the loudspeaker, at the speaker volume, in the
    // channels asked for.
    std::vector<int16_t> Hear()
    {
        std::vector<int16_t> out(kFrameSamples * static_cast<size_t>(PlayoutChannels()));
        FetchPlayout(out.data(), kFrameSamples);
        return out;
    }

private:
    static S_TConfig Config(const QStringList& recordingNames)
    {
        S_TConfig config;
        config.recordingNames = recordingNames;
        config.playoutNames = QStringList{QStringLiteral("Fake speaker"), QStringLiteral("Headset")};
        return config;
    }
    static constexpr size_t kFrameSamples = 480;
    bool m_playing = false;
    bool m_recording = false;
};

constexpr size_t kFrame = 480;
constexpr double kTwoPi = 6.283185307179586;

std::vector<int16_t> Silence()
{
    return std::vector<int16_t>(kFrame, 0);
}

// A voiced sound: a 140 Hz pulse train through a few formant-like partials,
// which the voice detector takes for speech.
std::vector<int16_t> Voice(int frameIndex)
{
    std::vector<int16_t> frame(kFrame);
    for (size_t i = 0; i < kFrame; ++i) {
        const double t = (static_cast<double>(frameIndex) * kFrame + static_cast<double>(i)) / 48000.0;
        double v = 0;
        for (int h = 1; h <= 20; ++h) {
            const double f = 140.0 * h;
            const double formant = std::exp(-std::pow((f - 700.0) / 300.0, 2))
                                   + 0.6 * std::exp(-std::pow((f - 1200.0) / 400.0, 2))
                                   + 0.3 * std::exp(-std::pow((f - 2500.0) / 500.0, 2));
            v += formant * std::sin(kTwoPi * f * t);
        }
        frame[i] = static_cast<int16_t>(std::lround(6000.0 * v));
    }
    return frame;
}

std::vector<int16_t> FullScaleSquare()
{
    std::vector<int16_t> frame(kFrame);
    for (size_t i = 0; i < kFrame; ++i)
        frame[i] = (i / 24) % 2 == 0 ? 32767 : -32768;
    return frame;
}

class AudioEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_core.conf[I_TCore::TCONF_ENABLE_VAD] = 1;
        m_core.conf[I_TCore::SOUND_VOLUME] = 100;
        m_core.conf[I_TCore::MICRO_VOLUME] = 50;
        m_servers = AudioTestServers::Install();
        MakeEngine();
    }
    void TearDown() override
    {
        m_engine.reset();
        I_TServersManager::Destroy();
    }

    void MakeEngine(bool withDevice = true, bool processing = true)
    {
        S_TWebRtcConf conf;
        conf.agc = false;
        conf.noiseSuppression = processing;
        conf.echoCancellation = processing;
        conf.highPassFilter = processing;
        MakeEngine(conf, withDevice);
    }
    void MakeEngine(const S_TWebRtcConf& conf, bool withDevice = true)
    {
        m_engine.reset();
        m_engine = std::make_unique<C_TWRTCAudioImpl>(
            conf, &m_manager, [this, withDevice]() -> std::unique_ptr<I_TAudioDevice> {
                if (!withDevice)
                    return nullptr;
                auto device = std::make_unique<ManualDevice>(m_recordingNames);
                m_device = device.get();
                return device;
            });
        m_engine->Init();
        m_engine->StartAudio();
    }

    void Feed(const std::vector<int16_t>& frame)
    {
        uint32_t micLevel = 0;
        m_engine->RecordedDataIsAvailable(frame.data(), kFrame, 2, 1, 48000, 0, 0, 0, false, micLevel);
    }
    void FeedSilence(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Feed(Silence());
    }
    void FeedVoice(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Feed(Voice(m_voiceFrames++));
    }
    std::vector<int16_t> Play(bool* heard = nullptr)
    {
        std::vector<int16_t> out(kFrame * 2, 1);
        size_t samplesOut = 0;
        int64_t elapsed = 0;
        int64_t ntp = 0;
        m_engine->NeedMorePlayData(kFrame, 4, 2, 48000, out.data(), samplesOut, &elapsed, &ntp);
        if (heard != nullptr) {
            *heard = false;
            for (int16_t s : out)
                *heard = *heard || s != 0;
        }
        return out;
    }

    TestClock m_clock;
    RecordingCore m_core;
    AudioTestServers* m_servers = nullptr;
    C_TAudioManager m_manager;
    QStringList m_recordingNames{QStringLiteral("Fake microphone"), QStringLiteral("USB microphone")};
    ManualDevice* m_device = nullptr;
    std::unique_ptr<C_TWRTCAudioImpl> m_engine;
    int m_voiceFrames = 0;
};

TEST_F(AudioEngineTest, SilenceIsNotSentAndSpeechGoesOutAfterTheSilenceJustBeforeIt)
{
    FeedSilence(200);
    EXPECT_TRUE(m_servers->Take().empty()) << "a long silence sends nothing";

    // The first packet that counts as speech brings the 5 before it.
    std::vector<AudioTestServers::S_TSent> sent;
    for (int i = 0; i < 20 && sent.empty(); ++i) {
        FeedVoice(1);
        sent = m_servers->Take();
    }
    ASSERT_EQ(sent.size(), 6u) << "5 packets of the silence before, then the speech";
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].header.sequence, i) << "consecutive sequence numbers from the first sent";
        EXPECT_EQ(sent[i].header.ssrc, 7u) << "the local slot";
        EXPECT_EQ(sent[i].header.payloadType, 1);
        EXPECT_EQ(sent[i].filter, 2) << "everyone but the sender";
        EXPECT_EQ(sent[i].session, 4242u);
        EXPECT_FALSE(sent[i].payload.empty());
        if (i > 0) {
            EXPECT_EQ(sent[i].header.timestamp - sent[i - 1].header.timestamp, 960u)
                << "each stored packet keeps its own time";
        }
    }
    FeedVoice(10);
    EXPECT_EQ(m_servers->Take().size(), 5u) << "speech goes out packet by packet";
    EXPECT_TRUE(m_manager.IsSpeaking());
}

// After the last frame that counted as speech, 50 more packets go out
// (counting the one that frame may have completed), then nothing.
TEST_F(AudioEngineTest, SendingGoesOnForASecondAfterTheLastSpeechThenOnlyTheRingFills)
{
    FeedVoice(40);
    m_servers->Take();
    std::vector<size_t> sentAt;
    std::vector<unsigned long long> timeAt;
    for (int i = 0; i < 300; ++i) {
        m_clock.Advance(10);
        Feed(Silence());
        sentAt.push_back(m_servers->Take().size());
        timeAt.push_back(m_clock.Now());
    }
    size_t last = 0;
    while (last < timeAt.size() && timeAt[last] != m_manager.LastSpeechMs())
        ++last;
    ASSERT_LT(last, timeAt.size()) << "some silent frame still counted as speech";
    size_t after = 0;
    for (size_t i = last + 1; i < sentAt.size(); ++i)
        after += sentAt[i];
    EXPECT_EQ(after, sentAt[last] == 1 ? 49u : 50u);
    EXPECT_EQ(sentAt.back(), 0u);
    FeedSilence(100);
    EXPECT_TRUE(m_servers->Take().empty());
}

TEST_F(AudioEngineTest, WithoutVoiceDetectionEveryPacketIsSentAsSpeech)
{
    m_engine->SetVAD(false);
    FeedSilence(40);
    const auto sent = m_servers->Take();
    ASSERT_EQ(sent.size(), 20u);
    EXPECT_EQ(sent.back().header.sequence, 19);
    EXPECT_TRUE(m_manager.IsSpeaking()) << "silence counts as speech without detection";
}

// Nothing is sent while the stage is shut, and what the detector, the ring
// and the hangover hold is kept for when it opens again; the level still
// reaches the window every 60 ms.
TEST_F(AudioEngineTest, AShutSendingStageSendsNothingAndKeepsTheRingButStillReportsTheLevel)
{
    const struct
    {
        const char* name;
        std::function<void(C_TWRTCAudioImpl&, AudioTestServers&, bool)> shut;
    } rows[] = {
        {"one user", [](C_TWRTCAudioImpl&, AudioTestServers& s, bool on) { s.users = on ? 1 : 2; }},
        {"no audio client", [](C_TWRTCAudioImpl&, AudioTestServers& s, bool on) { s.hasAudioClient = !on; }},
        {"muted", [](C_TWRTCAudioImpl& e, AudioTestServers&, bool on) { e.MuteMicro(on); }},
        {"not allowed", [](C_TWRTCAudioImpl& e, AudioTestServers&, bool on) { e.SetAllowMic(!on); }},
        {"audio link disconnected",
         [](C_TWRTCAudioImpl&, AudioTestServers& s, bool on) {
             s.SetAudioLinkStatus(on ? I_TNetwork::eDisconnected : I_TNetwork::eTabbled);
         }},
        {"audio link reconnecting",
         [](C_TWRTCAudioImpl&, AudioTestServers& s, bool on) {
             s.SetAudioLinkStatus(on ? I_TNetwork::eReconnecting : I_TNetwork::eTabbled);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeEngine();
        FeedSilence(20);
        row.shut(*m_engine, *m_servers, true);
        const size_t levelsBefore = m_core.Messages(C_TWRTCAudioImpl::kLevelMessage).size();
        FeedVoice(60);
        EXPECT_TRUE(m_servers->Take().empty());
        EXPECT_EQ(m_core.Messages(C_TWRTCAudioImpl::kLevelMessage).size() - levelsBefore, 10u);
        row.shut(*m_engine, *m_servers, false);
        FeedVoice(10);
        const auto sent = m_servers->Take();
        ASSERT_GE(sent.size(), 6u) << "the ring from before, then the speech";
        for (size_t i = 1; i < 6; ++i)
            EXPECT_EQ(sent[i].header.timestamp - sent[i - 1].header.timestamp, 960u)
                << "no time passed for the stream while nothing could be sent";
    }
}

namespace {

std::vector<int16_t> Scaled(std::vector<int16_t> frame, double gain)
{
    for (int16_t& s : frame)
        s = static_cast<int16_t>(std::lround(gain * s));
    return frame;
}

// What one listener's decoder makes of the packets, in the order sent: 960
// samples each, silence for one it could not decode.
std::vector<int16_t> DecodeInOrder(const std::vector<AudioTestServers::S_TSent>& sent)
{
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    std::vector<int16_t> pcm;
    std::vector<int16_t> out(960);
    for (const AudioTestServers::S_TSent& packet : sent) {
        const int n = opus_decode(decoder, packet.payload.data(), static_cast<opus_int32>(packet.payload.size()),
                                  out.data(), static_cast<int>(out.size()), 0);
        if (n != static_cast<int>(out.size()))
            std::fill(out.begin(), out.end(), int16_t{0});
        pcm.insert(pcm.end(), out.begin(), out.end());
    }
    opus_decoder_destroy(decoder);
    return pcm;
}

} // namespace

// The encoder runs for the packets that go out and for nothing else: not for
// the silence of a participant at rest, not while the engine is stopped or
// the microphone muted. A talk spurt after a pause goes out as the silence
// kept before it, oldest first, then the speech, and a listener decodes the
// onset the detector heard late as it was said: the encoder, which never saw
// the pause, codes against what the listener's decoder last decoded.
TEST_F(AudioEngineTest, TheEncoderRunsOnlyForThePacketsSentAndASpurtIsHeardFromItsOnset)
{
    MakeEngine(true, false); // the samples reach the encoder as they were said
    std::vector<int16_t> said;
    std::vector<AudioTestServers::S_TSent> sent;
    uint32_t noise = 1;
    // Every frame over the noise of a quiet room, about -53 dBFS.
    const auto say = [&](std::vector<int16_t> frame) {
        for (int16_t& s : frame) {
            noise = noise * 1664525u + 1013904223u;
            s = static_cast<int16_t>(s + static_cast<int>(noise >> 24) - 128);
        }
        said.insert(said.end(), frame.begin(), frame.end());
        Feed(frame);
        for (AudioTestServers::S_TSent& packet : m_servers->Take())
            sent.push_back(std::move(packet));
    };
    const uint64_t encodesBefore = C_TOpusEncoder::Encodes();

    // A first spurt and its hangover, then two seconds at rest.
    for (int i = 0; i < 40; ++i)
        say(Voice(m_voiceFrames++));
    for (int i = 0; i < 300; ++i)
        say(Silence());
    const size_t firstSpurt = sent.size();
    ASSERT_GT(firstSpurt, 50u);
    uint64_t encodes = C_TOpusEncoder::Encodes();
    for (int i = 0; i < 200; ++i)
        say(Silence());
    EXPECT_EQ(sent.size(), firstSpurt);
    EXPECT_EQ(C_TOpusEncoder::Encodes() - encodes, 0u) << "two seconds at rest encode nothing, not 100 packets";

    // The next spurt rises from a whisper over 100 ms, which the detector
    // takes for speech only some way in.
    for (int i = 0; i < 10; ++i)
        say(Scaled(Voice(m_voiceFrames++), 0.004 * (i + 1) * (i + 1)));
    for (int i = 0; i < 30 && sent.size() == firstSpurt; ++i)
        say(Voice(m_voiceFrames++));
    ASSERT_GE(sent.size(), firstSpurt + 6) << "the silence kept, then the speech";
    for (int i = 0; i < 20; ++i)
        say(Voice(m_voiceFrames++));
    EXPECT_EQ(C_TOpusEncoder::Encodes() - encodesBefore, sent.size()) << "one encode for each packet sent";

    const uint32_t triggered = sent[firstSpurt + 5].header.timestamp;
    for (size_t i = firstSpurt; i < firstSpurt + 6; ++i) {
        SCOPED_TRACE(i - firstSpurt);
        EXPECT_EQ(sent[i].header.sequence, sent[i - 1].header.sequence + 1) << "no gap in the sequence";
        EXPECT_EQ(sent[i].header.timestamp, triggered - 960u * static_cast<uint32_t>(firstSpurt + 5 - i))
            << "each packet kept carries its own time";
    }
    EXPECT_GT(sent[firstSpurt].header.timestamp - sent[firstSpurt - 1].header.timestamp, 960u * 100)
        << "the pause shows in the time";

    // A packet stamped T holds the 20 ms said before T, which the codec
    // delays by 6.5 ms.
    constexpr size_t kCodecDelay = 312;
    const std::vector<int16_t> heard = DecodeInOrder(sent);
    ASSERT_EQ(heard.size(), sent.size() * 960);
    double signal = 0;
    double error = 0;
    int onsetKept = 0;
    for (size_t i = firstSpurt; i < sent.size(); ++i) {
        SCOPED_TRACE(i - firstSpurt);
        const int16_t* in = said.data() + (sent[i].header.timestamp - kCodecDelay - 960);
        const int16_t* out = heard.data() + i * 960;
        const double inRms = Rms(in, 960);
        const double outRms = Rms(out, 960);
        if (inRms < 100) {
            EXPECT_LT(outRms, 2 * inRms) << "the room's noise, and no click where the pause was";
            continue;
        }
        if (i < firstSpurt + 5)
            ++onsetKept;
        EXPECT_NEAR(20.0 * std::log10(outRms / inRms), 0.0, 3.0) << inRms << " said, " << outRms << " heard";
        for (size_t k = 0; k < 960; ++k) {
            signal += static_cast<double>(in[k]) * in[k];
            error += (static_cast<double>(out[k]) - in[k]) * (out[k] - in[k]);
        }
    }
    EXPECT_GE(onsetKept, 1) << "the onset lies in the packets kept";
    const double snr = 10.0 * std::log10(signal / error);
    RecordProperty("onset_snr_db", std::to_string(snr));
    // An encoder reset for the first packet kept, against a decoder that
    // was not, left 2.6 dB here; coded on from the last packet sent, 9.6.
    EXPECT_GE(snr, 7.0);

    // Nothing needs encoding while nothing can be sent.
    const struct
    {
        const char* name;
        std::function<void(C_TWRTCAudioImpl&, bool)> shut;
    } rows[] = {
        {"stopped", [](C_TWRTCAudioImpl& e, bool on) { on ? e.StopAudio() : e.StartAudio(); }},
        {"muted", [](C_TWRTCAudioImpl& e, bool on) { e.MuteMicro(on); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.shut(*m_engine, true);
        const size_t sentBefore = sent.size();
        encodes = C_TOpusEncoder::Encodes();
        for (int i = 0; i < 60; ++i)
            say(Voice(m_voiceFrames++));
        EXPECT_EQ(sent.size(), sentBefore);
        EXPECT_EQ(C_TOpusEncoder::Encodes() - encodes, 0u);
        row.shut(*m_engine, false);
        for (int i = 0; i < 10; ++i)
            say(Voice(m_voiceFrames++));
        EXPECT_EQ(C_TOpusEncoder::Encodes() - encodes, sent.size() - sentBefore) << "sending again";
        EXPECT_GE(sent.size(), sentBefore + 5);
    }
}

TEST_F(AudioEngineTest, TheLevelRunsFromZeroForSilenceTo104ForAFullScaleSquare)
{
    // Measured on what the processing leaves: here, the samples as captured.
    MakeEngine(true, false);
    m_servers->users = 1;
    FeedSilence(6);
    for (int i = 0; i < 30; ++i)
        Feed(FullScaleSquare());
    const auto levels = m_core.Messages(C_TWRTCAudioImpl::kLevelMessage);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), 104);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndScaledToTheDevicesMaximum)
{
    EXPECT_EQ(m_engine->SpeakerVolumePercent(), 99u) << "100 is not a volume the engine keeps";
    EXPECT_EQ(m_engine->MicroVolumePercent(), 50u);
    EXPECT_EQ(m_engine->GetMicroVolume(), 127u) << "50 % of 255";
    m_engine->SetSpeakerVolume(50);
    EXPECT_EQ(m_engine->GetSpeakerVolume(), 127u);
}

TEST_F(AudioEngineTest, ChoosingADeviceRestartsARunningEngineOnceAndStartsNothingWhenStopped)
{
    const int starts = m_engine->AudioStarts();
    m_engine->SetRecordingDevice(1);
    m_engine->SetRecordingDevice(1);
    EXPECT_EQ(m_engine->AudioStarts(), starts + 1);
    EXPECT_EQ(m_engine->RecordingDeviceName(), QStringLiteral("USB microphone"));
    m_engine->SetRecordingDevice(5);
    EXPECT_EQ(m_engine->RecordingDeviceName(), QStringLiteral("Fake microphone")) << "out of range: the first";

    m_engine->StopAudio();
    m_engine->SetPlayingDevice(1);
    m_engine->SetRecordingDevice(-1);
    EXPECT_EQ(m_engine->AudioStarts(), starts + 2);
    EXPECT_FALSE(m_engine->IsSending());
    EXPECT_EQ(m_engine->PlayingDeviceName(), QStringLiteral("Headset")) << "the other choice survives";
    EXPECT_EQ(m_engine->RecordingDeviceName(), QStringLiteral("auto"));
}

TEST_F(AudioEngineTest, TheDetectorLevelTakesOnlyZeroToThree)
{
    for (int level : {4, -1, 2, 7})
        m_engine->SetVADLevel(level);
    EXPECT_EQ(m_engine->VADLevel(), 2);
}

// A muted or disallowed speaker still drains the room's mixer and still
// hears the local sounds; a played-back recording lasts as long as it was.
TEST_F(AudioEngineTest, LocalSoundsPlayOutWholeEvenWithTheSpeakerMuted)
{
    std::vector<int16_t> samples(48000 * 3, 1000);
    S_TSound sound;
    sound.samples = samples.data();
    sound.samplesPerChannel = static_cast<int>(samples.size());
    sound.sampleRate = 48000;
    sound.channels = 1;
    m_engine->MuteSpeaker(true);
    m_engine->PlaySoundData(sound);
    ASSERT_EQ(m_engine->PendingSounds(), 1);
    int heardFrames = 0;
    for (int i = 0; i < 320 && m_engine->PendingSounds() > 0; ++i) {
        bool heard = false;
        const auto out = Play(&heard);
        heardFrames += heard ? 1 : 0;
        if (heard) {
            EXPECT_EQ(out[0], out[1]) << "both channels";
        }
    }
    EXPECT_EQ(heardFrames, 300) << "3000 ms in 10 ms frames";
    EXPECT_EQ(m_engine->PendingSounds(), 0);
}

// The playout may rest only while nothing waits to be played: a local
// sound or a participant's packet wakes it and keeps it busy until played
// out. A microphone that is off is read at the resting pace.
TEST_F(AudioEngineTest, ThePlayoutRestsOnlyWhileNothingWaitsAndAnOffMicrophoneRestsTheCapture)
{
    ASSERT_NE(m_device, nullptr);
    EXPECT_TRUE(m_engine->PlayoutIsIdle());

    std::vector<int16_t> samples(480 * 3, 1000);
    S_TSound sound;
    sound.samples = samples.data();
    sound.samplesPerChannel = static_cast<int>(samples.size());
    sound.sampleRate = 48000;
    sound.channels = 1;
    uint64_t wakes = m_device->Wakes();
    m_engine->PlaySoundData(sound);
    EXPECT_GT(m_device->Wakes(), wakes);
    EXPECT_FALSE(m_engine->PlayoutIsIdle());
    for (int i = 0; i < 10 && !m_engine->PlayoutIsIdle(); ++i)
        Play();
    EXPECT_TRUE(m_engine->PlayoutIsIdle()) << "the sound played out";

    C_TSequencerAudioAdd* mixer = m_manager.GetAudioAdd();
    mixer->Reset(4);
    mixer->AddClient(5);
    const auto stream = MakeOpusStream(3, 5);
    wakes = m_device->Wakes();
    for (const S_TOpusPacket& packet : stream)
        mixer->RtpData(packet.payload.data(), static_cast<int>(packet.payload.size()), packet.header, 0);
    EXPECT_EQ(m_device->Wakes(), wakes + stream.size());
    EXPECT_FALSE(m_engine->PlayoutIsIdle());
    m_core.tableStarted = false;
    EXPECT_TRUE(m_engine->PlayoutIsIdle()) << "a closed room road mixes nothing";
    m_core.tableStarted = true;
    for (int i = 0; i < 20 && !m_engine->PlayoutIsIdle(); ++i)
        Play();
    EXPECT_TRUE(m_engine->PlayoutIsIdle()) << "the spurt played out";

    EXPECT_FALSE(m_device->RestingCapture());
    m_engine->MuteMicro(true);
    EXPECT_TRUE(m_device->RestingCapture());
    m_engine->MuteMicro(false);
    EXPECT_FALSE(m_device->RestingCapture());
    m_engine->SetAllowMic(false);
    EXPECT_TRUE(m_device->RestingCapture());
    m_engine->SetAllowMic(true);
    EXPECT_FALSE(m_device->RestingCapture());

    m_engine->StopAudio();
    wakes = m_device->Wakes();
    mixer->RtpData(stream[0].payload.data(), static_cast<int>(stream[0].payload.size()), stream[0].header, 0);
    EXPECT_EQ(m_device->Wakes(), wakes) << "a stopped engine leaves the mixer alone";
}

TEST_F(AudioEngineTest, TheTestRecordingStopsAtTenSeconds)
{
    m_engine->StartLocalRawRecord(20000);
    for (int i = 0; i < 1100; ++i)
        Feed(FullScaleSquare());
    S_TSound recorded;
    m_engine->GetRecordedData(recorded);
    EXPECT_EQ(recorded.samplesPerChannel, 480000);
    EXPECT_EQ(recorded.sampleRate, 48000);
    ASSERT_NE(recorded.samples, nullptr);
    EXPECT_NE(recorded.samples[479000], 0) << "filled to its end";
}

// The device module and Qt may list the inputs differently (a driver the
// one sees and the other not): the backend hears of it once, when the
// list is first read, and never when both agree.
TEST_F(AudioEngineTest, ARecordingDeviceCountQtDoesNotShareIsReportedOnce)
{
    const int qtCount = QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size();
    const bool wasLog1 = GetLogInterface()->IsLevelOn(1);
    GetLogInterface()->SetLog1(true);
    C_TVorlBE::Create();
    const struct
    {
        int devices;
        int reports;
    } cases[] = {{qtCount + 1, 1}, {qtCount, 0}};
    for (const auto& c : cases) {
        m_recordingNames.clear();
        for (int i = 0; i < c.devices; ++i)
            m_recordingNames << QStringLiteral("Microphone %1").arg(i);
        MakeEngine();
        LogCapture log;
        EXPECT_EQ(m_engine->GetRecordDevices(), m_recordingNames);
        EXPECT_EQ(m_engine->GetRecordDevices(), m_recordingNames) << "the second read lists the same";
        EXPECT_EQ(
            log.Count(
                QStringLiteral("RECORD_DEVICES = Detect %1 with webrtc and %2 with Qt.").arg(c.devices).arg(qtCount)),
            c.reports)
            << c.devices << " devices\n"
            << log.Text().toStdString();
        EXPECT_EQ(log.Count(QStringLiteral("RECORD_DEVICES")), c.reports) << log.Text().toStdString();
    }
    m_engine.reset();
    C_TVorlBE::Destroy();
    GetLogInterface()->SetLog1(wasLog1);
}

TEST_F(AudioEngineTest, WithoutADeviceModuleEverythingIsANoOp)
{
    LogCapture log;
    MakeEngine(false);
    EXPECT_FALSE(m_engine->HasDevice());
    EXPECT_TRUE(log.Contains(QStringLiteral("cannot create AudioDeviceModule")));
    m_engine->SetRecordingDevice(1);
    m_engine->SetSpeakerVolume(10);
    m_engine->StopAudio();
    EXPECT_TRUE(m_engine->GetRecordDevices().isEmpty());
    EXPECT_TRUE(m_engine->GetPlayDevices().isEmpty());
    EXPECT_EQ(m_engine->GetSpeakerVolume(), 0u);
    FeedVoice(10);
    EXPECT_TRUE(m_servers->Take().empty());
}

// An 8-bit WAV whose name a shell would split: sox makes 16-bit samples of
// a copy, and the user's file stays as it was.
TEST_F(AudioEngineTest, WaveFilesAreReadThroughACopyAndNeverRewritten)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("sox is not installed");
    TempFolder folder;
    C_TAudioManager::S_THooks hooks;
    hooks.cachePath = [&] { return folder.File(QStringLiteral("cache/")); };
    m_manager.SetHooks(hooks);

    QByteArray wav("RIFF....WAVEfmt ");
    const auto le = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    le(16, 4);
    le(1, 2);    // PCM
    le(1, 2);    // one channel
    le(8000, 4); // Hz
    le(8000, 4); // bytes per second
    le(1, 2);    // block
    le(8, 2);    // bits
    wav.append("data");
    le(800, 4);
    for (int i = 0; i < 800; ++i)
        wav.append(static_cast<char>(i % 2 == 0 ? 0xC0 : 0x40));
    wav.replace(4, 4, QByteArray::fromRawData("\x00\x00\x00\x00", 4));
    const QString hostile = QStringLiteral("it's; rm x \"y\".wav");
    ASSERT_TRUE(folder.Write(hostile, wav));
    ASSERT_TRUE(folder.Write(QStringLiteral("notes.wav"), "not a wave"));

    int channels = 0;
    int rate = 0;
    unsigned perChannel = 0;
    const std::vector<int16_t> samples =
        m_engine->GetWaveFileSamples(folder.File(hostile), &channels, &rate, &perChannel);
    EXPECT_EQ(folder.Read(hostile), wav) << "the source is only read";
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 8000);
    EXPECT_EQ(perChannel, 880u) << "100 ms, rounded up by a 10 ms step";
    ASSERT_EQ(samples.size(), 880u);
    EXPECT_GT(std::abs(samples[0]), 8000) << "8-bit samples widened to 16 bits";
    EXPECT_EQ(samples[850], 0);
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("cache/"))).isEmpty()) << "no copy left behind";

    LogCapture log;
    EXPECT_TRUE(
        m_engine->GetWaveFileSamples(folder.File(QStringLiteral("notes.wav")), nullptr, nullptr, nullptr).empty());
    EXPECT_TRUE(log.Contains(QStringLiteral("invalid wav format")));
    EXPECT_TRUE(
        m_engine->GetWaveFileSamples(folder.File(QStringLiteral("absent.wav")), nullptr, nullptr, nullptr).empty());
    EXPECT_TRUE(log.Contains(QStringLiteral("fail to open")));
    EXPECT_EQ(folder.Read(QStringLiteral("notes.wav")), QByteArray("not a wave"));
}

} // namespace

namespace {

// The room as one participant's loudspeaker and microphone hear it: the
// other participant's voice (syllables of the voiced sound, 200 ms on, 100
// off) reaches the mixer as Opus packets, the playout plays it, and the
// microphone picks up its echo, 40 ms late and 8 dB down. Nobody speaks
// near the microphone: all that the engine sends is echo it left.
class EchoRoom
{
public:
    EchoRoom(C_TAudioManager& manager, C_TWRTCAudioImpl& engine)
        : m_mixer(manager.GetAudioAdd())
        , m_engine(engine)
        , m_echo(kEchoDelay, 0)
    {
        m_mixer->Reset(4);
        m_mixer->AddClient(5);
        m_encoder.SetBitrate(32000);
    }

    // Plays and captures that many 10 ms frames, the captured ones handed
    // over in blocks of that many (a microphone that is off is read in
    // blocks).
    void Run(int frames, int captureBlock = 1)
    {
        for (int i = 0; i < frames; ++i) {
            std::vector<int16_t> far = Voice(m_frames);
            if ((m_frames % 30) >= 20)
                std::fill(far.begin(), far.end(), int16_t{0});
            std::vector<uint8_t> packet;
            uint32_t timestamp = 0;
            if (m_encoder.Encode(far.data(), static_cast<uint32_t>(m_frames) * kFrame, packet, timestamp)) {
                S_TRtpHeader header;
                header.payloadType = S_TRtpHeader::kPayloadOpus;
                header.ssrc = 5;
                header.sequence = m_sequence++;
                header.timestamp = timestamp;
                m_mixer->RtpData(packet.data(), static_cast<int>(packet.size()), header, 0);
            }
            ++m_frames;
            std::vector<int16_t> out(kFrame * 2);
            size_t samplesOut = 0;
            int64_t elapsed = 0;
            int64_t ntp = 0;
            m_engine.NeedMorePlayData(kFrame, 4, 2, 48000, out.data(), samplesOut, &elapsed, &ntp);
            for (size_t n = 0; n < kFrame; ++n)
                m_echo.push_back(static_cast<int16_t>(std::lround(0.4 * out[2 * n])));
            if ((i + 1) % captureBlock != 0 && i + 1 < frames)
                continue;
            while (m_echo.size() >= kEchoDelay + kFrame) {
                std::vector<int16_t> microphone(m_echo.begin(), m_echo.begin() + kFrame);
                m_echo.erase(m_echo.begin(), m_echo.begin() + kFrame);
                uint32_t micLevel = 0;
                m_engine.RecordedDataIsAvailable(microphone.data(), kFrame, 2, 1, 48000, 40, 0, 0, false, micLevel);
            }
        }
    }

private:
    static constexpr size_t kEchoDelay = 40 * 48;
    C_TSequencerAudioAdd* m_mixer;
    C_TWRTCAudioImpl& m_engine;
    C_TOpusEncoder m_encoder;
    std::deque<int16_t> m_echo;
    int m_frames = 0;
    uint16_t m_sequence = 0;
};

// What the listeners hear of the packets sent: their root mean square.
double SentRms(const std::vector<AudioTestServers::S_TSent>& sent)
{
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    std::vector<int16_t> pcm(5760);
    double sum = 0;
    size_t count = 0;
    for (const AudioTestServers::S_TSent& packet : sent) {
        const int n = opus_decode(decoder, packet.payload.data(), static_cast<opus_int32>(packet.payload.size()),
                                  pcm.data(), static_cast<int>(pcm.size()), 0);
        for (int i = 0; i < n; ++i)
            sum += static_cast<double>(pcm[static_cast<size_t>(i)]) * pcm[static_cast<size_t>(i)];
        count += static_cast<size_t>(std::max(n, 0));
    }
    opus_decoder_destroy(decoder);
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

} // namespace

// A microphone switched on while the other participant speaks through the
// loudspeaker sends as little of that voice's echo in its first second as
// after seconds of listening: the echo canceller, the noise suppressor and
// the gain control followed the sound while the microphone was off.
TEST_F(AudioEngineTest, TheEchoIsCancelledFromTheFirstMomentOfAMicrophoneSwitchedOn)
{
    MakeEngine(S_TWebRtcConf());
    m_engine->SetVAD(false);
    EchoRoom room(m_manager, *m_engine);
    room.Run(800);
    m_servers->Take();
    room.Run(100);
    const double steady = SentRms(m_servers->Take());

    m_engine->MuteMicro(true);
    room.Run(500, I_TAudioDevice::kRestingCaptureFrames);
    EXPECT_TRUE(m_servers->Take().empty());
    m_engine->MuteMicro(false);
    room.Run(100);
    const double firstSecond = SentRms(m_servers->Take());
    RecordProperty("steady_rms", std::to_string(steady));
    RecordProperty("first_second_rms", std::to_string(firstSecond));
    // Skipped while off, the canceller let three times as much echo through
    // in that second (75 against 26).
    EXPECT_LE(firstSecond, 1.5 * steady) << "steady " << steady << ", first second " << firstSecond;
}

namespace {

// How loud a stretch of sound is: its energy and its loudest sample.
struct S_TLevel
{
    double energy = 0;
    int peak = 0;

    // Every step-th sample: one channel of interleaved ones.
    void Add(const int16_t* samples, size_t count, size_t step = 1)
    {
        for (size_t i = 0; i < count; i += step) {
            energy += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
    }
    double DecibelsAgainst(const S_TLevel& reference) const { return 10.0 * std::log10(energy / reference.energy); }
};

// A sentence spoken by espeak-ng at 48 kHz, its loudest sample at -6 dBFS,
// with a second of digital silence (exact zeros) before it and after it.
std::vector<int16_t> SpokenSentence(const TempFolder& folder, QString* reason)
{
    const QString spoken = folder.File(QStringLiteral("spoken.wav"));
    const QString voice = folder.File(QStringLiteral("voice.wav"));
    const auto run = [reason](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return true;
        *reason = program + QStringLiteral(" failed: ") + process.errorString();
        return false;
    };
    if (!run(QStringLiteral("espeak-ng"),
             {QStringLiteral("-w"), spoken,
              QStringLiteral("Every word is heard whole when the voice arrives at its level, and the listener hears "
                             "the talker about as loud as the talker spoke.")})
        || !run(QStringLiteral("sox"),
                {spoken, QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"), QStringLiteral("1"),
                 QStringLiteral("-b"), QStringLiteral("16"), voice, QStringLiteral("gain"), QStringLiteral("-n"),
                 QStringLiteral("-6"), QStringLiteral("pad"), QStringLiteral("1"), QStringLiteral("1")}))
        return {};
    QFile file(voice);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("data");
    if (data < 0)
        return {};
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData() + data + 8);
    return std::vector<int16_t>(pcm, pcm + (bytes.size() - data - 8) / 2);
}

} // namespace

// A spoken sentence goes from the talker's microphone to the listener's
// loudspeaker: the talker's engine processes and encodes it, the listener's
// mixer decodes it and its engine plays it out. What it loses on the way is
// what the two volumes take (70 %, each 3.1 dB) and little more: a volume
// applied twice, on a perceptual curve, a mix divided among the
// participants or a wrong sample scale would each show here. The silence
// around the words is exact zeros, as a virtual source or a padded file
// gives: after them the noise suppressor damped the words by 15 to 20 dB,
// 3 dB over the sentence.
TEST_F(AudioEngineTest, ASpokenVoiceReachesTheListenersLoudspeakerAtTheLevelTheVolumesAndTheProcessingLeave)
{
    TempFolder folder;
    QString reason;
    const std::vector<int16_t> sentence = SpokenSentence(folder, &reason);
    if (sentence.empty())
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    struct S_TCase
    {
        const char* name;
        int volume;      // microphone and speaker, percent
        bool processing; // noise suppression, echo cancellation, high-pass filter
        // Windows in dB: the sound sent against the microphone's, and the
        // loudspeaker's against the sound sent.
        double sentLow, sentHigh, playedLow, playedHigh;
    };
    const double volumeDb = 20.0 * std::log10(178.0 / 255.0); // 70 % of the device's 255 steps
    const S_TCase cases[] = {
        {"full volumes, nothing processed", 100, false, -1.0, 0.5, -1.0, 0.5},
        {"the default volumes", 70, false, volumeDb - 1.0, volumeDb + 0.5, volumeDb - 1.0, volumeDb + 0.5},
        {"the default volumes and processing", 70, true, volumeDb - 1.5, volumeDb + 0.5, volumeDb - 1.0,
         volumeDb + 0.5},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_core.conf[I_TCore::MICRO_VOLUME] = c.volume;
        m_core.conf[I_TCore::SOUND_VOLUME] = c.volume;
        S_TWebRtcConf conf;
        conf.agc = false;
        conf.noiseSuppression = c.processing;
        conf.echoCancellation = c.processing;
        conf.highPassFilter = c.processing;
        MakeEngine(conf);
        // The voice detector only chooses which packets go: all of them do.
        m_engine->SetVAD(false);
        ManualDevice* microphone = m_device;
        C_TAudioManager listenerManager;
        ManualDevice* loudspeaker = nullptr;
        C_TWRTCAudioImpl listener(conf, &listenerManager, [&loudspeaker]() -> std::unique_ptr<I_TAudioDevice> {
            auto device = std::make_unique<ManualDevice>();
            loudspeaker = device.get();
            return device;
        });
        listener.Init();
        listener.StartAudio();
        C_TSequencerAudioAdd* mixer = listenerManager.GetAudioAdd();
        mixer->Reset(4);
        mixer->AddClient(m_servers->localSlot);
        m_servers->Take();

        int error = 0;
        OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
        std::vector<int16_t> decoded(5760);
        S_TLevel said;
        S_TLevel sent;
        S_TLevel played;
        // A few frames more than the sentence: the jitter buffer's delay.
        const size_t frames = sentence.size() / kFrame + 30;
        for (size_t f = 0; f < frames; ++f) {
            std::vector<int16_t> frame(kFrame, 0);
            for (size_t i = 0; i < kFrame && f * kFrame + i < sentence.size(); ++i)
                frame[i] = sentence[f * kFrame + i];
            said.Add(frame.data(), frame.size());
            microphone->Say(frame);
            for (const AudioTestServers::S_TSent& packet : m_servers->Take()) {
                const int n =
                    opus_decode(decoder, packet.payload.data(), static_cast<opus_int32>(packet.payload.size()),
                                decoded.data(), static_cast<int>(decoded.size()), 0);
                sent.Add(decoded.data(), static_cast<size_t>(std::max(n, 0)));
                mixer->RtpData(packet.payload.data(), static_cast<int>(packet.payload.size()), packet.header, 0);
            }
            const std::vector<int16_t> out = loudspeaker->Hear();
            played.Add(out.data(), out.size(), out.size() / kFrame);
        }
        opus_decoder_destroy(decoder);

        const double sentDb = sent.DecibelsAgainst(said);
        const double playedDb = played.DecibelsAgainst(sent);
        RecordProperty(std::string(c.name) + " sent dB", std::to_string(sentDb));
        RecordProperty(std::string(c.name) + " played dB", std::to_string(playedDb));
        RecordProperty(std::string(c.name) + " peaks",
                       std::to_string(said.peak) + " " + std::to_string(sent.peak) + " " + std::to_string(played.peak));
        EXPECT_GE(sentDb, c.sentLow) << "peaks " << said.peak << " said, " << sent.peak << " sent";
        EXPECT_LE(sentDb, c.sentHigh) << "peaks " << said.peak << " said, " << sent.peak << " sent";
        EXPECT_GE(playedDb, c.playedLow) << "peaks " << sent.peak << " sent, " << played.peak << " played";
        EXPECT_LE(playedDb, c.playedHigh) << "peaks " << sent.peak << " sent, " << played.peak << " played";
    }
}
