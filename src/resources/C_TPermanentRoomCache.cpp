/*
 * Names cache files from a resource's id and digest, and deletes files by reading ids back from
 * those names. No index is held in memory, so answers reflect the folder on disk.
 */
#include "resources/C_TPermanentRoomCache.h"

#include <QDir>
#include <QFile>

C_TPermanentRoomCache::C_TPermanentRoomCache(const QString& folder)
    : m_folder(folder)
{
}

QString C_TPermanentRoomCache::GetPathForResource(unsigned int id, const QByteArray& digest) const
{
    // Id 71 with digest bytes AB 01 gives "1z#ab01" after the folder.
    return m_folder + QString::number(id, 36) + QLatin1Char('#') + QString::fromLatin1(digest.toHex());
}

bool C_TPermanentRoomCache::HasResource(unsigned int id, const QByteArray& digest, QString& path) const
{
    path = GetPathForResource(id, digest);
    return QFile::exists(path);
}

QStringList C_TPermanentRoomCache::FileNames() const
{
    // QDir takes an empty path as the current directory, whose files would then be listed and
    // could be deleted.
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

void C_TPermanentRoomCache::DeleteResource(unsigned int id) const
{
    // The "#" keeps id 1 from matching files of id 71, which start with "1z".
    const QString prefix = QString::number(id, 36) + QLatin1Char('#');
    for (const QString& name : FileNames()) {
        if (name.startsWith(prefix))
            QFile::remove(m_folder + name);
    }
}

void C_TPermanentRoomCache::CleanCache(const QList<unsigned int>& ids) const
{
    for (const QString& name : FileNames()) {
        const int hash = name.indexOf(QLatin1Char('#'));
        if (hash <= 0)
            continue;
        bool ok = false;
        // Numbers past 64 bits read as 0; the comparison uses the low 32 bits.
        const qulonglong number = name.left(hash).toULongLong(&ok, 36);
        // An unreadable number counts as id 0, so such a file stays only if the list holds 0.
        const auto id = static_cast<unsigned int>(ok ? number : 0);
        if (!ids.contains(id))
            QFile::remove(m_folder + name);
    }
}
