#pragma once

#include <QLockFile>
#include <QString>

// One client per user folder. The running client holds the folder's lock
// file for its whole life; a second client started on the same folder (a
// second session of the same person, with a runtime folder of its own, so
// that the single-instance channel never meets the first) finds it held and
// must not start: its start would empty the extraction folder the first runs
// its table from and rotate the log the first writes. The lock of a client
// that died is taken over (the kernel's lock on the file went with it).
class C_TUserFolderLock
{
public:
    enum class e_TTake
    {
        Taken,
        HeldByAnother, // a running client holds the folder
        Failed,        // the folder or its lock file cannot be written
    };

    static constexpr char kFileName[] = "corvale.lock";

    // folder ends with '/'.
    explicit C_TUserFolderLock(const QString& folder);
    C_TUserFolderLock(const C_TUserFolderLock&) = delete;
    C_TUserFolderLock& operator=(const C_TUserFolderLock&) = delete;

    // Creates the folder when missing, then waits at most waitMs for the
    // lock (a restarting client's predecessor may still hold it).
    e_TTake Take(int waitMs);
    // The process that holds the lock, 0 when unknown.
    qint64 HolderPid() const;
    QString Folder() const { return m_folder; }

private:
    QString m_folder;
    QLockFile m_lock;
};
