// Whoever enters a room first opens its table, owner or not; everybody
// after, the room's owner too, joins that table. Each row starts a fresh
// local deployment, seats its participants in order and expects every one of
// them at the same board.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(RoomOpening, TheFirstParticipantOpensTheTableAndTheOthersJoinIt)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    const struct
    {
        const char* room;
        const char* why;
        std::vector<const char*> participants; // in the order they enter
    } rows[] = {
        {"SALON1", "ann's room, her guest first, then ann", {"bob", "ann"}},
        {"ATELIER2", "bob's room, bob never comes", {"ann", "cleo"}},
        {"ATELIER2", "bob alone in his own room", {"bob"}},
        {"BUREAU4", "an ordinary room, its owner last", {"ann", "cleo"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.room) + ": " + row.why);
        QString reason;
        TempFolder data;
        LocalServerProcess server;
        if (!server.Start(data.Path(), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        std::vector<std::unique_ptr<SeatedClient>> seated;
        std::vector<S_TTokenSpot> first;
        for (const char* name : row.participants) {
            const QString who = QLatin1String(name);
            seated.push_back(std::make_unique<SeatedClient>(who + QLatin1Char('-') + QLatin1String(row.room)));
            SeatedClient& client = *seated.back();
            ASSERT_TRUE(Enter(client, server, who + QStringLiteral("@corvale.local"), QLatin1String(row.room)));
            ASSERT_TRUE(client.WaitFor(kSessionStarted)) << client.Trace();
            ASSERT_TRUE(client.Place(0, 0));
            const QImage board = PictureWithTokens(client, 4);
            Keep(board, QStringLiteral("opening-%1-%2.png").arg(QLatin1String(row.room), who));
            // Each window sits where its window manager put it: the boards
            // are compared around their tokens' centre.
            const std::vector<S_TTokenSpot> tokens = AroundTheirCentre(TokensIn(board));
            EXPECT_EQ(tokens.size(), 4u) << Describe(tokens) << client.Trace();
            if (first.empty())
                first = tokens;
            else
                EXPECT_TRUE(SameTokens(first, tokens, 4)) << Describe(first) << "/ " << Describe(tokens);
        }
        for (const auto& client : seated) {
            EXPECT_TRUE(client->Running()) << client->Trace();
            EXPECT_EQ(UnexplainedErrors(client->Output()).join(QLatin1Char('\n')).toStdString(), "") << client->Trace();
        }
    }
}

} // namespace
