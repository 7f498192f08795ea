/*
 * Writes and reads whole files by their path relative to the folder, replacing old content.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TempFolder::Write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure, as does the -1 of an error.
    return file.write(bytes) == bytes.size();
}

QByteArray TempFolder::Read(const QString& relative) const
{
    QFile file(File(relative));
    // A missing file gives the same empty result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
