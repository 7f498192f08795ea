#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <atomic>

// Writes the files of a tree (a ":/" tree of a mounted resource package, or
// a plain folder) into a folder, within a bound on the bytes written and on
// the number of files and folders made. A package's headers say how large
// each entry unpacks, and Qt's reader trusts them: an entry claiming 256 MiB
// that holds an empty stream copies out as 256 MiB. So the claims are summed
// and counted before anything is written, and each entry's bytes are counted
// again as they inflate, against its claim and what is left of the bound: an
// entry whose stream ends short of its claim or runs beyond it refuses the
// whole. The tree is written into a folder beside the target and renamed into
// place once complete, so a refused or failed tree leaves nothing behind.
// Extract touches the file system and the mounted resources only, never an
// object of the GUI, so it may run on any thread; Progress may be read from
// any thread while it runs.
class C_TBoundedExtractor
{
public:
    enum class e_TResult
    {
        Written,   // the target holds the tree now
        InPlace,   // the target already held this tree: nothing was written
        Refused,   // the tree exceeds the bounds or an entry is damaged
        Failed,    // the file system refused a write or the rename
        TargetKept // the old target could not be removed: the new tree was dropped
    };
    // What kind of fault the last Refused or Failed met: what a person is
    // told, where Reason() is for the log.
    enum class e_TCause
    {
        None,           // written, in place, or a fault of no kind below
        TooManyEntries, // more files and folders than the bound
        TooLarge,       // more bytes unpacked than the bound
        Damaged,        // an entry unreadable, or unpacking to another size than it claims
        DiskFull,       // the disk (or the quota) took no byte more
        Unwritable      // the file system refused a write for another reason
    };

    C_TBoundedExtractor(qint64 maxBytes, int maxEntries);

    // Replaces target ("/"-terminated or not) by the files under source whose
    // lower-cased path ends with one of the comma-separated endings (every
    // file when endings is empty), and every folder of the tree (links in a
    // plain folder are left out). A target stamped with the same tree is kept
    // as it is. On Refused and
    // Failed neither the target nor the staging folder is left.
    e_TResult Extract(const QString& source, const QString& target, const QString& endings);

    // Whether Extract leaves the stamp beside the target and keeps a target
    // stamped with the same tree (the default); a tree copied unstamped is
    // always written again.
    void SetStamped(bool stamped) { m_stamped = stamped; }

    // Why the last Extract refused or failed.
    const QString& Reason() const { return m_reason; }
    e_TCause Cause() const { return m_cause; }
    // The bytes the last Extract wrote to disk, kept or not.
    qint64 BytesWritten() const { return m_written; }

    // What the running (or last) Extract has done of its work, in
    // thousandths: its bytes written and its files and folders made, as a
    // share of those it listed. 0 before the list is made, 1000 once the
    // tree is written or found in place. Any thread.
    int Progress() const;

    // The stamp file beside a target that names the tree it holds.
    static QString StampPath(const QString& target);

private:
    struct S_TEntry;
    bool List(const QString& source, const QString& endings, QList<S_TEntry>& entries, QByteArray& digest);
    e_TResult Write(const S_TEntry& entry, const QString& to);
    e_TResult MakeFolder(const QString& path);
    bool WriteChunk(QFileDevice& out, const char* data, qint64 size);
    e_TResult Refuse(e_TCause cause, const QString& reason);
    e_TResult Fail(e_TCause cause, const QString& reason);

    void EntryDone();

    const qint64 m_maxBytes;
    const int m_maxEntries;
    bool m_stamped = true;
    QString m_reason;
    e_TCause m_cause = e_TCause::None;
    qint64 m_written = 0;
    // The work of the running Extract: bytes, and a file or folder made
    // counted as kEntryWork bytes, since making one costs as much as
    // writing some kilobytes.
    std::atomic<qint64> m_workDone{0};
    std::atomic<qint64> m_workTotal{0};
};
