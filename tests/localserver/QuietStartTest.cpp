// A person's ordinary road logs no error of the scripts or of their bridge:
// a first start that fetches the deployment's home package, its home, a
// join, a meeting with a second participant, the leave back home, and the
// same road on a deployment without a home package, where the window's own
// pages lead. A machine without camera or sound server may say so. The road
// of a saved meeting, kept at the door, found from the home and opened
// again, logs no error at all, nor a warning about the board's pictures.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/TempFolder.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The error lines a script or the script bridge wrote.
QStringList ScriptErrors(const QString& output)
{
    static const QStringList kScriptWords = {QStringLiteral("LUA"), QStringLiteral("C_TLUABridge"),
                                             QStringLiteral("SYSTEM >"), QStringLiteral("Sample >"),
                                             QStringLiteral("Main >")};
    QStringList errors;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("<ERROR>")))
            continue;
        for (const QString& words : kScriptWords)
            if (line.contains(words)) {
                errors << line;
                break;
            }
    }
    return errors;
}

// The error lines of a client's output, but the missing camera and sound
// device of a test machine, and the warnings of a board whose theme or
// scenes were not what its pictures need.
QStringList ErrorsAndBoardWarnings(const QString& output)
{
    static const QStringList kMachine = {QStringLiteral("NO VIDEO DEVICE FOUND"),
                                         QStringLiteral("cannot create AudioDeviceModule")};
    static const QStringList kBoard = {QStringLiteral(" does not exist."),
                                       QStringLiteral("C_TScene::setCanvasBounds() refused")};
    QStringList found;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const auto in = [&](const QStringList& words) {
            return std::any_of(words.begin(), words.end(), [&](const QString& w) { return line.contains(w); });
        };
        if ((line.contains(QLatin1String("<ERROR>")) && !in(kMachine)) || in(kBoard))
            found << line;
    }
    return found;
}

struct S_TRoad
{
    const char* name;
    bool homePackage;
};

class QuietStart : public ::testing::TestWithParam<S_TRoad>
{
protected:
    // A fresh client of a deployment with a home package fetches it, and its
    // home script leads from the sign-in to the join.
    ::testing::AssertionResult Enter(SeatedClient& who, LocalServerProcess& server, const QString& address,
                                     const QString& code)
    {
        if (!GetParam().homePackage)
            return ::Enter(who, server, address, code);
        who.SetSignInShownLine(QStringLiteral("Main > sign-in panel shown"));
        if (!who.Start(server.ClientConfFile()) || !who.TypeCode(address)
            || !who.WaitFor(QStringLiteral("/api/users/exists > http result"), 1, 20000)
            || !who.TypeCode(QStringLiteral("corvale")) || !who.WaitFor(QStringLiteral("Main > home shown"))
            || !who.TypeCode(code) || !who.WaitFor(kTableEntered, 1, 40000))
            return ::testing::AssertionFailure() << who.Trace();
        return ::testing::AssertionSuccess();
    }

    QString HomeLine() const
    {
        return GetParam().homePackage ? QStringLiteral("Main > home shown")
                                      : QStringLiteral("UI Vorlequin > join panel shown");
    }
};

TEST_P(QuietStart, StartHomeJoinMeetingAndLeaveLogNoScriptError)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const S_TRoad road = GetParam();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    const QStringList arguments = road.homePackage ? QStringList{QStringLiteral("--home-package")} : QStringList{};
    if (!server.Start(data.Path(), &reason, arguments))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    const auto enter = [&](SeatedClient& who, const QString& address) {
        return Enter(who, server, address, QStringLiteral("SALON1"));
    };
    SeatedClient ann(QStringLiteral("ann-quiet-") + QLatin1String(road.name));
    ASSERT_TRUE(enter(ann, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();

    // Bob joins: a meeting of two.
    SeatedClient bob(QStringLiteral("bob-quiet-") + QLatin1String(road.name));
    ASSERT_TRUE(enter(bob, QStringLiteral("bob@corvale.local")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > participant"))) << ann.Trace();

    // Ann leaves the room: her window closes the table and shows the home.
    const unsigned long table = ann.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << ann.Trace();
    const QString homeLine = HomeLine();
    const int homes = ann.Count(homeLine);
    ASSERT_TRUE(LeaveByClosing(ann, table, QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(homeLine, homes + 1, 20000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Lua Shut"))) << ann.Trace();

    EXPECT_EQ(ScriptErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
    EXPECT_EQ(ScriptErrors(bob.Output()).join(QLatin1Char('\n')).toStdString(), "") << bob.Trace();
}

// Ann keeps a meeting of her ordinary room as she leaves it by the door;
// the home she comes back to lists it, and it opens again from there.
TEST_P(QuietStart, ASavedMeetingKeptFoundFromTheHomeAndOpenedAgainLogsNoErrorOrWarning)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    const QStringList arguments =
        GetParam().homePackage ? QStringList{QStringLiteral("--home-package")} : QStringList{};
    if (!server.Start(data.Path(), &reason, arguments))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-quiet-save-") + QLatin1String(GetParam().name));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(SaveAtTheDoor(ann, HomeLine()));
    ASSERT_TRUE(OpenTheFirstSavedMeeting(ann, HomeLine()));

    EXPECT_EQ(ErrorsAndBoardWarnings(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

INSTANTIATE_TEST_SUITE_P(Roads, QuietStart, ::testing::Values(S_TRoad{"home", true}, S_TRoad{"window", false}),
                         [](const ::testing::TestParamInfo<S_TRoad>& info) { return std::string(info.param.name); });

} // namespace
