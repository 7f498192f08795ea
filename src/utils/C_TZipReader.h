#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

// Reads entries of a zip archive (stored or deflated, without zip64), each
// refused beyond a size limit whatever its headers claim, so a small file
// cannot unpack into a huge one.
class C_TZipReader
{
public:
    explicit C_TZipReader(const QString& path);

    // False when the file is no zip archive this reader understands.
    bool Open();
    // Whether the archive lists an entry of that name.
    bool Contains(const QString& name) const { return m_entries.contains(name); }
    // The entry's bytes; false when it is missing, damaged or larger than maxBytes.
    bool Read(const QString& name, qint64 maxBytes, QByteArray& bytes);

private:
    struct S_TEntry
    {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    QFile m_file;
    QHash<QString, S_TEntry> m_entries;
};
