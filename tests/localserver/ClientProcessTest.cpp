// The client as a person starts it beside corvale-localserver: its own user
// folder with the override file the server wrote, on the display the test
// runs on (Xvfb under CTest). The client takes the server as its backend and
// trusts the server's authority for 127.0.0.1; its window is captured into
// the test's folder.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sys/stat.h>

namespace {

constexpr int kProcessWaitMs = 60000;

// The whole screen; empty when no display can be read (offscreen).
QImage Grab()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || screen == nullptr)
        return {};
    return screen->grabWindow(0).toImage();
}

// Waits until the client printed every text, or ended; false when it ended.
bool WaitForOutput(ClientProcess& client, const QStringList& texts, int timeoutMs = kProcessWaitMs)
{
    C_TLoopbackPeer::WaitUntil(
        [&] {
            const QString output = client.Output();
            return !client.Running() || std::all_of(texts.cbegin(), texts.cend(), [&](const QString& text) {
                return output.contains(text);
            });
        },
        timeoutMs);
    const QString output = client.Output();
    return client.Running()
           && std::all_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return output.contains(text); });
}

// Starts the client in the home folder; once it shows the login panel, its
// window takes the keyboard, which signs in through the client's panels as a
// fast typist (or a password manager) does: the account's address, Return,
// the password and Return, without waiting for the password field between.
// Keys typed while the address is looked up belong to the password field the
// answer opens, never to the address; the join panel follows.
::testing::AssertionResult StartAndSignIn(DisplayKeyboard& keyboard, LocalServerProcess& server, ClientProcess& client,
                                          const TempFolder& home, const QString& address)
{
    if (!client.Start(home.Path(), server.ClientConfFile()))
        return ::testing::AssertionFailure() << "the client did not start";
    if (!WaitForOutput(client, {QStringLiteral("UI Vorlequin > login panel shown")}))
        return ::testing::AssertionFailure() << "no login panel\n" << client.Output().toStdString();
    if (!keyboard.Focus(client.Pid(), QStringLiteral("corvale")))
        return ::testing::AssertionFailure()
               << "the keyboard did not reach the window: " << keyboard.LastError().toStdString();
    if (!keyboard.Type(address) || !keyboard.Press(QStringLiteral("Return"))
        || !keyboard.Type(QStringLiteral("corvale")) || !keyboard.Press(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "the keyboard did not type into the window";
    for (const QString& answered :
         {QStringLiteral("POST /api/users/exists -> 200"), QStringLiteral("POST /api/users/login -> 200")}) {
        if (!server.WaitForLines(answered, 1, 20000))
            return ::testing::AssertionFailure()
                   << "no \"" << answered.toStdString() << "\"\n"
                   << server.Lines().join(QLatin1Char('\n')).toStdString() << client.Output().toStdString();
    }
    if (!WaitForOutput(client, {QStringLiteral("UI Vorlequin > join panel shown")}, 20000))
        return ::testing::AssertionFailure() << client.Output().toStdString();
    return ::testing::AssertionSuccess();
}

// The display once it shows more than a blank background; null offscreen.
QImage GrabPainted()
{
    QImage screen;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            screen = Grab();
            return screen.isNull() || Colours(screen) > 2;
        },
        15000);
    return screen;
}

TEST(ClientProcess, StartsAgainstTheLocalServerAndShowsItsLoginPanel)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    ClientProcess client;
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile()));

    // The override file made the server the backend, its authority trusted
    // for 127.0.0.1, the core started and, with no account stored, the window
    // asks for one: its sign-in panel, not the splash picture alone.
    const QStringList expected{QStringLiteral("hosts : ") + server.BackendHost(),
                               QStringLiteral("local_authority for 127.0.0.1"), QStringLiteral("C_TMain::Start() End"),
                               QStringLiteral("UI Vorlequin > login panel shown")};
    ASSERT_TRUE(WaitForOutput(client, expected)) << client.Output().toStdString();
    EXPECT_FALSE(client.Output().contains(QLatin1String("local_authority not for")));

    // The start-up log: the shipped packages the checks found, the backend's
    // hosts, the components ready.
    const QString output = client.Output();
    QStringList lines{QStringLiteral("C_TMain::Init() > PKG vrzek.dat "),
                      QStringLiteral("C_TMain::Init() > PKG Themes/Default_THEME.dat "),
                      QStringLiteral("C_TMain::Init() > m_dropManager Init OK"),
                      QStringLiteral("C_TMain::Init() > m_audioManager Init OK"),
                      QStringLiteral("C_TMain::Init() > C_TKessaCache Init OK")};
    for (int host = 1; host <= 6; ++host)
        lines << QStringLiteral("C_TMain::Init() > BACKEND_API_HOST_%1 = ").arg(host);
    for (const QString& line : lines)
        EXPECT_TRUE(output.contains(line)) << line.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("BACKEND_API_HOST_")), 6);
    // The splash showed the theme's picture, not an empty frame.
    EXPECT_TRUE(output.contains(QStringLiteral("splash of 480x270 hidden"))) << output.toStdString();

    // A picture of the window stays with the test's output.
    const QImage screen = GrabPainted();
    if (!screen.isNull()) {
        Keep(screen, QStringLiteral("client-login-panel.png"));
        EXPECT_GT(Colours(screen), 2) << "the window drew something on the display";
    }
    EXPECT_TRUE(client.Running()) << client.Output().toStdString();
}

// Started from a terminal as a person starts it, without logging rules of
// its own, the client echoes its log's warnings and errors there and no
// other line: the log file holds the start-up, the terminal what needs a
// look.
TEST(ClientProcess, ATerminalGetsTheLogsWarningsAndErrorsAlone)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    const QString log = home.File(QStringLiteral(".local/share/corvale/Log/Log-0.txt"));
    const auto logged = [&log](const QString& text) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text);
    };
    ClientProcess client;
    ASSERT_TRUE(client.Start(home.Path(), server.ClientConfFile(), {}, {QStringLiteral("QT_LOGGING_RULES=")}));
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return logged(QStringLiteral("UI Vorlequin > login panel shown")); },
                                           kWindowReactionMs))
        << client.Output().toStdString();

    const QStringList echoed = client.Output().split(QLatin1Char('\n')).filter(QStringLiteral("corvale.log: "));
    for (const QString& line : echoed)
        EXPECT_TRUE(line.contains(QLatin1String(" <WARNING> ")) || line.contains(QLatin1String(" <ERROR> ")))
            << line.toStdString();
    EXPECT_LT(echoed.size(), 20) << client.Output().toStdString();
    EXPECT_TRUE(client.Running()) << client.Output().toStdString();
}

TEST(ClientProcess, SignsInThroughItsPanelsAndStartsAJoinByCode)
{
    QString reason;
    if (Grab().isNull())
        GTEST_SKIP() << "no X display to type on";
    if (!DisplayKeyboard::Available(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // The account's look-up is answered late, as over a slow network: the
    // password is typed while the panel still waits for it.
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--late-lookups"), QStringLiteral("1000")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    ClientProcess client;
    DisplayKeyboard keyboard;
    ASSERT_TRUE(StartAndSignIn(keyboard, server, client, home, QStringLiteral("ann@corvale.local")));
    Keep(GrabPainted(), QStringLiteral("client-signed-in.png"));

    // Nobody ticked "remember": the settings keep the login and no password.
    const auto settings = [&home] {
        C_TConfFile conf;
        QDirIterator found(home.Path(), {QStringLiteral("vorl.client.conf")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        if (found.hasNext()) {
            conf.SetFile(found.next());
            conf.Load(true);
        }
        return conf;
    };
    EXPECT_TRUE(
        C_TLoopbackPeer::WaitUntil([&] { return settings().Exists(QStringLiteral("Login")); }, kWindowReactionMs));
    C_TConfFile stored = settings();

    EXPECT_EQ(stored[QStringLiteral("Login")], QStringLiteral("ann@corvale.local"));
    EXPECT_EQ(stored[QStringLiteral("#8#")], QStringLiteral("0"));
    EXPECT_TRUE(!stored.Exists(QStringLiteral("Pswd")) || stored[QStringLiteral("Pswd")].isEmpty());

    // The join panel holds the keyboard: a room's code and Return start the
    // join sequence, which asks the server for the room of that code.
    ASSERT_TRUE(keyboard.Type(QStringLiteral("SALON1")));
    ASSERT_TRUE(keyboard.Press(QStringLiteral("Return")));
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("POST /api/rooms/sessioncodejoin -> 200"), 1, 20000))
        << server.Lines().join(QLatin1Char('\n')).toStdString() << client.Output().toStdString();
    EXPECT_TRUE(WaitForOutput(client, {QStringLiteral("C_TRoomConnector::JoinTheRoom()")}, 20000))
        << client.Output().toStdString();
    EXPECT_TRUE(client.Running()) << client.Output().toStdString();
}

TEST(ClientProcess, ARefusedJoinEndsWithItsCodeAndGivesTheJoinPanelBack)
{
    QString reason;
    if (Grab().isNull())
        GTEST_SKIP() << "no X display to type on";
    if (!DisplayKeyboard::Available(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // A code no room has; a room whose package no catalogue holds, so this
    // machine has none and the join ends as the package is missing (217).
    const struct
    {
        const char* code;
        const char* answered;
        const char* ended;
    } cases[] = {
        {"NOSUCH1", "POST /api/rooms/sessioncodejoin -> 404", "UI Vorlequin > join ended with code"},
        {"GRENIER3", "POST /api/packages/getlastversion -> 404", "UI Vorlequin > join ended with code 217"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TempFolder data;
        LocalServerProcess server;
        if (!server.Start(data.Path(), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        TempFolder home;
        ClientProcess client;
        DisplayKeyboard keyboard;
        ASSERT_TRUE(StartAndSignIn(keyboard, server, client, home, QStringLiteral("bob@corvale.local")));

        ASSERT_TRUE(keyboard.Type(QLatin1String(c.code)));
        ASSERT_TRUE(keyboard.Press(QStringLiteral("Return")));
        EXPECT_TRUE(server.WaitForLines(QLatin1String(c.answered), 1, 20000))
            << server.Lines().join(QLatin1Char('\n')).toStdString();
        // The refusal ends the join with its code, and the join panel comes back.
        const auto joinPanels = [&client] {
            return client.Output().count(QLatin1String("UI Vorlequin > join panel shown"));
        };
        EXPECT_TRUE(WaitForOutput(client, {QLatin1String(c.ended)}, 20000)) << client.Output().toStdString();
        EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return joinPanels() >= 2; }, kWindowReactionMs))
            << client.Output().toStdString();
        Keep(GrabPainted(), QStringLiteral("client-join-refused-%1.png").arg(QLatin1String(c.code)));
        EXPECT_TRUE(client.Running()) << client.Output().toStdString();
    }
}

// The mode bits of a file or folder (as stat gives them), -1 when it is missing.
int Mode(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

QByteArray ReadLockFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t Inode(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Two sessions of one person start the client on the same user folder, each
// with its own runtime folder: the single-instance channel of the first is
// out of the second's reach. The second says why it does not start and
// leaves the first's log and extraction folder alone; once the first died,
// a start takes the folder over. The log (the login address, the device id)
// and the user folder are the person's alone.
TEST(ClientProcess, ASecondClientOnTheSameUserFolderLeavesItToTheFirst)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    TempFolder home;
    const QString user = home.File(QStringLiteral(".local/share/corvale/"));
    const QString log = user + QStringLiteral("Log/Log-0.txt");
    ClientProcess first;
    ASSERT_TRUE(first.Start(home.Path(), server.ClientConfFile()));
    ASSERT_TRUE(WaitForOutput(first, {QStringLiteral("UI Vorlequin > login panel shown")}))
        << first.Output().toStdString();

    EXPECT_EQ(Mode(user), 0700);
    EXPECT_EQ(Mode(user + QStringLiteral("Log")), 0700);
    EXPECT_EQ(Mode(log), 0600);

    // What the first runs from: its log, and a file of its extraction folder.
    const ino_t firstLog = Inode(log);
    ASSERT_NE(firstLog, 0u);
    const QString extracted = user + QStringLiteral("cache/ELFolder/running.lua");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(extracted).path()));
    {
        QFile file(extracted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const QString otherRuntime = home.File(QStringLiteral("other-runtime"));
    ASSERT_TRUE(QDir().mkpath(otherRuntime));
    ASSERT_TRUE(QFile::setPermissions(otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ClientProcess second;
    ASSERT_TRUE(second.Start(home.Path(), server.ClientConfFile(), {QStringLiteral("/hide")},
                             {QStringLiteral("XDG_RUNTIME_DIR=") + otherRuntime}));
    EXPECT_TRUE(second.WaitEnded(kProcessWaitMs)) << second.Output().toStdString();
    EXPECT_EQ(second.Ended(), QStringLiteral("ended with code 1")) << second.Output().toStdString();
    EXPECT_TRUE(second.Output().contains(QLatin1String("corvale is already running for this user folder")))
        << second.Output().toStdString();
    EXPECT_TRUE(QFile::exists(extracted));
    EXPECT_EQ(Inode(log), firstLog);
    EXPECT_TRUE(first.Running()) << first.Ended().toStdString();
    // The second, ending, leaves the first its lock file.
    const QString lock = user + QStringLiteral("corvale.lock");
    EXPECT_TRUE(ReadLockFile(lock).startsWith(QByteArray::number(first.Pid()) + '\n'));

    // The first dies without a word: its file stays, but its lock goes with
    // it, and the next start takes the folder over and says so.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.Pid()), SIGKILL), 0);
    ASSERT_TRUE(first.WaitEnded(kProcessWaitMs));
    EXPECT_TRUE(QFile::exists(lock));
    ClientProcess third;
    ASSERT_TRUE(
        third.Start(home.Path(), server.ClientConfFile(), {}, {QStringLiteral("XDG_RUNTIME_DIR=") + otherRuntime}));
    EXPECT_TRUE(WaitForOutput(third, {QStringLiteral("UI Vorlequin > login panel shown")}))
        << third.Output().toStdString();
    EXPECT_TRUE(third.Output().contains(QLatin1String("corvale.lock was held by no running client; taken over")))
        << third.Output().toStdString();
    EXPECT_TRUE(ReadLockFile(lock).startsWith(QByteArray::number(third.Pid()) + '\n'));
}

// A backend whose certificate no authority the client trusts has signed
// (the override file without its "local_authority") is refused, and the
// window says why: the server's identity could not be verified, not that
// the network is down, and it offers no proxy setting.
TEST(ClientProcess, ABackendWhoseCertificateIsNotTrustedIsToldAsSuch)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    QFile trusted(server.ClientConfFile());
    ASSERT_TRUE(trusted.open(QIODevice::ReadOnly));
    QJsonObject conf = QJsonDocument::fromJson(trusted.readAll()).object();
    ASSERT_TRUE(conf.contains(QStringLiteral("local_authority")));
    conf.remove(QStringLiteral("local_authority"));
    TempFolder home;
    ASSERT_TRUE(home.Write(QStringLiteral("untrusted.conf"), QJsonDocument(conf).toJson()));

    ClientProcess client;
    ASSERT_TRUE(client.Start(home.Path(), home.File(QStringLiteral("untrusted.conf"))));
    // What the page tells last, in the client's language.
    const QString told = QStringLiteral("UI Vorlequin > offline page tells: ");
    const auto lastTold = [&] {
        const QString output = client.Output();
        const int at = output.lastIndexOf(told);
        return at < 0 ? QString() : output.mid(at + told.size()).section(QLatin1Char('\n'), 0, 0);
    };
    const auto identity = [&] {
        const QString line = lastTold();
        return line.contains(QLatin1String("IDENTITY")) || line.contains(QStringLiteral("IDENTITÉ"));
    };
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || identity(); }, kProcessWaitMs);
    EXPECT_TRUE(identity()) << lastTold().toStdString() << "\n" << client.Output().toStdString();
    EXPECT_TRUE(client.Running()) << client.Ended().toStdString();
}

} // namespace
