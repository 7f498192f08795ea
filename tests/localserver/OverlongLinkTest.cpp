// A corvale link longer than the command line takes is not opened, and the
// person is told so: by the window's box when the link starts the client,
// by a box of the start itself when a running client would have taken it.
#include "ClientProcess.h"
#include "DisplayKeyboard.h"
#include "LocalServerProcess.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace overlonglink {
namespace {

constexpr int kStartWaitMs = 60000;
// The longest argument the client's command line takes.
constexpr int kMaxArgumentLength = 255;

bool WaitForOutput(ClientProcess& client, const QString& text, int timeoutMs = kStartWaitMs)
{
    C_TLoopbackPeer::WaitUntil([&] { return !client.Running() || client.Output().contains(text); }, timeoutMs);
    return client.Output().contains(text);
}

TEST(OverlongLink, ALinkTooLongToOpenIsTold)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    if (!DisplayKeyboard::Available(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    const QString link = QStringLiteral("corvale://?code=") + QString(kMaxArgumentLength, 'A');
    const QString told = QStringLiteral("This corvale link could not be opened: it holds %1 characters, more than the "
                                        "%2 a link may hold.")
                             .arg(link.size())
                             .arg(kMaxArgumentLength);
    const QString title = QStringLiteral("corvale - Link not opened");
    DisplayKeyboard keyboard;

    // The link starts the client: the window tells, once it shows.
    TempFolder home;
    ClientProcess first;
    ASSERT_TRUE(first.Start(home.Path(), server.ClientConfFile(), {link}));
    ASSERT_TRUE(WaitForOutput(first, QStringLiteral("UI Vorlequin > login panel shown")))
        << first.Output().toStdString();
    EXPECT_TRUE(WaitForOutput(first, QStringLiteral("C_TMain::TellStartNotices() > told: Link not opened: ") + told))
        << first.Output().toStdString();
    EXPECT_TRUE(keyboard.Focus(first.Pid(), title)) << keyboard.LastError().toStdString();

    // A second start hands its requests to the running client, which would
    // never see this link: the start tells, then ends.
    ClientProcess second;
    ASSERT_TRUE(second.Start(home.Path(), server.ClientConfFile(), {link}));
    EXPECT_TRUE(keyboard.Focus(second.Pid(), title)) << keyboard.LastError().toStdString() << "\n"
                                                     << second.Output().toStdString();
    EXPECT_TRUE(keyboard.Press(QStringLiteral("Return")));
    EXPECT_TRUE(second.WaitEnded(kStartWaitMs)) << second.Output().toStdString();
    EXPECT_EQ(second.Ended(), QStringLiteral("ended with code 0"));
    EXPECT_TRUE(second.Output().contains(told)) << second.Output().toStdString();
    EXPECT_TRUE(first.Running()) << first.Ended().toStdString();
}

} // namespace
} // namespace overlonglink
