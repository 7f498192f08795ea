/*
 * Replaces an installation folder with a new tree built beside it from a zip package and an XML
 * script. Install drives the work: ReadScript turns the script into entries with sizes and
 * digests, Stage links the old tree into a sibling folder and puts the verified files over it, and
 * Exchange swaps the two folders. The steps must run in that order, since each relies on what the
 * one before has checked or built. A refusal is passed up as false, usually with a text in error.
 * ClientProgram and RelaunchArguments supply what is needed to start the client again, and Report
 * logs a line.
 */
#include "updater/C_TUpdater.h"

#include "utils/C_TZipReader.h"
#include "utils/FileUtils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bounds tested before the contents are read: 1,048,576 bytes for the script and 65,536 for the
// relaunch file. A larger script is an error, a larger relaunch file is merely ignored.
constexpr qint64 kMaxScriptBytes = 1 << 20;
constexpr qint64 kMaxRelaunchBytes = 1 << 16;

// A path inside the installation: relative, clean, no parent step.
bool IsInsidePath(const QString& path)
{
    // Comparing with cleanPath refuses "a//b", "./a" and "a/../b", but a leading ".." survives
    // cleaning, so "../a" is caught only by the search through the steps.
    return !path.isEmpty() && !QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path
           && !path.split(QLatin1Char('/')).contains(QStringLiteral("..")) && !path.contains(QLatin1Char('\\'));
}

// Takes lower-case hex only, because Stage compares the text with the output of toHex(), which is
// lower case. The 64 digits are the 32 bytes of a SHA-256.
bool IsDigest(const QByteArray& text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The tree of source again under target: folders made anew, files as hard
// links (the old installation's own files stay untouched, since a listed file
// takes a link's place by a rename), symbolic links as links.
bool LinkTree(const QString& source, const QString& target, QString& error)
{
    if (!QDir().mkpath(target)) {
        error = QStringLiteral("cannot create ") + target;
        return false;
    }
    QFile::setPermissions(target, QFileInfo(source).permissions());
    // Hidden brings in dot files, and System brings in links whose target does not exist; without
    // them the new tree would lack entries of the old one.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString from = entry.absoluteFilePath();
        const QString to = target + QLatin1Char('/') + entry.fileName();
        // Must be tested before isDir(), which follows links: a link to a folder would otherwise
        // be walked and become a real folder.
        if (entry.isSymLink()) {
            char link[4096];
            // readlink writes no terminating NUL, so the returned length bounds the text. The
            // target is copied as written; a relative one resolves the same way again once the new
            // tree stands at the old path.
            const ssize_t length = ::readlink(QFile::encodeName(from).constData(), link, sizeof(link) - 1);
            if (length < 0
                || ::symlink(QByteArray(link, static_cast<int>(length)).constData(), QFile::encodeName(to).constData())
                       != 0) {
                error = QStringLiteral("cannot copy the link ") + from;
                return false;
            }
        } else if (entry.isDir()) {
            if (!LinkTree(from, to, error))
                return false;
        } else if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0
                   && !QFile::copy(from, to)) {
            // Reached only when the hard link and the full copy tried after it have both failed.
            error = QStringLiteral("cannot copy ") + from;
            return false;
        }
    }
    return true;
}

} // namespace

// Fills options from scratch, so nothing from an earlier call remains. If an option is repeated,
// its last value wins. On false, options may be partly filled and should not be used.
bool C_TUpdater::ParseArguments(const QStringList& arguments, S_TOptions& options, QString& error)
{
    options = S_TOptions();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        if (name == QLatin1String("--auto-close")) {
            options.autoClose = true;
            continue;
        }
        // Points at the field the next argument goes into; an unknown name leaves it null and is
        // refused below.
        QString* value = name == QLatin1String("--install-dir")   ? &options.installDir
                         : name == QLatin1String("--package-dir") ? &options.packageDir
                         : name == QLatin1String("--script")      ? &options.script
                                                                  : nullptr;
        if (value == nullptr || i + 1 >= arguments.size()) {
            error = QStringLiteral("unknown or incomplete argument ") + name;
            return false;
        }
        *value = arguments.at(++i);
    }
    if (options.installDir.isEmpty() || options.packageDir.isEmpty() || options.script.isEmpty()) {
        error = QStringLiteral("--install-dir, --package-dir and --script are needed");
        return false;
    }
    // The name is appended directly to packageDir, so a slash could lead out of that folder.
    // Refusing a leading dot rules out ".." and hidden files alike.
    if (options.script.contains(QLatin1Char('/')) || options.script.startsWith(QLatin1Char('.'))) {
        error = QStringLiteral("the script must be a file of the package folder: ") + options.script;
        return false;
    }
    // Relative paths are resolved against the current directory. The installation path loses its
    // trailing slash because suffixes are appended to it ("/opt/app" becomes "/opt/app.new"),
    // while packageDir gains one because file names are appended to it.
    options.installDir = QDir::cleanPath(QDir(options.installDir).absolutePath());
    options.packageDir = QDir::cleanPath(QDir(options.packageDir).absolutePath()) + QLatin1Char('/');
    return true;
}

C_TUpdater::C_TUpdater(const S_TOptions& options)
    : m_options(options)
{
}

// Checks the folder and the script before anything is written. Staging happens in a sibling
// folder, so that it can trade places with the installation by a rename.
bool C_TUpdater::Install(QString& error)
{
    const QString& installation = m_options.installDir;
    // Never a folder that is no installation of the client, nor one the user
    // may not replace: what the package manager installed stays its own.
    if (!QFileInfo(installation + QLatin1Char('/') + ClientName()).isFile()) {
        error = installation + QStringLiteral(" holds no ") + ClientName();
        return false;
    }
    if (!IsUsersToWrite(installation)) {
        error = installation + QStringLiteral(" is not the user's to write");
        return false;
    }
    S_TEntry archive;
    QList<S_TEntry> files;
    if (!ReadScript(archive, files, error))
        return false;
    const QString staging = installation + QStringLiteral(".new");
    // Clears what an interrupted run may have left: LinkTree can neither link nor copy a file onto
    // a name that already exists.
    DelDirectory(staging, false);
    // Exchange runs only after Stage has succeeded, so a half-built tree does not take the
    // installation's place.
    if (!Stage(staging, archive, files, error) || !Exchange(staging, error)) {
        DelDirectory(staging, false);
        return false;
    }
    // The staging folder now holds the old installation.
    DelDirectory(staging, false);
    return true;
}

// Reads a flat list: below the root only package and file elements are accepted, and one bad entry
// refuses the whole script. The sizes and digests are only checked for form here; Stage compares
// them with the real data.
bool C_TUpdater::ReadScript(S_TEntry& archive, QList<S_TEntry>& files, QString& error) const
{
    QFile script(m_options.packageDir + m_options.script);
    if (!script.open(QIODevice::ReadOnly) || script.size() > kMaxScriptBytes) {
        error = QStringLiteral("cannot read the script ") + script.fileName();
        return false;
    }
    QXmlStreamReader xml(&script);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("update")) {
        error = QStringLiteral("the script is no update script");
        return false;
    }
    QSet<QString> seen;
    while (xml.readNextStartElement()) {
        const QStringRef element = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        S_TEntry entry;
        bool sized = false;
        // The flag tells a missing or non-numeric size from a real 0, which is accepted for an
        // empty file.
        entry.size = attributes.value(QStringLiteral("size")).toLongLong(&sized);
        entry.sha256 = attributes.value(QStringLiteral("sha256")).toLatin1();
        entry.executable = attributes.value(QStringLiteral("executable")) == QLatin1String("true");
        const bool described = sized && entry.size >= 0 && IsDigest(entry.sha256);
        if (element == QLatin1String("package")) {
            entry.path = attributes.value(QStringLiteral("name")).toString();
            // The archive must lie directly in the package folder, so its name may hold no slash.
            if (!described || !IsInsidePath(entry.path) || entry.path.contains(QLatin1Char('/'))) {
                error = QStringLiteral("the script's package is not described");
                return false;
            }
            archive = entry;
        } else if (element == QLatin1String("file")) {
            entry.path = attributes.value(QStringLiteral("path")).toString();
            if (!described || !IsInsidePath(entry.path) || seen.contains(entry.path)) {
                error = QStringLiteral("the script's file is refused: ") + entry.path;
                return false;
            }
            seen.insert(entry.path);
            files << entry;
        } else {
            error = QStringLiteral("the script holds an unknown element ") + element.toString();
            return false;
        }
        // Consumes the entry up to its end tag. Without this the next readNextStartElement() would
        // meet that end tag, return false and end the loop after the first entry.
        xml.skipCurrentElement();
    }
    // The loop also ends on malformed or truncated XML, so its end alone does not show that the
    // script was read completely.
    if (xml.hasError() || archive.path.isEmpty() || files.isEmpty()) {
        error = QStringLiteral("the script is no update script: ") + xml.errorString();
        return false;
    }
    return true;
}

// Builds the complete new tree in staging, with the listed files over links to the old ones. Files
// the script does not list are carried over unchanged. On failure the partial folder is left for
// Install to delete.
bool C_TUpdater::Stage(const QString& staging, const S_TEntry& archive, const QList<S_TEntry>& files,
                       QString& error) const
{
    const QString package = m_options.packageDir + archive.path;
    // The archive is verified before it is opened and before the tree is linked, so a damaged
    // download is refused early.
    if (!FileHasDigest(package, archive.size, archive.sha256)) {
        error = archive.path + QStringLiteral(": its size or digest differs from the script's");
        return false;
    }
    C_TZipReader zip(package);
    if (!zip.Open()) {
        error = archive.path + QStringLiteral(" is no zip archive");
        return false;
    }
    if (!LinkTree(m_options.installDir, staging, error))
        return false;
    for (const S_TEntry& file : files) {
        QByteArray bytes;
        // Each file is checked in memory, and the same bytes are then written out, so nothing is
        // read again between check and write.
        if (!zip.Read(file.path, file.size, bytes) || bytes.size() != file.size
            || QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != file.sha256) {
            error = file.path + QStringLiteral(": missing from ") + archive.path
                    + QStringLiteral(", or its size or digest differs from the script's");
            return false;
        }
        const QString target = staging + QLatin1Char('/') + file.path;
        // Through a link of the old tree a file would land outside the installation.
        QString folder = staging;
        // For "bin/lib/x" this tests bin, bin/lib and bin/lib/x in turn, so a listed file cannot
        // replace a link either. It has to come before mkpath and the write, which would both
        // follow a linked folder.
        for (const QString& step : file.path.split(QLatin1Char('/'))) {
            folder += QLatin1Char('/') + step;
            if (QFileInfo(folder).isSymLink()) {
                error = file.path + QStringLiteral(" goes through a link of the installation");
                return false;
            }
        }
        const QString part = target + QStringLiteral(".part");
        // The result is not tested here: if the folder could not be made, opening the part file
        // fails and is reported below.
        QDir().mkpath(QFileInfo(target).path());
        QFile out(part);
        // Comes to 0644, or 0755 for an executable, and is set explicitly so the umask has no say
        // in it.
        const QFileDevice::Permissions mode =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther
            | (file.executable ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                               : QFileDevice::Permissions());
        // QFile buffers its writes, so flush() is needed for a full disk to show up before the
        // rename rather than after it.
        const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size()
                             && out.flush() && out.setPermissions(mode);
        out.close();
        // A hard link to the old file is replaced by the rename, never written through.
        if (!written || ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
            error = QStringLiteral("cannot write ") + target;
            return false;
        }
    }
    return true;
}

// Puts staging at the installation's path. On success the installation path names the new tree,
// and the staging path names the old one if it still exists.
bool C_TUpdater::Exchange(const QString& staging, QString& error) const
{
    const QByteArray from = QFile::encodeName(staging);
    const QByteArray to = QFile::encodeName(m_options.installDir);
    // Swaps both names in one atomic step, so the installation path is never without a folder. Any
    // failure, whatever its cause, leads to the two renames below.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // A file system without the exchange: two renames, the first undone when
    // the second fails.
    const QByteArray old = QFile::encodeName(m_options.installDir + QStringLiteral(".old"));
    // A rename cannot replace a folder that has contents, so an earlier leftover must go first.
    DelDirectory(QFile::decodeName(old), false);
    if (::rename(to.constData(), old.constData()) != 0) {
        error = QStringLiteral("cannot move the installation aside");
        return false;
    }
    // At this point no folder stands at the installation path; if this rename fails, the next one
    // moves the old tree back.
    if (::rename(from.constData(), to.constData()) != 0) {
        ::rename(old.constData(), to.constData());
        error = QStringLiteral("cannot put the new installation in place");
        return false;
    }
    // Giving the old tree the staging name leaves the same state as the exchange does, so the
    // closing DelDirectory in Install serves both ways.
    return ::rename(old.constData(), from.constData()) == 0 || DelDirectory(QFile::decodeName(old), false);
}

// Built from the installation path rather than the staging one, so after a successful Install it
// names the new client.
QString C_TUpdater::ClientProgram() const
{
    return m_options.installDir + QLatin1Char('/') + ClientName();
}

// Puts "/restart" first and once: a kept list of ["/restart", "a", 5] gives "/restart" and "a". A
// missing or oversized file leaves "/restart" alone.
QStringList C_TUpdater::RelaunchArguments() const
{
    QStringList arguments{QStringLiteral("/restart")};
    QFile kept(m_options.packageDir + QStringLiteral("relaunch.json"));
    if (!kept.open(QIODevice::ReadOnly) || kept.size() > kMaxRelaunchBytes)
        return arguments;
    // Malformed JSON, or JSON that is no array, yields an empty array here, so the loop adds
    // nothing.
    for (const QJsonValue& value : QJsonDocument::fromJson(kept.readAll()).array())
        if (value.isString() && value.toString() != QLatin1String("/restart"))
            arguments << value.toString();
    return arguments;
}

// Opens and closes the log for each line, so earlier lines are already in the file if the process
// ends. When the log cannot be opened, the line still goes to stderr.
void C_TUpdater::Report(const QString& line) const
{
    QFile log(m_options.packageDir + QStringLiteral("updater.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write((QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                      .toUtf8());
    std::fprintf(stderr, "updater: %s\n", line.toLocal8Bit().constData());
}
