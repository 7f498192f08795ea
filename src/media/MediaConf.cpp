/*
 * Loads media.conf from the given folder as a JSON object, answering an empty object when the file
 * cannot be read or holds no object.
 */
#include "media/MediaConf.h"

#include "media/C_TMediaLogSink.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QJsonDocument>

QJsonObject ReadMediaConf(const QString& customConfFolder)
{
    QByteArray text;
    if (ReadSettingsFile(QDir(customConfFolder).filePath(QStringLiteral("media.conf")), &text) != e_TSettingsRead::Read)
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // A failed parse gives a null document, so this catches broken JSON as well as a top-level
    // array.
    if (!document.isObject()) {
        C_TMediaLogSink::Log(QStringLiteral("ReadMediaConf() >  media.conf invalid JSON file."));
        return QJsonObject();
    }
    return document.object();
}
