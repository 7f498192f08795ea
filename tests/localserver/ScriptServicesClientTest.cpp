// The sample table's script, in a running client seated at a room of
// corvale-localserver, makes its own renderer, settings and history objects:
// they answer the client's board, the user's settings and the table's history.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using ScriptServicesClient = C_TMeetingFixture;

TEST_F(ScriptServicesClient, TheTableScriptReachesTheBoardTheSettingsAndTheHistory)
{
    SeatedClient ann(QStringLiteral("ann"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > board "), 1, kWindowReactionMs)) << ann.Trace();

    // A first start: the microphone on at the core's volume, nothing to undo,
    // and the board the window shows.
    const QRegularExpressionMatch line =
        QRegularExpression(
            QStringLiteral("Sample > board (\\d+)x(\\d+), microphone (\\w+) at volume (\\d+), undo (\\w+)"))
            .match(ann.Output());
    ASSERT_TRUE(line.hasMatch()) << ann.Trace();
    EXPECT_GT(line.captured(1).toInt(), 0);
    EXPECT_GT(line.captured(2).toInt(), 0);
    EXPECT_EQ(line.captured(3), QStringLiteral("true"));
    EXPECT_EQ(line.captured(4), QStringLiteral("70"));
    EXPECT_EQ(line.captured(5), QStringLiteral("false"));
}

} // namespace
