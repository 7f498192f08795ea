// The keyboard between the room's chat and the sample table's board: a line
// typed in the chat's field, the pointer over it, is the field's; once the
// pointer comes onto the board, a key goes to the board, as a click there
// would have sent it, and the field does not get it.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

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

using BoardKeyboard = C_TMeetingFixture;

TEST_F(BoardKeyboard, AKeyWithThePointerBroughtOntoTheBoardReachesTheBoardAndNotTheChatsField)
{
    ASSERT_TRUE(SeatAnnAndBob(kBoardKeyChatShown));
    ASSERT_TRUE(m_ann->Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(*m_ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    middle /= 4;
    // The chat's field lies at the bottom of the side panel.
    const QImage window = SettledPicture(*m_ann);
    const QPoint field(window.width() - kSidePanelWidth / 2, window.height() - 35);

    // A line begun in the field, the pointer over it: its letters are the
    // field's.
    ASSERT_TRUE(m_ann->Click(field)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->Type(QStringLiteral("Bonjour"))) << m_ann->Trace();

    // The pointer comes onto the board, nothing clicked: R draws the zone.
    ASSERT_TRUE(m_ann->Hover(middle)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitAfter(
        QStringLiteral("Sample > zone 2 Coin lecture drawn"),
        [&] { return m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("r")); }, kWindowReactionMs))
        << m_ann->Trace();

    // The field kept its line as it was: Return there sends it without an r.
    const int heard = m_bob->Count(kBoardKeyChatHeard);
    ASSERT_TRUE(m_ann->Click(field)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->Press(QStringLiteral("Return"))) << m_ann->Trace();
    ASSERT_TRUE(m_bob->WaitFor(kBoardKeyChatHeard, heard + 1, kMeetingWaitMs)) << m_bob->Trace();
    EXPECT_EQ(LastLineHeard(m_bob->Output()).toStdString(), "Bonjour") << m_bob->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > zone 2 Coin lecture drawn")), 1) << m_ann->Trace();
}

} // namespace
