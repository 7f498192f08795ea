// A project opened at the home page is auto-saved on a disk of its own: a
// 1 MiB tmpfs that fills up, then a client killed in the middle of a save.
// Neither ever costs the last whole save of the project, and the person who
// reopens it is told when the last save did not get through.
#include "LocalServerProcess.h"
#include "SeatedClient.h"
#include "SmallDisk.h"

#include "manager/C_TSaveManager.h"
#include "manager/C_TWholeSave.h"
#include "support/FolderFiles.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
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
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// How long the watch for a save waits between two readings of the client's log.
constexpr int kSaveWatchMs = 100;

QStringList Stages(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".corvale-*")}, QDir::Dirs | QDir::Hidden);
}

// Kills the client (kill -9) in the middle of its next save, at its opening
// of the item file in the folder where the save is being written. The
// kernel holds that opening until this process answers it, and the answer
// comes after the kill: the client runs no more of its own code from there,
// however loaded the machine. What the folder holds then is what the killed
// client left. False when no save reached that file within the bound, or
// when the kernel does not hold openings (it takes root).
bool KillInTheMiddleOfASave(SeatedClient& client, const QString& folder, int timeoutMs)
{
    const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (watch < 0)
        return false;
    // The whole small disk: the folder being written does not exist yet.
    if (::fanotify_mark(watch, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD,
                        QFile::encodeName(folder).constData())
        != 0) {
        ::close(watch);
        return false;
    }
    const QString target = QStringLiteral("/%1/item.vorl").arg(QLatin1String(C_TWholeSave::kWriting));
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    while (!killed && clock.elapsed() < timeoutMs) {
        // The client's log goes through a pipe that only this process
        // empties: left unread, it fills, and the client waits on its next line.
        QCoreApplication::processEvents();
        client.Output();
        pollfd ready = {watch, POLLIN, 0};
        if (::poll(&ready, 1, kSaveWatchMs) <= 0)
            continue;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t length = ::read(watch, buffer, sizeof(buffer));
        for (const auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, length);
             event = FAN_EVENT_NEXT(event, length)) {
            if (event->fd < 0)
                continue;
            const QString opened = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(event->fd));
            // Its temporary copy is named after it.
            const bool inTheSave = !killed && event->pid == client.Pid() && opened.contains(target);
            if (inTheSave) {
                ::kill(static_cast<pid_t>(event->pid), SIGKILL);
                killed = true;
            }
            fanotify_response answer{};
            answer.fd = event->fd;
            answer.response = inTheSave ? FAN_DENY : FAN_ALLOW;
            const bool answered = ::write(watch, &answer, sizeof(answer)) == static_cast<ssize_t>(sizeof(answer));
            ::close(event->fd);
            // Unanswered, the opening waits until the watch closes.
            if (!answered)
                timeoutMs = 0;
        }
    }
    // Whatever opening is still held is let through.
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

    // 3. With room again, the client is killed in the middle of a save: the
    // save's folder holds part of it.
    ASSERT_TRUE(KillInTheMiddleOfASave(first, folder, 180000)) << first.Trace();
    EXPECT_EQ(Stages(folder), QStringList{QLatin1String(C_TWholeSave::kWriting)});
    EXPECT_EQ(FilesOf(folder), whole);
    clients.clear();

    // 4. The next start drops the unfinished save, opens the last whole one
    // and tells Ann.
    ASSERT_TRUE(open(QStringLiteral("ann-disk-2")));
    SeatedClient& second = *clients.back();
    EXPECT_EQ(second.Count(QStringLiteral("an unfinished save was dropped")), 1) << second.Trace();
    EXPECT_TRUE(WaitForWindow(second, QStringLiteral("corvale - Saved meeting restored"), 20000)) << second.Trace();
    EXPECT_EQ(second.Count(QStringLiteral("Sample > table from its save")), 1) << second.Trace();
    EXPECT_TRUE(Stages(folder).isEmpty());
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    EXPECT_EQ(FilesOf(folder).value("item.vorl"), whole.value("item.vorl"));
    clients.clear();
}

} // namespace
