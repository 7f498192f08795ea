#include "media/MediaConf.h"

#include "media/C_TMediaLogSink.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QJsonObject ReadMediaConf(const QString& customConfFolder)
{
    QFile file(QDir(customConfFolder).filePath(QStringLiteral("media.conf")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QByteArray text;
    if (!ReadBoundedFile(file, kSettingsFileMaxBytes, &text, file.fileName()))
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (!document.isObject()) {
        C_TMediaLogSink::Log(QStringLiteral("ReadMediaConf() >  media.conf invalid JSON file."));
        return QJsonObject();
    }
    return document.object();
}
