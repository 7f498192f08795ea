/*
 * Maps the name of each readable file directly in a folder, hidden ones included, to its content,
 * skipping subfolders.
 */
#include "support/FolderFiles.h"

#include <QDir>
#include <QFile>

QMap<QString, QByteArray> FilesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}
