#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The per-room folder of received and produced resource contents: one file
// per content, named by the resource id in base 36, "#" and the lower-case
// hexadecimal digest, so that the same content announced again in the same
// room is served from disk. The cache only names files; the image provider
// writes them.
class C_TPermanentRoomCache
{
public:
    // folder ends with the separator.
    explicit C_TPermanentRoomCache(const QString& folder);

    QString GetPathForResource(unsigned int id, const QByteArray& digest) const;
    // path is set to GetPathForResource(id, digest) in every case.
    bool HasResource(unsigned int id, const QByteArray& digest, QString& path) const;
    // Removes every file of the id, whatever its digest.
    void DeleteResource(unsigned int id) const;
    // Removes the files of every id not in the list; names without "#" or
    // starting with it are kept.
    void CleanCache(const QList<unsigned int>& ids) const;

    const QString& Folder() const { return m_folder; }

private:
    QStringList FileNames() const;

    QString m_folder;
};
