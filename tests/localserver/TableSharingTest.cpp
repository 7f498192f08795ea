// Two client processes, each with a user folder of its own, share the sample
// table through corvale-localserver: both sign in through their panels, join
// the room "Salon" by its code and run the sample package, whose script
// writes what it does to each client's log; pictures of both windows stay
// with the test's output.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 30000;

bool HasDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen() != nullptr;
}

// A client that a person drives: its process, its keyboard and pointer.
struct Participant
{
    TempFolder home;
    ClientProcess process;
    DisplayKeyboard input;
    QString name;
};

bool WaitForOutput(ClientProcess& client, const QString& text, int timeoutMs = kWaitMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || client.Output().contains(text); }, timeoutMs);
    return client.Output().contains(text);
}

// Starts a client, signs it in with the account's address and the
// deployment's password, and joins the room by its code.
::testing::AssertionResult Enter(Participant& who, LocalServerProcess& server, const QString& address,
                                 const QString& code)
{
    who.name = address;
    if (!who.process.Start(who.home.Path(), server.ClientConfFile()))
        return ::testing::AssertionFailure() << "the client did not start";
    if (!WaitForOutput(who.process, QStringLiteral("UI Vorlequin > login panel shown")))
        return ::testing::AssertionFailure() << who.process.Output().toStdString();
    if (!who.input.Focus(who.process.Pid(), QStringLiteral("corvale")))
        return ::testing::AssertionFailure() << "no window to type into";
    const QString steps[][2] = {
        {address, QStringLiteral("UI Vorlequin > login panel shown")},
        {QStringLiteral("corvale"), QStringLiteral("UI Vorlequin > join panel shown")},
        {code, QStringLiteral("UI Vorlequin > table entered")},
    };
    const QString exists = QStringLiteral("POST /api/users/exists -> 200");
    const int asked = server.CountLines(exists);
    for (const auto& step : steps) {
        if (!who.input.Raise() || !who.input.Type(step[0]) || !who.input.Press(QStringLiteral("Return")))
            return ::testing::AssertionFailure() << "the keyboard did not type into the window";
        if (step[0] == address) {
            // The address step leads to the password field of the same panel.
            if (!server.WaitForLines(exists, asked + 1, 20000))
                return ::testing::AssertionFailure() << server.Lines().join('\n').toStdString();
            continue;
        }
        if (!WaitForOutput(who.process, step[1]))
            return ::testing::AssertionFailure() << "no \"" << step[1].toStdString() << "\"\n"
                                                 << who.process.Output().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The client's window as the display shows it, raised first.
QImage Picture(Participant& who)
{
    who.input.Raise();
    QImage picture;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(who.input.Window())).toImage();
            return !picture.isNull();
        },
        5000);
    return picture;
}

void Keep(const QImage& image, const QString& fileName)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    if (image.save(path))
        std::cout << "screenshot: " << path.toStdString() << std::endl;
}

TEST(TableSharing, TwoClientsEnterOneRoomAndRunTheSamplePackage)
{
    QString reason;
    if (!HasDisplay())
        GTEST_SKIP() << "no X display to drive clients on";
    if (!DisplayKeyboard::Available(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    auto ann = std::make_unique<Participant>();
    ASSERT_TRUE(Enter(*ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(WaitForOutput(ann->process, QStringLiteral("Sample > session started")))
        << ann->process.Output().toStdString();
    auto bob = std::make_unique<Participant>();
    ASSERT_TRUE(Enter(*bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(WaitForOutput(bob->process, QStringLiteral("Sample > session started")))
        << bob->process.Output().toStdString();

    // The creator's script placed the tokens and says where her board shows
    // them; both windows show their table page.
    for (const char* token : {"north", "east", "south", "west"})
        EXPECT_TRUE(ann->process.Output().contains(QStringLiteral("Sample > token %1 shown at").arg(QLatin1String(token))))
            << token;
    ASSERT_TRUE(ann->input.Place(0, 0));
    ASSERT_TRUE(bob->input.Place(0, 0));
    const QImage annTable = Picture(*ann);
    const QImage bobTable = Picture(*bob);
    Keep(annTable, QStringLiteral("table-ann.png"));
    Keep(bobTable, QStringLiteral("table-bob.png"));
    EXPECT_EQ(annTable.size(), bobTable.size());
    EXPECT_TRUE(ann->process.Running());
    EXPECT_TRUE(bob->process.Running());
}

} // namespace
