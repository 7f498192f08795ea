/*
 * Turns one list of entries into a matching set of update files: the archive is built first, and
 * the script takes its sizes and hashes from those same bytes, so both agree with what is written.
 */
#include "support/UpdateFiles.h"

#include "support/StoredZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// Truncate matters when the folder is reused: a shorter file would otherwise keep the old one's
// tail. A partial write answers false.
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
    QList<QPair<QByteArray, QByteArray>> named;
    for (const S_TUpdateEntry& entry : entries)
        named.append({entry.path.toUtf8(), entry.bytes});
    // The list of pairs selects the StoredZip.h overload; passing entries here would call this
    // function again without end.
    return StoredZip(named);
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
    // Stops at the first failure, leaving the files already written.
    return QDir().mkpath(folder) && WriteFile(folder + QStringLiteral("/app.zip"), archive)
           && WriteFile(folder + QStringLiteral("/file_list.xml"), UpdateScript(archive, entries))
           && WriteFile(folder + QStringLiteral("/updater"), updater);
}
