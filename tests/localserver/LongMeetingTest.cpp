// A person's whole meeting on the local deployment, each state's picture kept
// with the test's output: Ann signs in and joins the room "Salon", Bob joins
// her, and both sit five minutes without touching anything, well past the
// client's idle limit of 60 s, while the deployment's servers answer their
// pings and keep their links alive. No link is closed; then Ann moves a token
// and clicks another, and Bob sees both; Bob leaves and comes back to the
// table as it stands; Cleo mistypes her password, then the join code, and
// from the panels the failures give back, enters; Ann leaves through the
// window's close and comes back. Long on purpose: it is the one test that
// sits in real time.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"
#include "WindowClose.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "support/UnderSanitizers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSitMs = 5 * 60 * 1000;
const QString kIdleClose = QStringLiteral("CheckIdle() detect a to long inanctivity");
const QString kDisconnected = QStringLiteral("UI Vorlequin > end of table");
const QString kLoginPanel = QStringLiteral("UI Vorlequin > login panel shown");
const QString kLongJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");

// The pixels of the theme's error colour: the sign-in panel's reason.
int ErrorTextPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count +=
                qAbs(qRed(line[x]) - 0xe7) + qAbs(qGreen(line[x]) - 0x6f) + qAbs(qBlue(line[x]) - 0x51) < 40 ? 1 : 0;
    }
    return count;
}

TEST(LongMeeting, TwoParticipantsSitFiveMinutesAndTheTableStillMoves)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    // Five minutes of real time: the gcc pass sits them; the sanitizers meet
    // the same roads in the shorter meeting tests.
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the five-minute sit runs without the sanitizers";
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann-long"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob-long"));
    ASSERT_TRUE(ann->Start(server.ClientConfFile())) << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    Keep(ann->Picture(QStringLiteral("corvale")), QStringLiteral("meeting-01-sign-in.png"));
    ASSERT_TRUE(ann->SignIn(server, QStringLiteral("ann@corvale.local")));
    Keep(ann->Picture(QStringLiteral("corvale")), QStringLiteral("meeting-02-join-panel.png"));
    ASSERT_TRUE(ann->TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kTableEntered)) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Trace();
    Keep(PictureWithTokens(*ann, 4), QStringLiteral("meeting-03-table.png"));
    ASSERT_TRUE(Enter(*bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob->WaitFor(kSessionStarted)) << bob->Trace();

    // Either client ending its table ends the wait early.
    QElapsedTimer sat;
    sat.start();
    const bool ended = C_TLoopbackPeer::WaitUntil(
        [&] { return ann->Count(kDisconnected) + bob->Count(kDisconnected) > 0 || !ann->Running() || !bob->Running(); },
        kSitMs);
    EXPECT_FALSE(ended) << "after " << sat.elapsed() / 1000 << " s\n" << ann->Trace() << bob->Trace();
    for (SeatedClient* who : {ann.get(), bob.get()})
        EXPECT_EQ(who->Count(kIdleClose), 0) << who->Trace();

    // Ann drags "east" and clicks "north", which switches its picture; Bob
    // hears both.
    ASSERT_TRUE(ann->Place(0, 0));
    const std::vector<S_TTokenSpot> tokens = TokensIn(PictureWithTokens(*ann, 4));
    ASSERT_EQ(tokens.size(), 4u) << Describe(tokens);
    const QPoint east = Extreme(tokens, false, 1, 0);
    const QPoint north = Extreme(tokens, true, 0, -1);
    ASSERT_TRUE(ann->Drag(east, east + QPoint(40, 80)));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > token east dropped"))) << ann->Trace();
    QPoint dropped;
    ASSERT_TRUE(LoggedPlace(ann->Output(), QStringLiteral("east"), QStringLiteral("dropped"), &dropped, nullptr));
    ASSERT_TRUE(ann->Click(north));
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > token north switched"))) << ann->Trace();
    const QString moved = QStringLiteral("token east updated at %1, %2 image 1").arg(dropped.x()).arg(dropped.y());
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("Sample > ") + moved)) << bob->Trace();
    EXPECT_TRUE(bob->WaitFor(QStringLiteral("Sample > token north updated at -96, -160 image 1"))) << bob->Trace();
    const QImage annMoved = PictureWithTokens(*ann, 4);
    Keep(annMoved, QStringLiteral("meeting-04-moved.png"));

    // Bob leaves; Ann's table goes on.
    EXPECT_EQ(UnexplainedErrors(bob->Output()).join(QLatin1Char('\n')).toStdString(), "") << bob->Trace();
    bob.reset();
    EXPECT_FALSE(ann->WaitFor(kDisconnected, 1, 3000)) << ann->Trace();
    KeepScreen(QStringLiteral("meeting-05-bob-left.png"));

    // He comes back (a client of his own again) to the table as it stands.
    auto bobAgain = std::make_unique<SeatedClient>(QStringLiteral("bob-back"));
    ASSERT_TRUE(Enter(*bobAgain, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bobAgain->WaitFor(kSessionStarted)) << bobAgain->Trace();
    EXPECT_TRUE(bobAgain->Output().contains(
        QStringLiteral("Sample > token east created at %1, %2 image 1").arg(dropped.x()).arg(dropped.y())))
        << bobAgain->Trace();
    ASSERT_TRUE(bobAgain->Place(0, 0));
    const QImage bobBack = PictureWithTokens(*bobAgain, 4);
    Keep(bobBack, QStringLiteral("meeting-06-bob-back.png"));
    EXPECT_TRUE(SameTokens(AroundTheirCentre(TokensIn(annMoved)), AroundTheirCentre(TokensIn(bobBack)), 4))
        << Describe(TokensIn(annMoved)) << "/ " << Describe(TokensIn(bobBack));

    // Cleo mistypes her password: the backend refuses it once and the
    // sign-in panel comes back with its reason, from which the right one
    // signs in. Then she mistypes the code: the join ends and gives the join
    // panel back, from which the right code enters.
    SeatedClient cleo(QStringLiteral("cleo-long"));
    ASSERT_TRUE(cleo.Start(server.ClientConfFile())) << cleo.Trace();
    const QImage signIn = cleo.Picture(QStringLiteral("corvale"));
    ASSERT_TRUE(cleo.TypeCode(QStringLiteral("cleo@corvale.local")));
    ASSERT_TRUE(cleo.WaitFor(QStringLiteral("/api/users/exists > http result"))) << cleo.Trace();
    ASSERT_TRUE(cleo.WaitAfter(kLoginPanel, [&] { return cleo.TypeCode(QStringLiteral("not-the-password")); }))
        << cleo.Trace();
    ASSERT_TRUE(server.WaitForLines(QStringLiteral("POST /api/users/login -> 401"), 1, 20000));
    QImage refused;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            refused = cleo.Picture(QStringLiteral("corvale"));
            return ErrorTextPixels(refused) > ErrorTextPixels(signIn) + 20;
        },
        kWindowReactionMs);
    Keep(refused, QStringLiteral("meeting-07-wrong-password.png"));
    EXPECT_GT(ErrorTextPixels(refused), ErrorTextPixels(signIn) + 20) << "the refusal's reason shows";
    ASSERT_TRUE(cleo.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+a")));
    ASSERT_TRUE(cleo.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(cleo.WaitFor(kLongJoinPanel)) << cleo.Trace();
    EXPECT_EQ(server.CountLines(QStringLiteral("POST /api/users/login -> 401")), 1)
        << "a refused password is sent once";
    ASSERT_TRUE(cleo.WaitAfter(kLongJoinPanel, [&] { return cleo.TypeCode(QStringLiteral("NOSUCH9")); }))
        << cleo.Trace();
    ASSERT_TRUE(cleo.WaitFor(QStringLiteral("UI Vorlequin > join ended with code"))) << cleo.Trace();
    KeepScreen(QStringLiteral("meeting-08-wrong-code.png"));
    ASSERT_TRUE(cleo.PressIn(QStringLiteral("corvale"), QStringLiteral("Escape")));
    ASSERT_TRUE(cleo.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo.WaitFor(kSessionStarted)) << cleo.Trace();
    ASSERT_TRUE(cleo.Place(0, 0));
    Keep(PictureWithTokens(cleo, 4), QStringLiteral("meeting-09-cleo.png"));

    // Ann closes the window at the table: its script lets her go, the join
    // panel comes back, and she enters again to the table as the others
    // keep it.
    const unsigned long table = ann->Window(QStringLiteral("corvale - Salon"));
    ASSERT_NE(table, 0UL) << ann->Trace();
    const int joinPanels = ann->Count(kLongJoinPanel);
    ASSERT_TRUE(LeaveByClosing(*ann, table, QStringLiteral("Return"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(kLongJoinPanel, joinPanels + 1)) << ann->Trace();
    Keep(ann->Picture(QStringLiteral("corvale")), QStringLiteral("meeting-10-ann-left.png"));
    ASSERT_TRUE(ann->WaitAfter(kSessionStarted, [&] { return ann->TypeCode(QStringLiteral("SALON1")); }))
        << ann->Trace();
    ASSERT_TRUE(ann->Place(0, 0));
    const QImage annBack = PictureWithTokens(*ann, 4);
    Keep(annBack, QStringLiteral("meeting-11-ann-back.png"));
    EXPECT_TRUE(SameTokens(AroundTheirCentre(TokensIn(annMoved)), AroundTheirCentre(TokensIn(annBack)), 4))
        << Describe(TokensIn(annMoved)) << "/ " << Describe(TokensIn(annBack));

    // Ann's one end of table is the one she asked for; Cleo's refused
    // password explains its one error line.
    const QString refusedLine = QStringLiteral("Not logged because of credentials");
    for (SeatedClient* who : {ann.get(), bobAgain.get(), &cleo}) {
        EXPECT_TRUE(who->Running()) << who->Trace();
        EXPECT_EQ(who->Count(kDisconnected), who == ann.get() ? 1 : 0) << who->Trace();
        QStringList errors = UnexplainedErrors(who->Output());
        if (who == &cleo && errors.filter(refusedLine).size() == 1)
            errors.removeAll(errors.filter(refusedLine).first());
        EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), "") << who->Trace();
    }
}

} // namespace
