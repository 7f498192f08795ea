// A voice from one participant's microphone to another's speaker, through
// the audio engine of each and the receiving room's mixer, packets handed
// over at once (the network's share of a loopback is nil on the sample clock):
// - the CPU of one 20 ms packet (two 10 ms captured frames through the
//   engine's capture road, then the mixer's two 10 ms frames) against
//   opus_encode and opus_decode of the same samples;
// - the one-way latency, timed on the sample clock (frames fed and pulled
//   in lockstep), against the least the chain can do (the "latency_ratio"
//   counter): Opus's look-ahead and the jitter buffer's least target, less
//   the 10 ms frame the playout pulls as soon as a capture has been sent.
//   The packet's own 20 ms are not added to them: the buffer's level counts
//   the samples of the packet being played, so its 40 ms hold them already.
// Processing (echo, noise, gain, high-pass) is off on both sides: it is not
// part of what libopus alone would do.
#include "audio/C_TAudioManager.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "audio/C_TWRTCAudioImpl.h"
#include "global/I_TCore.h"
#include "global/S_TSoundBuffer.h"
#include "media/AudioRtpHeader.h"
#include "media/C_TFakeAudioDevice.h"
#include "network/I_TServersManager.h"
#include "synch/C_TSequencerClientConnect.h"

#include <benchmark/benchmark.h>

#include "BenchRatios.h"

#include <opus.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFrame = 480;
constexpr int kPacket = 960;
// The jitter buffer's least target delay.
constexpr double kJitterMinimumMs = 40.0;

// A device module whose callbacks the benchmark drives itself.
class ManualDevice : public C_TFakeAudioDevice
{
public:
    ManualDevice()
        : C_TFakeAudioDevice(S_TConfig())
    {
    }
    int32_t StartPlayout() override { return 0; }
    int32_t StopPlayout() override { return 0; }
    bool Playing() const override { return false; }
    int32_t StartRecording() override { return 0; }
    int32_t StopRecording() override { return 0; }
    bool Recording() const override { return false; }
};

class BenchCore : public I_TCore
{
public:
    BenchCore() { SetInstance(this); }
    ~BenchCore() override { SetInstance(nullptr); }
    int GetConf(int key) const override { return key == SOUND_VOLUME || key == MICRO_VOLUME ? 99 : 0; }
    QString GetConf(const QString&) const override { return QString(); }
    void SetConf(int, int, bool) override {}
    void SetConf(const QString&, const QString&, bool) override {}
    void RemoveConf(int) override {}
    void RemoveConf(const QString&) override {}
    void CoreCallToGUI(int, long long, const QString&) override {}
    void LogInfo(const QString&, const QString&) override {}
    void AddScriptEvent(int, unsigned int) override {}
    void SendScriptEvent(int, unsigned int) override {}
    int GetStatus() const override { return 0; }
    bool IsBOUnplugged() const override { return false; }
    bool IsInAMeeting() const override { return true; }
    bool IsTableStarted() const override { return true; }
    bool IsEndTableInProgress() const override { return false; }
    bool IsStopAsked() const override { return false; }
    int CurrentRoomKind() const override { return 0; }
    void LoginOK() override {}
    void Logout(bool) override {}
    void SetBOUnplugged(bool) override {}
    void SetEndTable(e_TEndTableReason, bool) override {}
    void EndTable(bool) override {}
    void SetMaintenanceMode(bool) override {}
    void UpgradeProgress(bool, float, int) override {}
    void UpLoadProgress(bool, float) override {}
    void TestUpgradePackagesThemes(const QList<s_TPackageInfo>&) override {}
    void StartPauseRecorder(bool) override {}
    QString CustomResourcePath(const QString&) const override { return QString(); }
    void AddFileHashToCurrentSave(const QString&) override {}
    C_TNetworkManager* NetworkManager() const override { return nullptr; }
    C_TProxyManager* ProxyManager() const override { return nullptr; }
    C_TNetworkState* NetworkState() const override { return nullptr; }
    C_TEventManager* EventManager() const override { return nullptr; }
    C_TItemManager* ItemManager() const override { return nullptr; }
};

class IdleClient : public C_TSequencerClientConnect
{
public:
    IdleClient()
        : C_TSequencerClientConnect(nullptr, false)
    {
    }
    void ReceiveMessage(S_TMessage*) override {}
    bool IsUpdatedByLink() override { return true; }
    unsigned int GetFrameID(unsigned int& ms) override { return ms = 0; }
    long long GetEllapsedMsec() override { return 0; }
    bool UpdateFrame(bool) override { return true; }
    void Reconnect() override {}
    void Stop() override {}
    void SetOffline() override {}
    QString GetStringID() override { return QStringLiteral("IdleClient"); }
    bool TSendMessage(S_TMessage*) override { return true; }
    // The microphone sends nothing over a link that is down: this one stands
    // for a participant seated at the table.
    I_TNetwork::eStatus GetLinkStatus() override { return I_TNetwork::eTabbled; }
};

// Two participants' session: what the sender's engine sends goes straight
// into the listener's mixer.
class LoopbackServers : public I_TServersManager
{
public:
    static LoopbackServers* Install(C_TSequencerAudioAdd* listener)
    {
        auto* servers = new LoopbackServers(listener);
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 3; }
    unsigned int GetConnectedUsers() const override { return 2; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        return kind == SERVER_AUDIO ? &m_client : nullptr;
    }
    bool SendThroughSequencer(e_serverType, S_TMessage* message) override
    {
        auto* sound = static_cast<S_TSoundBuffer*>(message);
        S_TRtpHeader header;
        ReadAudioRTPHeaderBuff(sound->m_rtpHeader, header);
        m_listener->RtpData(sound->GetSamples(), sound->GetSampleSize(), header, 0);
        ++packets;
        return true;
    }
    int packets = 0;

private:
    explicit LoopbackServers(C_TSequencerAudioAdd* listener)
        : m_listener(listener)
    {
    }
    C_TSequencerAudioAdd* m_listener;
    IdleClient m_client;
};

// The two ends: a sender's engine that captures, a listener's engine that
// plays its room mix.
struct S_TVoiceChain
{
    S_TVoiceChain()
    {
        listener.CreateRoomAdditioner(8);
        listener.GetAudioAdd()->AddClient(3);
        servers = LoopbackServers::Install(listener.GetAudioAdd());
        S_TWebRtcConf conf;
        conf.agc = false;
        conf.noiseSuppression = false;
        conf.echoCancellation = false;
        conf.highPassFilter = false;
        const auto device = []() -> std::unique_ptr<I_TAudioDevice> { return std::make_unique<ManualDevice>(); };
        capture = std::make_unique<C_TWRTCAudioImpl>(conf, &speaker, device);
        playout = std::make_unique<C_TWRTCAudioImpl>(conf, &listener, device);
        for (C_TWRTCAudioImpl* engine : {capture.get(), playout.get()}) {
            engine->Init();
            engine->StartAudio();
            engine->SetVAD(false);
        }
    }
    ~S_TVoiceChain()
    {
        capture.reset();
        playout.reset();
        I_TServersManager::Destroy();
    }
    void Capture(const int16_t* frame)
    {
        uint32_t level = 0;
        capture->RecordedDataIsAvailable(frame, kFrame, 2, 1, 48000, 0, 0, 0, false, level);
    }
    void Play(int16_t* frame)
    {
        size_t out = 0;
        int64_t elapsed = 0;
        int64_t ntp = 0;
        playout->NeedMorePlayData(kFrame, 2, 1, 48000, frame, out, &elapsed, &ntp);
    }

    BenchCore core;
    C_TAudioManager speaker;
    C_TAudioManager listener;
    LoopbackServers* servers = nullptr;
    std::unique_ptr<C_TWRTCAudioImpl> capture;
    std::unique_ptr<C_TWRTCAudioImpl> playout;
};

// A voiced sound: 140 Hz and its harmonics, a second of it.
std::vector<int16_t> Voice()
{
    std::vector<int16_t> samples(48000);
    for (size_t i = 0; i < samples.size(); ++i) {
        double v = 0;
        for (int h = 1; h <= 12; ++h)
            v += std::sin(6.283185307179586 * 140.0 * h * static_cast<double>(i) / 48000.0) / h;
        samples[i] = static_cast<int16_t>(std::lround(6000.0 * v));
    }
    return samples;
}

void BM_Voice_EngineAndMixer(benchmark::State& state)
{
    S_TVoiceChain chain;
    const std::vector<int16_t> voice = Voice();
    std::vector<int16_t> heard(kFrame);
    size_t at = 0;
    const auto packet = [&] {
        for (int half = 0; half < 2; ++half) {
            chain.Capture(voice.data() + at);
            at = (at + kFrame) % (voice.size() - kFrame);
        }
        chain.Play(heard.data());
        chain.Play(heard.data());
    };
    // The jitter buffer fills to its target before the playout starts: the
    // packets timed are those of a voice already heard.
    for (int warm = 0; warm < 10; ++warm)
        packet();
    bool voiceHeard = false;
    for (auto _ : state) {
        packet();
        voiceHeard = voiceHeard || heard[kFrame / 2] != 0;
        benchmark::DoNotOptimize(heard.data());
    }
    // A chain that sends or plays nothing would time only its early returns.
    if (corvale_bench::Produced(state, chain.servers->packets > 0, "the capture engine sent no packet"))
        corvale_bench::Produced(state, voiceHeard, "the playout engine played no sound");
}
BENCHMARK(BM_Voice_EngineAndMixer);

void BM_Voice_OpusAlone(benchmark::State& state)
{
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC(1));
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    const std::vector<int16_t> voice = Voice();
    std::vector<unsigned char> packet(4000);
    std::vector<int16_t> heard(kPacket);
    size_t at = 0;
    for (auto _ : state) {
        const opus_int32 size =
            opus_encode(encoder, voice.data() + at, kPacket, packet.data(), static_cast<opus_int32>(packet.size()));
        benchmark::DoNotOptimize(opus_decode(decoder, packet.data(), size, heard.data(), kPacket, 0));
        at = (at + kPacket) % (voice.size() - kPacket);
        benchmark::DoNotOptimize(heard.data());
    }
    opus_encoder_destroy(encoder);
    opus_decoder_destroy(decoder);
}
BENCHMARK(BM_Voice_OpusAlone);

// A click after silence, captured and pulled in lockstep; the latency is
// where the click's first loud sample comes out, on the sample clock.
void BM_Voice_OneWayLatency(benchmark::State& state)
{
    double latencyMs = 0;
    bool heardEveryTime = true;
    for (auto _ : state) {
        S_TVoiceChain chain;
        const std::vector<int16_t> voice = Voice();
        std::vector<int16_t> frame(kFrame);
        std::vector<int16_t> heard(kFrame);
        const int clickFrame = 100;
        long long heardAt = -1;
        for (int f = 0; f < 400 && heardAt < 0; ++f) {
            if (f < clickFrame)
                std::fill(frame.begin(), frame.end(), 0);
            else
                std::copy(voice.begin() + (f - clickFrame) % 90 * kFrame,
                          voice.begin() + ((f - clickFrame) % 90 + 1) * kFrame, frame.begin());
            chain.Capture(frame.data());
            chain.Play(heard.data());
            for (int i = 0; i < kFrame && heardAt < 0; ++i)
                if (std::abs(heard[static_cast<size_t>(i)]) > 2000)
                    heardAt = static_cast<long long>(f) * kFrame + i;
        }
        // The voice's own first loud sample is where the click starts.
        long long onset = 0;
        while (std::abs(voice[static_cast<size_t>(onset)]) <= 2000)
            ++onset;
        heardEveryTime = heardEveryTime && heardAt >= 0;
        latencyMs = heardAt < 0 ? 0 : static_cast<double>(heardAt - clickFrame * kFrame - onset) / 48.0;
    }
    if (!corvale_bench::Produced(state, heardEveryTime, "the click was not heard within 400 frames"))
        return;
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_int32 lookahead = 0;
    opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&lookahead));
    opus_encoder_destroy(encoder);
    const double physicalMs = lookahead / 48.0 + kJitterMinimumMs - kFrame / 48.0;
    state.counters["latency_ms"] = latencyMs;
    state.counters["physical_ms"] = physicalMs;
    state.counters["latency_ratio"] = latencyMs / physicalMs;
}
BENCHMARK(BM_Voice_OneWayLatency)->Iterations(3);

} // namespace

CORVALE_BENCHMARK_MAIN_WITH_RATIOS({"BM_Voice_EngineAndMixer", "BM_Voice_OpusAlone"})
