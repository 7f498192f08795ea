#include "gui/C_TInstanceChannel.h"
#include "gui/MacVorlApplication.h"
#include "manager/C_TMain.h"
#include "manager/I_TAdminGUI.h"
#include "support/LogCapture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000;

class InstanceChannelTest : public ::testing::Test
{
protected:
    QString SocketPath() const { return m_folder.File(QStringLiteral("client.sock")); }

    // Waits until the spy holds count signals or the bound passes.
    static bool WaitFor(QSignalSpy& spy, int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (spy.count() < count && clock.elapsed() < kWaitMs)
            spy.wait(50);
        return spy.count() >= count;
    }

    static QStringList Received(const QSignalSpy& spy)
    {
        QStringList requests;
        for (const QList<QVariant>& call : spy)
            requests << call.at(0).toString();
        return requests;
    }

    // Sends raw bytes as a second start would, then closes.
    void SendRaw(const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        ASSERT_TRUE(socket.waitForConnected(kWaitMs));
        socket.write(bytes);
        while (socket.bytesToWrite() > 0)
            ASSERT_TRUE(socket.waitForBytesWritten(kWaitMs));
        socket.disconnectFromServer();
    }

    TempFolder m_folder;
};

TEST_F(InstanceChannelTest, ACommandLineBecomesLinksAndOneAbsoluteFile)
{
    const QString long256(256, QLatin1Char('f'));
    const struct
    {
        const char* name;
        QStringList arguments;
        QStringList requests;
    } rows[] = {
        {"nothing to hand", {}, {}},
        {"switches are not requests", {"/hide", "/maximize"}, {}},
        {"a relative file is made absolute", {"saves/a.vrso"}, {"/home/u/saves/a.vrso"}},
        {"an absolute file stays", {"/data/b.vrso"}, {"/data/b.vrso"}},
        {"links as they stand, then the file",
         {"corvale://?link=abc", "CORVALE:///?code=7", "a.vrso"},
         {"corvale://?link=abc", "CORVALE:///?code=7", "/home/u/a.vrso"}},
        {"nothing after the file counts", {"a.vrso", "b.vrso", "corvale://?code=1"}, {"/home/u/a.vrso"}},
        {"an argument over 255 characters is dropped", {long256, "corvale://?code=2"}, {"corvale://?code=2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(C_TInstanceChannel::RequestsOf(QStringList{QStringLiteral("corvale")} + row.arguments,
                                                 QStringLiteral("/home/u")),
                  row.requests);
    }
}

TEST_F(InstanceChannelTest, TheSocketBelongsToTheUserAndTheDataFolder)
{
    const QString path = C_TInstanceChannel::DefaultSocketPath();
    EXPECT_TRUE(
        path.startsWith(QDir(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))).filePath(QStringLiteral("corvale-"))))
        << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".sock")));

    // Another data folder of the same user is another client.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.Path()));
    const QString other = C_TInstanceChannel::DefaultSocketPath();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_NE(other, path);
    EXPECT_EQ(C_TInstanceChannel::DefaultSocketPath(), path);
}

// Without a runtime folder the socket goes into a folder of the user's own in
// the shared temporary folder. One that others could have planted or may
// enter (another user holding the name) is refused: the socket then goes
// into the user's own data folder, so that a second start still hands over
// to the first instead of two clients running on one profile.
TEST_F(InstanceChannelTest, WithoutARuntimeFolderTheSocketStaysInAPrivateFolder)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_folder.Path()));
    ASSERT_TRUE(QDir().mkpath(m_folder.File(QStringLiteral("data"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.File(QStringLiteral("data"))));
    const QString own = m_folder.File(QStringLiteral("corvale-%1").arg(static_cast<qulonglong>(getuid())));
    const QByteArray ownName = QFile::encodeName(own);
    const QString fallback = m_folder.File(QStringLiteral("data/corvale-instance"));

    const struct
    {
        const char* name;
        std::function<void()> prepare;
        bool used;
    } rows[] = {
        {"missing: made for the user alone", [] {}, true},
        {"the user's own, closed", [&] { ASSERT_EQ(::mkdir(ownName.constData(), 0700), 0); }, true},
        {"open to the group",
         [&] {
             ASSERT_EQ(::mkdir(ownName.constData(), 0700), 0);
             ASSERT_EQ(::chmod(ownName.constData(), 0750), 0);
         },
         false},
        {"open to everyone",
         [&] {
             ASSERT_EQ(::mkdir(ownName.constData(), 0700), 0);
             ASSERT_EQ(::chmod(ownName.constData(), 0777), 0);
         },
         false},
        {"a link planted under the name",
         [&] {
             ASSERT_TRUE(QDir().mkpath(m_folder.File(QStringLiteral("elsewhere"))));
             ASSERT_EQ(::chmod(QFile::encodeName(m_folder.File(QStringLiteral("elsewhere"))).constData(), 0700), 0);
             ASSERT_TRUE(QFile::link(m_folder.File(QStringLiteral("elsewhere")), own));
         },
         false},
        {"a file under the name",
         [&] {
             QFile file(own);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(own);
        QDir(own).removeRecursively();
        QDir(fallback).removeRecursively();
        row.prepare();
        LogCapture log;
        const QString path = C_TInstanceChannel::DefaultSocketPath();
        const QString folder = row.used ? own : fallback;
        EXPECT_TRUE(path.startsWith(folder + QStringLiteral("/corvale-"))) << path.toStdString();
        EXPECT_EQ(log.Contains(QStringLiteral(": refused")), !row.used) << log.Text().toStdString();
        struct stat status = {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // One client per profile: the second start hands over to the first.
        C_TInstanceChannel first(path);
        EXPECT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
        C_TInstanceChannel second(path);
        EXPECT_EQ(second.Start({QStringLiteral("corvale://?code=1")}, true), C_TInstanceChannel::e_TStart::HandedOver);
    }
    QFile::remove(own);
    qputenv("TMPDIR", savedTemp);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("XDG_DATA_HOME", savedData);
}

// A process of another user never receives the links, nor sends any.
class OtherUserChannel : public C_TInstanceChannel
{
public:
    using C_TInstanceChannel::C_TInstanceChannel;

protected:
    unsigned int OwnUid() const override { return ::getuid() + 1; }
};

TEST_F(InstanceChannelTest, LinksGoToTheUsersOwnClientOnly)
{
    {
        // Seen from the second start: the listener runs as someone else.
        C_TInstanceChannel first(SocketPath());
        ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
        QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);
        LogCapture log;
        OtherUserChannel second(SocketPath());
        EXPECT_EQ(second.Start({QStringLiteral("corvale://?link=L&auth_token=secret")}, true),
                  C_TInstanceChannel::e_TStart::Alone);
        EXPECT_TRUE(log.Contains(QStringLiteral("not ours: nothing handed over")));
        QCoreApplication::processEvents();
        EXPECT_FALSE(received.wait(200));
    }
    {
        // Seen from the listener: the second start runs as someone else.
        OtherUserChannel first(SocketPath());
        ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
        QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);
        LogCapture log;
        SendRaw(QByteArray("corvale://?code=9") + '\0');
        EXPECT_FALSE(received.wait(300));
        EXPECT_TRUE(log.Contains(QStringLiteral("a connection from another user: dropped")));
    }
}

TEST_F(InstanceChannelTest, ASecondStartHandsItsRequestsToTheFirst)
{
    C_TInstanceChannel first(SocketPath());
    ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
    QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);

    const QStringList requests{QStringLiteral("corvale://?link=L1&auth_token=t"), QStringLiteral("/home/u/été.vrso")};
    C_TInstanceChannel second(SocketPath());
    EXPECT_EQ(second.Start(requests, true), C_TInstanceChannel::e_TStart::HandedOver);
    ASSERT_TRUE(WaitFor(received, 2));
    EXPECT_EQ(Received(received), requests);

    // A start with nothing to hand still ends in favour of the running client.
    C_TInstanceChannel third(SocketPath());
    EXPECT_EQ(third.Start({}, true), C_TInstanceChannel::e_TStart::HandedOver);
}

// The running client's window thread busy past the read bound (a long
// script call) while a second start connects, hands over and closes: the
// whole hand-over waited in the socket and is taken, not dropped.
TEST_F(InstanceChannelTest, AHandOverWaitingWhileTheWindowIsBusyIsTaken)
{
    C_TInstanceChannel first(SocketPath());
    ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
    QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);
    LogCapture log;
    SendRaw(QByteArray("corvale://?code=BUSY1\0", 23));
    // The connection is taken, then the thread works on past the bound
    // without returning to its events.
    QCoreApplication::processEvents();
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < C_TInstanceChannel::kReadTimeoutMs + 500) {
    }
    ASSERT_TRUE(WaitFor(received, 1)) << log.Text().toStdString();
    EXPECT_EQ(Received(received), QStringList{QStringLiteral("corvale://?code=BUSY1")});
    EXPECT_FALSE(log.Contains(QStringLiteral("stayed connected too long"))) << log.Text().toStdString();
}

TEST_F(InstanceChannelTest, ALeftSocketOrARestartTakesThePlace)
{
    // A socket file nobody listens on, left by a client that ended abruptly.
    {
        QFile left(SocketPath());
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    auto first = std::make_unique<C_TInstanceChannel>(SocketPath());
    ASSERT_EQ(first->Start({QStringLiteral("corvale://?code=1")}, true), C_TInstanceChannel::e_TStart::Listening);

    // A restart never hands over, even with a client listening: it takes over.
    C_TInstanceChannel restarted(SocketPath());
    QSignalSpy toFirst(first.get(), &C_TInstanceChannel::RequestReceived);
    ASSERT_EQ(restarted.Start({QStringLiteral("corvale://?code=2")}, false), C_TInstanceChannel::e_TStart::Listening);
    // The leaving client's end keeps the newcomer's socket.
    first.reset();

    QSignalSpy toRestarted(&restarted, &C_TInstanceChannel::RequestReceived);
    C_TInstanceChannel later(SocketPath());
    EXPECT_EQ(later.Start({QStringLiteral("corvale://?code=3")}, true), C_TInstanceChannel::e_TStart::HandedOver);
    ASSERT_TRUE(WaitFor(toRestarted, 1));
    EXPECT_EQ(Received(toRestarted), QStringList{QStringLiteral("corvale://?code=3")});
    EXPECT_EQ(toFirst.count(), 0);
}

TEST_F(InstanceChannelTest, WhatTheSocketBringsIsBounded)
{
    C_TInstanceChannel first(SocketPath());
    ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
    QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);
    LogCapture log;

    // Too much in one connection: all of it dropped.
    SendRaw(QByteArray(C_TInstanceChannel::kMaxBytes + 1, 'a'));
    // Empty parts and over-long requests are skipped; past the most requests, the rest dropped.
    QByteArray many = QByteArray("\0\0", 2) + QByteArray(C_TInstanceChannel::kMaxRequestLength + 1, 'x') + '\0';
    for (int i = 0; i < C_TInstanceChannel::kMaxRequests + 3; ++i)
        many += "r" + QByteArray::number(i) + '\0';
    SendRaw(many);

    ASSERT_TRUE(WaitFor(received, C_TInstanceChannel::kMaxRequests));
    QStringList expected;
    for (int i = 0; i < C_TInstanceChannel::kMaxRequests; ++i)
        expected << QStringLiteral("r%1").arg(i);
    QCoreApplication::processEvents();
    EXPECT_EQ(Received(received), expected);
    EXPECT_TRUE(log.Contains(QStringLiteral("sent too much")));
    EXPECT_TRUE(log.Contains(QStringLiteral("too many requests")));

    // A peer that connects and stays silent is dropped after a bound and
    // does not block the next one.
    QLocalSocket silent;
    silent.connectToServer(SocketPath());
    ASSERT_TRUE(silent.waitForConnected(kWaitMs));
    QSignalSpy dropped(&silent, &QLocalSocket::disconnected);
    SendRaw(QByteArray("after\0", 6));
    ASSERT_TRUE(WaitFor(received, C_TInstanceChannel::kMaxRequests + 1));
    EXPECT_EQ(Received(received).last(), QStringLiteral("after"));
    EXPECT_TRUE(WaitFor(dropped, 1));
    EXPECT_TRUE(log.Contains(QStringLiteral("stayed connected too long")));
}

class RecordingWindow : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int, long long, const QString&) override {}
    void ReceiveCoreMessageForceAsynch(int, long long, const QString&) override {}
    void UserOpenASavefile() override { ++m_opened; }
    int m_opened = 0;
};

// Catches the open requests posted to the application and handles them as
// the client's application object does.
class OpenEventCatcher : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FileOpen)
            return false;
        m_files << MacVorlApplication::OpenEvent(*static_cast<QFileOpenEvent*>(event));
        return true;
    }
    QStringList m_files;
};

class HandedRequestTest : public InstanceChannelTest
{
protected:
    void SetUp() override
    {
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        MacVorlApplication::ArgToLoad().clear();
        MacVorlApplication::LinkFields() = {};
        MacVorlApplication::TheUI() = &m_window;
        qApp->installEventFilter(&m_catcher);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&m_catcher);
        MacVorlApplication::TheUI() = nullptr;
        MacVorlApplication::LinkFields() = {};
        MacVorlApplication::ArgToLoad().clear();
        DestroyTempCore(m_savedMachine);
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    RecordingWindow m_window;
    OpenEventCatcher m_catcher;
};

// The running client acts on a handed link or save as on the desktop's open
// request: the link's fields reach the core, the save is opened.
TEST_F(HandedRequestTest, HandedRequestsBecomeTheApplicationsOpenRequests)
{
    C_TInstanceChannel first(SocketPath());
    ASSERT_EQ(first.Start({}, true), C_TInstanceChannel::e_TStart::Listening);
    QObject::connect(&first, &C_TInstanceChannel::RequestReceived, qApp, &C_TInstanceChannel::PostOpenRequest);
    QSignalSpy received(&first, &C_TInstanceChannel::RequestReceived);

    const QString save = m_user.File(QStringLiteral("x.vrso"));
    C_TInstanceChannel second(SocketPath());
    ASSERT_EQ(second.Start({QStringLiteral("corvale://?link=LNK&code=C7&privatepackage=Pkg"), save}, true),
              C_TInstanceChannel::e_TStart::HandedOver);
    ASSERT_TRUE(WaitFor(received, 2));
    QCoreApplication::processEvents();

    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("LNK"));
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("C7"));
    EXPECT_EQ(m_core->m_packageToOpen, QStringLiteral("Pkg"));
    EXPECT_EQ(m_catcher.m_files, (QStringList{QString(), save})) << "a link is no file; the save's file URL is";
    EXPECT_EQ(MacVorlApplication::ArgToLoad(), save);
    EXPECT_EQ(m_core->m_saveToLoad, save);
    EXPECT_EQ(m_window.m_opened, 1);

    // A key the next link does not carry leaves the core's field alone.
    C_TInstanceChannel third(SocketPath());
    ASSERT_EQ(third.Start({QStringLiteral("corvale://?code=C8")}, true), C_TInstanceChannel::e_TStart::HandedOver);
    ASSERT_TRUE(WaitFor(received, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("C8"));
    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("LNK"));
}

} // namespace
