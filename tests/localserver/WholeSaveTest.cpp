// A project opened at the home page is auto-saved on a disk of its own: a
// 1 MiB tmpfs that fills up, then a client killed in the middle of a save.
// Neither ever costs the last whole save of the project, and the person who
// reopens it is told when the last save did not get through.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "manager/C_TSaveManager.h"
#include "support/FolderFiles.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A tmpfs of 1 MiB mounted for the test (root only), filled to its last byte
// on demand and unmounted at the end.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path)
        : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Writes a filler file until the disk takes no byte more.
    bool Fill()
    {
        const int fd = ::open(QFile::encodeName(m_path + "filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void Free() { QFile::remove(m_path + "filler"); }

private:
    QString m_path;
    bool m_mounted = false;
};

QStringList Stages(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".corvale-*")}, QDir::Dirs | QDir::Hidden);
}

// True once every thread of the process is stopped (state "T" or "t") or gone, read
// from /proc; a signal is delivered asynchronously, and a thread running on
// another core goes on until the kernel reaches it.
bool AllThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList names = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return false;
    for (const QString& task : names) {
        QFile stat(tasks.filePath(task + "/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread has ended
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        const char state = end >= 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
        if (state != 'T' && state != 't' && state != 'Z' && state != 'X')
            return false;
    }
    return true;
}

// Stops the client as soon as it starts writing a save into the folder and,
// when the save is under way once every thread stands still, kills it there
// (kill -9): what the folder holds then is what the killed client left.
// False when no save started within the bound.
bool KillInTheMiddleOfASave(qint64 pid, const QString& folder, int timeoutMs)
{
    // A save on a tmpfs lasts a few milliseconds: on a loaded machine the
    // client would finish it before this process is scheduled to stop it,
    // save after save. Every thread of the client yields to this one.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(task.toInt()), 19);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0)
        return false;
    ::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    while (!killed && clock.elapsed() < timeoutMs) {
        pollfd ready = {watch, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(timeoutMs - clock.elapsed())) <= 0)
            break;
        alignas(inotify_event) char events[4096];
        const ssize_t read = ::read(watch, events, sizeof(events));
        bool staging = false;
        for (ssize_t at = 0; at < read;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && QByteArray(event->name).startsWith(".corvale-"))
                staging = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (!staging)
            continue;
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        QElapsedTimer stopping;
        stopping.start();
        while (!AllThreadsStopped(pid) && stopping.elapsed() < 15000)
            QThread::msleep(1);
        // Stopped: killed only while the save is under way. A stopped thread
        // runs no more of its own code before SIGKILL ends it.
        if (!Stages(folder).isEmpty()) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            killed = true;
        } else {
            ::kill(static_cast<pid_t>(pid), SIGCONT);
        }
    }
    ::close(watch);
    return killed;
}

// titleStart: the start of the window's title, which the window makes "corvale - " and the box's own.
bool WaitForWindow(SeatedClient& who, const QString& titleStart, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (who.Window(titleStart) == 0 && clock.elapsed() < timeoutMs && who.Running())
        QThread::msleep(100);
    return who.Window(titleStart) != 0;
}

TEST(WholeSave, AFullDiskOrAKilledAutoSaveNeverCostsTheLastWholeProject)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    ASSERT_TRUE(data.Write("rooms.json", R"({
  "accounts": [{ "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" }],
  "rooms": [{ "name": "Bureau", "code": "BUREAU4", "kind": "ordinary", "owner": "ann@corvale.local",
              "package": "Sample" }]
})"));
    const QStringList rooms = {QStringLiteral("--rooms"), data.File("rooms.json")};
    TempFolder saves;
    SmallDisk disk(saves.Path() + "disk/");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs takes root";
    const QString folder = saves.Path() + "disk/Projet/";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + "Projet.vrso");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    }
    ASSERT_TRUE(C_TSaveManager::RecordFileHash(folder + "Projet.vrso"));

    LocalServerProcess server;
    std::vector<std::unique_ptr<SeatedClient>> clients;
    QString reason;
    // One run: the client opens the project, signs Ann in and her table starts.
    const auto open = [&](const QString& name) -> ::testing::AssertionResult {
        server.Kill();
        if (!server.Start(data.Path(), &reason, rooms))
            return ::testing::AssertionFailure() << reason.toStdString();
        clients.push_back(std::make_unique<SeatedClient>(name));
        SeatedClient& client = *clients.back();
        if (!client.Start(server.ClientConfFile(), {folder + "Projet.vrso"}))
            return ::testing::AssertionFailure() << client.Trace();
        if (const ::testing::AssertionResult signedIn = client.SignIn(server, QStringLiteral("ann@corvale.local"));
            !signedIn)
            return signedIn;
        if (!client.WaitFor(kTableEntered, 1, 60000) || !client.WaitFor(kSessionStarted))
            return ::testing::AssertionFailure() << client.Trace();
        return ::testing::AssertionSuccess();
    };
    const QString saveEnd = QStringLiteral("C_TSaveManager::ProcessSaveCurrentToFileInfo() >  END");
    const QString failed = QStringLiteral("C_TAutoSave::DoSave() Error while saving file info");

    // 1. The first auto-save writes the project whole.
    ASSERT_TRUE(open(QStringLiteral("ann-disk-1")));
    SeatedClient& first = *clients.back();
    ASSERT_TRUE(first.WaitFor(saveEnd, 1, 90000)) << first.Trace();
    const QMap<QString, QByteArray> whole = FilesOf(folder);
    const QMap<QString, QByteArray> backup = FilesOf(folder + "Backup/AutoSave/");
    ASSERT_TRUE(whole.contains("item.vorl") && whole.contains("res.vorl")) << whole.keys().join(' ').toStdString();
    ASSERT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));

    // 2. The disk fills up to its last byte: the next auto-save says it
    // failed, calls nothing a backup and leaves both copies as they were.
    ASSERT_TRUE(disk.Fill());
    const int backups = first.Count(QStringLiteral("backup done"));
    ASSERT_TRUE(first.WaitFor(failed, 1, 90000)) << first.Trace();
    EXPECT_EQ(first.Count(QStringLiteral("backup done")), backups) << first.Trace();
    EXPECT_EQ(FilesOf(folder), whole);
    EXPECT_EQ(FilesOf(folder + "Backup/AutoSave/"), backup);
    EXPECT_TRUE(Stages(folder).isEmpty());
    disk.Free();

    // 3. With room again, the client is killed in the middle of a save.
    const int endsBefore = first.Count(saveEnd);
    ASSERT_TRUE(KillInTheMiddleOfASave(first.Pid(), folder, 240000))
        << "saves ended meanwhile, each before it could be stopped: " << first.Count(saveEnd) - endsBefore << "\n"
        << first.Trace();
    const QMap<QString, QByteArray> lastWhole = FilesOf(folder);
    const bool unfinished = Stages(folder).contains(QStringLiteral(".corvale-writing"));
    clients.clear();

    // 4. The next start opens the last whole save and tells Ann.
    ASSERT_TRUE(open(QStringLiteral("ann-disk-2")));
    SeatedClient& second = *clients.back();
    EXPECT_EQ(second.Count(unfinished ? QStringLiteral("an unfinished save was dropped")
                                      : QStringLiteral("put in place is finished")),
              1)
        << second.Trace();
    EXPECT_TRUE(WaitForWindow(second, QStringLiteral("corvale - Saved meeting restored"), 20000)) << second.Trace();
    EXPECT_EQ(second.Count(QStringLiteral("Sample > table from its save")), 1) << second.Trace();
    EXPECT_TRUE(Stages(folder).isEmpty());
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    if (unfinished) {
        EXPECT_EQ(FilesOf(folder).value("item.vorl"), lastWhole.value("item.vorl"));
    }
    clients.clear();
}

} // namespace
