// The settings' audio page of a running client on the fake sound device:
// its lists show the device names the device gives, repeats numbered, and
// its sound test beeps twice through the sound player found on PATH,
// records the fake microphone and plays the recording back into the
// device's playout.
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 48000;
constexpr int kToneHz = 440;

// The fake microphone's sound: a steady tone, easy to tell by its pitch.
bool MakeTone(const QString& path, QString* reason)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-c"),
               QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
               QStringLiteral("2"), QStringLiteral("sine"), QString::number(kToneHz), QStringLiteral("vol"),
               QStringLiteral("0.5")});
    if (!sox.waitForFinished(20000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0) {
        *reason = QStringLiteral("sox failed: ") + sox.errorString();
        return false;
    }
    return true;
}

// A sound player that writes down the file it was given, one line a sound.
bool MakePlayer(const TempFolder& folder, const QString& played)
{
    if (!QDir().mkpath(folder.File(QStringLiteral("bin"))))
        return false;
    QFile player(folder.File(QStringLiteral("bin/paplay")));
    if (!player.open(QIODevice::WriteOnly))
        return false;
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(played) + "'\n";
    return player.write(script) == script.size()
           && player.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool WriteMediaConf(const SeatedClient& client, const QString& wav, const QString& output)
{
    if (!QDir().mkpath(client.CustomConfFolder()))
        return false;
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    const QJsonObject root{
        {QStringLiteral("audio_device"), QStringLiteral("fake")},
        {QStringLiteral("wav"), wav},
        {QStringLiteral("output"), output},
        {QStringLiteral("recording_names"),
         QJsonArray{QStringLiteral("Desk mic"), QStringLiteral("Desk mic"), QStringLiteral("<b>Headset</b>")}},
        {QStringLiteral("playout_names"), QJsonArray{QStringLiteral("Speakers")}},
    };
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return conf.open(QIODevice::WriteOnly) && conf.write(bytes) == bytes.size();
}

// The left channel of the stereo playout from byte `from` on.
std::vector<int16_t> Playout(const QString& path, qint64 from)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from - from % 4))
        return {};
    const QByteArray bytes = file.readAll();
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData());
    std::vector<int16_t> left;
    for (int i = 0; i + 1 < bytes.size() / 2; i += 2)
        left.push_back(pcm[i]);
    return left;
}

// The loud part of the playout: its length in samples and its pitch, from
// the rising zero crossings of the samples louder than a whisper.
struct S_TLoudPart
{
    int samples = 0;
    double hz = 0;
};

S_TLoudPart LoudPart(const std::vector<int16_t>& samples)
{
    size_t first = 0;
    size_t last = samples.size();
    while (first < samples.size() && std::abs(samples[first]) < 2000)
        ++first;
    while (last > first && std::abs(samples[last - 1]) < 2000)
        --last;
    S_TLoudPart part;
    part.samples = static_cast<int>(last - first);
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    if (part.samples > 0)
        part.hz = crossings * double(kRate) / part.samples;
    return part;
}

// The middle of the tallest band of wide teal rows: the audio page's test
// button (the level meter above it is teal too, but lower). Null without one.
QPoint TealBar(const QImage& picture)
{
    constexpr int kBarPixels = 200;
    QRect best;
    QRect run;
    for (int y = 0; y <= picture.height(); ++y) {
        int count = 0;
        int first = -1;
        int last = -1;
        for (int x = 0; y < picture.height() && x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.green() > 130 && colour.red() < 90 && colour.blue() > 100 && colour.blue() < 180
                && colour.green() > colour.blue()) {
                ++count;
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (count >= kBarPixels) {
            run = run.isNull() ? QRect(first, y, last - first + 1, 1) : run.united(QRect(first, y, 1, 1));
            continue;
        }
        if (run.height() > best.height())
            best = run;
        run = QRect();
    }
    return best.isNull() ? QPoint() : best.center();
}

TEST(AudioPageClient, TheAudioPageListsTheDevicesAndItsTestBeepsRecordsAndReplays)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder sound;
    QString reason;
    const QString tone = sound.File(QStringLiteral("tone.wav"));
    if (!MakeTone(tone, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    const QString played = sound.File(QStringLiteral("played.txt"));
    ASSERT_TRUE(MakePlayer(sound, played));
    const QString playout = sound.File(QStringLiteral("playout.raw"));

    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-audio"));
    ASSERT_TRUE(WriteMediaConf(ann, tone, playout));
    const QString path = sound.File(QStringLiteral("bin")) + QLatin1Char(':') + qEnvironmentVariable("PATH");
    ASSERT_TRUE(ann.Start(server.ClientConfFile(), {}, {QStringLiteral("PATH=") + path})) << ann.Trace();
    const QString lists = QStringLiteral(
        "UI Vorlequin > sound devices: recording \"Desk mic (2)\", \"Desk mic\", \"<b>Headset</b>\"; playing "
        "\"Speakers\"");
    ASSERT_TRUE(ann.WaitFor(lists)) << ann.Trace();
    // The start-up log names the devices as the device gives them, recording first.
    const QString output = ann.Output();
    const int recording = output.indexOf(QStringLiteral("Record Device : <b>Headset</b>"));
    EXPECT_EQ(output.count(QStringLiteral("Record Device : Desk mic")), 2) << ann.Trace();
    EXPECT_GE(recording, 0) << ann.Trace();
    EXPECT_GT(output.indexOf(QStringLiteral("Play Device : Speakers")), recording) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    DisplayKeyboard window;
    QPoint origin;
    ASSERT_TRUE(window.Focus(ann.Pid(), QStringLiteral("corvale")) && window.Position(&origin))
        << window.LastError().toStdString();
    // A busy machine may show the window before its page has painted, and
    // first at the small size it starts with ("Screen size 100 30"), whose
    // corner holds no settings button: the button is looked for once the
    // window has its own size.
    QImage start;
    QPoint gear;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            start = ann.Picture(QStringLiteral("corvale"));
            gear = start.width() < 800 || start.height() < 500
                       ? QPoint()
                       : WhiteSpotIn(start, QRect(start.width() - 80, 0, 80, 50));
            return !gear.isNull();
        },
        kWindowReactionMs);
    ASSERT_FALSE(gear.isNull()) << "no settings button to see in a window of " << start.width() << "x"
                                << start.height();
    ASSERT_TRUE(window.Position(&origin)) << window.LastError().toStdString();

    // The settings button opens the panel on its audio page, whose test
    // button writes where it was painted.
    const QString painted = QStringLiteral("UI Vorlequin > sound test at");
    ASSERT_TRUE(ann.WaitAfter(
        painted, [&] { return ann.Click(origin + gear); }, kWindowReactionMs))
        << "the click on the settings button showed no audio page\n"
        << ann.Trace();
    // Where the log says the button stands last. The page may have been
    // laid out before the window took its size, and its line of that first
    // place read only now: the place the page is painted at comes after it,
    // so it is read again until it agrees with the picture.
    const QRegularExpression place(QRegularExpression::escape(painted) + QStringLiteral(" (-?\\d+),(-?\\d+)"));
    const auto loggedPlace = [&] {
        QRegularExpressionMatch last;
        for (auto it = place.globalMatch(ann.Output()); it.hasNext();)
            last = it.next();
        return QPoint(last.captured(1).toInt(), last.captured(2).toInt());
    };
    // The button is the page's teal bar where the log says it stands, once
    // the painted picture has reached the screen.
    QPoint test;
    QImage page;
    QPoint bar;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            test = loggedPlace();
            page = ann.Picture(QStringLiteral("corvale"));
            bar = TealBar(page);
            return !bar.isNull() && std::abs(bar.y() - test.y()) < 20;
        },
        kWindowReactionMs);
    Keep(page, QStringLiteral("audio-page.png"));
    EXPECT_FALSE(bar.isNull()) << "no test button to see";
    EXPECT_LT(std::abs(bar.y() - test.y()), 20)
        << "the teal bar stands at " << bar.y() << ", the log says " << test.y();

    // One sound plays at a time, and the client drops a sound asked for
    // meanwhile: the test starts once the start's own sound has ended.
    const QString player = QStringLiteral("C_TSoundThread start");
    const QString ended = QStringLiteral("C_TSoundThread run() ended");
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > sound effect 0"))
                && C_TLoopbackPeer::WaitUntil([&] { return ann.Count(ended) >= ann.Count(player); }, kWindowReactionMs))
        << "the start's sound did not end\n"
        << ann.Trace();

    // The test: a beep, three seconds recorded, a beep, the recording played.
    const qint64 before = QFileInfo(playout).size();
    const QString beep = QStringLiteral("UI Vorlequin > sound effect 1");
    const int beepsBefore = ann.Count(beep);
    ASSERT_TRUE(ann.Click(origin + test)) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(beep, beepsBefore + 2, kWindowReactionMs)) << ann.Trace();
    const auto playedLines = [&] {
        QFile file(played);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // Beep, record, beep: the replay runs from the fifth second to the eighth.
    const qint64 wanted = before + 17 * kRate * 4 / 2;
    const auto beeps = [&] { return playedLines().filter(QStringLiteral("tchat_hidden.wav")).size(); };
    C_TLoopbackPeer::WaitUntil([&] { return beeps() >= 2 && QFileInfo(playout).size() >= wanted; }, 20000);
    EXPECT_EQ(beeps(), 2) << playedLines().join('\n').toStdString();
    const S_TLoudPart replay = LoudPart(Playout(playout, before));
    RecordProperty("replay_ms", replay.samples * 1000 / kRate);
    EXPECT_GE(replay.samples, 2 * kRate) << "about three seconds of the recording come back";
    EXPECT_LE(replay.samples, 4 * kRate);
    EXPECT_NEAR(replay.hz, kToneHz, 20) << "what comes back is the microphone's tone";
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

} // namespace
