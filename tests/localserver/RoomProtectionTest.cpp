// A room its owner starts behind a password or locked: the guest is asked
// for the password, or waits for the owner's answer, before the table.
#include "C_TMeetingFixture.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TMain.h"
#include "support/WaitUntil.h"
#include "utils/C_TConfFile.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The owner's stored room settings, written where the client reads its
// configuration before it starts.
bool StoreRoomSettings(SeatedClient& owner, const QList<QPair<QString, QString>>& entries)
{
    const QString folder = owner.CustomConfFolder() + QStringLiteral("../");
    if (!QDir().mkpath(folder))
        return false;
    C_TConfFile conf;
    conf.SetFile(folder + QStringLiteral("vorl.client.conf"));
    for (const auto& entry : entries)
        conf[entry.first] = entry.second;
    return conf.Save(true);
}

// Types the text and Return into the client's window whose title starts so.
bool TypeIn(SeatedClient& who, const QString& title, const QString& text)
{
    DisplayKeyboard window;
    return window.Focus(who.Pid(), title) && window.Type(text) && window.Press(QStringLiteral("Return"));
}

// Signs the guest in and types the room's code; the table does not come by itself.
::testing::AssertionResult Knock(SeatedClient& who, LocalServerProcess& server, const QString& code)
{
    if (!who.Start(server.ClientConfFile()))
        return ::testing::AssertionFailure() << "the client did not start\n" << who.Trace();
    const ::testing::AssertionResult signedIn = who.SignIn(server, QStringLiteral("bob@corvale.local"));
    if (!signedIn)
        return signedIn;
    return who.TypeCode(code);
}

const QString kPasswordAsked = QStringLiteral("Waiting for password");
const QString kRefused = QStringLiteral("user not allowed to enter");

using RoomProtection = C_TMeetingFixture;

TEST_F(RoomProtection, APasswordRoomLetsInOnlyWithItsPassword)
{
    SeatedClient ann(QStringLiteral("ann-password"));
    ASSERT_TRUE(StoreRoomSettings(ann, {{C_TMain::ConfValue(C_TMain::LOCK_ROOM_PWD), QStringLiteral("1")},
                                        {QStringLiteral("RoomPswd"), QStringLiteral("s3cret")},
                                        {C_TMain::ConfValue(C_TMain::ROOM_PASWD_KEEP), QStringLiteral("1")}}));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));

    const struct
    {
        const char* typed;
        bool admitted;
    } attempts[] = {{"nope", false}, {"s3cret", true}};
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.typed);
        SeatedClient bob(QStringLiteral("bob-") + QLatin1String(attempt.typed));
        ASSERT_TRUE(Knock(bob, m_server, QStringLiteral("SALON1")));
        ASSERT_TRUE(bob.WaitFor(kPasswordAsked)) << bob.Trace();
        ASSERT_TRUE(TypeIn(bob, QStringLiteral("Room password"), QLatin1String(attempt.typed))) << bob.Trace();
        if (attempt.admitted) {
            EXPECT_TRUE(bob.WaitFor(kTableEntered)) << bob.Trace();
        } else {
            EXPECT_TRUE(bob.WaitFor(kRefused)) << bob.Trace();
            EXPECT_EQ(bob.Count(kTableEntered), 0) << bob.Trace();
        }
        EXPECT_EQ(bob.Count(QStringLiteral("s3cret")), 0) << "the password stays out of the log";
    }
    EXPECT_EQ(ann.Count(QStringLiteral("s3cret")), 0) << "the password stays out of the log";
}

TEST_F(RoomProtection, ALockedRoomAsksItsOwner)
{
    SeatedClient ann(QStringLiteral("ann-locked"));
    ASSERT_TRUE(StoreRoomSettings(ann, {{C_TMain::ConfValue(C_TMain::LOCK_ROOM), QStringLiteral("1")}}));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));

    SeatedClient bob(QStringLiteral("bob-locked"));
    ASSERT_TRUE(Knock(bob, m_server, QStringLiteral("SALON1")));
    // The owner's question, answered with its default button (Yes).
    ASSERT_TRUE(WaitUntil([&] { return ann.Window(QStringLiteral("corvale - User enter")) != 0; }, kMeetingWaitMs))
        << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - User enter"), QStringLiteral("Return"))) << ann.Trace();
    EXPECT_TRUE(bob.WaitFor(kTableEntered)) << bob.Trace();
}

} // namespace
