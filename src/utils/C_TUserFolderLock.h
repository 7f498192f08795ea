#pragma once

#include <QString>

// One client per user folder. The running client holds the folder's lock
// file for its whole life; a second client started on the same folder (a
// second session of the same person, with a runtime folder of its own, so
// that the single-instance channel never meets the first) finds it held and
// must not start: its start would empty the extraction folder the first runs
// its table from and rotate the log the first writes. The file is held when
// a live process holds the kernel's lock on it (the holder's own lock goes
// with its process); a file nobody holds, whatever it says (damaged, empty,
// the name of a process long gone, a folder or a pipe in its place), is
// stale and taken over. A client that ends by itself removes its file.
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
    ~C_TUserFolderLock();
    C_TUserFolderLock(const C_TUserFolderLock&) = delete;
    C_TUserFolderLock& operator=(const C_TUserFolderLock&) = delete;

    // Creates the folder when missing, then waits at most waitMs for the
    // lock (a restarting client's predecessor may still hold it). A file
    // created a moment ago and still empty may be another start's, between
    // its creation and its lock: it is given up to kYoungFileMs first.
    e_TTake Take(int waitMs);
    // Lets the folder go, as the destructor does: the file is removed while
    // still held, so that a start looking meanwhile finds it held or gone,
    // never a stale one to take over. For a process that ends without
    // running its destructors.
    void Release();
    // The process that holds the lock, 0 when unknown.
    qint64 HolderPid() const;
    QString Folder() const { return m_folder; }

    static constexpr int kYoungFileMs = 2000;

private:
    enum class e_TFound
    {
        Free,   // no file, or a stale one now removed
        Held,   // a live process holds it
        Young,  // empty and just created: its creator may not hold it yet
        Failed, // cannot be removed or read
    };
    // What stands at the lock file's place; a stale one is removed.
    e_TFound ClearStale();
    QString Path() const { return m_folder + QLatin1String(kFileName); }
    // Creates the lock file, holds both its locks and writes its lines;
    // false when another start made it first (then error stays false).
    bool Create(bool& error);

    QString m_folder;
    // The held lock file, -1 when none.
    int m_fd = -1;
    // The holder the kernel named, 0 when it did not.
    qint64 m_holderPid = 0;
};
