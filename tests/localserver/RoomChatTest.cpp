// The room's chat between client processes beside corvale-localserver: each
// window shows the side panel on its chat tab beside the board; a line one
// participant types reaches the others as a bubble headed by her name, and
// a participant who comes later finds it in the room's history. The chat's
// colours tell the bubbles apart on the pictures: others' bubbles are light grey,
// one's own teal, and names in event lines are highlighted in yellow (the
// default theme's chat colours). Pictures of the
// windows stay with the test's output.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSidePanelShown = QStringLiteral("UI Vorlequin > side panel shown");
const QString kRoomChatShown = QStringLiteral("UI Vorlequin > room chat shown");
// The side panel's width at the right of the window.
constexpr int kPanelWidth = 360;

// Pixels of the side panel near a colour of the chat's theme.
int ChatPixels(const QImage& window, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = qMax(0, window.width() - kPanelWidth); x < window.width(); ++x) {
            const QColor pixel = window.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                    + qAbs(pixel.blue() - colour.blue())
                <= 6)
                ++count;
        }
    return count;
}

const QColor kOtherBubble(0xe9, 0xee, 0xf2);
const QColor kOwnBubble(0x2a, 0x9d, 0x8f);
const QColor kHighlighted(0xe9, 0xc4, 0x6a);

// Waits (bounded) until the window's side panel shows more of the colour
// than the picture before; the last picture is kept.
bool ShowsMore(SeatedClient& who, const QImage& before, const QColor& colour, QImage* after, int more = 200)
{
    const int least = ChatPixels(before, colour) + more;
    return C_TLoopbackPeer::WaitUntil(
        [&] {
            *after = who.Picture(QStringLiteral("corvale"));
            return ChatPixels(*after, colour) >= least;
        },
        kMeetingWaitMs);
}

TEST(RoomChatOnScreen, ALineTypedByOneParticipantReachesTheOthersAsABubble)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSidePanelShown)) << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    Keep(SettledPicture(*ann), QStringLiteral("roomchat-ann-side-panel.png"));
    if (!ann->WaitFor(kRoomChatShown, 1, 5000))
        GTEST_SKIP() << "this client keeps no room chat";
    const QImage annAlone = SettledPicture(*ann);
    Keep(annAlone, QStringLiteral("roomchat-ann-alone.png"));

    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSidePanelShown)) << bob->Trace();
    ASSERT_TRUE(bob->WaitFor(kRoomChatShown)) << bob->Trace();
    ASSERT_TRUE(bob->Place(0, 0));

    // "Bob joined the room", his name highlighted, in ann's chat.
    QImage annWithBob;
    EXPECT_TRUE(ShowsMore(*ann, annAlone, kHighlighted, &annWithBob, 15));
    Keep(annWithBob, QStringLiteral("roomchat-ann-bob-joined.png"));

    const QImage bobBefore = SettledPicture(*bob);
    Keep(bobBefore, QStringLiteral("roomchat-bob-before.png"));
    const QImage annBefore = SettledPicture(*ann);

    // The input lies at the bottom of the side panel.
    ASSERT_TRUE(ann->Click(QPoint(annBefore.width() - kPanelWidth / 2, annBefore.height() - 35))) << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("Bonjour Bob")));

    QImage bobAfter;
    EXPECT_TRUE(ShowsMore(*bob, bobBefore, kOtherBubble, &bobAfter)) << "a left bubble in bob's chat";
    Keep(bobAfter, QStringLiteral("roomchat-bob-after.png"));
    QImage annAfter;
    EXPECT_TRUE(ShowsMore(*ann, annBefore, kOwnBubble, &annAfter)) << "a right bubble in ann's chat";
    Keep(annAfter, QStringLiteral("roomchat-ann-after.png"));

    // A participant who comes later reads the line from the room's history.
    auto cleo = std::make_unique<SeatedClient>(QStringLiteral("cleo"));
    ASSERT_TRUE(Enter(*cleo, server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo->WaitFor(kRoomChatShown)) << cleo->Trace();
    ASSERT_TRUE(cleo->Place(0, 0));
    QImage cleoChat;
    // Bob's window before the line serves as the picture of a chat without it.
    EXPECT_TRUE(ShowsMore(*cleo, bobBefore, kOtherBubble, &cleoChat)) << "ann's line in cleo's chat";
    Keep(cleoChat, QStringLiteral("roomchat-cleo.png"));

    EXPECT_TRUE(UnexplainedErrors(ann->Output()).isEmpty())
        << UnexplainedErrors(ann->Output()).join('\n').toStdString();
    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

TEST(ContactsOnScreen, AnnAddsBobAndBothSeeTheOtherOnline)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    for (SeatedClient* who : {ann.get(), bob.get()}) {
        ASSERT_TRUE(who->Start(server.ClientConfFile())) << who->Trace();
        ASSERT_TRUE(who->SignIn(server, who->Name() + QStringLiteral("@corvale.local")));
        // Signed in outside a room: the side panel shows contacts and chats.
        ASSERT_TRUE(who->WaitFor(kSidePanelShown)) << who->Trace();
    }
    ASSERT_TRUE(ann->Place(0, 0));
    const QImage annPanel = SettledPicture(*ann);
    Keep(annPanel, QStringLiteral("contacts-ann-signed-in.png"));

    // "ADD A CONTACT" lies at the bottom of the contacts tab.
    bool asked = false;
    for (int y = annPanel.height() - 8; y > annPanel.height() - 90 && !asked; y -= 8) {
        ASSERT_TRUE(ann->Click(QPoint(annPanel.width() - kPanelWidth / 2, y))) << ann->Trace();
        asked = C_TLoopbackPeer::WaitUntil([&] { return ann->Window(QStringLiteral("Add a contact")) != 0; }, 700);
    }
    ASSERT_TRUE(asked) << "no \"Add a contact\" dialog\n" << ann->Trace();
    ASSERT_TRUE(ann->TypeIn(QStringLiteral("Add a contact"), QStringLiteral("bob@corvale.local")));
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 1, 30000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();

    // Both rows come online.
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > contact bob@corvale.local status 1"), 1, 30000))
        << ann->Trace();
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > contact ann@corvale.local status 1"), 1, 30000))
        << bob->Trace();
    const QImage annWithBob = SettledPicture(*ann);
    Keep(annWithBob, QStringLiteral("contacts-ann-bob-online.png"));

    EXPECT_TRUE(UnexplainedErrors(ann->Output()).isEmpty())
        << UnexplainedErrors(ann->Output()).join('\n').toStdString();
    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

} // namespace
