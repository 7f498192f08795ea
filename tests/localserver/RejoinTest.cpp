// One client process joins the same room three times: after its links were
// cut (the deployment killed and started again on the same port), the end-of-
// table dialog's answer takes it back, and every join shows the board the
// first one showed, its pictures loaded again, without an error line.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <gtest/gtest.h>

namespace {

const QString kDisconnectShown = QStringLiteral("UI Vorlequin > end of table 4 shown: ");

using Rejoin = C_TMeetingFixture;

TEST_F(Rejoin, TheSecondAndThirdJoinOfOneProcessShowTheSameBoard)
{
    const QString port = m_server.BackendPort();

    SeatedClient ann(QStringLiteral("ann-rejoin"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage first = PictureWithTokens(ann, 4);
    Keep(first, QStringLiteral("rejoin-1.png"));
    const std::vector<S_TTokenSpot> tokens = TokensIn(first);
    ASSERT_EQ(tokens.size(), 4u) << Describe(tokens);

    for (int join = 2; join <= 3; ++join) {
        SCOPED_TRACE("join " + std::to_string(join));
        const int disconnects = ann.Count(kDisconnectShown);
        m_server.Kill();
        ASSERT_TRUE(ann.WaitFor(kDisconnectShown, disconnects + 1, 20000)) << ann.Trace();
        QString reason;
        ASSERT_TRUE(m_server.Start(m_data.Path(), &reason, {QStringLiteral("--port"), port})) << reason.toStdString();
        const int entered = ann.Count(kTableEntered);
        const int started = ann.Count(kSessionStarted);
        ASSERT_TRUE(ann.PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kTableEntered, entered + 1, 40000)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(kSessionStarted, started + 1)) << ann.Trace();
        const QImage again = PictureWithTokens(ann, 4);
        Keep(again, QStringLiteral("rejoin-%1.png").arg(join));
        EXPECT_TRUE(SameTokens(tokens, TokensIn(again), 4)) << Describe(tokens) << "/ " << Describe(TokensIn(again));
    }
    for (const QString& error :
         {QStringLiteral("Create ressource fail"), QStringLiteral("Removing invalid global item"),
          QStringLiteral("bad table"), QStringLiteral("Texture has not been destroyed")})
        EXPECT_EQ(ann.Count(error), 0) << error.toStdString() << "\n" << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
    EXPECT_TRUE(ann.Running());
}

} // namespace
