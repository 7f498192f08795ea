// What lies on a permanent table stays readable after the person who put it
// there has left: Ann and Cleo sit in Salon, Ann pastes a PDF of two pages,
// Ann leaves by the table's door, Cleo leaves by hers and comes back with
// Return. Every page's picture still reaches Cleo's table, and then Bob's,
// who comes in afterwards and never saw it, from the room's file server,
// which kept it; nothing on their tables says a picture could not be loaded.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kJoinPanel = QStringLiteral("UI Vorlequin > join panel shown");

QString LowResolutionReceived(const QString& resource)
{
    return QStringLiteral("C_TResourceImageProvider::Ret_TextureBuffer() res ") + resource
           + QStringLiteral(" low resolution received");
}

// Where the table's door is on the screen, the window placed at the
// corner: found while nothing lies on the table over its tokens. The
// tokens' places are those the table's creator logged.
::testing::AssertionResult FindTheDoor(SeatedClient& who, SeatedClient& creator, QPoint* door)
{
    if (!who.Place(0, 0))
        return ::testing::AssertionFailure() << "the window could not be placed";
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(who, 4));
    QPoint north;
    if (spots.size() != 4
        || !LoggedPlace(creator.Output(), QStringLiteral("north"), QStringLiteral("shown"), &north, nullptr))
        return ::testing::AssertionFailure() << "no tokens on the table\n" << who.Trace();
    const QRegularExpression shown(QStringLiteral("Sample > control door shown at (-?\\d+), (-?\\d+)"));
    QRegularExpressionMatch last;
    QRegularExpressionMatchIterator it = shown.globalMatch(who.Output());
    while (it.hasNext())
        last = it.next();
    if (!last.hasMatch())
        return ::testing::AssertionFailure() << "no door on the table\n" << who.Trace();
    *door = QPoint(last.captured(1).toInt(), last.captured(2).toInt()) + Extreme(spots, true, 0, -1) - north;
    return ::testing::AssertionSuccess();
}

// The table's door, then Yes (the default) in the question whether to
// leave: the join panel comes, its code field holding the room's code.
::testing::AssertionResult LeaveByTheDoor(SeatedClient& who, const QPoint& door)
{
    const int joinPanels = who.Count(kJoinPanel);
    if (!who.Place(0, 0))
        return ::testing::AssertionFailure() << "the window could not be placed";
    if (!who.WaitAfter(
            QStringLiteral("Sample > leaving asked"), [&] { return who.Click(door); }, kWindowReactionMs))
        return ::testing::AssertionFailure() << "the door did not answer\n" << who.Trace();
    const ::testing::AssertionResult yes =
        who.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"));
    if (!yes)
        return yes;
    if (!who.WaitFor(kJoinPanel, joinPanels + 1, 20000))
        return ::testing::AssertionFailure() << "no join panel\n" << who.Trace();
    return ::testing::AssertionSuccess();
}

class TableOutlivesAuthor : public C_TMeetingFixture
{
protected:
    TableOutlivesAuthor()
        : C_TMeetingFixture(kPasteTools)
    {
    }
};

TEST_F(TableOutlivesAuthor, PagesOnAPermanentTableReachWhoeverComesBackAfterTheirAuthorLeft)
{
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("two pages.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2));

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann-leaves"));
    ASSERT_TRUE(Enter(*ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann->WaitFor(kSessionStarted)) << ann->Trace();
    SeatedClient cleo(QStringLiteral("cleo-stays"));
    ASSERT_TRUE(Enter(cleo, m_server, QStringLiteral("cleo@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(cleo.WaitFor(kSessionStarted)) << cleo.Trace();
    QPoint annDoor;
    ASSERT_TRUE(FindTheDoor(*ann, *ann, &annDoor));
    QPoint cleoDoor;
    ASSERT_TRUE(FindTheDoor(cleo, *ann, &cleoDoor));

    // Ann pastes the document on the table.
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(ann->Place(0, 0));
    ASSERT_TRUE(ann->Click(QPoint(520, 420))) << ann->Trace();
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("complete with 2 pages"), 1, 60000)) << ann->Trace();
    for (int page = 1; page <= 2; ++page)
        ASSERT_TRUE(cleo.WaitFor(QStringLiteral("Sample > viewer page %1 of document").arg(page), 1, 60000))
            << cleo.Trace();
    QStringList pages;
    const QRegularExpression pageResource(QStringLiteral("Sample > document \\d+ page \\d+ resource (\\d+)"));
    QRegularExpressionMatchIterator named = pageResource.globalMatch(ann->Output());
    while (named.hasNext())
        pages << named.next().captured(1);
    pages.removeDuplicates();
    ASSERT_EQ(pages.size(), 2) << ann->Trace();
    // While Ann is there, Cleo's table shows both pages.
    for (const QString& resource : pages)
        EXPECT_TRUE(cleo.WaitFor(LowResolutionReceived(resource), 1, 30000)) << cleo.Trace();

    // Ann leaves by the door, and her client goes away.
    ASSERT_TRUE(LeaveByTheDoor(*ann, annDoor));
    ann.reset();

    // Cleo leaves too, and comes back: the permanent room kept its table.
    ASSERT_TRUE(LeaveByTheDoor(cleo, cleoDoor));
    const int entered = cleo.Count(kTableEntered);
    const int started = cleo.Count(kSessionStarted);
    const QString before = cleo.Output();
    ASSERT_TRUE(cleo.PressIn(QStringLiteral("corvale"), QStringLiteral("Return"))) << cleo.Trace();
    ASSERT_TRUE(cleo.WaitFor(kTableEntered, entered + 1, 40000)) << cleo.Trace();
    ASSERT_TRUE(cleo.WaitFor(kSessionStarted, started + 1)) << cleo.Trace();
    for (int page = 1; page <= 2; ++page)
        EXPECT_TRUE(cleo.WaitFor(QStringLiteral("Sample > viewer page %1 of document").arg(page),
                                 before.count(QStringLiteral("Sample > viewer page %1 of document").arg(page)) + 1,
                                 30000))
            << cleo.Trace();

    // Each page's picture comes again, from the file server alone.
    for (const QString& resource : pages) {
        const QString low = LowResolutionReceived(resource);
        EXPECT_TRUE(cleo.WaitFor(low, before.count(low) + 1, 30000))
            << "page " << resource.toStdString() << " never came back\n"
            << cleo.Trace();
    }
    KeepScreen(QStringLiteral("table-outlives-author.png"));
    const QString after = cleo.Output().mid(before.size());
    EXPECT_FALSE(after.contains(QStringLiteral("could not be loaded"))) << cleo.Trace();
    EXPECT_FALSE(after.contains(QStringLiteral("asked again"))) << cleo.Trace();
    EXPECT_EQ(UnexplainedErrors(cleo.Output()).join(QLatin1Char('\n')).toStdString(), "") << cleo.Trace();

    // Bob, who never saw the document, comes after them all: every page's
    // picture reaches him, from the file server alone.
    SeatedClient bob(QStringLiteral("bob-afterwards"));
    ASSERT_TRUE(Enter(bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    for (const QString& resource : pages)
        EXPECT_TRUE(bob.WaitFor(LowResolutionReceived(resource), 1, 30000)) << bob.Trace();
    EXPECT_FALSE(bob.Output().contains(QStringLiteral("could not be loaded"))) << bob.Trace();
    EXPECT_EQ(UnexplainedErrors(bob.Output()).join(QLatin1Char('\n')).toStdString(), "") << bob.Trace();
}

} // namespace
