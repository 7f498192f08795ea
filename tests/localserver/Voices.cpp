/*
 * Builds the sound files and the media.conf from which a test client gets its fake devices. The
 * two sound makers hand their work to command-line tools through one blocking helper, which turns
 * a failed run into false and a reason. The configuration writer runs no tool: it puts the paths
 * it is given into JSON, without checking that the files exist.
 */
#include "Voices.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace {

constexpr int kVoicesRate = 48000;
// Bounds one tool run, so MakeVoice, which runs two, can block for about 40 seconds.
constexpr int kToolTimeoutMs = 20000;

bool Run(const QString& program, const QStringList& arguments, QString* reason)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends the wait with false. The exit code means
    // something only after a normal exit, so it is tested last.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *reason = program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char(' ')
                  + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

bool MakeVoice(const QString& words, double silenceBefore, double silenceAfter, const QString& path, QString* reason)
{
    const QString spoken = path + QStringLiteral(".spoken.wav");
    // The first tool writes at its own sample rate, and sox converts that file. If speaking fails,
    // sox is not run and the first reason stands.
    return Run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), spoken, words}, reason)
           && Run(QStringLiteral("sox"),
                  {spoken, QStringLiteral("-r"), QString::number(kVoicesRate), QStringLiteral("-c"),
                   QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("pad"),
                   QString::number(silenceBefore), QString::number(silenceAfter)},
                  reason);
}

bool MakeSilence(double seconds, const QString& path, QString* reason)
{
    // With -n sox reads no input file and yields endless silence, which trim cuts to the length
    // asked for.
    return Run(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kVoicesRate), QStringLiteral("-c"),
                QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("trim"),
                QStringLiteral("0"), QString::number(seconds)},
               reason);
}

bool WriteMediaConf(const SeatedClient& client, const QString& wav, const QString& output, const QColor& camera)
{
    if (!QDir().mkpath(client.CustomConfFolder()))
        return false;
    QFile conf(client.CustomConfFolder() + QStringLiteral("media.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    QJsonObject root{{QStringLiteral("audio_device"), QStringLiteral("fake")},
                     {QStringLiteral("wav"), wav},
                     {QStringLiteral("output"), output}};
    // The default colour is invalid and leaves out every video key; QColor(32, 192, 64) is written
    // as "#20c040".
    if (camera.isValid()) {
        root.insert(QStringLiteral("video_device"), QStringLiteral("synthetic"));
        root.insert(QStringLiteral("video_colour"), camera.name());
        root.insert(QStringLiteral("video_name"), QStringLiteral("Test camera"));
        root.insert(QStringLiteral("video_id"), QStringLiteral("synthetic:test"));
        root.insert(QStringLiteral("video_fps"), 30);
    }
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return conf.write(bytes) == bytes.size();
}
