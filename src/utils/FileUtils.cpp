/*
 * Gives the program its standard folders, takes paths apart as text, and copies, deletes and
 * checks files and folder trees. The tree functions share a pattern: they list one folder, handle
 * plain entries themselves and call themselves for subfolders. CopyDirectory with move set relies
 * on DelDirectory to clear a subfolder once its copy has succeeded. The standard folders are kept
 * in static texts behind one mutex; the other functions keep no state. Several calls pause the
 * thread when the file system refuses, so they can block.
 */
#include "utils/FileUtils.h"

#include "utils/LogMacros.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {

QString WithSlash(const QString& path)
{
    return path.endsWith('/') ? path : path + '/';
}

// A kept standard folder: filled on first use, refilled while still empty.
QString KeptLocation(QString& kept, QStandardPaths::StandardLocation location)
{
    // One mutex serves the kept texts of all callers. The result is copied out before the lock is
    // released, so no thread reads a text while another fills it.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (kept.isEmpty()) {
        QString found = QStandardPaths::writableLocation(location);
        if (found.isEmpty()) {
            const QStringList all = QStandardPaths::standardLocations(location);
            found = all.isEmpty() ? QString() : all.first();
        }
        if (found.isEmpty())
            found = QDir::homePath().isEmpty() ? QDir::tempPath() : QDir::homePath();
        kept = WithSlash(found);
    }
    return kept;
}

constexpr QDir::Filters kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A second try after 100 ms gets past a short-lived refusal; a lasting one costs the caller that
// pause for each file.
bool RemoveWithRetry(const QString& path)
{
    if (QFile::remove(path))
        return true;
    QThread::msleep(100);
    return QFile::remove(path);
}

// QFile::copy never replaces an existing target, so a target that is still there makes both tries
// fail.
bool CopyWithRetry(const QString& from, const QString& to)
{
    if (QFile::copy(from, to))
        return true;
    QThread::msleep(100);
    return QFile::copy(from, to);
}

// A folder's identity for cycle detection: its resolved path when it has one
// (resource folders have none and cannot loop).
QString FolderIdentity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The set branch holds just the folders between the root and the current one, not all folders
// seen. Two sibling links to the same folder are therefore both copied, while a link to a folder
// higher up ends the descent.
bool CopyRecursivelyIn(const QString& source, const QString& target, const QStringList& endings, QSet<QString>& branch)
{
    const QFileInfo info(source);
    if (info.isDir()) {
        const QString identity = FolderIdentity(source);
        if (branch.contains(identity))
            return true; // a link back into the tree being copied
        if (!ForceDirectory(target))
            return false;
        // Entered only after the target folder exists, so the early return above leaves nothing
        // behind in the set; the matching remove below must stay paired with this line.
        branch.insert(identity);
        const QStringList names = QDir(source).entryList(kAllEntries, QDir::Unsorted);
        for (const QString& name : names)
            CopyRecursivelyIn(source + "/" + name, target + "/" + name, endings, branch);
        branch.remove(identity);
        return true;
    }
    if (!info.exists())
        return false;
    bool wanted = endings.isEmpty();
    // Only the path is lowered, so endings have to be passed in lower case: ".png" matches
    // "A.PNG", but ".PNG" matches nothing.
    const QString lowered = source.toLower();
    for (int i = 0; !wanted && i < endings.size(); ++i)
        wanted = lowered.endsWith(endings.at(i));
    // A file that is filtered out counts as success, not as a failed copy.
    if (!wanted)
        return true;
    if (!QFile::copy(source, target))
        return false;
    // QFile::copy carries the source's permissions over, and files from ":/" resources are
    // read-only. Setting them anew makes the copy writable for owner and group, without execute
    // rights or access for others.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                      | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return true;
}

} // namespace

QString GetUserDocumentPath()
{
    static QString kept;
    return KeptLocation(kept, QStandardPaths::DocumentsLocation);
}

QString GetUserImagesPath()
{
    static QString kept;
    return KeptLocation(kept, QStandardPaths::PicturesLocation);
}

QString GetLocalAppDataPath()
{
    static QString kept;
    return KeptLocation(kept, QStandardPaths::AppLocalDataLocation);
}

QString GetLocalAppDataNoApp()
{
    QString found = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (found.isEmpty())
        found = QDir::homePath() + "/.local/share";
    return WithSlash(found);
}

QString GetCommonAppDataPath()
{
    const QString configured = qEnvironmentVariable("CORVALE_MACHINE_DIR");
    return WithSlash(configured.isEmpty() ? QStringLiteral("/var/lib/corvale") : configured);
}

QString GetValidFileName(const QString& name)
{
    QString result = name;
    // Each forbidden character becomes one underscore, so "a/b:c" gives "a_b_c" and the length
    // stays the same.
    for (const QChar c : {QChar('"'), QChar('\\'), QChar('/'), QChar('|'), QChar('*'), QChar('?'), QChar('>'),
                          QChar('<'), QChar(':'), QChar('\n'), QChar('\r'), QChar('\t'), QChar('\b')})
        result.replace(c, QChar('_'));
    // Cut first and trimmed second, so a space that the cut leaves at the end is removed too.
    result = result.left(256).trimmed();
    bool onlyDots = true;
    for (const QChar c : qAsConst(result))
        onlyDots = onlyDots && c == '.';
    return onlyDots ? QStringLiteral("_") : result; // also the empty result
}

QString ExtractName(const QString& path)
{
    QString text = path;
    // Only one trailing separator is dropped, so "/a/b//" gives the empty text.
    if (text.endsWith('/'))
        text.chop(1);
    // Without a separator lastIndexOf gives -1, so the text is taken from position 0, that is,
    // whole.
    return text.mid(text.lastIndexOf('/') + 1);
}

QString ExtractFileExt(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    if (dot < 0)
        return QString();
    // A dot before the last separator belongs to a folder: "a.d/file" has no extension. With no
    // separator this is -1, which is below any dot position.
    const int separator = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (dot < separator)
        return QString();
    const QString extension = path.mid(dot);
    // The dot counts towards the six: ".jpeg" passes with five, ".torrent" gives the empty text.
    // Of "x.tar.gz" only ".gz" is seen.
    return extension.size() <= 6 ? extension.toLower() : QString();
}

QString ExtractFileName(const QString& path)
{
    const int s = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const int dot = path.lastIndexOf('.');
    // The end of the name is the last dot, or the end of the text without one: "x.tar.gz" gives
    // "x.tar", and ".profile" gives the empty text.
    const int e = dot < 0 ? path.size() : dot;
    if (path.isEmpty() || s == path.size() - 1)
        return QString();
    // The last dot lies in a folder name, as in "/a.b/c", so the whole last component "c" is the
    // answer.
    if (e < s)
        return path.mid(s + 1);
    return path.mid(s + 1, e - s - 1);
}

QString ExtractPath(const QString& path)
{
    QString text = path;
    // Dropping one trailing separator first makes a folder path answer its parent: "/a/b/" gives
    // "/a/".
    if (text.endsWith('/') || text.endsWith('\\'))
        text.chop(1);
    // A backslash counts only when the text holds no "/": "/a/b\c" gives "/a/".
    int separator = text.lastIndexOf('/');
    if (separator < 0)
        separator = text.lastIndexOf('\\');
    return separator < 0 ? QString() : text.left(separator + 1);
}

QString ShortPath(const QString& path, bool)
{
    return path;
}

QString SizeToString(float value, bool bytes)
{
    double v = value;
    if (!bytes)
        v *= 8;
    struct Step
    {
        double above;
        double divisor;
        const char* suffix;
    };
    // Ordered from the largest down, so the first match wins. The limits sit just below the round
    // values because of the rounding to three digits: 999600 would read "1e+03 K" as thousands,
    // but here becomes "1 M".
    static const Step steps[] = {
        {9.99e14, 1e15, " P"}, {9.99e11, 1e12, " T"}, {9.99e8, 1e9, " G"}, {999000.0, 1e6, " M"}, {999.0, 1e3, " K"}};
    for (const Step& step : steps) {
        if (v > step.above)
            return QString::number(v / step.divisor, 'g', 3) + QLatin1String(step.suffix);
    }
    // The trailing space stands where a prefix would end, so the caller can append the unit in
    // either case.
    return QString::number(v, 'g', 6) + ' ';
}

bool IsDir(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links and is true for a link to a folder, hence the second test.
    return info.isDir() && !info.isSymLink();
}

bool DirExists(const QString& path)
{
    return !path.isEmpty() && QDir(path).exists();
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString FreeFileName(const QString& base, const QString& suffix)
{
    QString name = base + suffix;
    // exists() follows links and is false for a link whose target is gone; the isSymLink() test
    // keeps such a name from being taken as free.
    for (int number = 2; number <= 9999 && (QFileInfo::exists(name) || QFileInfo(name).isSymLink()); ++number)
        name = base + QStringLiteral(" (") + QString::number(number) + QStringLiteral(")") + suffix;
    return name;
}

bool ForceDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    // The pauses add up to 500 ms. Existence is asked again each round, since another process may
    // have created the folder in the meantime.
    for (const unsigned long pause : {50UL, 150UL, 300UL}) {
        QThread::msleep(pause);
        if (QDir(path).exists() || QDir().mkpath(path))
            return true;
    }
    return QDir().mkpath(path);
}

bool CopyDirectory(const QString& source, const QString& target, bool move, bool overwrite, bool recursive)
{
    // Compared as cleaned absolute folder paths, so "/a/b" and "/a/b/" are the
    // same folder and "/a/bc/" does not count as lying inside "/a/b".
    const QString sourceFolder = WithSlash(QDir::cleanPath(QFileInfo(source).absoluteFilePath()));
    const QString targetFolder = WithSlash(QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    if (source == target || sourceFolder == targetFolder)
        return true;
    // Copying "/a/" into "/a/b/" would keep finding its own output. Without recursion subfolders
    // are skipped, so that case is allowed.
    if (recursive && targetFolder.startsWith(sourceFolder))
        return false;
    const QString into = WithSlash(target);
    ForceDirectory(into);

    bool result = true;
    const QFileInfoList entries = QDir(source).entryInfoList(kAllEntries, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString from = entry.absoluteFilePath();
        const QString name = entry.fileName();
        const QString to = into + name;
        if (entry.isDir() && !entry.isSymLink()) {
            if (!recursive)
                continue;
            if (!ForceDirectory(to)) {
                result = false;
                continue;
            }
            // The subfolder's source is deleted only when its whole copy succeeded; after a
            // failure, what was not moved stays where it was.
            if (!CopyDirectory(from, to + "/", move, overwrite, recursive)) {
                result = false;
            } else if (move && !DelDirectory(from, false)) {
                result = false;
            }
            continue;
        }
        // A failed removal is not the end of the entry: the copy below is still tried and reports
        // its own failure. Without overwrite an existing target is kept, and the copy onto it
        // counts as a failure.
        if (overwrite && (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) && !RemoveWithRetry(to)) {
            result = false;
            LOG_ERROR("CopyDirectory() " + source + " > " + target + " : fail to remove " + name);
        }
        if (!CopyWithRetry(from, to)) {
            result = false;
            LOG_ERROR("CopyDirectory() " + source + " > " + target + " : fail to copy " + name);
            continue;
        }
        // Reached only after a successful copy, so a file is never removed from the source before
        // its copy exists.
        if (move && !QFile::remove(from))
            result = false;
    }
    return result;
}

bool DelDirectory(const QString& path, bool keepRoot)
{
    // The trailing "/" has to go: with it the system resolves a link to its target, and the link
    // test below would not see the link.
    const QString clean = QDir::cleanPath(path);
    if (clean.isEmpty())
        return true;
    const QFileInfo rootInfo(clean);
    // A folder that does not exist counts as deleted.
    if (!rootInfo.isDir())
        return true;
    if (rootInfo.isSymLink()) // asked to delete a link: remove the link only
        return keepRoot || QFile::remove(clean);

    QDir dir(clean);
    const QFileInfoList entries = dir.entryInfoList(kAllEntries, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString entryPath = entry.absoluteFilePath();
        // Without the link test the descent would empty the folder a link points to, outside the
        // tree.
        if (entry.isDir() && !entry.isSymLink()) {
            DelDirectory(entryPath, false);
            continue;
        }
        if (QFile::remove(entryPath) || entry.isSymLink())
            continue; // changing a link's permissions would change its target's
        for (const QFileDevice::Permissions permission :
             {QFileDevice::Permissions(QFileDevice::WriteGroup), QFileDevice::Permissions(QFileDevice::WriteOther),
              QFileDevice::Permissions(QFileDevice::WriteOwner), QFileDevice::Permissions(QFileDevice::WriteUser)})
            QFile::setPermissions(entryPath, permission);
        QFile::remove(entryPath);
    }
    if (keepRoot)
        return true;
    // rmdir refuses a folder that is not empty, so anything left over below shows up here as
    // false; the results of the single removals need no collecting.
    return QDir().rmdir(clean);
}

bool CopyRecursively(const QString& source, const QString& target, const QString& endings)
{
    // The pieces are not trimmed: in ".png, .jpg" the second ending is " .jpg", with its space.
    const QStringList list = endings.isEmpty() ? QStringList() : endings.split(',');
    QSet<QString> branch;
    return CopyRecursivelyIn(source, target, list, branch);
}

bool FileHasDigest(const QString& path, qint64 size, const QByteArray& sha256Hex)
{
    QFile file(path);
    // The size is compared before any hashing, so a file of the wrong length is turned down
    // without being read through.
    if (sha256Hex.isEmpty() || size < 0 || !file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The position test confirms that exactly size bytes went into the hash, even if the file
    // changed length after the check above.
    return hash.addData(&file) && file.pos() == size && hash.result().toHex() == sha256Hex.toLower();
}

bool IsUsersToWrite(const QString& folder)
{
    // cleanPath drops a trailing "/"; with it absolutePath() in the last test would name the
    // folder itself instead of its parent.
    const QFileInfo info(QDir::cleanPath(folder));
    // The mode bits, not only access(): root may write anywhere, yet a folder
    // made read-only, or another user's, is not the running user's to replace.
    if (folder.isEmpty() || !info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid()
        || !info.permission(QFileDevice::WriteOwner))
        return false;
    // access() still answers for a read-only file system.
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0
           && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}
