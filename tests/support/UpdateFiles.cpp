#include "support/UpdateFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <zlib.h>

namespace {

void Put16(QByteArray& out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(QByteArray& out, quint32 value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

QByteArray Sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray StoredZip(const QList<S_TUpdateEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const S_TUpdateEntry& entry : entries) {
        const QByteArray name = entry.path.toUtf8();
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.constData()), static_cast<uInt>(entry.bytes.size())));
        const quint32 size = static_cast<quint32>(entry.bytes.size());
        const quint32 offset = static_cast<quint32>(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 10); // version needed
        Put16(out, 0);  // flags
        Put16(out, 0);  // stored
        Put32(out, 0);  // time and date
        Put32(out, crc);
        Put32(out, size);
        Put32(out, size);
        Put16(out, static_cast<quint32>(name.size()));
        Put16(out, 0);
        out += name + entry.bytes;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 10);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<quint32>(name.size()));
        Put16(directory, 0); // extra
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<quint32>(entries.size()));
    Put16(out, static_cast<quint32>(entries.size()));
    Put32(out, static_cast<quint32>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

QByteArray UpdateScript(const QByteArray& archive, const QList<S_TUpdateEntry>& entries)
{
    QByteArray script = "<?xml version=\"1.0\"?>\n<update>\n";
    script += "  <package name=\"app.zip\" size=\"" + QByteArray::number(archive.size()) + "\" sha256=\""
              + Sha256Hex(archive) + "\"/>\n";
    for (const S_TUpdateEntry& entry : entries)
        script += "  <file path=\"" + entry.path.toHtmlEscaped().toUtf8() + "\" size=\""
                  + QByteArray::number(entry.bytes.size()) + "\" sha256=\"" + Sha256Hex(entry.bytes) + "\""
                  + (entry.executable ? " executable=\"true\"" : "") + "/>\n";
    return script + "</update>\n";
}

bool WriteUpdateFiles(const QString& folder, const QList<S_TUpdateEntry>& entries, const QByteArray& updater)
{
    const QByteArray archive = StoredZip(entries);
    return QDir().mkpath(folder) && WriteFile(folder + QStringLiteral("/app.zip"), archive)
           && WriteFile(folder + QStringLiteral("/file_list.xml"), UpdateScript(archive, entries))
           && WriteFile(folder + QStringLiteral("/updater"), updater);
}
