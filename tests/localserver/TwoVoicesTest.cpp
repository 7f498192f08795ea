// Two participants hear each other: each client's fake microphone plays a
// spoken WAV of its own (different words at different times), and what each
// client plays out must hold the other's voice. The probe table logs, on
// every change of a participant's record, what the room's records say of
// both participants' speaking: a speaker's record rises while they talk and
// falls back to 0 in silence, in their own window and in the other's.
#include "LocalServerProcess.h"
#include "SeatedClient.h"
#include "Voices.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

constexpr int kTwoVoicesRate = 48000;
// Correlation runs at 4 kHz: enough to tell a voice, 144 times fewer products.
constexpr int kStep = 12;

// The samples of a 48 kHz mono 16-bit WAV file (its data chunk).
std::vector<float> ReadWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const int data = bytes.indexOf("data");
    if (data < 0)
        return {};
    std::vector<float> samples;
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData() + data + 8);
    const int count = (bytes.size() - data - 8) / 2;
    for (int i = 0; i + kStep <= count; i += kStep) {
        float sum = 0;
        for (int j = 0; j < kStep; ++j)
            sum += pcm[i + j];
        samples.push_back(sum / kStep);
    }
    return samples;
}

// The left channel of a stereo playout file from byte `from` on, at 4 kHz.
std::vector<float> ReadPlayout(const QString& path, qint64 from)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from - from % 4))
        return {};
    const QByteArray bytes = file.readAll();
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData());
    const int frames = bytes.size() / 4;
    std::vector<float> samples;
    for (int i = 0; i + kStep <= frames; i += kStep) {
        float sum = 0;
        for (int j = 0; j < kStep; ++j)
            sum += pcm[2 * (i + j)];
        samples.push_back(sum / kStep);
    }
    return samples;
}

// The voiced part of a padded voice: from its first to its last loud sample.
std::vector<float> Voiced(const std::vector<float>& voice)
{
    size_t first = 0;
    size_t last = voice.size();
    while (first < voice.size() && std::fabs(voice[first]) < 500)
        ++first;
    while (last > first && std::fabs(voice[last - 1]) < 500)
        --last;
    return std::vector<float>(voice.begin() + static_cast<long>(first), voice.begin() + static_cast<long>(last));
}

// The largest normalised correlation of the template against any window of the signal.
double PeakCorrelation(const std::vector<float>& signal, const std::vector<float>& voice)
{
    if (voice.empty() || signal.size() < voice.size())
        return 0;
    double voiceEnergy = 0;
    for (float v : voice)
        voiceEnergy += double(v) * v;
    double windowEnergy = 0;
    for (size_t i = 0; i < voice.size(); ++i)
        windowEnergy += double(signal[i]) * signal[i];
    double best = 0;
    for (size_t lag = 0; lag + voice.size() <= signal.size(); ++lag) {
        if (lag > 0) {
            windowEnergy += double(signal[lag + voice.size() - 1]) * signal[lag + voice.size() - 1];
            windowEnergy -= double(signal[lag - 1]) * signal[lag - 1];
        }
        if (windowEnergy <= 1)
            continue;
        double product = 0;
        for (size_t i = 0; i < voice.size(); ++i)
            product += double(signal[lag + i]) * voice[i];
        best = std::max(best, product / std::sqrt(voiceEnergy * windowEnergy));
    }
    return best;
}

// How well the signal holds the voice, piece by piece: the median of the
// peak correlations of five consecutive pieces of the voice. A moment the
// playout ran dry shifts what follows it, which would split one long
// template; it spoils at most the piece it falls in.
double PiecewiseCorrelation(const std::vector<float>& signal, const std::vector<float>& voice)
{
    constexpr size_t kPieces = 5;
    const size_t length = voice.size() / kPieces;
    if (length == 0)
        return 0;
    std::vector<double> peaks;
    for (size_t piece = 0; piece < kPieces; ++piece) {
        const auto begin = voice.begin() + static_cast<long>(piece * length);
        peaks.push_back(PeakCorrelation(signal, std::vector<float>(begin, begin + static_cast<long>(length))));
    }
    std::nth_element(peaks.begin(), peaks.begin() + kPieces / 2, peaks.end());
    return peaks[kPieces / 2];
}

constexpr char kVoiceRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Voices", "code": "VOICE1", "kind": "permanent", "owner": "ann@corvale.local",
               "package": "VoiceProbe" } ]
})";

// The local deployment with the room of the voice probe, its data in the folder.
bool StartVoicesDeployment(LocalServerProcess& server, TempFolder& folder, QString* reason)
{
    if (!folder.Write(QStringLiteral("rooms.json"), kVoiceRooms)) {
        *reason = QStringLiteral("the rooms file cannot be written");
        return false;
    }
    return StartWithProbes(server, folder, reason);
}

// One change of a participant's speaking record as a window's script read it.
struct S_TChange
{
    QDateTime at;
    bool speaking = false;
};

// The changes of the speaker's record in what the client logged: the first
// reading, then each reading that differs from the one before (the script
// reads every seated participant's record whenever any one changes).
std::vector<S_TChange> Changes(const QString& output, const QString& speaker)
{
    static const QRegularExpression line(QStringLiteral(
        "(\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}).*VoiceProbe > (\\S+) speaking (\\d+)"));
    std::vector<S_TChange> changes;
    QRegularExpressionMatchIterator found = line.globalMatch(output);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        if (match.captured(2) != speaker)
            continue;
        const bool speaking = match.captured(3) != QLatin1String("0");
        if (!changes.empty() && changes.back().speaking == speaking)
            continue;
        changes.push_back(
            {QDateTime::fromString(match.captured(1), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")), speaking});
    }
    return changes;
}

// Whether the record rose and then fell back to 0.
bool RoseAndFell(const std::vector<S_TChange>& changes)
{
    const auto rise = std::find_if(changes.begin(), changes.end(), [](const S_TChange& c) { return c.speaking; });
    return rise != changes.end() && std::any_of(rise, changes.end(), [](const S_TChange& c) { return !c.speaking; });
}

// For each rise of the speaker's own record, the time until the other's
// window saw that record rise (a rise seen within two seconds after it).
std::vector<qint64> RiseDelays(const std::vector<S_TChange>& own, const std::vector<S_TChange>& seen)
{
    std::vector<qint64> delays;
    for (const S_TChange& rise : own) {
        if (!rise.speaking)
            continue;
        for (const S_TChange& other : seen) {
            const qint64 delay = rise.at.msecsTo(other.at);
            if (other.speaking && delay >= 0 && delay < 2000) {
                delays.push_back(delay);
                break;
            }
        }
    }
    return delays;
}

TEST(TwoVoices, EachHearsTheOtherAndTheSpeakingRecordsFollowTheVoices)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder sound;
    QString reason;
    // Some two and a half seconds of words in loops of some seven seconds,
    // at different places of the loop. The silence after each voice is
    // longer than the second of voice the sender still sends after the
    // last word and the second a record stays up after the last packet.
    const QString annVoice = sound.File(QStringLiteral("ann.wav"));
    const QString bobVoice = sound.File(QStringLiteral("bob.wav"));
    if (!MakeVoice(QStringLiteral("the red fox jumps over the garden wall"), 0.2, 4.5, annVoice, &reason)
        || !MakeVoice(QStringLiteral("seven blue boats sail to the harbour"), 3.5, 1.5, bobVoice, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder folder;
    LocalServerProcess server;
    if (!StartVoicesDeployment(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    const QString annHears = sound.File(QStringLiteral("ann-played.raw"));
    const QString bobHears = sound.File(QStringLiteral("bob-played.raw"));
    ASSERT_TRUE(WriteMediaConf(ann, annVoice, annHears));
    ASSERT_TRUE(WriteMediaConf(bob, bobVoice, bobHears));
    for (SeatedClient* client : {&ann, &bob}) {
        ASSERT_TRUE(client->Start(server.ClientConfFile())) << client->Trace();
        ASSERT_TRUE(client->SignIn(server, client->Name() + QStringLiteral("@corvale.local")));
        ASSERT_TRUE(client->TypeCode(QStringLiteral("VOICE1")));
    }
    const QString started = QStringLiteral("VoiceProbe > session started");
    for (SeatedClient* client : {&ann, &bob})
        ASSERT_TRUE(client->WaitFor(started)) << client->Trace();

    // From the moment both sit: more than a whole loop plus a voice of each
    // playout, and each speaker's record rising and falling in both windows.
    const qint64 annFrom = QFileInfo(annHears).size();
    const qint64 bobFrom = QFileInfo(bobHears).size();
    const int annBefore = static_cast<int>(ann.Output().size());
    const int bobBefore = static_cast<int>(bob.Output().size());
    const qint64 wanted = 10 * kTwoVoicesRate * 4;
    const QStringList speakers = {QStringLiteral("Ann"), QStringLiteral("Bob")};
    const auto since = [](SeatedClient& client, int from) { return client.Output().mid(from); };
    const auto recordsFollow = [&] {
        for (const QString& speaker : speakers)
            if (!RoseAndFell(Changes(since(ann, annBefore), speaker))
                || !RoseAndFell(Changes(since(bob, bobBefore), speaker)))
                return false;
        return true;
    };
    C_TLoopbackPeer::WaitUntil(
        [&] {
            return QFileInfo(annHears).size() - annFrom >= wanted && QFileInfo(bobHears).size() - bobFrom >= wanted
                   && recordsFollow();
        },
        40000);
    ASSERT_GE(QFileInfo(bobHears).size() - bobFrom, wanted) << bob.Trace();
    ASSERT_GE(QFileInfo(annHears).size() - annFrom, wanted) << ann.Trace();

    const std::vector<float> annSaid = Voiced(ReadWav(annVoice));
    const std::vector<float> bobSaid = Voiced(ReadWav(bobVoice));
    const std::vector<float> bobHeard = ReadPlayout(bobHears, bobFrom);
    const std::vector<float> annHeard = ReadPlayout(annHears, annFrom);
    const double bobHearsAnn = PiecewiseCorrelation(bobHeard, annSaid);
    const double annHearsBob = PiecewiseCorrelation(annHeard, bobSaid);
    RecordProperty("bob_hears_ann", QString::number(bobHearsAnn).toStdString());
    RecordProperty("ann_hears_bob", QString::number(annHearsBob).toStdString());
    std::cout << "how well each hears the other: bob hears ann " << bobHearsAnn << ", ann hears bob " << annHearsBob
              << std::endl;
    EXPECT_GE(bobHearsAnn, 0.5) << "bob hears ann\n" << bob.Trace();
    EXPECT_GE(annHearsBob, 0.5) << "ann hears bob\n" << ann.Trace();
    EXPECT_LT(PiecewiseCorrelation(annHeard, annSaid), 0.5) << "nobody hears their own voice back";

    for (const QString& speaker : speakers) {
        SCOPED_TRACE(speaker.toStdString());
        EXPECT_TRUE(RoseAndFell(Changes(since(ann, annBefore), speaker))) << "in ann's window\n" << ann.Trace();
        EXPECT_TRUE(RoseAndFell(Changes(since(bob, bobBefore), speaker))) << "in bob's window\n" << bob.Trace();
    }
    // How long a voice takes from the speaker's own record to the other's
    // window, as the log clocks of the two processes tell it.
    std::vector<qint64> delays =
        RiseDelays(Changes(since(ann, annBefore), speakers[0]), Changes(since(bob, bobBefore), speakers[0]));
    const std::vector<qint64> bobsDelays =
        RiseDelays(Changes(since(bob, bobBefore), speakers[1]), Changes(since(ann, annBefore), speakers[1]));
    delays.insert(delays.end(), bobsDelays.begin(), bobsDelays.end());
    if (!delays.empty()) {
        std::sort(delays.begin(), delays.end());
        RecordProperty("voice_delay_median_ms", static_cast<int>(delays[delays.size() / 2]));
        std::cout << "voice delay between the windows: median " << delays[delays.size() / 2] << " ms, largest "
                  << delays.back() << " ms over " << delays.size() << " rises" << std::endl;
    }
}

// Ann's voice takes the road of a room's media servers: once her client's
// keep-alive is acknowledged, her sound goes to the deployment by UDP, and
// once bob's endpoint is known it reaches him by UDP; bob's playout from
// then on holds her voice, and neither client fell back to TCP.
TEST(TwoVoices, AnnsVoiceReachesBobByTheMediaServersUdpRoad)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder sound;
    QString reason;
    const QString annVoice = sound.File(QStringLiteral("ann.wav"));
    const QString bobSilence = sound.File(QStringLiteral("bob.wav"));
    if (!MakeVoice(QStringLiteral("the red fox jumps over the garden wall"), 0.2, 4.5, annVoice, &reason)
        || !MakeSilence(4, bobSilence, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder folder;
    LocalServerProcess server;
    if (!StartVoicesDeployment(server, folder, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann"));
    SeatedClient bob(QStringLiteral("bob"));
    const QString bobHears = sound.File(QStringLiteral("bob-played.raw"));
    ASSERT_TRUE(WriteMediaConf(ann, annVoice, sound.File(QStringLiteral("ann-played.raw"))));
    ASSERT_TRUE(WriteMediaConf(bob, bobSilence, bobHears));
    for (SeatedClient* client : {&ann, &bob}) {
        ASSERT_TRUE(client->Start(server.ClientConfFile())) << client->Trace();
        ASSERT_TRUE(client->SignIn(server, client->Name() + QStringLiteral("@corvale.local")));
        ASSERT_TRUE(client->TypeCode(QStringLiteral("VOICE1")));
    }
    for (SeatedClient* client : {&ann, &bob})
        ASSERT_TRUE(client->WaitFor(QStringLiteral("VoiceProbe > session started"))) << client->Trace();

    // A client's first keep-alive leaves five seconds after its link opened.
    const auto serverLog = [&server] { return server.Lines().join(QLatin1Char('\n')).toStdString(); };
    ASSERT_TRUE(server.WaitForLines(
        QStringLiteral("udp: Voices audio link of ann@corvale.local: first sound record came by UDP from 127.0.0.1:"),
        1, 30000))
        << serverLog() << ann.Trace();
    ASSERT_TRUE(server.WaitForLines(
        QStringLiteral("udp: Voices audio link of bob@corvale.local: relayed sound leaves by UDP to 127.0.0.1:"), 1,
        30000))
        << serverLog() << bob.Trace();

    const qint64 bobFrom = QFileInfo(bobHears).size();
    const qint64 wanted = 10 * kTwoVoicesRate * 4;
    C_TLoopbackPeer::WaitUntil([&] { return QFileInfo(bobHears).size() - bobFrom >= wanted; }, 40000);
    ASSERT_GE(QFileInfo(bobHears).size() - bobFrom, wanted) << bob.Trace();
    const double bobHearsAnn = PiecewiseCorrelation(ReadPlayout(bobHears, bobFrom), Voiced(ReadWav(annVoice)));
    RecordProperty("bob_hears_ann_by_udp", QString::number(bobHearsAnn).toStdString());
    EXPECT_GE(bobHearsAnn, 0.5) << bob.Trace();
    for (SeatedClient* client : {&ann, &bob})
        EXPECT_EQ(client->Count(QStringLiteral("switch to TCP")), 0) << client->Trace();
}

} // namespace
