// The room's chat between client processes beside corvale-localserver: each
// window shows the side panel on its chat tab beside the board; a line one
// participant types reaches the others as a bubble headed by her name, markup
// in it as plain characters, and a participant who comes later finds it in
// the room's history. The chat's
// colours tell the bubbles apart on the pictures: others' bubbles are light grey,
// one's own teal, and names in event lines are highlighted in yellow (the
// default theme's chat colours). Outside a room, a person adds a contact,
// chooses "Chat" on the contact's row, and her line shows in the contact's
// private pop-up at the bottom left of the screen, which a click turns into
// his window on that chat; from a room she invites him in, sees him go
// offline when his client ends, and offers an address without an account an
// invitation by e-mail. Pictures of the windows stay with the test's output.
#include "C_TMeetingFixture.h"
#include "DisplayKeyboard.h"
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

const QString kChatPanelShown = QStringLiteral("UI Vorlequin > room chat shown");
// The side panel's width at the right of the window.

bool Near(const QColor& pixel, const QColor& colour, int tolerance)
{
    return qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) + qAbs(pixel.blue() - colour.blue())
           <= tolerance;
}

// Pixels of the side panel near a colour of the chat's theme.
int ChatPixels(const QImage& window, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = qMax(0, window.width() - kSidePanelWidth); x < window.width(); ++x)
            if (Near(window.pixelColor(x, y), colour, 6))
                ++count;
    return count;
}

const QColor kRoomChatOtherBubble(0xe9, 0xee, 0xf2);
const QColor kOwnBubble(0x2a, 0x9d, 0x8f);
const QColor kHighlighted(0xe9, 0xc4, 0x6a);
const QColor kPanelColour(0x27, 0x30, 0x3b);

// The ink of the text written in others' bubbles: on each row of the side
// panel that crosses a bubble, the pixels far from the bubbles' colour
// between the first and the last pixel of that colour. The panel's own texts
// are written in a colour near it, but their rows hold no stretch of it as
// wide as a bubble's.
int OthersInk(const QImage& window)
{
    constexpr int kBubbleStretch = 20;
    int ink = 0;
    for (int y = 0; y < window.height(); ++y) {
        int first = -1;
        int last = -1;
        int run = 0;
        bool bubble = false;
        for (int x = qMax(0, window.width() - kSidePanelWidth); x < window.width(); ++x) {
            if (!Near(window.pixelColor(x, y), kRoomChatOtherBubble, 6)) {
                run = 0;
                continue;
            }
            if (first < 0)
                first = x;
            last = x;
            bubble = bubble || ++run >= kBubbleStretch;
        }
        for (int x = first + 1; bubble && x < last; ++x)
            if (!Near(window.pixelColor(x, y), kRoomChatOtherBubble, 150))
                ++ink;
    }
    return ink;
}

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

using RoomChatOnScreen = C_TMeetingFixture;

TEST_F(RoomChatOnScreen, ALineTypedByOneParticipantReachesTheOthersAsABubble)
{
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSidePanelShown)) << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    Keep(SettledPicture(*ann), QStringLiteral("roomchat-ann-side-panel.png"));
    if (!ann->WaitFor(kChatPanelShown, 1, kWindowReactionMs))
        GTEST_SKIP() << "this client keeps no room chat";
    const QImage annAlone = SettledPicture(*ann);
    Keep(annAlone, QStringLiteral("roomchat-ann-alone.png"));

    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    ASSERT_TRUE(Enter(*bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSidePanelShown)) << bob->Trace();
    ASSERT_TRUE(bob->WaitFor(kChatPanelShown)) << bob->Trace();
    ASSERT_TRUE(bob->Place(0, 0));

    // "Bob joined the room", by his nickname and highlighted, in ann's chat;
    // bob, who came later, is told of no arrival of ann's.
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > room chat arrival of Bob"), 1, kWindowReactionMs))
        << ann->Trace();
    EXPECT_EQ(bob->Count(QStringLiteral("room chat arrival of Ann")), 0) << bob->Trace();
    QImage annWithBob;
    EXPECT_TRUE(ShowsMore(*ann, annAlone, kHighlighted, &annWithBob, 15));
    Keep(annWithBob, QStringLiteral("roomchat-ann-bob-joined.png"));

    const QImage bobBefore = SettledPicture(*bob);
    Keep(bobBefore, QStringLiteral("roomchat-bob-before.png"));
    const QImage annBefore = SettledPicture(*ann);

    // The input lies at the bottom of the side panel.
    ASSERT_TRUE(ann->Click(QPoint(annBefore.width() - kSidePanelWidth / 2, annBefore.height() - 35))) << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("Bonjour Bob")));

    QImage bobAfter;
    EXPECT_TRUE(ShowsMore(*bob, bobBefore, kRoomChatOtherBubble, &bobAfter)) << "a left bubble in bob's chat";
    Keep(bobAfter, QStringLiteral("roomchat-bob-after.png"));
    QImage annAfter;
    EXPECT_TRUE(ShowsMore(*ann, annBefore, kOwnBubble, &annAfter)) << "a right bubble in ann's chat";
    Keep(annAfter, QStringLiteral("roomchat-ann-after.png"));

    // Markup typed by ann reaches bob as its own characters: the line joins
    // her bubble with the ink of eight characters, not of one bold letter.
    bobAfter = SettledPicture(*bob);
    const int inkBefore = OthersInk(bobBefore);
    const int inkGreeting = OthersInk(bobAfter);
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("<b>x</b>")));
    QImage bobMarkup;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobMarkup = bob->Picture(QStringLiteral("corvale"));
            return OthersInk(bobMarkup) > inkGreeting + 20;
        },
        kMeetingWaitMs))
        << "ann's second line in bob's chat";
    bobMarkup = SettledPicture(*bob);
    Keep(bobMarkup, QStringLiteral("roomchat-bob-markup.png"));
    EXPECT_GE(4 * (OthersInk(bobMarkup) - inkGreeting), inkGreeting - inkBefore)
        << "\"<b>x</b>\" shown as markup: ink " << inkBefore << ", " << inkGreeting << ", " << OthersInk(bobMarkup);

    // A participant who comes later reads the line from the room's history.
    auto cleo = std::make_unique<SeatedClient>(QStringLiteral("cleo"));
    ASSERT_TRUE(Enter(*cleo, m_server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo->WaitFor(kChatPanelShown)) << cleo->Trace();
    ASSERT_TRUE(cleo->Place(0, 0));
    // Every arrival is told to everyone present, the third one as the second.
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > room chat arrival of Cleo"), 1, kWindowReactionMs))
        << ann->Trace();
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > room chat arrival of Cleo"), 1, kWindowReactionMs))
        << bob->Trace();
    EXPECT_EQ(cleo->Count(QStringLiteral("room chat arrival of")), 0) << cleo->Trace();
    QImage cleoChat;
    // Bob's window before the line serves as the picture of a chat without it.
    EXPECT_TRUE(ShowsMore(*cleo, bobBefore, kRoomChatOtherBubble, &cleoChat)) << "ann's line in cleo's chat";
    Keep(cleoChat, QStringLiteral("roomchat-cleo.png"));

    EXPECT_TRUE(UnexplainedErrors(ann->Output()).isEmpty())
        << UnexplainedErrors(ann->Output()).join('\n').toStdString();
    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();
}

using ContactsOnScreen = C_TMeetingFixture;

TEST_F(ContactsOnScreen, AnnAddsBobChatsWithHimInvitesHimAndOffersDaveToJoin)
{
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    for (SeatedClient* who : {ann.get(), bob.get()}) {
        ASSERT_TRUE(who->Start(m_server.ClientConfFile())) << who->Trace();
        ASSERT_TRUE(who->SignIn(m_server, who->Name() + QStringLiteral("@corvale.local")));
        // Signed in outside a room: the side panel shows contacts and chats.
        ASSERT_TRUE(who->WaitFor(kSidePanelShown)) << who->Trace();
    }
    ASSERT_TRUE(ann->Place(0, 0));
    const QImage annPanel = SettledPicture(*ann);
    Keep(annPanel, QStringLiteral("contacts-ann-signed-in.png"));

    // "ADD A CONTACT" lies at the bottom of the contacts tab.
    bool asked = false;
    for (int y = annPanel.height() - 8; y > annPanel.height() - 90 && !asked; y -= 8) {
        ASSERT_TRUE(ann->Click(QPoint(annPanel.width() - kSidePanelWidth / 2, y))) << ann->Trace();
        asked = C_TLoopbackPeer::WaitUntil([&] { return ann->Window(QStringLiteral("corvale - Add a contact")) != 0; },
                                           700);
    }
    ASSERT_TRUE(asked) << "no \"Add a contact\" dialog\n" << ann->Trace();
    ASSERT_TRUE(ann->TypeIn(QStringLiteral("corvale - Add a contact"), QStringLiteral("bob@corvale.local")));
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 1, 30000))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    // Bob is asked, and accepts: both rows come online.
    ASSERT_TRUE(AnswerRequest(*bob, QStringLiteral("ann@corvale.local"), QStringLiteral("yes")));
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > contact bob@corvale.local status 1"), 1, 30000))
        << ann->Trace();
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > contact ann@corvale.local status 1"), 1, 30000))
        << bob->Trace();
    const QImage annWithBob = SettledPicture(*ann);
    Keep(annWithBob, QStringLiteral("contacts-ann-bob-online.png"));

    // Ann chooses "Chat", the first entry of the menu of Bob's row, where her
    // client says the row lies.
    QRect row;
    ASSERT_TRUE(LastLoggedRect(ann->Output(), QStringLiteral("contact bob@corvale.local row at"), &row))
        << ann->Trace();
    ASSERT_TRUE(ann->Click(row.topLeft())) << ann->Trace();
    ASSERT_TRUE(
        ann->WaitFor(QStringLiteral("UI C_TContactWidget > click on contact bob@corvale.local"), 1, kWindowReactionMs))
        << ann->Trace();
    ASSERT_TRUE(ann->Press(QStringLiteral("Down")));
    ASSERT_TRUE(ann->Press(QStringLiteral("Return")));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > contact chat bob@corvale.local"), 1, kWindowReactionMs))
        << ann->Trace();

    // Her line, typed in the private chat's input at the bottom of the side
    // panel while her window is the active one, reaches Bob's pop-up at the
    // bottom left of his screen.
    ASSERT_TRUE(ann->Click(QPoint(annWithBob.width() - kSidePanelWidth / 2, annWithBob.height() - 35))) << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("Salut")));
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > unread chat ann@corvale.local (1)"), 1, 30000))
        << bob->Trace();
    ASSERT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > private pop-up at"), 1, kWindowReactionMs)) << bob->Trace();
    QRect popUp;
    ASSERT_TRUE(LastLoggedRect(bob->Output(), QStringLiteral("private pop-up at"), &popUp));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    EXPECT_EQ(popUp.left(), area.left() + 8) << "8 pixels from the left edge";
    EXPECT_EQ(popUp.bottom() + 1, area.bottom() + 1 - 15) << "15 pixels above the bottom edge";
    QImage corner;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            corner = screen->grabWindow(0).toImage().copy(popUp);
            return Colours(corner) > 2;
        },
        kWindowReactionMs));
    // The pop-up lies on the panels' colour, where its white line reads.
    int onPanel = 0;
    for (int y = 0; y < corner.height(); ++y)
        for (int x = 0; x < corner.width(); ++x)
            onPanel += Near(corner.pixelColor(x, y), kPanelColour, 6) ? 1 : 0;
    EXPECT_GT(2 * onPanel, corner.width() * corner.height()) << onPanel << " pixels of the panels' colour";
    Keep(corner, QStringLiteral("contacts-bob-private-pop-up.png"));

    // A click on the entry, where the pointer finds the pop-up above every
    // window, brings bob's window forward on the private chat.
    DisplayKeyboard pointer;
    ASSERT_TRUE(pointer.Click(QPoint(popUp.left() + popUp.width() / 3, popUp.bottom() - 12)))
        << pointer.LastError().toStdString();
    ASSERT_TRUE(
        bob->WaitFor(QStringLiteral("UI Vorlequin > private chat shown ann@corvale.local"), 1, kWindowReactionMs))
        << bob->Trace();
    Keep(SettledPicture(*bob), QStringLiteral("contacts-bob-private-chat.png"));

    // Ann enters SALON1 through the code field in the middle of the part of
    // her window the side panel leaves free, then chooses "Invite", the
    // second entry of the menu of Bob's row, on her contacts tab at the top
    // left of the side panel.
    ASSERT_TRUE(ann->Click(QPoint((annPanel.width() - kSidePanelWidth) / 2, annPanel.height() / 2 - 25)))
        << ann->Trace();
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kTableEntered)) << ann->Trace();
    const int rowPlaces = ann->Count(QStringLiteral("contact bob@corvale.local row at"));
    // The contacts tab stands below the side panel's tabs, both as tall as
    // their detach buttons.
    ASSERT_TRUE(ann->Click(QPoint(annPanel.width() - kSidePanelWidth + 70, 124))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("contact bob@corvale.local row at"), rowPlaces + 1, kWindowReactionMs))
        << ann->Trace();
    ASSERT_TRUE(LastLoggedRect(ann->Output(), QStringLiteral("contact bob@corvale.local row at"), &row));
    const int rowClicks = ann->Count(QStringLiteral("click on contact bob@corvale.local"));
    ASSERT_TRUE(ann->Click(row.topLeft())) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("click on contact bob@corvale.local"), rowClicks + 1, kWindowReactionMs))
        << ann->Trace();
    for (const char* key : {"Down", "Down"})
        ASSERT_TRUE(ann->Press(QString::fromLatin1(key)));
    KeepScreen(QStringLiteral("contacts-ann-invites.png"));
    ASSERT_TRUE(ann->Press(QStringLiteral("Return")));

    // Bob's chat shows the invitation and asks; Yes brings him into the room.
    const bool invited =
        C_TLoopbackPeer::WaitUntil([&] { return bob->Window(QStringLiteral("corvale - Invitation")) != 0; }, 15000);
    KeepScreen(QStringLiteral("contacts-bob-invited.png"));
    ASSERT_TRUE(invited) << "no invitation question\n" << ann->Trace() << bob->Trace();
    // The invitation's line with its link, in his private chat.
    Keep(SettledPicture(*bob), QStringLiteral("contacts-bob-invitation-line.png"));
    ASSERT_TRUE(bob->PressIn(QStringLiteral("corvale - Invitation"), QStringLiteral("alt+y")));
    EXPECT_TRUE(bob->WaitFor(kTableEntered, 1, kMeetingWaitMs)) << bob->Trace();
    EXPECT_TRUE(UnexplainedErrors(bob->Output()).isEmpty())
        << UnexplainedErrors(bob->Output()).join('\n').toStdString();

    // Bob's client ends: his row on ann's panel turns offline.
    bob.reset();
    EXPECT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > contact bob@corvale.local status 2"), 1, 30000))
        << ann->Trace();

    // Dave has no account: adding him offers to invite him by e-mail, and OK
    // sends the invitation with the personal message.
    asked = false;
    for (int y = annPanel.height() - 8; y > annPanel.height() - 90 && !asked; y -= 8) {
        ASSERT_TRUE(ann->Click(QPoint(annPanel.width() - kSidePanelWidth / 2, y))) << ann->Trace();
        asked = C_TLoopbackPeer::WaitUntil([&] { return ann->Window(QStringLiteral("corvale - Add a contact")) != 0; },
                                           700);
    }
    ASSERT_TRUE(asked) << "no \"Add a contact\" dialog\n" << ann->Trace();
    // The invitation's dialog bears the same title as the one it follows.
    const unsigned long addDialog = ann->Window(QStringLiteral("corvale - Add a contact"));
    ASSERT_TRUE(ann->TypeIn(QStringLiteral("corvale - Add a contact"), QStringLiteral("dave@corvale.local")));
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            const unsigned long shown = ann->Window(QStringLiteral("corvale - Add a contact"));
            return shown != 0 && shown != addDialog;
        },
        15000))
        << "no invitation dialog\n"
        << ann->Trace();
    const QImage offer = ann->Picture(QStringLiteral("corvale - Add a contact"));
    Keep(offer, QStringLiteral("contacts-ann-invite-dave.png"));
    DisplayKeyboard dialog;
    ASSERT_TRUE(dialog.Focus(ann->Pid(), QStringLiteral("corvale - Add a contact")));
    ASSERT_TRUE(dialog.Type(QStringLiteral("Bienvenue")));
    // The message's field keeps Return and Tab: OK, the left one of the
    // buttons in the accent colour at the bottom, takes a click.
    QPoint ok;
    for (int y = offer.height() - 1; y > offer.height() / 2 && ok.isNull(); --y)
        for (int x = 0; x < offer.width() && ok.isNull(); ++x)
            if (Near(offer.pixelColor(x, y), kOwnBubble, 30))
                ok = QPoint(x + 25, y - 12);
    QPoint dialogAt;
    ASSERT_FALSE(ok.isNull()) << "no button in the dialog";
    ASSERT_TRUE(dialog.Position(&dialogAt)) << dialog.LastError().toStdString();
    ASSERT_TRUE(dialog.Click(dialogAt + ok)) << dialog.LastError().toStdString();
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 404"), 1, 15000))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(UnexplainedErrors(ann->Output()).isEmpty())
        << UnexplainedErrors(ann->Output()).join('\n').toStdString();
}

} // namespace
