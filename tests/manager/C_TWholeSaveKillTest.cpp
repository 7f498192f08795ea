// A writer killed at each step of a save: after every kill, the next start
// finds the last whole save in the folder and the save before it in the
// backup slot.
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TWholeSave.h"

#include "support/TempFolder.h"
#include "utils/FileUtils.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Counts down the file system changes of an armed writer; it is killed at
// zero, before the change is made. Unarmed (below zero) in every other test.
std::atomic<int> s_stepsLeft{-1};

void Step()
{
    if (s_stepsLeft.load() >= 0 && s_stepsLeft.fetch_sub(1) == 0)
        ::kill(::getpid(), SIGKILL);
}

template <typename T_Function>
T_Function Real(const char* name)
{
    return reinterpret_cast<T_Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The program's own calls reach these first: every rename, removal and new
// folder is a step the writer can be killed at.
extern "C" {
int rename(const char* from, const char* to) noexcept
{
    Step();
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    Step();
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    Step();
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}
int unlink(const char* path) noexcept
{
    Step();
    static const auto real = Real<int (*)(const char*)>("unlink");
    return real(path);
}
int rmdir(const char* path) noexcept
{
    Step();
    static const auto real = Real<int (*)(const char*)>("rmdir");
    return real(path);
}
int mkdir(const char* path, mode_t mode) noexcept
{
    Step();
    static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
    return real(path, mode);
}
}

namespace {

QByteArray Generation(int generation)
{
    return "item table, generation " + QByteArray::number(generation);
}

bool WriteGeneration(C_TSave& save, int generation)
{
    return C_TWholeSave::Write(save, true, {QStringLiteral("item.vorl")}, [generation](const QString& folder) {
        return WriteWholeFile(folder + "item.vorl", Generation(generation))
               && C_TSaveManager::RecordFileHash(folder + "item.vorl");
    });
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

enum class e_TWriterEnd
{
    Killed,
    Written,
    Failed,
    Stuck
};

// Writes generation 3 in a child process killed at the given step.
e_TWriterEnd WriteKilledAt(C_TSave& save, int step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        s_stepsLeft = step;
        const bool written = WriteGeneration(save, 3);
        ::_exit(written ? 0 : 1);
    }
    if (child < 0)
        return e_TWriterEnd::Failed;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 20000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return e_TWriterEnd::Stuck;
        }
        QThread::msleep(5);
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return e_TWriterEnd::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? e_TWriterEnd::Written : e_TWriterEnd::Failed;
}

TEST(WholeSaveKill, EveryKilledStepLeavesTheLastWholeSaveAndItsBackup)
{
    TempFolder root;
    C_TSave save;
    save.SetRoot(root.Path());
    save.SetID(0x600d);
    save.SetName(QStringLiteral("Project"));
    save.SetProject(true);
    save.SetPackageID(QStringLiteral("Sample"));
    save.SetRelativeFolder(QStringLiteral("Project/"));
    const QString folder = save.GetPath();
    const QString slot = folder + "Backup/AutoSave/";

    int step = 0;
    for (e_TWriterEnd end = e_TWriterEnd::Killed; end == e_TWriterEnd::Killed; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(DelDirectory(folder, false));
        ASSERT_TRUE(WriteGeneration(save, 1));
        ASSERT_TRUE(WriteGeneration(save, 2));
        ASSERT_EQ(Read(slot + "item.vorl"), Generation(1));
        ASSERT_LT(step, 500) << "the save never ended";

        end = WriteKilledAt(save, step);
        ASSERT_NE(end, e_TWriterEnd::Stuck);
        ASSERT_NE(end, e_TWriterEnd::Failed);

        // The next start reads the folder.
        EXPECT_NE(C_TWholeSave::FinishInterrupted(folder), C_TWholeSave::e_TRecovery::Failed);
        const QByteArray last = Read(folder + "item.vorl");
        const QByteArray before = Read(slot + "item.vorl");
        const bool kept = last == Generation(2) && before == Generation(1);
        const bool finished = last == Generation(3) && before == Generation(2);
        EXPECT_TRUE(kept || finished) << "save: " << last.toStdString() << ", backup: " << before.toStdString();
        EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
        EXPECT_TRUE(C_TSaveManager::CheckHashList(slot + "hashfile.lst"));
        EXPECT_TRUE(QDir(folder).entryList({".corvale-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        if (end == e_TWriterEnd::Written) {
            EXPECT_TRUE(finished);
        }
    }
    // A save takes more than a handful of steps: the kills went through it.
    EXPECT_GT(step, 10);
}

} // namespace
