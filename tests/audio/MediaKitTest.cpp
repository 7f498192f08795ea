/*
 * Checks the audio building blocks one at a time, mostly against values that can be worked out by
 * hand. Input is made in memory, as sine tones and WAV files put together field by field, so the
 * expected output follows from the parameters; the speech sample is the exception and needs two
 * external tools. Log capture, test clock and temporary folder are local objects, created before
 * the call they observe. The fake device runs on its own while the test waits, so that test polls
 * atomic counters with a time limit and stops the streams before it reads the played file.
 */
#include "media/AudioRtpHeader.h"
#include "media/C_TFakeAudioDevice.h"
#include "media/C_TMediaLogSink.h"
#include "media/C_TNtpClock.h"
#include "media/C_TOpusEncoder.h"
#include "media/C_TPushResampler.h"
#include "media/C_TReadableWavFile.h"
#include "media/C_TVoiceDetector.h"
#include "media/I_TAudioTransport.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "utils/C_TByteArray.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Builds a whole WAV file with a 16-byte format chunk. The size in the data chunk comes from
// claimedDataSize and not from data, so a caller can make the header promise more than the file
// holds.
QByteArray Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const QByteArray& data,
               uint32_t claimedDataSize)
{
    QByteArray fmt;
    // Low byte first, as RIFF needs on any host: 258 becomes 02 01. put32 sends its low half first
    // for the same reason.
    const auto put16 = [](QByteArray& a, uint16_t v) { a.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](QByteArray& a, uint32_t v) {
        put16(a, uint16_t(v & 0xFFFF));
        put16(a, uint16_t(v >> 16));
    };
    put16(fmt, format);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * bits / 8);
    // Bytes per sample frame across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    put16(fmt, uint16_t(channels * bits / 8));
    put16(fmt, bits);
    QByteArray body = "WAVEfmt ";
    put32(body, uint32_t(fmt.size()));
    body += fmt + "data";
    put32(body, claimedDataSize);
    body += data;
    QByteArray file = "RIFF";
    // Counts what follows this field, from WAVE to the last data byte: 6 data bytes give 4 + 8 +
    // 16 + 8 + 6 = 42. It stays true even when the data chunk's own size is false.
    put32(file, uint32_t(body.size()));
    return file + body;
}

// FrequencyAt by zero crossings.
double FrequencyAt(const std::vector<int16_t>& samples, int rate)
{
    int crossings = 0;
    // A crossing is a change between negative and not negative, so a sample of exactly 0 counts as
    // positive and a pass through it is counted once.
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    // A sine crosses zero twice per period: 2000 crossings in 48000 samples at 48 kHz are 2000 / 2
    // / 1 s = 1000 Hz.
    return crossings / 2.0 / (static_cast<double>(samples.size()) / rate);
}

// The sine starts at phase zero, and values are cut toward zero. The amplitude has to stay within
// 32767 for the cast to int16_t to hold.
std::vector<int16_t> Tone(double hz, int rate, int count, double amplitude = 10000.0)
{
    std::vector<int16_t> tone(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        tone[static_cast<size_t>(i)] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * i / rate));
    return tone;
}

} // namespace

TEST(AudioRtpHeader, WritesTheSixteenBytesAndRefusesShortBuffers)
{
    S_TRtpHeader header;
    header.ssrc = 7;
    header.sequence = 258;
    header.timestamp = 96000;
    header.payloadType = 1;
    header.frameType = 1;
    header.channels = 1;
    C_TByteArray buffer;
    CreateAudioRTPHeaderBuff(header, buffer);
    // Multi-byte fields are little-endian: sequence 258 is 02 01 at offset 6, SSRC 7 is 07 00 00
    // 00 at offset 8, and timestamp 96000, hex 17700, is 00 77 01 00 at offset 12.
    EXPECT_EQ(buffer.toHex(' '), QByteArray("00 01 00 01 01 00 02 01 07 00 00 00 00 77 01 00"));

    S_TRtpHeader back;
    // Cleared first, so that the 1 expected below can come only from the buffer and not from a
    // default.
    back.channels = 0;
    ASSERT_TRUE(ReadAudioRTPHeaderBuff(buffer, back));
    EXPECT_EQ(back.ssrc, 7u);
    EXPECT_EQ(back.sequence, 258);
    EXPECT_EQ(back.timestamp, 96000u);
    EXPECT_EQ(back.payloadType, 1);
    EXPECT_EQ(back.frameType, 1);
    EXPECT_EQ(back.channels, 1);

    S_TRtpHeader untouched;
    untouched.ssrc = 99;
    // One byte short of the full 16. The reader must refuse before it writes to the output, which
    // the SSRC still being 99 shows.
    EXPECT_FALSE(ReadAudioRTPHeaderBuff(C_TByteArray(buffer.left(15)), untouched));
    EXPECT_EQ(untouched.ssrc, 99u);
}

// The media code writes its messages without a line end; each still ends
// its own line of the log, so the next line never runs into it.
TEST(C_TMediaLogSink, EveryMessageEndsItsLine)
{
    LogCapture log;
    C_TMediaLogSink::Log(QStringLiteral("C_TX::Run > first"));
    C_TMediaLogSink::Log(QStringLiteral("C_TX::Run > second\n"));
    C_TMediaLogSink::Log(QStringLiteral("C_TX::Run > third"));
    QStringList lines;
    // Picks out the three test messages by their shared prefix, so other lines in the capture do
    // not disturb the count. If two messages ran together, fewer than three lines would be left.
    for (const QString& line : log.Lines())
        if (line.contains(QLatin1String("C_TX::Run > ")))
            lines << line;
    ASSERT_EQ(lines.size(), 3) << log.Text().toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(" <WEBRTC> C_TX::Run > first\r\n"))) << lines[0].toStdString();
    // A message that brings its own line feed keeps it as it is: no carriage return is put in and
    // no empty line follows. The other two get a carriage return and line feed.
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(" <WEBRTC> C_TX::Run > second\n"))) << "no second line end";
    EXPECT_TRUE(lines[2].endsWith(QLatin1String(" <WEBRTC> C_TX::Run > third\r\n"))) << lines[2].toStdString();
}

TEST(C_TNtpClock, FollowsTheTestClock)
{
    // Milliseconds on the NTP scale: 3976214400 whole seconds and 250 ms. The fraction counts in
    // units of 1/2^32 second, so 250 ms is 2^32 / 4 = 2^30.
    TestClock clock(3976214400250ULL);
    const C_TNtpClock::S_TNtpTime now = C_TNtpClock::CurrentNtpTime();
    EXPECT_EQ(now.seconds, static_cast<uint32_t>(3976214400ULL));
    EXPECT_EQ(now.fraction, 1u << 30); // a quarter second
    EXPECT_EQ(C_TNtpClock::CurrentNtpInMilliseconds(), 3976214400250ULL);
    // A quarter second at 48 kHz is 12000 samples on top of the whole seconds. The product is far
    // beyond 32 bits, so the result is expected to wrap modulo 2^32 as an RTP timestamp does.
    EXPECT_EQ(C_TNtpClock::ToSampleUnits(now, 48000), static_cast<uint32_t>(3976214400ULL * 48000 + 12000));
    clock.Advance(1000);
    EXPECT_EQ(C_TNtpClock::CurrentNtpTime().seconds, static_cast<uint32_t>(3976214401ULL));
}

TEST(C_TOpusEncoder, TwoFramesMakeOnePacketStampedWithTheFirst)
{
    C_TOpusEncoder encoder;
    ASSERT_TRUE(encoder.IsValid());
    // SetBitrate returns the rate really set, with requests held between 6000 and 510000. The last
    // call leaves the encoder at 32000 for the frames below.
    EXPECT_EQ(encoder.SetBitrate(1000), 6000);
    EXPECT_EQ(encoder.SetBitrate(900000), 510000);
    EXPECT_EQ(encoder.SetBitrate(32000), 32000);
    const std::vector<int16_t> tone = Tone(440.0, 48000, 960);
    std::vector<uint8_t> packet;
    uint32_t stamp = 0;
    // A frame is 480 samples, 10 ms at 48 kHz. The first is only held back, so false here means
    // that no packet is ready yet, not that encoding failed. The second completes the packet,
    // which keeps the stamp 4800 although the second frame came with 5280.
    EXPECT_FALSE(encoder.Encode(tone.data(), 4800, packet, stamp));
    EXPECT_TRUE(encoder.Encode(tone.data() + 480, 5280, packet, stamp));
    EXPECT_EQ(stamp, 4800u);
    EXPECT_FALSE(packet.empty());
}

// A caller that keeps the frames itself hands over whole packets: the same
// bytes as two frames make, and one call of the codec each.
TEST(C_TOpusEncoder, AWholePacketIsTheOneTwoFramesMakeAndEachCodecCallIsCounted)
{
    C_TOpusEncoder byFrames;
    C_TOpusEncoder byPackets;
    const std::vector<int16_t> tone = Tone(440.0, 48000, 960 * 3);
    // The count is shared by all encoders and may already be above zero from earlier tests, so
    // only the difference is compared.
    const uint64_t before = C_TOpusEncoder::Encodes();
    // Opus carries state from packet to packet. Both encoders therefore get the same audio from
    // the start, and three packets in a row show that they stay in step.
    for (size_t at = 0; at < tone.size(); at += 960) {
        std::vector<uint8_t> fromFrames;
        std::vector<uint8_t> whole;
        uint32_t stamp = 0;
        EXPECT_FALSE(byFrames.Encode(tone.data() + at, 0, fromFrames, stamp));
        ASSERT_TRUE(byFrames.Encode(tone.data() + at + 480, 480, fromFrames, stamp));
        ASSERT_TRUE(byPackets.EncodePacket(tone.data() + at, whole));
        EXPECT_EQ(whole, fromFrames);
    }
    // Three packets from each of two encoders make 6 calls. The frames that were only held back
    // add nothing.
    EXPECT_EQ(C_TOpusEncoder::Encodes() - before, 6u);
    std::vector<uint8_t> none;
    EXPECT_FALSE(byPackets.EncodePacket(nullptr, none));
    EXPECT_EQ(C_TOpusEncoder::Encodes() - before, 6u) << "no samples, no call";
}

TEST(C_TPushResampler, ToneKeepsItsFrequencyFrom44100To48000)
{
    C_TPushResampler resampler;
    EXPECT_FALSE(resampler.Init(44100, 1000, 1));
    ASSERT_TRUE(resampler.Init(44100, 48000, 1));
    const std::vector<int16_t> tone = Tone(1000.0, 44100, 44100);
    std::vector<int16_t> out;
    std::vector<int16_t> chunk(600);
    // Feeds 10 ms at a time: 441 samples in make about 480 out, so a chunk of 600 leaves room to
    // spare. The 44100 input samples divide into exactly 100 such steps.
    for (size_t at = 0; at + 441 <= tone.size(); at += 441) {
        const int n = resampler.Resample(tone.data() + at, 441, chunk.data(), chunk.size());
        ASSERT_GT(n, 0);
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    }
    EXPECT_NEAR(static_cast<double>(out.size()), 48000.0, 100.0);
    // Skips the first 10 ms of output, so that a start-up effect of the resampler cannot shift the
    // measured frequency.
    EXPECT_NEAR(FrequencyAt(std::vector<int16_t>(out.begin() + 480, out.end()), 48000), 1000.0, 5.0);
}

// Silence is never voice; a voice that espeak-ng speaks, brought to 48 kHz by
// sox, is voice in every mode.
TEST(C_TVoiceDetector, SilenceIsNotSpeechAndSpokenWordsAre)
{
    const std::vector<int16_t> silence(480, 0);
    for (int mode = 0; mode <= 3; ++mode) {
        C_TVoiceDetector vad(mode);
        ASSERT_TRUE(vad.IsValid());
        EXPECT_EQ(vad.Process(48000, silence.data(), silence.size()), 0) << mode;
    }
    // 44100 Hz is not a rate the detector takes. The error is -1, distinct from 0 for no speech
    // and 1 for speech.
    EXPECT_EQ(C_TVoiceDetector().Process(44100, silence.data(), silence.size()), -1);

    // The silence and rate checks come first, so they run even on a machine without the tools.
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("espeak-ng and sox are needed for the speech sample");
    TempFolder folder;
    // QProcess::execute waits for the program to end and returns its exit code, or a negative
    // value if it could not start or crashed. Comparing with 0 covers all of these, and sox finds
    // a finished file.
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-w", folder.File("spoken.wav"), "Hello everybody, welcome to the room"}),
              0);
    ASSERT_EQ(QProcess::execute(
                  "sox", {folder.File("spoken.wav"), "-r", "48000", "-c", "1", "-b", "16", folder.File("speech.wav")}),
              0);
    C_TReadableWavFile wav;
    ASSERT_EQ(wav.Open(folder.File("speech.wav")), C_TReadableWavFile::e_OpenResult::Ok);
    const std::vector<int16_t> speech = wav.ReadAll();
    for (int mode = 0; mode <= 3; ++mode) {
        C_TVoiceDetector vad(mode);
        int voiced = 0;
        // Steps through whole 10 ms frames and drops a shorter tail. Comparing with 1 keeps an
        // error of -1 from lowering the count; more than 20 hits mean over 200 ms of detected
        // speech.
        for (size_t at = 0; at + 480 <= speech.size(); at += 480)
            voiced += vad.Process(48000, speech.data() + at, 480) == 1;
        EXPECT_GT(voiced, 20) << mode;
    }
}

TEST(C_TReadableWavFile, ReadsPcm16AndRefusesWhatLies)
{
    TempFolder folder;
    // The length is given because the bytes contain zeros, at which a plain C string would end. As
    // little-endian pairs they are 1, 32767 and -32768, the last two being the limits of int16_t.
    const QByteArray mono("\x01\x00\xff\x7f\x00\x80", 6);
    const struct
    {
        const char* name;
        QByteArray file;
        C_TReadableWavFile::e_OpenResult expected;
        int channels;
    } cases[] = {
        {"mono", Wav(1, 1, 48000, 16, mono, 6), C_TReadableWavFile::e_OpenResult::Ok, 1},
        {"stereo", Wav(1, 2, 44100, 16, QByteArray(8, '\x02'), 8), C_TReadableWavFile::e_OpenResult::Ok, 2},
        {"float", Wav(3, 1, 48000, 32, QByteArray(8, 0), 8), C_TReadableWavFile::e_OpenResult::NotPcm16, 0},
        {"24-bit", Wav(1, 1, 48000, 24, QByteArray(9, 0), 9), C_TReadableWavFile::e_OpenResult::NotPcm16, 0},
        {"truncated header", Wav(1, 1, 48000, 16, mono, 6).left(30), C_TReadableWavFile::e_OpenResult::BadHeader, 0},
        {"data beyond the file", Wav(1, 1, 48000, 16, mono, 600), C_TReadableWavFile::e_OpenResult::BadHeader, 0},
        {"not RIFF", QByteArray("RIFX") + Wav(1, 1, 48000, 16, mono, 6).mid(4),
         C_TReadableWavFile::e_OpenResult::BadHeader, 0},
    };
    // Each case overwrites the same file and has its own log capture, so a message from an earlier
    // case cannot satisfy a later one. A refused file skips the sample checks, which is why its
    // channel count in the table plays no part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.Write("f.wav", c.file));
        LogCapture log;
        C_TReadableWavFile wav;
        EXPECT_EQ(wav.Open(folder.File("f.wav")), c.expected);
        if (c.expected != C_TReadableWavFile::e_OpenResult::Ok) {
            EXPECT_TRUE(log.Contains("invalid wav format " + folder.File("f.wav"))) << log.Text().toStdString();
            continue;
        }
        EXPECT_EQ(wav.Channels(), c.channels);
        const std::vector<int16_t> samples = wav.ReadAll();
        // ReadAll counts samples over all channels: the 8 stereo bytes are 4 values, two per
        // channel.
        EXPECT_EQ(samples.size(), c.channels == 1 ? 3u : 4u);
        if (c.channels == 1) {
            EXPECT_EQ(samples, (std::vector<int16_t>{1, 32767, -32768}));
        }
    }
    C_TReadableWavFile missing;
    EXPECT_EQ(missing.Open(folder.File("none.wav")), C_TReadableWavFile::e_OpenResult::CannotOpen);
}

namespace {

// Counts the device's calls and plays a constant.
class CountingTransport : public I_TAudioTransport
{
public:
    // Every call counts, but the peak is updated only for 480 samples at 48 kHz. A peak above zero
    // thus proves both the chunk's shape and that it was not silence.
    int32_t RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel, size_t, size_t, uint32_t rate,
                                    uint32_t, int32_t, uint32_t, bool, uint32_t&) override
    {
        if (samplesPerChannel == 480 && rate == 48000) {
            const auto* chunk = static_cast<const int16_t*>(samples);
            for (size_t i = 0; i < samplesPerChannel; ++i)
                peak.store(std::max<int>(peak.load(), std::abs(chunk[i])));
        }
        ++recorded;
        return 0;
    }
    int32_t NeedMorePlayData(size_t samplesPerChannel, size_t, size_t channels, uint32_t, void* samples,
                             size_t& samplesOut, int64_t*, int64_t*) override
    {
        // The buffer holds samples for all channels, while samplesOut reports the number per
        // channel.
        std::fill_n(static_cast<int16_t*>(samples), samplesPerChannel * channels, int16_t{1000});
        samplesOut = samplesPerChannel;
        ++played;
        return 0;
    }
    // Atomic because the device's callbacks change the counters while the test is reading them.
    std::atomic<int> recorded{0};
    std::atomic<int> played{0};
    std::atomic<int> peak{0};
};

// Polls every 5 ms and gives up after 10 seconds, so a device that never calls back fails the test
// instead of hanging it. The steady clock keeps the limit independent of changes to the system
// time.
template <typename Predicate>
bool WaitFor(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(C_TFakeAudioDevice, RecordsTheToneAppendsPlayoutAndCanFail)
{
    TempFolder folder;
    C_TFakeAudioDevice::S_TConfig config;
    config.outputPath = folder.File("played.raw");
    C_TFakeAudioDevice device(config);
    CountingTransport transport;
    device.RegisterAudioCallback(&transport);
    ASSERT_EQ(device.Init(), 0);
    EXPECT_FALSE(device.BuiltInAECIsAvailable());
    // 256 is just above the top volume of 255 and is refused. The 51 accepted next is a fifth of
    // full scale, which the played samples must show.
    EXPECT_EQ(device.SetSpeakerVolume(256), -1);
    EXPECT_EQ(device.SetSpeakerVolume(51), 0);
    ASSERT_EQ(device.StartRecording(), 0);
    ASSERT_EQ(device.StartPlayout(), 0);
    ASSERT_TRUE(WaitFor([&] { return transport.played.load() >= 5 && transport.recorded.load() >= 5; }));
    // Both streams are stopped before the file is read, so its size no longer changes during the
    // checks.
    device.StopPlayout();
    device.StopRecording();
    EXPECT_GT(transport.peak.load(), 1000);
    const QByteArray played = folder.Read("played.raw");
    // One playout call gives 480 mono samples of 2 bytes, 960 bytes. At least five calls were
    // seen, and the size must be a multiple of 960 because chunks are appended whole.
    ASSERT_GE(played.size(), 5 * 960);
    EXPECT_EQ(played.size() % 960, 0);
    EXPECT_EQ(reinterpret_cast<const int16_t*>(played.constData())[7], 200); // 1000 at volume 51/255

    QString name;
    QString guid;
    EXPECT_EQ(device.PlayoutDevices(), 1);
    // The first list names playout devices and the second recording devices. With the second
    // empty, even index 0 is out of range for a recording name.
    device.SetDeviceNames({"A", "B"}, {});
    EXPECT_EQ(device.PlayoutDevices(), 2);
    EXPECT_EQ(device.RecordingDevices(), 0);
    EXPECT_EQ(device.PlayoutDeviceName(1, name, guid), 0);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(device.RecordingDeviceName(0, name, guid), -1);

    // The capture starts before the playout that is killed, so the message about the early end
    // cannot be missed.
    LogCapture log;
    ASSERT_EQ(device.StartPlayout(), 0);
    device.Kill();
    ASSERT_TRUE(WaitFor([&] { return !device.Playing(); }));
    EXPECT_TRUE(log.Contains("thread has ended pre-maturely")) << log.Text().toStdString();

    // A device that refuses to open must fail in Init, and starting playout after that must fail
    // too rather than appear to run.
    config.refuseOpen = true;
    C_TFakeAudioDevice refusing(config);
    EXPECT_EQ(refusing.Init(), -1);
    EXPECT_EQ(refusing.StartPlayout(), -1);
}
