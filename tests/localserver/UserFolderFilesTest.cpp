// The user folder's own files as a person's disk may hold them: a lock file
// left damaged by a crash, settings cut short or grown past their bound, a
// pipe or a folder where a file should be. The client still starts to its
// sign-in panel against corvale-localserver, takes a lock nobody holds, and
// keeps and tells of the settings it could not read. A client closed as a
// person closes it leaves no lock behind for the next start to take over.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"
#include "utils/C_TUserFolderLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

namespace userfolderfiles {
namespace {

// A start on a loaded two-core machine, to the sign-in panel.
constexpr int kStartWaitMs = 60000;
const QString kLoginPanel = QStringLiteral("UI Vorlequin > login panel shown");
const QString kSettingsTold = QStringLiteral("C_TMain::TellStartNotices() > told: Settings not read: ");
const QString kSettingsBoxTitle = QStringLiteral("corvale - Settings not read");

QString UserFolder(const TempFolder& home)
{
    return home.File(QStringLiteral(".local/share/corvale/"));
}

// Waits until the client printed the text, or ended; false when it ended
// without it.
bool WaitForOutput(ClientProcess& client, const QString& text, int timeoutMs = kStartWaitMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || client.Output().contains(text); }, timeoutMs);
    return client.Output().contains(text);
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

bool MakePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// What may stand at a file's place.
enum class e_TKind
{
    Bytes,
    Pipe,
    Folder,
};

bool Lay(const QString& path, e_TKind kind, const QByteArray& bytes)
{
    QFile::remove(path);
    QDir(path).removeRecursively();
    switch (kind) {
    case e_TKind::Bytes: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    case e_TKind::Pipe: return MakePipe(path);
    case e_TKind::Folder: return QDir().mkpath(path);
    }
    return false;
}

bool IsKind(const QString& path, e_TKind kind)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    switch (kind) {
    case e_TKind::Bytes: return S_ISREG(status.st_mode);
    case e_TKind::Pipe: return S_ISFIFO(status.st_mode);
    case e_TKind::Folder: return S_ISDIR(status.st_mode);
    }
    return false;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lock file that names no live client, or that no live process holds, is
// stale: the start takes it over and shows its sign-in panel, without the
// words kept for a client that does run on the folder.
TEST(UserFolderFiles, ALockFileNobodyHoldsIsTakenOver)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    const QString lock = UserFolder(home) + QStringLiteral("corvale.lock");
    ASSERT_TRUE(QDir().mkpath(UserFolder(home)));
    const struct
    {
        const char* name;
        e_TKind kind;
        QByteArray bytes;
    } cases[] = {
        {"100,000 random bytes", e_TKind::Bytes, RandomBytes(100000)},
        {"empty", e_TKind::Bytes, QByteArray()},
        {"a zero", e_TKind::Bytes, QByteArray("0")},
        {"a process that is gone", e_TKind::Bytes, QByteArray("2147483646\ncorvale\nelsewhere\n")},
        {"a pipe", e_TKind::Pipe, QByteArray()},
        {"an empty folder", e_TKind::Folder, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Lay(lock, c.kind, c.bytes));
        ClientProcess client;
        ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));
        EXPECT_TRUE(WaitForOutput(client, kLoginPanel)) << client.Ended().toStdString() << "\n"
                                                        << client.Output().toStdString();
        EXPECT_FALSE(client.Output().contains(QLatin1String("is already running for this user folder")));
        EXPECT_FALSE(client.Output().contains(QLatin1String("is in use by the client of process")));
        EXPECT_TRUE(client.Running()) << client.Ended().toStdString();
        // The client holds a lock of its own now.
        EXPECT_TRUE(IsKind(lock, e_TKind::Bytes));
        EXPECT_TRUE(ReadAll(lock).startsWith(QByteArray::number(client.Pid()) + '\n'));
        EXPECT_TRUE(client.Stop());
    }
}

// The person closes the window at the sign-in panel, and again once signed
// in: the client ends with status 0 and leaves no lock file, and the next
// start on the folder finds nothing to take over. A lock file left behind
// would make every start after a plain close warn of a client that ended
// without releasing its folder.
TEST(UserFolderFiles, AClosedClientLeavesNoLockForTheNextStart)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann"));
    const QString lock = ann.CustomConfFolder() + QStringLiteral("../") + QLatin1String(C_TUserFolderLock::kFileName);
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "closed once signed in" : "closed at the sign-in panel");
        if (signedIn) {
            ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local"))) << ann.Trace();
        }
        ASSERT_TRUE(QFileInfo::exists(lock)) << "the running client holds its folder";
        const unsigned long window = ann.Window(QStringLiteral("corvale"));
        ASSERT_NE(window, 0UL) << ann.Trace();
        ASSERT_TRUE(AskWindowToClose(window, &reason)) << reason.toStdString();
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&ann] { return !ann.Running(); }, kWindowReactionMs)) << ann.Trace();
        EXPECT_EQ(ann.Ended(), QStringLiteral("ended with code 0")) << ann.Trace();
        EXPECT_FALSE(QFileInfo::exists(lock)) << ann.Trace();

        ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
        EXPECT_FALSE(ann.Output().contains(QLatin1String("taken over"))) << ann.Trace();
        EXPECT_TRUE(ReadAll(lock).startsWith(QByteArray::number(ann.Pid()) + '\n'));
    }
}

// Settings that cannot be read start from the defaults, as before, but the
// file is not lost without a word: it is kept beside as
// "vorl.client.conf.damaged" (one copy, the last damaged one), and a box
// tells the person once. A pipe or a folder in the file's place does not
// hold the start.
TEST(UserFolderFiles, UnreadableSettingsAreKeptAsideAndTold)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    if (!DisplayKeyboard::Available(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    const QString settings = UserFolder(home) + QStringLiteral("vorl.client.conf");
    const QString copy = settings + QStringLiteral(".damaged");
    // The settings a first start writes.
    {
        ClientProcess first;
        ASSERT_TRUE(first.Start(home.Path(), server.ClientConfFile()));
        ASSERT_TRUE(WaitForOutput(first, kLoginPanel)) << first.Output().toStdString();
        ASSERT_TRUE(first.Stop());
    }
    const QByteArray written = ReadAll(settings);
    ASSERT_GT(written.size(), 100);
    QByteArray flipped = written;
    for (int i = written.size() / 3; i < written.size() / 3 + 16; ++i)
        flipped[i] = static_cast<char>(flipped.at(i) ^ 0x5a);

    const struct
    {
        const char* name;
        e_TKind kind;
        QByteArray bytes;
    } cases[] = {
        {"cut short", e_TKind::Bytes, written.left(written.size() / 2)},
        {"damaged in the middle", e_TKind::Bytes, flipped},
        {"empty", e_TKind::Bytes, QByteArray()},
        {"past its bound", e_TKind::Bytes, RandomBytes(5 * 1024 * 1024)},
        {"a pipe", e_TKind::Pipe, QByteArray()},
        {"a folder", e_TKind::Folder, QByteArray()},
    };
    DisplayKeyboard keyboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Lay(settings, c.kind, c.bytes));
        ClientProcess client;
        QElapsedTimer started;
        started.start();
        ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));
        ASSERT_TRUE(WaitForOutput(client, kLoginPanel)) << client.Ended().toStdString() << "\n"
                                                        << client.Output().toStdString();
        std::cout << c.name << ": sign-in panel " << started.elapsed() << " ms after the start" << std::endl;
        // The box shows, over the window, and the log says what it tells.
        EXPECT_TRUE(WaitForOutput(client, kSettingsTold)) << client.Output().toStdString();
        EXPECT_TRUE(keyboard.Focus(client.Pid(), kSettingsBoxTitle)) << keyboard.LastError().toStdString();
        EXPECT_EQ(client.Output().count(kSettingsTold), 1);
        EXPECT_TRUE(client.Output().contains(copy)) << client.Output().toStdString();

        // What the file held is kept as it was; the settings are whole again.
        EXPECT_TRUE(IsKind(copy, c.kind));
        if (c.kind == e_TKind::Bytes) {
            EXPECT_EQ(ReadAll(copy), c.bytes);
        }
        EXPECT_TRUE(client.Stop());
        C_TConfFile again;
        again.SetFile(settings);
        EXPECT_EQ(again.Read(true), C_TConfFile::e_TRead::Read);
        EXPECT_TRUE(again.Exists(QStringLiteral("MigrationConf")));
    }

    // A start on the settings written since says nothing and leaves the
    // copy alone: one copy, not one per start.
    ClientProcess next;
    ASSERT_TRUE(next.Start(home.Path(), server.ClientConfFile()));
    ASSERT_TRUE(WaitForOutput(next, kLoginPanel)) << next.Output().toStdString();
    EXPECT_TRUE(IsKind(copy, e_TKind::Folder));
    EXPECT_TRUE(next.Stop());
    EXPECT_FALSE(next.Output().contains(kSettingsTold)) << next.Output().toStdString();
    EXPECT_EQ(QDir(UserFolder(home)).entryList({QStringLiteral("vorl.client.conf*")}, QDir::AllEntries | QDir::System),
              (QStringList{QStringLiteral("vorl.client.conf"), QStringLiteral("vorl.client.conf.damaged")}));
}

// The other files a start reads from the user folder and the machine-wide
// folder, each a pipe: none holds the start (each would wait for a writer
// that never comes), and the pipes left over are no reason to refuse it.
TEST(UserFolderFiles, PipesInPlaceOfTheStartFilesDoNotHoldTheStart)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    const QString user = UserFolder(home);
    // The files a start reads, from a first start's trace.
    const QStringList files = {user + QStringLiteral("CustomConf/application.conf"),
                               user + QStringLiteral("GuiScale"),
                               user + QStringLiteral("project_folder.txt"),
                               user + QStringLiteral("vrzek.dat"),
                               user + QStringLiteral("Themes/Default_THEME.dat"),
                               user + QStringLiteral("Languages/full_translation_en.qm"),
                               home.File(QStringLiteral("machine/vorl.common.conf")),
                               home.File(QStringLiteral("machine/corvale/vorl.common.conf"))};
    for (const QString& file : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(MakePipe(file)) << file.toStdString();
    }
    ClientProcess client;
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));
    EXPECT_TRUE(WaitForOutput(client, kLoginPanel)) << client.Ended().toStdString() << "\n"
                                                    << client.Output().toStdString();
    std::cout << "pipes in place of " << files.size() << " start files: sign-in panel " << started.elapsed()
              << " ms after the start" << std::endl;
    EXPECT_TRUE(client.Running()) << client.Ended().toStdString();
}

} // namespace
} // namespace userfolderfiles
