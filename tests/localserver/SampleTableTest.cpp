// The sample table as its keys and its documents reach a person: a key
// pressed with Alt or Ctrl does nothing on the board, H's hello shows in the
// room's chat of everyone present, a pasted page or a screen capture lands
// at most half the view wide and high so the board stays in sight, and the
// photograph of the room asked at the door is written without a script
// error; R draws a work zone that participants enter and leave, which the
// board of whoever stands in it outlines, and R again removes it; the
// summary asked by E lists a screen capture as it lists a pasted document,
// and a zone's summary lists a capture made by someone standing in it; S
// shares the screen with the room and S again stops the share.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const QString kSampleTableRoomChatShown = QStringLiteral("UI Vorlequin > room chat shown");
const QString kRoomChatLine = QStringLiteral("UI Vorlequin > room chat line of ");

// The board's size the sample logs at its session's start.
QSize BoardSize(SeatedClient& who)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Sample > board (\\d+)x(\\d+),")).match(who.Output());
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// The sizes the sample gave its pages, in the order it made them.
std::vector<QSize> PageSizes(SeatedClient& who)
{
    std::vector<QSize> sizes;
    QRegularExpressionMatchIterator pages =
        QRegularExpression(QStringLiteral("Sample > document \\d+ page \\d+ resource \\d+ shown (\\d+)x(\\d+)"))
            .globalMatch(who.Output());
    while (pages.hasNext()) {
        const QRegularExpressionMatch page = pages.next();
        sizes.emplace_back(page.captured(1).toInt(), page.captured(2).toInt());
    }
    return sizes;
}

// A page shown at most half the board both ways, its proportions those of
// its picture (within a pixel's rounding).
::testing::AssertionResult LeavesTheBoardInSight(const QSize& page, const QSize& picture, const QSize& board)
{
    if (page.isEmpty() || 2 * page.width() > board.width() + 1 || 2 * page.height() > board.height() + 1)
        return ::testing::AssertionFailure() << "page " << page.width() << "x" << page.height() << " on a board of "
                                             << board.width() << "x" << board.height();
    const double shown = static_cast<double>(page.width()) / page.height();
    const double drawn = static_cast<double>(picture.width()) / picture.height();
    if (std::abs(shown - drawn) > 0.02 * drawn)
        return ::testing::AssertionFailure() << "page " << page.width() << "x" << page.height() << " of a picture "
                                             << picture.width() << "x" << picture.height();
    return ::testing::AssertionSuccess();
}

// The screenshot dialog's title and its Yes button, from its bottom-right
// corner, in the English window the tests run.
const QString kScreenshotDialog = QStringLiteral("corvale - Screenshot");
const QPoint kYesButton(131, 28);

bool ClickFromCorner(SeatedClient& client, const QString& titleStart, const QPoint& fromCorner)
{
    const unsigned long window = client.Window(titleStart);
    if (window == 0)
        return false;
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    if (!geometry.waitForFinished(5000))
        return false;
    QHash<QString, int> values;
    for (const QByteArray& line : geometry.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    const QPoint at(values.value(QStringLiteral("X")) + values.value(QStringLiteral("WIDTH")) - fromCorner.x(),
                    values.value(QStringLiteral("Y")) + values.value(QStringLiteral("HEIGHT")) - fromCorner.y());
    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowraise"), QString::number(window), QStringLiteral("mousemove"),
                 QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    return click.waitForFinished(5000) && click.exitCode() == 0;
}

// C on the board, Yes in the screenshot dialog: the capture is on the table
// once the client has made its document, the documents-th of the meeting.
::testing::AssertionResult PutAScreenCapture(SeatedClient& ann, int documents)
{
    if (!ann.PressIn(QStringLiteral("corvale"), QStringLiteral("c")))
        return ::testing::AssertionFailure() << "C was not typed\n" << ann.Trace();
    if (!ann.WaitFor(QStringLiteral("Sample > screen capture asked")))
        return ::testing::AssertionFailure() << "no capture asked\n" << ann.Trace();
    if (!C_TLoopbackPeer::WaitUntil([&] { return ann.Window(kScreenshotDialog) != 0; }, 15000)
        || !ClickFromCorner(ann, kScreenshotDialog, kYesButton))
        return ::testing::AssertionFailure() << "the screenshot dialog was not answered\n" << ann.Trace();
    if (!ann.WaitFor(QStringLiteral("complete with 1 pages"), documents, 60000))
        return ::testing::AssertionFailure() << "no document of the capture\n" << ann.Trace();
    return ::testing::AssertionSuccess();
}

// Ann leaves by the door and answers Yes; the text of the room's summary
// her leaving wrote, read back from its PDF.
::testing::AssertionResult SummaryAfterLeaving(SeatedClient& ann, const QPoint& door, QString* text)
{
    if (!ann.Click(door) || !ann.WaitFor(QStringLiteral("Sample > leaving asked")))
        return ::testing::AssertionFailure() << "no leaving asked\n" << ann.Trace();
    if (!ann.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"))
        || !ann.WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, 30000))
        return ::testing::AssertionFailure() << "no summary written\n" << ann.Trace();
    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("C_TPDFWritePermanentRoom::Start\\(\\) (.*Sample summary\\.pdf)"))
            .match(ann.Output());
    if (!start.hasMatch())
        return ::testing::AssertionFailure() << "no summary's file\n" << ann.Trace();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), start.captured(1), QStringLiteral("-")});
    if (!reader.waitForFinished(30000))
        return ::testing::AssertionFailure() << "pdftotext did not end";
    *text = QString::fromUtf8(reader.readAllStandardOutput());
    return ::testing::AssertionSuccess();
}

using SampleTable = C_TMeetingFixture;

TEST_F(SampleTable, KeysWithAltOrCtrlDoNothingAndHelloShowsInEveryonesRoomChat)
{
    ASSERT_TRUE(SeatAnnAndBob(kSampleTableRoomChatShown));

    // The board takes the keyboard once clicked between the tokens.
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(*m_ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    ASSERT_TRUE(m_ann->Click(middle / 4)) << m_ann->Trace();
    const int chatLinesAnn = m_ann->Count(kRoomChatLine);
    const int chatLinesBob = m_bob->Count(kRoomChatLine);

    // The keys with Alt or Ctrl, then P alone: the script reads keys in
    // order, so the pen's switch tells that every key before it was read.
    for (const char* key : {"alt+p", "alt+d", "alt+h", "alt+e", "ctrl+p", "ctrl+e", "ctrl+h"})
        ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QLatin1String(key))) << key << m_ann->Trace();
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("p"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > pen on"))) << m_ann->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > pen ")), 1) << m_ann->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > dialog box")), 0) << m_ann->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > summary asked")), 0) << m_ann->Trace();

    // H alone: the hello shows in both room chats, and is the only line
    // there (the room's server keeps the order of what Ann sent).
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("h"))) << m_ann->Trace();
    ASSERT_TRUE(m_bob->WaitFor(kRoomChatLine, chatLinesBob + 1, kMeetingWaitMs)) << m_bob->Trace();
    ASSERT_TRUE(m_ann->WaitFor(kRoomChatLine, chatLinesAnn + 1, kMeetingWaitMs)) << m_ann->Trace();
    EXPECT_TRUE(m_bob->Output().contains(kRoomChatLine + QStringLiteral("Ann"))) << m_bob->Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > chat from"))) << m_bob->Trace();
    EXPECT_EQ(m_bob->Count(QStringLiteral("Sample > chat from")), 1) << m_bob->Trace();
    EXPECT_EQ(m_bob->Count(kRoomChatLine), chatLinesBob + 1) << m_bob->Trace();
}

TEST_F(SampleTable, APastedPageAndAScreenCaptureLeaveTheBoardInSight)
{
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("page.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));

    SeatedClient ann(QStringLiteral("ann-pages"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    const QSize board = BoardSize(ann);
    ASSERT_FALSE(board.isEmpty()) << ann.Trace();

    // A page of a pasted PDF, converted 1350 pixels wide.
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("complete with 1 pages"), 1, 60000)) << ann.Trace();
    std::vector<QSize> pages = PageSizes(ann);
    ASSERT_EQ(pages.size(), 1u) << ann.Trace();
    EXPECT_TRUE(LeavesTheBoardInSight(pages[0], QSize(1350, 1747), board));

    // A screen capture, the size of the screen, put on the table.
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(PutAScreenCapture(ann, 2));
    pages = PageSizes(ann);
    ASSERT_EQ(pages.size(), 2u) << ann.Trace();
    EXPECT_TRUE(LeavesTheBoardInSight(pages[1], QGuiApplication::primaryScreen()->size(), board));
}

// The zone's edge, the darker green of the sample's "zone.png".
const QColor kZoneEdge(30, 140, 60);
// Enough sampled pixels of that green for the zone's edge on a board shown
// at about its size: the edge samples to some 600.
constexpr int kZoneEdgePixels = 200;

int ZoneEdgeIn(const QImage& picture)
{
    return PixelsNear(picture, kZoneEdge, -1, 24);
}

// The orange outline of "zone-here.png", which a participant's own board lays
// over the zone while they stand in it.
const QColor kOwnZoneEdge(255, 140, 0);

int OwnZoneEdgeIn(const QImage& picture)
{
    return PixelsNear(picture, kOwnZoneEdge, -1, 24);
}

// The middle of the zone's edge as the window shows it: the pixels of the
// edge's green in the later picture that the earlier one lacks.
QPoint ZoneMiddle(const QImage& before, const QImage& after)
{
    const QImage earlier = before.convertToFormat(QImage::Format_RGB32);
    const QImage later = after.convertToFormat(QImage::Format_RGB32);
    QRect edge;
    for (int y = 0; y < std::min(earlier.height(), later.height()); ++y)
        for (int x = 0; x < std::min(earlier.width(), later.width()); ++x)
            if (Near(later.pixel(x, y), kZoneEdge, 24) && !Near(earlier.pixel(x, y), kZoneEdge, 24))
                edge |= QRect(x, y, 1, 1);
    return edge.isEmpty() ? QPoint() : edge.center();
}

// Ann's R draws the zone on both boards, where she stands outside it and the
// table takes nothing of her; a click on it takes her in, which her board
// alone shows by the zone's outline, and her paste lands; another takes her
// out, and the outline goes. Bob's R removes the zone from both boards, and the
// table takes her paste again.
TEST_F(SampleTable, RDrawsAZoneThatParticipantsEnterAndLeaveAndRAgainRemovesIt)
{
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("page.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));
    ASSERT_TRUE(SeatAnnAndBob());
    ASSERT_TRUE(m_ann->Place(0, 0));
    ASSERT_TRUE(m_bob->Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(*m_ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    middle /= 4;
    const int bareEdge = ZoneEdgeIn(PictureWithTokens(*m_bob, 4));
    const QImage annBare = PictureWithTokens(*m_ann, 4);

    const QString drawn = QStringLiteral("Sample > zone 2 Coin lecture drawn");
    const QString outside = QStringLiteral("Sample > standing in zone 1, the table takes things: false");
    const QString inside = QStringLiteral("Sample > standing in zone 2, the table takes things: true");
    const QString hall = QStringLiteral("Sample > standing in zone 1, the table takes things: true");
    ASSERT_TRUE(m_ann->Click(middle)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("r"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(drawn, 1, kWindowReactionMs)) << m_ann->Trace();
    ASSERT_TRUE(m_bob->WaitFor(drawn, 1, kMeetingWaitMs)) << m_bob->Trace();
    EXPECT_TRUE(m_ann->WaitFor(outside, 1, kWindowReactionMs)) << m_ann->Trace();
    EXPECT_TRUE(m_bob->WaitFor(outside, 1, kWindowReactionMs)) << m_bob->Trace();
    int shownEdge = 0;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            shownEdge = ZoneEdgeIn(m_bob->Picture(QStringLiteral("corvale")));
            return shownEdge >= bareEdge + kZoneEdgePixels;
        },
        kWindowReactionMs))
        << "bob's board shows " << shownEdge << " pixels of the zone's edge, " << bareEdge << " before";

    // A click on the zone takes ann in: her paste lands.
    QPoint zone;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            zone = ZoneMiddle(annBare, m_ann->Picture(QStringLiteral("corvale")));
            return !zone.isNull();
        },
        kWindowReactionMs))
        << "ann's board shows no zone";
    ASSERT_FALSE(zone.isNull());
    ASSERT_TRUE(m_ann->Click(zone)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > entering zone 2 Coin lecture"), 1, kWindowReactionMs))
        << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(inside, 1, kWindowReactionMs)) << m_ann->Trace();
    int ownEdge = 0;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            ownEdge = OwnZoneEdgeIn(m_ann->Picture(QStringLiteral("corvale")));
            return ownEdge >= kZoneEdgePixels;
        },
        kWindowReactionMs))
        << "ann's board shows " << ownEdge << " pixels of her zone's outline once she stands in it";
    // Bob's window, raised over Ann's for its picture, shows what lay there
    // until it has painted itself again: the first pictures may hold Ann's.
    int bobsEdge = 0;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobsEdge = OwnZoneEdgeIn(m_bob->Picture(QStringLiteral("corvale")));
            return bobsEdge < kZoneEdgePixels;
        },
        kWindowReactionMs))
        << "bob stands outside the zone, yet his board shows " << bobsEdge << " pixels of its outline";
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("complete with 1 pages"), 1, 60000)) << m_ann->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > session error")), 0) << m_ann->Trace();

    // Another click takes her out again.
    ASSERT_TRUE(m_ann->Click(zone)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > leaving zone 2"), 1, kWindowReactionMs)) << m_ann->Trace();
    EXPECT_TRUE(m_ann->WaitFor(outside, 2, kWindowReactionMs)) << m_ann->Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            ownEdge = OwnZoneEdgeIn(m_ann->Picture(QStringLiteral("corvale")));
            return ownEdge < kZoneEdgePixels;
        },
        kWindowReactionMs))
        << "ann's board still shows " << ownEdge << " pixels of her zone's outline after leaving it";

    // Bob's R removes the zone, which ann made, from both boards.
    ASSERT_TRUE(m_bob->Click(middle)) << m_bob->Trace();
    ASSERT_TRUE(m_bob->PressIn(QStringLiteral("corvale"), QStringLiteral("r"))) << m_bob->Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > zone 2 removal asked"), 1, kWindowReactionMs))
        << m_bob->Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > zone 2 removed"), 1, kMeetingWaitMs)) << m_bob->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("Sample > zone 2 removed"), 1, kMeetingWaitMs)) << m_ann->Trace();
    EXPECT_TRUE(m_ann->WaitFor(hall, 2, kWindowReactionMs)) << m_ann->Trace();
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            shownEdge = ZoneEdgeIn(m_bob->Picture(QStringLiteral("corvale")));
            return shownEdge < bareEdge + kZoneEdgePixels;
        },
        kWindowReactionMs))
        << "bob's board still shows " << shownEdge << " pixels of the zone's edge, " << bareEdge << " before";

    // In the hall again, ann's paste lands.
    ASSERT_TRUE(m_ann->Click(middle)) << m_ann->Trace();
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("complete with 1 pages"), 2, 60000)) << m_ann->Trace();
    EXPECT_EQ(m_ann->Count(QStringLiteral("Sample > session error")), 0) << m_ann->Trace();
}

TEST_F(SampleTable, ThePhotographOfTheRoomIsWrittenWithoutAScriptError)
{
    SeatedClient ann(QStringLiteral("ann-photograph"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("CABINET5")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();

    // The door asks whether to save; Yes offers Save and Export,
    // "Photograph the room." ticked as a first run has it; Return saves and
    // photographs.
    ASSERT_TRUE(ann.Click(door));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > leaving asked, save offered"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Leave the room"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > save answered true"), 1, 30000)) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > export with 4 tokens")), 1) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("TExport")), 0) << ann.Trace();

    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    QStringList photographs;
    QDirIterator found(home, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        photographs << found.next();
    EXPECT_EQ(photographs.size(), 1) << photographs.join(QLatin1Char('\n')).toStdString();
}

// Ann, beside Bob, pastes a one-page PDF, puts a screen capture on the
// table, asks for the room's summary and leaves by the door: the summary lists both, each a
// document of its own.
TEST_F(SampleTable, TheSummaryListsTheScreenCaptureBesideThePastedDocument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdftotext) is not installed");
    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("agenda.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));

    ASSERT_TRUE(SeatAnnAndBob());
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(ann.Place(0, 0));
    // The door, found by the tokens before the pages cover them.
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(pdf));
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("complete with 1 pages"), 1, 60000)) << ann.Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > viewer page 1 of document"), 1, 60000)) << m_bob->Trace();

    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("e"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > summary asked"))) << ann.Trace();
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(PutAScreenCapture(ann, 2));
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > viewer page 1 of document"), 2, 60000)) << m_bob->Trace();

    QString whole;
    ASSERT_TRUE(SummaryAfterLeaving(ann, door, &whole));
    // The pasted document under its file's name, the capture, which has
    // none, under its number.
    EXPECT_TRUE(whole.contains(QStringLiteral("agenda"))) << whole.toStdString();
    EXPECT_FALSE(whole.contains(QStringLiteral("Document 001"))) << whole.toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("Document 002"))) << whole.toStdString() << ann.Trace();
    EXPECT_FALSE(whole.contains(QStringLiteral("Document 003"))) << whole.toStdString();
    EXPECT_EQ(ann.Count(QStringLiteral(" left out")), 0) << ann.Trace();
}

// Ann draws the zone with R and enters it, asks for the summary and puts a
// screen capture on the table without moving it, then leaves by the door:
// the room's one zone is its table, and the capture made by someone standing
// in it belongs to it, so the zone's summary lists it.
TEST_F(SampleTable, TheZonesSummaryListsAScreenCaptureMadeInTheZone)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdftotext) is not installed");
    ASSERT_TRUE(SeatAnnAndBob());
    SeatedClient& ann = *m_ann;
    ASSERT_TRUE(ann.Place(0, 0));
    QPoint door;
    ASSERT_TRUE(ControlOnScreen(ann, QStringLiteral("door"), &door)) << ann.Trace();
    const QImage bare = PictureWithTokens(ann, 4);
    const std::vector<S_TTokenSpot> spots = TokensIn(bare);
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    middle /= 4;

    ASSERT_TRUE(ann.Click(middle)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("r"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > zone 2 Coin lecture drawn"), 1, kWindowReactionMs)) << ann.Trace();
    QPoint zone;
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            zone = ZoneMiddle(bare, ann.Picture(QStringLiteral("corvale")));
            return !zone.isNull();
        },
        kWindowReactionMs))
        << "ann's board shows no zone";
    ASSERT_TRUE(ann.Click(zone)) << ann.Trace();
    ASSERT_TRUE(
        ann.WaitFor(QStringLiteral("Sample > standing in zone 2, the table takes things: true"), 1, kWindowReactionMs))
        << ann.Trace();

    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("e"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > summary asked"))) << ann.Trace();
    ASSERT_TRUE(PutAScreenCapture(ann, 1));
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > viewer page 1 of document"), 1, 60000)) << m_bob->Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("Sample > session error")), 0) << ann.Trace();

    QString whole;
    ASSERT_TRUE(SummaryAfterLeaving(ann, door, &whole));
    EXPECT_TRUE(whole.contains(QStringLiteral("Document 001"))) << whole.toStdString() << ann.Trace();
    EXPECT_FALSE(whole.contains(QStringLiteral("Document 002"))) << whole.toStdString();
}

// S on Ann's board shares her screen: her client starts grabbing what lies
// under the share's frame, and the picture of it lies on Bob's table too; S
// again stops the share and takes the picture off both tables.
TEST_F(SampleTable, SOnTheBoardSharesTheScreenWithTheRoomAndSAgainStopsIt)
{
    ASSERT_TRUE(SeatAnnAndBob());
    ASSERT_TRUE(m_ann->Place(0, 0));
    const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(*m_ann, 4));
    ASSERT_EQ(spots.size(), 4u) << Describe(spots);
    QPoint middle;
    for (const S_TTokenSpot& spot : spots)
        middle += spot.centre;
    ASSERT_TRUE(m_ann->Click(middle / 4)) << m_ann->Trace();

    const QString shown = QStringLiteral("Sample > screen share shown");
    const int shownToBob = m_bob->Count(shown);
    ASSERT_TRUE(m_ann->WaitAfter(
        QStringLiteral("Sample > screen share started"),
        [&] { return m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("s")); }, kWindowReactionMs))
        << m_ann->Trace();
    EXPECT_TRUE(m_ann->WaitFor(QStringLiteral("C_TShareScreen::Start thread started"), 1, kWindowReactionMs))
        << m_ann->Trace();
    // The frame took the screen and the capture thread grabs the area inside it.
    EXPECT_TRUE(m_ann->WaitFor(QStringLiteral("@@@@@ ShareScreen @@@@@ > Capture  W = "), 1, kWindowReactionMs))
        << m_ann->Trace();
    ASSERT_TRUE(m_bob->WaitFor(shown, shownToBob + 1, kMeetingWaitMs)) << m_bob->Trace();

    const QString removed = QStringLiteral("Sample > screen share removed");
    const int removedForBob = m_bob->Count(removed);
    ASSERT_TRUE(m_ann->WaitAfter(
        QStringLiteral("Sample > screen share stopped"),
        [&] { return m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("s")); }, kWindowReactionMs))
        << m_ann->Trace();
    EXPECT_TRUE(m_ann->WaitFor(QStringLiteral("C_TShareScreen::Stop thread terminated"), 1, kWindowReactionMs))
        << m_ann->Trace();
    EXPECT_TRUE(m_bob->WaitFor(removed, removedForBob + 1, kMeetingWaitMs)) << m_bob->Trace();
    EXPECT_TRUE(m_ann->Running());
    EXPECT_TRUE(m_bob->Running());
    EXPECT_TRUE(UnexplainedErrors(m_ann->Output()).isEmpty())
        << UnexplainedErrors(m_ann->Output()).join('\n').toStdString();
}

} // namespace
