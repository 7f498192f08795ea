// The room chat's desktop pop-up between client processes beside
// corvale-localserver: a line ann types while bob's window is not the
// active one shows in bob's pop-up, a frameless window of its own at the
// bottom right of his screen, above the edge by 15 pixels and 8 pixels from
// the side. The screen's picture stays with the test's output.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kRoomChatShown = QStringLiteral("UI Vorlequin > room chat shown");

using ChatPopUp = C_TMeetingFixture;

TEST_F(ChatPopUp, ARoomLineWhileBobLooksElsewhereShowsInHisCornerPopUp)
{
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSidePanelShown)) << bob->Trace();
    if (!bob->WaitFor(kRoomChatShown, 1, kWindowReactionMs))
        GTEST_SKIP() << "this client keeps no room chat";
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kRoomChatShown)) << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));

    // Ann's window takes the keyboard: bob's is no longer the active one.
    const QImage annBefore = SettledPicture(*ann);
    const QImage screenBefore = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int popUpsBefore = bob->Count(QStringLiteral("Vorlequin > room pop-up at"));
    ASSERT_TRUE(ann->Click(QPoint(annBefore.width() - kSidePanelWidth / 2, annBefore.height() - 35))) << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("Bonjour Bob")));

    ASSERT_TRUE(bob->WaitFor(QStringLiteral("Vorlequin > room pop-up at"), popUpsBefore + 1, kMeetingWaitMs))
        << bob->Trace();
    QRect place;
    ASSERT_TRUE(LastLoggedRect(bob->Output(), QStringLiteral("Vorlequin > room pop-up at"), &place));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    EXPECT_EQ(place.width(), qMin(350, area.width() - 8)) << place.x() << "," << place.y();
    EXPECT_EQ(place.right() + 1, area.right() + 1 - 8) << "8 pixels from the right edge";
    EXPECT_EQ(place.bottom() + 1, area.bottom() + 1 - 15) << "15 pixels above the bottom edge";
    EXPECT_GT(place.height(), 30) << "tall enough for the line";

    // The pop-up is on the screen: its corner changed.
    QImage corner;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            corner = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(place);
            return corner != screenBefore.copy(place);
        },
        kWindowReactionMs));
    KeepScreen(QStringLiteral("chatpopup-screen.png"));
    Keep(corner, QStringLiteral("chatpopup-corner.png"));
    // The line stands clear of the pop-up's bottom edge: its last rows are
    // the pop-up's background alone, once the line has faded in.
    QImage popUp;
    const auto textInBottomRows = [&popUp] {
        const QColor background = popUp.pixelColor(popUp.width() / 2, popUp.height() - 1);
        for (int y = popUp.height() - 4; y < popUp.height(); ++y)
            for (int x = 0; x < popUp.width(); ++x) {
                const QColor pixel = popUp.pixelColor(x, y);
                if (qAbs(pixel.lightness() - background.lightness()) > 40)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            popUp = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(place);
            return Colours(popUp) > 2;
        },
        kWindowReactionMs));
    Keep(popUp, QStringLiteral("chatpopup-line.png"));
    EXPECT_FALSE(textInBottomRows()) << "the line touches the pop-up's bottom edge";

    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

// Bob's window fills the bottom right of his screen, where his pop-ups stand
// over its side panel. A line that arrives while he looks elsewhere never
// hides his message field: his click there and what he types reach the room.
// The pop-up stands clear of bob's message field, where he answers while it
// shows, and of the chat's last lines above it.
TEST_F(ChatPopUp, NeverCoversBobsMessageFieldWhileHeAnswersInIt)
{
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSessionStarted)) << bob->Trace();
    if (!bob->WaitFor(kRoomChatShown, 1, kWindowReactionMs))
        GTEST_SKIP() << "this client keeps no room chat";
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    const QImage annPicture = SettledPicture(*ann);
    const QPoint annField(annPicture.width() - kSidePanelWidth / 2, annPicture.height() - 35);

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QImage bobPicture = SettledPicture(*bob);
    ASSERT_FALSE(bobPicture.isNull()) << bob->Trace();
    ASSERT_LE(bobPicture.width(), area.width());
    ASSERT_LE(bobPicture.height(), area.height());
    const QPoint bobAt(area.right() + 1 - bobPicture.width(), area.bottom() + 1 - bobPicture.height());
    ASSERT_TRUE(bob->Place(bobAt.x(), bobAt.y()));
    const QPoint bobField = bobAt + QPoint(bobPicture.width() - kSidePanelWidth / 2, bobPicture.height() - 35);

    // Ann writes from her window: bob's is not the active one.
    const QString popUpLine = QStringLiteral("Vorlequin > room pop-up at");
    int popUps = bob->Count(popUpLine);
    ASSERT_TRUE(ann->Click(annField)) << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("Bonjour Bob")));
    ASSERT_TRUE(bob->WaitFor(popUpLine, ++popUps, kMeetingWaitMs)) << bob->Trace();
    QRect place;
    ASSERT_TRUE(LastLoggedRect(bob->Output(), QStringLiteral("Vorlequin > room pop-up at"), &place));
    EXPECT_FALSE(place.contains(bobField))
        << "the pop-up at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
        << " covers the field at " << bobField.x() << "," << bobField.y();
    // Nor the chat's last lines, just above the field, where ann's line
    // shows in his window too.
    for (const int up : {45, 90, 135}) {
        const QPoint line = bobField - QPoint(0, up);
        EXPECT_FALSE(place.contains(line))
            << "the pop-up at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
            << " covers the chat's lines at " << line.x() << "," << line.y();
    }
    KeepScreen(QStringLiteral("chatpopup-beside-field.png"));

    // Bob answers in his field while the pop-up shows.
    ASSERT_TRUE(bob->Click(bobField)) << bob->Trace();
    ASSERT_TRUE(bob->TypeHere(QStringLiteral("Salut Ann")));
    EXPECT_TRUE(ann->WaitFor(QStringLiteral(": Salut Ann"), 1, kMeetingWaitMs)) << ann->Trace();

    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

} // namespace
