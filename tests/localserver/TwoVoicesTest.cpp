// Two participants hear each other: each client's fake microphone plays a
// spoken WAV of its own (different words at different times), and what each
// client plays out must hold the other's voice.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 48000;
// Correlation runs at 4 kHz: enough to tell a voice, 144 times fewer products.
constexpr int kStep = 12;

bool Run(const QString& program, const QStringList& arguments, QString* reason)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *reason = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// The words spoken, then padded with silence before and after, as the fake
// device wants them: 48 kHz, one channel, 16 bits.
bool MakeVoice(const QString& words, double silenceBefore, double silenceAfter, const QString& path, QString* reason)
{
    const QString spoken = path + QStringLiteral(".spoken.wav");
    return Run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), spoken, words}, reason)
           && Run(QStringLiteral("sox"),
                  {spoken, QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-c"), QStringLiteral("1"),
                   QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("pad"),
                   QString::number(silenceBefore), QString::number(silenceAfter)},
                  reason);
}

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

bool WriteMediaConf(const SeatedClient& client, const QString& wav, const QString& output)
{
    if (!QDir().mkpath(client.CustomConfFolder()))
        return false;
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write("{\"audio_device\": \"fake\", \"wav\": \"" + wav.toUtf8() + "\", \"output\": \"" + output.toUtf8()
               + "\"}");
    return true;
}

TEST(TwoVoices, EachParticipantHearsTheOther)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder sound;
    QString reason;
    const QString annVoice = sound.File(QStringLiteral("ann.wav"));
    const QString bobVoice = sound.File(QStringLiteral("bob.wav"));
    if (!MakeVoice(QStringLiteral("the red fox jumps over the garden wall"), 0.2, 2.5, annVoice, &reason)
        || !MakeVoice(QStringLiteral("seven blue boats sail to the harbour"), 2.7, 0.2, bobVoice, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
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
        ASSERT_TRUE(client->TypeCode(QStringLiteral("SALON1")));
    }
    for (SeatedClient* client : {&ann, &bob})
        ASSERT_TRUE(client->WaitFor(kSessionStarted)) << client->Trace();

    // More than a whole loop of each voice from now on.
    const qint64 annFrom = QFileInfo(annHears).size();
    const qint64 bobFrom = QFileInfo(bobHears).size();
    const qint64 wanted = 7 * kRate * 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((QFileInfo(annHears).size() - annFrom < wanted || QFileInfo(bobHears).size() - bobFrom < wanted)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GE(QFileInfo(bobHears).size() - bobFrom, wanted) << bob.Trace();

    const std::vector<float> annSaid = Voiced(ReadWav(annVoice));
    const std::vector<float> bobSaid = Voiced(ReadWav(bobVoice));
    const std::vector<float> bobHeard = ReadPlayout(bobHears, bobFrom);
    const std::vector<float> annHeard = ReadPlayout(annHears, annFrom);
    const double bobHearsAnn = PiecewiseCorrelation(bobHeard, annSaid);
    const double annHearsBob = PiecewiseCorrelation(annHeard, bobSaid);
    RecordProperty("bob_hears_ann", QString::number(bobHearsAnn).toStdString());
    RecordProperty("ann_hears_bob", QString::number(annHearsBob).toStdString());
    EXPECT_GE(bobHearsAnn, 0.5) << "bob hears ann\n" << bob.Trace();
    EXPECT_GE(annHearsBob, 0.5) << "ann hears bob\n" << ann.Trace();
    EXPECT_LT(PiecewiseCorrelation(annHeard, annSaid), 0.5) << "nobody hears their own voice back";
}

} // namespace
