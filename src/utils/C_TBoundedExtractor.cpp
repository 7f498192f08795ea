#include "utils/C_TBoundedExtractor.h"

#include "utils/FileUtils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QResource>
#include <QThread>

#include <zlib.h>

#include <cerrno>
#include <memory>

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr QDir::Filters kEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A zlib block of a resource package: the unpacked size in four big-endian
// bytes, then the stream.
constexpr qint64 kClaimBytes = 4;

// What making a file or a folder weighs in the progress, in bytes.
constexpr qint64 kEntryWork = 4096;

// The cause of a write the file system refused: Qt names a full disk by
// its own error, and the other errors by the system's text of their number.
C_TBoundedExtractor::e_TCause WriteFault(const QFileDevice& out)
{
    const QString text = out.errorString();
    const bool full = out.error() == QFileDevice::ResourceError || text == qt_error_string(ENOSPC)
                      || text == qt_error_string(EDQUOT) || text == qt_error_string(EFBIG);
    return full ? C_TBoundedExtractor::e_TCause::DiskFull : C_TBoundedExtractor::e_TCause::Unwritable;
}

// The cause of a folder the file system did not make, read from errno at
// once, before anything else may change it.
C_TBoundedExtractor::e_TCause FolderFault()
{
    const int error = errno;
    return error == ENOSPC || error == EDQUOT ? C_TBoundedExtractor::e_TCause::DiskFull
                                              : C_TBoundedExtractor::e_TCause::Unwritable;
}

enum class e_TKind
{
    Folder,
    PlainFile,
    Stored,
    Zlib,
    Zstd
};

} // namespace

struct C_TBoundedExtractor::S_TEntry
{
    QString relative;
    QString source;
    e_TKind kind = e_TKind::Folder;
    qint64 claim = 0;
};

C_TBoundedExtractor::C_TBoundedExtractor(qint64 maxBytes, int maxEntries)
    : m_maxBytes(maxBytes)
    , m_maxEntries(maxEntries)
{
}

QString C_TBoundedExtractor::StampPath(const QString& target)
{
    return QDir::cleanPath(target) + QStringLiteral(".extracted");
}

int C_TBoundedExtractor::Progress() const
{
    const qint64 total = m_workTotal.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0;
    const qint64 done = m_workDone.load(std::memory_order_relaxed);
    return static_cast<int>(qMin<qint64>(1000, done * 1000 / total));
}

void C_TBoundedExtractor::EntryDone()
{
    m_workDone.fetch_add(kEntryWork, std::memory_order_relaxed);
}

C_TBoundedExtractor::e_TResult C_TBoundedExtractor::Refuse(e_TCause cause, const QString& reason)
{
    m_cause = cause;
    m_reason = reason;
    return e_TResult::Refused;
}

C_TBoundedExtractor::e_TResult C_TBoundedExtractor::Fail(e_TCause cause, const QString& reason)
{
    m_cause = cause;
    m_reason = reason;
    return e_TResult::Failed;
}

bool C_TBoundedExtractor::List(const QString& source, const QString& endings, QList<S_TEntry>& entries,
                               QByteArray& digest)
{
    const QStringList wanted = endings.isEmpty() ? QStringList() : endings.split(QLatin1Char(','));
    const bool resources = source.startsWith(QLatin1Char(':'));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 claimed = 0;
    int count = 0;
    // Walked without recursion: a tree's depth is the package's to choose.
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const QString folderPath = folder.isEmpty() ? source : source + QLatin1Char('/') + folder;
        const QFileInfoList children = QDir(folderPath).entryInfoList(kEntries, QDir::Name);
        for (const QFileInfo& child : children) {
            if (child.isSymLink())
                continue; // a plain folder's links are not the tree's to copy
            S_TEntry entry;
            entry.relative = folder.isEmpty() ? child.fileName() : folder + QLatin1Char('/') + child.fileName();
            entry.source = folderPath + QLatin1Char('/') + child.fileName();
            if (child.isDir()) {
                pending.append(entry.relative);
            } else {
                const QString lowered = entry.source.toLower();
                bool keep = wanted.isEmpty();
                for (int i = 0; !keep && i < wanted.size(); ++i)
                    keep = lowered.endsWith(wanted.at(i));
                if (!keep)
                    continue;
                if (!resources) {
                    entry.kind = e_TKind::PlainFile;
                    entry.claim = child.size();
                } else {
                    const QResource resource(entry.source);
                    switch (resource.compressionAlgorithm()) {
                    case QResource::NoCompression:
                        entry.kind = e_TKind::Stored;
                        entry.claim = resource.size();
                        break;
                    case QResource::ZlibCompression:
                        entry.kind = e_TKind::Zlib;
                        entry.claim = resource.size() < kClaimBytes ? -1 : resource.uncompressedSize();
                        break;
                    case QResource::ZstdCompression:
                        entry.kind = e_TKind::Zstd;
                        entry.claim = resource.uncompressedSize();
                        break;
                    }
                    if (resource.data() == nullptr || entry.claim < 0) {
                        Refuse(e_TCause::Damaged, QStringLiteral("a damaged entry: ") + entry.relative);
                        return false;
                    }
                    hash.addData(reinterpret_cast<const char*>(resource.data()), static_cast<int>(resource.size()));
                }
            }
            if (++count > m_maxEntries) {
                Refuse(e_TCause::TooManyEntries, QStringLiteral("more than %1 files and folders").arg(m_maxEntries));
                return false;
            }
            claimed += entry.claim;
            if (claimed > m_maxBytes) {
                Refuse(e_TCause::TooLarge, QStringLiteral("more than %1 bytes unpacked").arg(m_maxBytes));
                return false;
            }
            hash.addData(entry.relative.toUtf8());
            hash.addData(QByteArray::number(static_cast<int>(entry.kind)) + ' ' + QByteArray::number(entry.claim));
            if (entry.kind == e_TKind::PlainFile)
                hash.addData(QByteArray::number(child.lastModified().toMSecsSinceEpoch()));
            entries.append(entry);
        }
    }
    digest = hash.result().toHex();
    return true;
}

bool C_TBoundedExtractor::WriteChunk(QFileDevice& out, const char* data, qint64 size)
{
    if (size == 0)
        return true;
    // A disk that fills up takes part of a write without an error: the
    // rest, written again, meets the disk's own error.
    for (qint64 done = 0; done < size;) {
        const qint64 written = out.write(data + done, size - done);
        if (written <= 0) {
            Fail(WriteFault(out), QStringLiteral("cannot write ") + out.errorString());
            return false;
        }
        done += written;
    }
    m_written += size;
    m_workDone.fetch_add(size, std::memory_order_relaxed);
    return true;
}

C_TBoundedExtractor::e_TResult C_TBoundedExtractor::MakeFolder(const QString& path)
{
    if (ForceDirectory(path))
        return e_TResult::Written;
    const e_TCause cause = FolderFault();
    return Fail(cause, QStringLiteral("cannot make ") + path);
}

C_TBoundedExtractor::e_TResult C_TBoundedExtractor::Write(const S_TEntry& entry, const QString& to)
{
    if (entry.kind == e_TKind::Folder)
        return MakeFolder(to);
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return Fail(WriteFault(out), QStringLiteral("cannot write ") + to + QStringLiteral(": ") + out.errorString());
    }
    // What this entry may still write: its claim, and never past the bound.
    const qint64 allowed = qMin(entry.claim, m_maxBytes - m_written);
    const QString beyond = QStringLiteral("an entry unpacks beyond its size: ") + entry.relative;
    const QString shortOf = QStringLiteral("an entry unpacks short of its size: ") + entry.relative;
    const QString damaged = QStringLiteral("a damaged entry: ") + entry.relative;
    qint64 total = 0;
    switch (entry.kind) {
    case e_TKind::Folder: return MakeFolder(to);
    case e_TKind::PlainFile: {
        QFile in(entry.source);
        if (!in.open(QIODevice::ReadOnly)) {
            return Fail(e_TCause::None, QStringLiteral("cannot read ") + entry.source);
        }
        QByteArray chunk;
        while (!(chunk = in.read(kChunk)).isEmpty()) {
            total += chunk.size();
            if (total > allowed) {
                return Refuse(e_TCause::Damaged, beyond);
            }
            if (!WriteChunk(out, chunk.constData(), chunk.size()))
                return e_TResult::Failed;
        }
        break;
    }
    case e_TKind::Stored: {
        const QResource resource(entry.source);
        total = resource.size();
        if (total > allowed) {
            return Refuse(e_TCause::Damaged, beyond);
        }
        if (!WriteChunk(out, reinterpret_cast<const char*>(resource.data()), total))
            return e_TResult::Failed;
        break;
    }
    case e_TKind::Zlib: {
        const QResource resource(entry.source);
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) {
            return Refuse(e_TCause::Damaged, damaged);
        }
        const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
        stream.next_in = const_cast<Bytef*>(resource.data() + kClaimBytes);
        stream.avail_in = static_cast<uInt>(resource.size() - kClaimBytes);
        char chunk[kChunk];
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof(chunk);
            // An input spent before the stream's end answers Z_BUF_ERROR.
            result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END) {
                return Refuse(e_TCause::Damaged, damaged);
            }
            const qint64 produced = static_cast<qint64>(sizeof(chunk) - stream.avail_out);
            total += produced;
            if (total > allowed) {
                return Refuse(e_TCause::Damaged, beyond);
            }
            if (!WriteChunk(out, chunk, produced))
                return e_TResult::Failed;
        }
        break;
    }
    case e_TKind::Zstd: {
        // Qt unpacks a zstd frame into a buffer of the frame's declared size
        // and no further, and the claims were bounded before: the memory
        // taken is within the bound, and the size must be the claim.
        const QResource resource(entry.source);
        const QByteArray bytes = resource.uncompressedData();
        total = bytes.size();
        if (total > allowed) {
            return Refuse(e_TCause::Damaged, beyond);
        }
        if (!WriteChunk(out, bytes.constData(), total))
            return e_TResult::Failed;
        break;
    }
    }
    if (total != entry.claim) {
        return Refuse(e_TCause::Damaged, shortOf);
    }
    if (!out.flush()) {
        return Fail(WriteFault(out), QStringLiteral("cannot write ") + to + QStringLiteral(": ") + out.errorString());
    }
    out.close();
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return e_TResult::Written;
}

C_TBoundedExtractor::e_TResult C_TBoundedExtractor::Extract(const QString& source, const QString& target,
                                                            const QString& endings)
{
    m_reason.clear();
    m_cause = e_TCause::None;
    m_written = 0;
    m_workDone.store(0, std::memory_order_relaxed);
    m_workTotal.store(0, std::memory_order_relaxed);
    const QString folder = QDir::cleanPath(target);
    const QString staging = folder + QStringLiteral(".incoming");
    const QString stamp = StampPath(target);
    const auto dropAll = [&]() {
        DelDirectory(staging, false);
        DelDirectory(folder, false);
        QFile::remove(stamp);
    };

    QList<S_TEntry> entries;
    QByteArray digest;
    if (!List(source, endings, entries, digest)) {
        dropAll();
        return e_TResult::Refused;
    }
    QFile stamped(stamp);
    if (m_stamped && IsDir(folder) && stamped.open(QIODevice::ReadOnly) && stamped.read(digest.size() + 1) == digest) {
        m_workTotal.store(1, std::memory_order_relaxed);
        m_workDone.store(1, std::memory_order_relaxed);
        return e_TResult::InPlace;
    }
    stamped.close();
    QFile::remove(stamp);

    qint64 work = 1; // the rename
    for (const S_TEntry& entry : qAsConst(entries))
        work += entry.claim + kEntryWork;
    m_workTotal.store(work, std::memory_order_relaxed);

    DelDirectory(staging, false);
    if (MakeFolder(staging) != e_TResult::Written) {
        dropAll();
        return e_TResult::Failed;
    }
    for (const S_TEntry& entry : qAsConst(entries)) {
        const e_TResult written = Write(entry, staging + QLatin1Char('/') + entry.relative);
        if (written != e_TResult::Written) {
            dropAll();
            return written;
        }
        EntryDone();
    }

    if (QFileInfo::exists(folder) && !DelDirectory(folder, false)) {
        QThread::msleep(100);
        if (!DelDirectory(folder, false)) {
            DelDirectory(staging, false);
            m_cause = e_TCause::Unwritable;
            m_reason = QStringLiteral("cannot remove ") + folder;
            return e_TResult::TargetKept;
        }
    }
    if (!QDir().rename(staging, folder)) {
        dropAll();
        return Fail(e_TCause::Unwritable, QStringLiteral("cannot move ") + staging + QStringLiteral(" to ") + folder);
    }
    if (m_stamped && stamped.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stamped.write(digest);
    m_workDone.store(work, std::memory_order_relaxed);
    return e_TResult::Written;
}
