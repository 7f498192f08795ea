#include "audio/AudioDeviceChoice.h"

#include "media/C_TFakeAudioDevice.h"
#include "media/C_TPulseAudioDevice.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString InFolder(const QString& folder, const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::isAbsolutePath(path) ? path : QDir(folder).filePath(path);
}

} // namespace

std::unique_ptr<I_TAudioDevice> CreateAudioDevice(const QString& customConfFolder)
{
    const QString path = QDir(customConfFolder).filePath(QStringLiteral("media.conf"));
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::make_unique<C_TPulseAudioDevice>();
    QByteArray text;
    if (!ReadBoundedFile(file, kSettingsFileMaxBytes, &text, file.fileName()))
        return std::make_unique<C_TPulseAudioDevice>();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!document.isObject()) {
        LOG_ERROR(QStringLiteral("CreateAudioDevice() >  media.conf invalid JSON file."));
        return std::make_unique<C_TPulseAudioDevice>();
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("audio_device")).toString() != QLatin1String("fake"))
        return std::make_unique<C_TPulseAudioDevice>();
    C_TFakeAudioDevice::S_TConfig config;
    config.wavPath = InFolder(customConfFolder, root.value(QStringLiteral("wav")).toString());
    config.outputPath = InFolder(customConfFolder, root.value(QStringLiteral("output")).toString());
    config.refuseOpen = root.value(QStringLiteral("refuse_open")).toBool(false);
    // Device names as a machine's sound system may give them, repeats and all.
    const auto names = [&root](const char* key, QStringList& list) {
        const QJsonValue value = root.value(QLatin1String(key));
        if (!value.isArray())
            return;
        list.clear();
        for (const QJsonValue& name : value.toArray())
            list << name.toString();
    };
    names("recording_names", config.recordingNames);
    names("playout_names", config.playoutNames);
    LOG1(QStringLiteral("CreateAudioDevice() > the fake audio device, wav \"") + config.wavPath
         + QStringLiteral("\", output \"") + config.outputPath + QStringLiteral("\""));
    return std::make_unique<C_TFakeAudioDevice>(config);
}
