// The room's chat between two running clients: the sample package says
// hello when "h" is typed on the board, and every participant's script hears
// the room's texts and logs who said what.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The user id the sample's script logs at the session's start.
QString ScriptUserId(SeatedClient& who)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Sample > application .* user ([0-9a-fA-F]+),")).match(who.Output());
    return match.hasMatch() ? match.captured(1) : QString();
}

using RoomChatClient = C_TMeetingFixture;

TEST_F(RoomChatClient, AHelloTypedOnAnnsBoardReachesBobsScript)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    SeatedClient bob(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    const QString annId = ScriptUserId(ann);
    ASSERT_FALSE(annId.isEmpty()) << ann.Trace();

    // The board takes the keyboard once clicked between the tokens.
    ASSERT_TRUE(ann.Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    ASSERT_TRUE(ann.Click(middle / 4)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("h"))) << ann.Trace();

    // The chat names its sender without leading zeros; the hello names the
    // person, not their user id.
    const QString heard = QStringLiteral("Sample > chat from %1: hello from Ann")
                              .arg(QString::number(annId.toULongLong(nullptr, 16), 16));
    EXPECT_TRUE(bob.WaitFor(heard)) << bob.Trace();
    // Ann's own text comes back to her room chat through the server.
    EXPECT_TRUE(ann.WaitFor(heard)) << ann.Trace();
    EXPECT_TRUE(ann.Running());
    EXPECT_TRUE(bob.Running());
}

} // namespace
