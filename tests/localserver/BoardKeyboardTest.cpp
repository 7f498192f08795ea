// The keyboard between the room's chat and the sample table's board: a line
// typed in the chat's field, the pointer over it, is the field's; once the
// pointer comes onto the board, a key goes to the board, as a click there
// would have sent it, and the field does not get it.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kBoardKeyChatShown = QStringLiteral("UI Vorlequin > room chat shown");
const QString kBoardKeyChatHeard = QStringLiteral("Sample > chat from ");

// The text of the last line of the room's chat the sample's script heard.
QString LastLineHeard(const QString& output)
{
    QRegularExpressionMatchIterator lines =
        QRegularExpression(QRegularExpression::escape(kBoardKeyChatHeard) + QStringLiteral("[^:\\n]*: ([^\\n]*)"))
            .globalMatch(output);
    QString last;
    while (lines.hasNext())
        last = lines.next().captured(1).trimmed();
    return last;
}

TEST(BoardKeyboard, AKeyWithThePointerBroughtOntoTheBoardReachesTheBoardAndNotTheChatsField)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    std::unique_ptr<SeatedClient> ann;
    std::unique_ptr<SeatedClient> bob;
    ASSERT_TRUE(SeatAnnAndBob(server, ann, bob));
    ASSERT_TRUE(ann->WaitFor(kBoardKeyChatShown)) << ann->Trace();
    ASSERT_TRUE(bob->WaitFor(kBoardKeyChatShown)) << bob->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(*ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    middle /= 4;
    // The chat's field lies at the bottom of the side panel.
    const QImage window = SettledPicture(*ann);
    const QPoint field(window.width() - kSidePanelWidth / 2, window.height() - 35);

    // A line begun in the field, the pointer over it: its letters are the
    // field's.
    ASSERT_TRUE(ann->Click(field)) << ann->Trace();
    ASSERT_TRUE(ann->Type(QStringLiteral("Bonjour"))) << ann->Trace();

    // The pointer comes onto the board, nothing clicked: R draws the zone.
    ASSERT_TRUE(ann->Hover(middle)) << ann->Trace();
    ASSERT_TRUE(ann->WaitAfter(
        QStringLiteral("Sample > zone 2 Coin lecture drawn"),
        [&] { return ann->PressIn(QStringLiteral("corvale"), QStringLiteral("r")); }, kWindowReactionMs))
        << ann->Trace();

    // The field kept its line as it was: Return there sends it without an r.
    const int heard = bob->Count(kBoardKeyChatHeard);
    ASSERT_TRUE(ann->Click(field)) << ann->Trace();
    ASSERT_TRUE(ann->Press(QStringLiteral("Return"))) << ann->Trace();
    ASSERT_TRUE(bob->WaitFor(kBoardKeyChatHeard, heard + 1, kMeetingWaitMs)) << bob->Trace();
    EXPECT_EQ(LastLineHeard(bob->Output()).toStdString(), "Bonjour") << bob->Trace();
    EXPECT_EQ(ann->Count(QStringLiteral("Sample > zone 2 Coin lecture drawn")), 1) << ann->Trace();
}

} // namespace
