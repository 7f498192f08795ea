// A person's meeting at the sample table, as the README walks it: the entry
// asks before the microphone goes on, and nobody hears a word before the
// answer; the table's door leaves an ordinary room after offering to save
// it, and the join panel's code field then holds the room's code, which
// joins it again; a participant who closes the window leaves the others'
// lists at once, and the deployment stops writing to the closed client; a
// contact request made while its addressee is away reaches her when she
// signs in, and she refuses it or accepts it, after which both see each
// other online; a document pasted over
// the whole board is zoomed out, moved and removed, and a refused paste
// says why.
#include "ClipboardLink.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "Voices.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kMicrophoneAsked = QStringLiteral("Sample > microphone asked");
const QString kPersonsMeetingJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");

// The loudest sample of a stereo 16-bit playout file from byte `from` on.
int Loudest(const QString& path, qint64 from)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from - from % 4))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.constData());
    int loudest = 0;
    for (int i = 0; i < bytes.size() / 2; ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(pcm[i])));
    return loudest;
}

TEST(PersonsMeeting, TheEntryAsksAndNobodyHearsTheMicrophoneBeforeTheAnswer)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder sound;
    QString reason;
    // Words in loops of some four seconds: every wait below holds a voice.
    const QString annVoice = sound.File(QStringLiteral("ann.wav"));
    const QString silence = sound.File(QStringLiteral("silence.wav"));
    if (!MakeVoice(QStringLiteral("the red fox jumps over the garden wall"), 0.2, 1.0, annVoice, &reason)
        || !MakeSilence(2.0, silence, &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // Ann keeps the settings' own choice: ask on entering. She opens the
    // table; bob, whose microphone is on, comes to listen.
    SeatedClient ann(QStringLiteral("ann-asked"));
    ann.KeepMicrophoneQuestion();
    ASSERT_TRUE(WriteMediaConf(ann, annVoice, sound.File(QStringLiteral("ann-played.raw"))));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kMicrophoneAsked)) << ann.Trace();
    ASSERT_NE(ann.Window(QStringLiteral("corvale - Microphone")), 0UL) << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Sample > microphone off"))) << ann.Trace();
    SeatedClient bob(QStringLiteral("bob-listens"));
    const QString bobHears = sound.File(QStringLiteral("bob-played.raw"));
    ASSERT_TRUE(WriteMediaConf(bob, silence, bobHears));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();

    // Two loops of ann's words while the question waits, after a second
    // for the interface's sounds of bob's entry: bob plays silence.
    const qint64 second = 48000 * 4;
    const qint64 entered = QFileInfo(bobHears).size();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return QFileInfo(bobHears).size() - entered >= second; }, 20000))
        << bob.Trace();
    const qint64 asked = QFileInfo(bobHears).size();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return QFileInfo(bobHears).size() - asked >= 8 * second; }, 30000))
        << bob.Trace();
    EXPECT_LT(Loudest(bobHears, asked), 300) << "bob heard ann before she answered\n" << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > microphone on")), 0) << ann.Trace();
    // The engine's own word, since the table's script was loaded (the
    // engine switches on at start-up, before any room).
    const QString annSaid = ann.Output();
    const int tableLoaded = annSaid.lastIndexOf(QStringLiteral("Packages/Sample/Sample.lua"));
    ASSERT_GE(tableLoaded, 0) << ann.Trace();
    EXPECT_EQ(annSaid.mid(tableLoaded).count(QStringLiteral("Micro ON")), 0) << ann.Trace();

    // Yes, the question's default: bob hears her words.
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Microphone"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > microphone on"))) << ann.Trace();
    const qint64 answered = QFileInfo(bobHears).size();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return Loudest(bobHears, answered) > 3000; }, 20000))
        << "bob does not hear ann\n"
        << ann.Trace();

    // The switch on the board turns it off again, and says so.
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint microphone;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("microphone"), &microphone)) << ann.Trace();
    EXPECT_TRUE(ann.WaitAfter(QStringLiteral("Sample > microphone off"), [&] { return ann.Click(microphone); }))
        << ann.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("Micro OFF"))) << ann.Trace();
}

TEST(PersonsMeeting, TheDoorOffersToSaveAnOrdinaryRoomAndTheCodeFieldJoinsItAgain)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-leaves"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();

    const int joinPanels = ann.Count(kPersonsMeetingJoinPanel);
    ASSERT_TRUE(ann.Click(door));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > leaving asked, save offered"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered true"), 1, 30000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(kPersonsMeetingJoinPanel, joinPanels + 1, 20000)) << ann.Trace();
    EXPECT_TRUE(ann.Output().contains(QStringLiteral("Sample > leaving the room"))) << ann.Trace();

    // The code field holds the room's code, selected: Return joins it again.
    ASSERT_TRUE(ann.WaitAfter(
        kTableEntered, [&] { return ann.PressIn(QStringLiteral("corvale"), QStringLiteral("Return")); }, 40000))
        << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
}

TEST(PersonsMeeting, AClosedWindowsParticipantLeavesTheListsAtOnce)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-stays"));
    SeatedClient cleo(QStringLiteral("cleo-goes"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(Enter(cleo, server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo.WaitFor(kSessionStarted)) << cleo.Trace();
    const QString left = QStringLiteral("c3 left");
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("c3 entered"))) << ann.Trace();
    EXPECT_EQ(ann.Count(left), 0) << ann.Trace();

    // Cleo closes her window at the table, then the window of the join
    // panel it came back to: her client ends.
    const unsigned long table = cleo.Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << cleo.Trace();
    const int joinPanels = cleo.Count(kPersonsMeetingJoinPanel);
    ASSERT_TRUE(LeaveByClosing(cleo, table, QStringLiteral("Return"))) << cleo.Trace();
    EXPECT_TRUE(ann.WaitFor(left, 1, kWindowReactionMs)) << ann.Trace();
    ASSERT_TRUE(cleo.WaitFor(kPersonsMeetingJoinPanel, joinPanels + 1, 20000)) << cleo.Trace();
    ASSERT_TRUE(AskWindowToClose(cleo.Window(QStringLiteral("corvale")), &reason)) << reason.toStdString();
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&cleo] { return !cleo.Running(); }, 15000)) << cleo.Trace();

    // The deployment pings a seated client every 2.5 s: none of its pings
    // goes to cleo's closed links while ann's meeting goes on.
    EXPECT_FALSE(C_TLoopbackPeer::WaitUntil(
        [&] { return server.CountLines(QStringLiteral("not allowed in UnconnectedState")) > 0; }, 6000))
        << server.Lines().join('\n').toStdString();
    EXPECT_TRUE(ann.Running()) << ann.Trace();
}

// Ann asks cleo, who is away, to become her contact. Cleo signs in and is
// asked: she refuses, and neither of them, nor the deployment, keeps the
// request. Ann asks again; cleo accepts, and both see each other online.
TEST(PersonsMeeting, AContactRequestReachesItsAddresseeWhoRefusesItThenAcceptsTheNext)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    const QString annAddress = QStringLiteral("ann@corvale.local");
    const QString cleoAddress = QStringLiteral("cleo@corvale.local");
    SeatedClient ann(QStringLiteral("ann-asks"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, annAddress));
    ASSERT_TRUE(ann.WaitFor(kSidePanelShown)) << ann.Trace();
    ASSERT_TRUE(AskForContact(ann, cleoAddress));
    ASSERT_TRUE(server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 1, 30000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();

    // Cleo signs in: the request reaches her, and she refuses it. Ann's row
    // of cleo goes, cleo never had one of ann, and the deployment forgets it.
    SeatedClient cleo(QStringLiteral("cleo-answers"));
    ASSERT_TRUE(cleo.Start(server.ClientConfFile())) << cleo.Trace();
    ASSERT_TRUE(cleo.SignIn(server, cleoAddress));
    ASSERT_TRUE(AnswerRequest(cleo, annAddress, QStringLiteral("no")));
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > contact cleo@corvale.local status 5"), 1, 30000))
        << ann.Trace();
    ASSERT_TRUE(server.WaitForLines(QStringLiteral("POST /api/friendships/delete -> 200"), 1, 30000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    QFile friendships(data.Path() + QStringLiteral("friendships.json"));
    ASSERT_TRUE(friendships.open(QIODevice::ReadOnly));
    EXPECT_FALSE(friendships.readAll().contains(cleoAddress.toUtf8())) << "the deployment keeps the request";
    EXPECT_EQ(cleo.Count(QStringLiteral("UI Vorlequin > contact ann@corvale.local")), 0) << cleo.Trace();

    // Ann asks again: cleo accepts, and both rows come online.
    ASSERT_TRUE(AskForContact(ann, cleoAddress));
    ASSERT_TRUE(AnswerRequest(cleo, annAddress, QStringLiteral("yes")));
    EXPECT_TRUE(cleo.WaitFor(QStringLiteral("UI Vorlequin > contact ann@corvale.local status 1"), 1, 30000))
        << cleo.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > contact cleo@corvale.local status 1"), 1, 30000))
        << ann.Trace();
    Keep(SettledPicture(cleo), QStringLiteral("contacts-cleo-with-ann.png"));
}

// Two pages of 1350 x 1910 that ann pastes lie on the board, for bob too,
// small enough to leave the board in sight. Ann zooms her view out with the wheel and moves it by a drag
// beside the board, then takes the document away by a right click on one
// of its pages: it leaves bob's table, and bob sees the four tokens again.
// Bob takes away the next one ann pastes, which she holds, the same way.
// Once the room has a zone, where she stands in none, her next paste is
// refused and a box tells her why.
TEST(PersonsMeeting, ADocumentOverTheBoardIsZoomedOutMovedAndRemoved)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    for (const char* tool : {"xclip", "mutool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL(std::string(tool) + " is not installed");
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("slides.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2, QPageSize::A4));

    SeatedClient ann(QStringLiteral("ann-pastes"));
    ASSERT_TRUE(Enter(ann, server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    SeatedClient bob(QStringLiteral("bob-looks"));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    const std::vector<S_TTokenSpot> bobTokens = AroundTheirCentre(TokensIn(PictureWithTokens(bob, 4)));
    ASSERT_EQ(bobTokens.size(), 4U) << bob.Trace();

    // Ann's window in the screen's corner. The middle of her view is the
    // table's origin: the north token lies 96 left of it and 160 above.
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint offset;
    QPoint north;
    ASSERT_TRUE(BoardOffset(ann, &offset)) << ann.Trace();
    ASSERT_TRUE(LoggedPlace(ann.Output(), QStringLiteral("north"), QStringLiteral("shown"), &north, nullptr));
    const QPoint middle = north + QPoint(96, 160) + offset;
    // Where a page may show: left of the side panel and below the
    // microphone's and the door's white glyphs, which stand 232 above the
    // middle whatever the zoom.
    const auto pagesArea = [&](const QImage& picture) {
        const int top = middle.y() - 200;
        return QRect(0, top, picture.width() - kSidePanelWidth - 8, picture.height() - top);
    };

    // A click beside the board gives it the keyboard; the paste follows.
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(ann.Click(middle + QPoint(320, 0))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("with 2 pages of 1350x19"), 1, 60000)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("complete with 2 pages"), 1, 60000)) << ann.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("Sample > viewer page 2 of document"), 1, 60000)) << bob.Trace();
    // A page lies on bob's board, and the board stays in sight around it.
    QImage bobCovered;
    const auto pageAndBoard = [&](const QImage& picture) {
        return !picture.isNull() && !WhiteSpotIn(picture, pagesArea(picture)).isNull() && !TokensIn(picture).empty();
    };
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobCovered = bob.Picture(QStringLiteral("corvale"));
            return pageAndBoard(bobCovered);
        },
        kWindowReactionMs))
        << "bob's board shows no page beside its tokens: " << Describe(TokensIn(bobCovered));

    // Five notches towards her zoom out around the pointer, to a third.
    ASSERT_TRUE(ann.Wheel(middle, -5)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > view zoom 0.33"))) << ann.Trace();
    // Pages and board now end well left of this place: a drag there moves
    // the view, and everything on it, up and left.
    ASSERT_TRUE(ann.Drag(middle + QPoint(320, 200), middle + QPoint(170, 100))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > view moved by"))) << ann.Trace();
    const QRegularExpressionMatch moved =
        QRegularExpression(QStringLiteral("Sample > view moved by (-?\\d+), (-?\\d+)")).match(ann.Output());
    ASSERT_TRUE(moved.hasMatch()) << ann.Trace();
    EXPECT_NEAR(moved.captured(1).toInt(), -150, 8) << ann.Trace();
    EXPECT_NEAR(moved.captured(2).toInt(), -100, 8) << ann.Trace();
    const QImage zoomedOut = SettledPicture(ann);
    Keep(zoomedOut, QStringLiteral("document-zoomed-out-ann.png"));

    // The pages are the white of the board beside the side panel: a right
    // click on them takes the document away from both tables.
    const QPoint page = WhiteSpotIn(zoomedOut, pagesArea(zoomedOut));
    ASSERT_FALSE(page.isNull()) << "ann's view shows no page";
    const int bobRemoved = bob.Count(QStringLiteral("removed"));
    ASSERT_TRUE(ann.RightClick(page)) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("removed with 2 pages"))) << ann.Trace();
    EXPECT_TRUE(bob.WaitFor(QStringLiteral("removed"), bobRemoved + 1)) << bob.Trace();
    const std::vector<S_TTokenSpot> bobAgain = AroundTheirCentre(TokensIn(PictureWithTokens(bob, 4)));
    EXPECT_TRUE(SameTokens(bobAgain, bobTokens, 6)) << Describe(bobAgain) << " against " << Describe(bobTokens);

    // Anybody takes a document away: ann pastes it again, and bob's right
    // click on one of its pages, which ann holds, takes it off both tables.
    const QString bobPageTwo = QStringLiteral("Sample > viewer page 2 of document");
    const int bobPagesTwo = bob.Count(bobPageTwo);
    ASSERT_TRUE(ann.WaitAfter(
        QStringLiteral("complete with 2 pages"),
        [&] { return ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v")); }, 60000))
        << ann.Trace();
    ASSERT_TRUE(bob.WaitFor(bobPageTwo, bobPagesTwo + 1, 60000)) << bob.Trace();
    ASSERT_TRUE(bob.Place(0, 0));
    QImage bobPages;
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobPages = bob.Picture(QStringLiteral("corvale"));
            return !bobPages.isNull() && !WhiteSpotIn(bobPages, pagesArea(bobPages)).isNull();
        },
        kWindowReactionMs))
        << "bob's board shows no page again";
    Keep(bobPages, QStringLiteral("document-pasted-again-bob.png"));
    const QPoint bobPage = WhiteSpotIn(bobPages, pagesArea(bobPages));
    ASSERT_FALSE(bobPage.isNull()) << "bob's view shows no page";
    const int annRemovals = ann.Count(QStringLiteral(" removed"));
    ASSERT_TRUE(bob.RightClick(bobPage)) << bob.Trace();
    ASSERT_TRUE(bob.WaitFor(QStringLiteral("removed with 2 pages"))) << bob.Trace();
    EXPECT_TRUE(ann.WaitFor(QStringLiteral(" removed"), annRemovals + 2)) << ann.Trace();
    EXPECT_EQ(TokensIn(PictureWithTokens(bob, 4)).size(), 4U) << bob.Trace();

    // R draws a work zone: ann stands in no work zone, so the
    // paste is refused, and a box says why.
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("r"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > zone 2 named"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > session error 27"), 1, 30000)) << ann.Trace();
    EXPECT_TRUE(
        ann.WaitFor(QStringLiteral("Sample > refusal told: Nothing can be put on the table outside a work zone")))
        << ann.Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] { return ann.Window(QStringLiteral("corvale - Not put on the table")) != 0; }, kWindowReactionMs))
        << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(ann.Output()).join(QLatin1Char('\n')).toStdString(), "") << ann.Trace();
    EXPECT_EQ(UnexplainedErrors(bob.Output()).join(QLatin1Char('\n')).toStdString(), "") << bob.Trace();
}

} // namespace
