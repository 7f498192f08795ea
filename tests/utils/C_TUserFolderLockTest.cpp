#include "utils/C_TUserFolderLock.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Takes the lock on another thread, bounded: a take held on a pipe is let
// go by a writer's open.
C_TUserFolderLock::e_TTake TakeBounded(C_TUserFolderLock& lock, const QString& path)
{
    std::future<C_TUserFolderLock::e_TTake> taken = std::async(std::launch::async, [&lock] { return lock.Take(0); });
    if (taken.wait_for(std::chrono::seconds(15)) != std::future_status::ready) {
        ADD_FAILURE() << "the take waited on " << path.toStdString();
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    return taken.get();
}

// Whatever a lock file says, it is stale once no live process holds it:
// damaged, empty, naming nobody or a process long gone, a pipe, a link or an
// empty folder in its place. The take replaces it with the client's own.
TEST(UserFolderLock, AFileNobodyHoldsIsTakenOver)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        mode_t type;
    } cases[] = {
        {"random bytes", RandomBytes(100000), S_IFREG},
        {"a zero", QByteArray("0"), S_IFREG},
        {"a zero and its lines", QByteArray("0\ncorvale\nhost\n"), S_IFREG},
        {"a process gone", QByteArray("2147483646\ncorvale\n\n"), S_IFREG},
        {"this process, which does not hold it", QByteArray::number(::getpid()) + "\ncorvale\n\n", S_IFREG},
        {"a pipe", QByteArray(), S_IFIFO},
        {"a link to nowhere", QByteArray(), S_IFLNK},
        {"an empty folder", QByteArray(), S_IFDIR},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const QString path = folder.File(C_TUserFolderLock::kFileName);
        const QByteArray name = QFile::encodeName(path);
        switch (c.type) {
        case S_IFREG: ASSERT_TRUE(folder.Write(C_TUserFolderLock::kFileName, c.bytes)); break;
        case S_IFIFO: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); break;
        case S_IFLNK: ASSERT_TRUE(QFile::link(folder.File("nowhere"), path)); break;
        case S_IFDIR: ASSERT_TRUE(QDir().mkpath(path)); break;
        }
        C_TUserFolderLock lock(folder.Path());
        EXPECT_EQ(TakeBounded(lock, path), C_TUserFolderLock::e_TTake::Taken) << c.name;
        EXPECT_TRUE(folder.Read(C_TUserFolderLock::kFileName).startsWith(QByteArray::number(::getpid()) + '\n'))
            << c.name;
    }
}

// An empty file made a moment ago may be another start's, between its
// creation and its lock: it is given its moment, then taken over all the
// same when nobody took it.
TEST(UserFolderLock, AnEmptyFileJustMadeIsTakenOverAfterItsMoment)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Write(C_TUserFolderLock::kFileName, QByteArray()));
    C_TUserFolderLock lock(folder.Path());
    EXPECT_EQ(lock.Take(0), C_TUserFolderLock::e_TTake::Taken);
}

// A lock held stays held, whatever its file says: the second take is
// refused and names the holder.
TEST(UserFolderLock, AHeldLockIsNotTakenWhateverItsFileSays)
{
    TempFolder folder;
    C_TUserFolderLock first(folder.Path());
    ASSERT_EQ(first.Take(0), C_TUserFolderLock::e_TTake::Taken);
    C_TUserFolderLock second(folder.Path());
    EXPECT_EQ(second.Take(0), C_TUserFolderLock::e_TTake::HeldByAnother);
    EXPECT_EQ(second.HolderPid(), ::getpid());

    // Its lines overwritten in place (the holder keeps the file open and
    // locked).
    QFile file(folder.File(C_TUserFolderLock::kFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write("0"), 1);
    file.close();
    EXPECT_EQ(second.Take(0), C_TUserFolderLock::e_TTake::HeldByAnother);
}

// Let go, the lock leaves no file for the next take, which then takes it
// without finding a stale one. A lock refused leaves the holder its file,
// and a lock let go never removes a file that is no longer its own (one
// made by another take since): that take would lose its folder to the
// next.
TEST(UserFolderLock, ALockLetGoRemovesItsOwnFileAndNoOther)
{
    TempFolder folder;
    const QString path = folder.File(C_TUserFolderLock::kFileName);
    C_TUserFolderLock first(folder.Path());
    ASSERT_EQ(first.Take(0), C_TUserFolderLock::e_TTake::Taken);
    {
        C_TUserFolderLock refused(folder.Path());
        EXPECT_EQ(refused.Take(0), C_TUserFolderLock::e_TTake::HeldByAnother);
    }
    EXPECT_TRUE(QFile::exists(path)) << "a refused take removed the holder's file";
    first.Release();
    EXPECT_FALSE(QFile::exists(path));

    C_TUserFolderLock second(folder.Path());
    ASSERT_EQ(second.Take(0), C_TUserFolderLock::e_TTake::Taken);
    const QByteArray secondLines = folder.Read(C_TUserFolderLock::kFileName);
    first.Release();
    EXPECT_EQ(folder.Read(C_TUserFolderLock::kFileName), secondLines);

    // The file put aside while held and another made in its place.
    ASSERT_TRUE(QFile::rename(path, folder.File("aside")));
    ASSERT_TRUE(folder.Write(C_TUserFolderLock::kFileName, QByteArray("1\ncorvale\nelsewhere\n")));
    second.Release();
    EXPECT_EQ(folder.Read(C_TUserFolderLock::kFileName), QByteArray("1\ncorvale\nelsewhere\n"));
}

} // namespace
