// A join code that names no room, typed on the home: the box says that no
// room has it, and once it is closed the home stands whole again, with and
// without the deployment's home package. After a leave the code field holds
// the room's code selected, so the next code typed replaces it.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "manager/C_TSaveManager.h"
#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kHomeSignInPanel = QStringLiteral("Main > sign-in panel shown");
const QString kHomeLaidOut = QStringLiteral("Main > home shown");
const QString kOwnJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");
// The join panel's and the side panel's buttons.
const QColor kPanelButtonColour(42, 157, 143);
// The home script's room tiles' header.
const QColor kTileHeaderColour(0x7a, 0x3e, 0x9d);
const QString kRefusalBox = QStringLiteral("corvale - Cannot connect");

struct S_THome
{
    const char* name;
    bool homePackage;
};

class WrongJoinCode : public ::testing::TestWithParam<S_THome>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DRIVABLE_DISPLAY();
        QString reason;
        const QStringList arguments =
            GetParam().homePackage ? QStringList{QStringLiteral("--home-package")} : QStringList{};
        if (!m_server.Start(m_data.Path(), &reason, arguments))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    }

    // Ann's client started and signed in, her home on the screen.
    ::testing::AssertionResult Start(SeatedClient& ann)
    {
        if (!GetParam().homePackage) {
            if (!ann.Start(m_server.ClientConfFile()))
                return ::testing::AssertionFailure() << ann.Trace();
            return ann.SignIn(m_server, QStringLiteral("ann@corvale.local"));
        }
        ann.SetSignInShownLine(kHomeSignInPanel);
        if (!ann.Start(m_server.ClientConfFile()) || !ann.TypeCode(QStringLiteral("ann@corvale.local"))
            || !ann.WaitFor(QStringLiteral("/api/users/exists > http result"), 1, 20000)
            || !ann.TypeCode(QStringLiteral("corvale")) || !ann.WaitFor(kHomeLaidOut))
            return ::testing::AssertionFailure() << ann.Trace();
        return ::testing::AssertionSuccess();
    }

    // What the window logs once it shows the home again after a join that
    // failed: the home script's page given back, or its own join panel.
    QString HomeLine() const
    {
        return GetParam().homePackage ? QStringLiteral("UI Vorlequin > home shown again") : kOwnJoinPanel;
    }
    // What it logs once it shows the home after a leave: the home script
    // starts again and lays it out.
    QString LeftLine() const { return GetParam().homePackage ? kHomeLaidOut : kOwnJoinPanel; }

    TempFolder m_data;
    LocalServerProcess m_server;
};

// The share of the pictures' pixels (every fourth both ways) that differ.
double ShareChanged(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int changed = 0;
    int seen = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            ++seen;
            if (!Near(a.pixel(x, y), QColor(b.pixel(x, y)), 24))
                ++changed;
        }
    return static_cast<double>(changed) / seen;
}

// A meeting of Ann's lies in her folder, so the home lists its saves too.
void KeepASavedMeeting(SeatedClient& ann)
{
    const QString saved = ann.CustomConfFolder() + QStringLiteral("../Save/2024/03/2024-03-05 14-07-09/");
    ASSERT_TRUE(QDir().mkpath(saved));
    QFile descriptor(saved + QStringLiteral("save.vrso"));
    ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
    descriptor.write("version=4\nRevue\nSample\n2a2b3c4d5e\n0\n2024.03.05 14:07:09\n0\n1f:Bob\n");
    descriptor.close();
    C_TSaveManager::RecordFileHash(saved + QStringLiteral("save.vrso"));
}

TEST_P(WrongJoinCode, SaysNoRoomHasTheCodeAndGivesTheWholeHomeBack)
{
    SeatedClient ann(QStringLiteral("ann-wrong-code-") + QLatin1String(GetParam().name));
    KeepASavedMeeting(ann);
    ASSERT_TRUE(Start(ann));
    ASSERT_TRUE(ann.Place(0, 0));
    QImage home;
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            const QImage now = SettledPicture(ann);
            // The panels painted, the home script's tiles drawn on the board.
            const bool whole = PixelsNear(now, kPanelButtonColour, -1, 24) > 1000
                               && (!GetParam().homePackage || PixelsNear(now, kTileHeaderColour, -1, 24) > 1000);
            const bool settled = whole && !home.isNull() && ShareChanged(home, now) < 0.005;
            home = now;
            return settled;
        },
        kWindowReactionMs));
    Keep(home, QStringLiteral("wrong-code-before-%1.png").arg(QLatin1String(GetParam().name)));

    const int homes = ann.Count(HomeLine());
    ASSERT_TRUE(ann.WaitAfter(QStringLiteral("UI Vorlequin > join ended with code 202"), [&] {
        return static_cast<bool>(ann.TypeCode(QStringLiteral("NOPE99")));
    })) << ann.Trace();
    EXPECT_TRUE(
        ann.WaitFor(QStringLiteral("UI Vorlequin > join refused: No room has this code."), 1, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return ann.Window(kRefusalBox) != 0; }, kWindowReactionMs))
        << ann.Trace();
    ASSERT_TRUE(ann.PressIn(kRefusalBox, QStringLiteral("Return"))) << ann.Trace();

    // The home as it stood: its join panel, the saved meeting's list, the
    // side panel and the tiles where they were; only the code field holds
    // the code typed.
    ASSERT_TRUE(ann.WaitFor(HomeLine(), homes + 1, kWindowReactionMs)) << ann.Trace();
    QImage back;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            back = SettledPicture(ann);
            return ShareChanged(home, back) < 0.01;
        },
        kWindowReactionMs))
        << ShareChanged(home, back) << " of the window changed";
    Keep(back, QStringLiteral("wrong-code-after-%1.png").arg(QLatin1String(GetParam().name)));
    // The side panel's contacts answer a click.
    ASSERT_TRUE(AskForContact(ann, QStringLiteral("cleo@corvale.local")));
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 1, 30000))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
}

// After a leave the field holds the room's code, selected: the next code
// typed takes its place. The home script hides and shows the field again as
// it lays the home out, which takes a selection away.
using CodeAfterALeave = WrongJoinCode;

TEST_P(CodeAfterALeave, TheCodeTypedReplacesTheLastRoomsCode)
{
    SeatedClient ann(QStringLiteral("ann-code-after-leave-") + QLatin1String(GetParam().name));
    ASSERT_TRUE(Start(ann));
    ASSERT_TRUE(ann.WaitAfter(
        kTableEntered, [&] { return static_cast<bool>(ann.TypeCode(QStringLiteral("SALON1"))); }, kMeetingWaitMs))
        << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kSessionStarted, 1, kMeetingWaitMs)) << ann.Trace();
    const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << ann.Trace();
    ASSERT_TRUE(ann.WaitAfter(LeftLine(), [&] {
        return static_cast<bool>(LeaveByClosing(ann, table, QStringLiteral("Return")));
    })) << ann.Trace();

    const int refusals = ann.Count(QStringLiteral("UI Vorlequin > join ended with code"));
    ASSERT_TRUE(ann.WaitAfter(
        kTableEntered, [&] { return static_cast<bool>(ann.TypeCode(QStringLiteral("BUREAU4"))); }, kMeetingWaitMs))
        << ann.Trace();
    EXPECT_NE(ann.Window(QStringLiteral("corvale - Bureau")), 0UL) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("UI Vorlequin > join ended with code")), refusals) << ann.Trace();
}

INSTANTIATE_TEST_SUITE_P(Homes, WrongJoinCode,
                         ::testing::Values(S_THome{"home_package", true}, S_THome{"own_pages", false}),
                         [](const ::testing::TestParamInfo<S_THome>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Homes, CodeAfterALeave, ::testing::Values(S_THome{"home_package", true}),
                         [](const ::testing::TestParamInfo<S_THome>& info) { return std::string(info.param.name); });

} // namespace
