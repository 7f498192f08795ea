// The application object in running clients seated at a room of
// corvale-localserver: the sample table takes the room through it, reads the
// room's entry, changes it and finds the user's own room; and a key opens a
// message box whose answer comes back to the script by its id.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using AppClient = C_TMeetingFixture;

TEST_F(AppClient, TheTableReadsItsRoomAndHearsTheAnswerOfItsMessageBox)
{
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Trace();
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSessionStarted)) << bob->Trace();

    // Each table takes the room through the application object; bob comes
    // second and counts one participant more than ann did.
    const auto roomCount = [](SeatedClient& who) {
        if (!who.WaitFor(QStringLiteral("Sample > room Salon code SALON1 with "), 1, kWindowReactionMs))
            return -1;
        const QRegularExpressionMatch logged =
            QRegularExpression(QStringLiteral("Sample > room Salon code SALON1 with (\\d+) participants"))
                .match(who.Output());
        return logged.hasMatch() ? logged.captured(1).toInt() : -1;
    };
    const int annCount = roomCount(*ann);
    ASSERT_GE(annCount, 0) << ann->Trace();
    EXPECT_EQ(roomCount(*bob), annCount + 1) << bob->Trace();

    // "R" on ann's board draws a zone and notes an option on the room's entry
    // (a copy, set back with SetInfo), reads both back, and finds ann's own
    // ordinary room in the directory: the Cabinet, not the Salon she owns too.
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("r"))) << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("Sample > zone 2 named Coin lecture, room Salon option marked"), 1,
                             kWindowReactionMs))
        << ann->Trace();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("Sample > own room Cabinet id 5"), 1, kWindowReactionMs)) << ann->Trace();
    EXPECT_EQ(bob->Count(QStringLiteral("Sample > own room")), 0);

    // "D" on ann's board opens the box; Return answers its default, Ok.
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("d"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > dialog box "), 1, kWindowReactionMs)) << ann->Trace();
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("Sample > dialog box (\\d+) shown")).match(ann->Output());
    ASSERT_TRUE(shown.hasMatch()) << ann->Trace();
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale - Sample question"), QStringLiteral("Return"))) << ann->Trace();
    EXPECT_TRUE(
        ann->WaitFor(QStringLiteral("Sample > DialogBoxEvent %1 1").arg(shown.captured(1)), 1, kWindowReactionMs))
        << ann->Trace();
    EXPECT_EQ(bob->Count(QStringLiteral("Sample > dialog box")), 0);
}

} // namespace
