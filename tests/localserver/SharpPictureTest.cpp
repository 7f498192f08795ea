// A picture Ann pastes on the table reaches Bob's board first coarse, then,
// once its full content has arrived, as it shows on hers. The picture is a
// fine checkerboard beside four panels of known colours inside a cyan frame
// that tells where it lies on each board; the sample lays it beside its
// board, so both show it at the same reduced size, and Bob's is read against
// Ann's.
#include "ClipboardLink.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const QColor kFrame(0, 255, 255);
// The picture's width: the board shows it at its own size.
constexpr int kWidth = 320;
// A grey that a coloured cast shows on at once, and three plain colours.
const QColor kGrey(128, 128, 128);
const QColor kRed(210, 40, 40);
const QColor kGreen(40, 170, 60);
const QColor kBlue(40, 60, 210);
// The mean distance per channel within which two boards show the picture
// alike; a coarse copy that stayed coarse read 46 levels from the full one.
constexpr double kAlike = 8.0;

// The picture: a frame of a twentieth of its width, inside it the left half
// a checkerboard of squares of 6 pixels, the right half four panels one
// above the other. Small enough for the board to show it at its own size,
// where the low resolution (a quarter of it) loses the squares.
QImage TestPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(kFrame);
    const int border = width / 20;
    const QRect inside(border, border, width - 2 * border, height - 2 * border);
    const int square = 6;
    QPainter painter(&picture);
    const QRect checker(inside.left(), inside.top(), inside.width() / 2, inside.height());
    for (int y = checker.top(); y <= checker.bottom(); y += square)
        for (int x = checker.left(); x <= checker.right(); x += square) {
            const bool black = ((x - checker.left()) / square + (y - checker.top()) / square) % 2 == 0;
            painter.fillRect(QRect(x, y, square, square).intersected(checker), black ? Qt::black : Qt::white);
        }
    const QColor panels[] = {kGrey, kRed, kGreen, kBlue};
    const int panelHeight = inside.height() / 4;
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(checker.right() + 1, inside.top() + i * panelHeight, inside.width() - checker.width(),
                               i == 3 ? inside.height() - 3 * panelHeight : panelHeight),
                         panels[i]);
    return picture;
}

// Where the frame lies in a window's picture: the bounds of its cyan pixels.
QRect FrameIn(const QImage& picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (Near(picture.pixel(x, y), kFrame, 40))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The mean distance of colour, per channel, between the framed picture as
// one board shows it and as another does, the second scaled to the first's
// size: boards that show the same texture at one size read a few levels
// apart, a coarse copy's blocks and shifted colours many more.
double Distance(const QImage& one, const QRect& oneFrame, const QImage& other, const QRect& otherFrame)
{
    const QImage mine = one.copy(oneFrame).convertToFormat(QImage::Format_RGB32);
    const QImage theirs = other.copy(otherFrame)
                              .scaled(mine.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    long long channels = 0;
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x) {
            const QRgb a = mine.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            channels += 3;
        }
    return channels == 0 ? 255.0 : sum / static_cast<double>(channels);
}

// The distance at the best of the places a pixel around Bob's frame: two
// boards lay the same item a pixel apart when their views differ by a
// fraction of one, and the checkerboard's fine squares then read as far
// apart as a coarse copy's.
double Closest(const QImage& one, const QRect& oneFrame, const QImage& other, const QRect& otherFrame)
{
    double best = 255.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min(best, Distance(one, oneFrame, other, otherFrame.translated(dx, dy)));
    return best;
}

// A frame large enough to read the picture within: the sample shows a
// picture at least 48 pixels wide.
bool Readable(const QRect& frame)
{
    return frame.width() >= 40 && frame.height() >= 30;
}

TEST(SharpPicture, APastedPhotographIsSharpOnBobsBoardOnceItsContentHasArrived)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("xclip is not installed");
    QString reason;
    TempFolder data;
    LocalServerProcess server;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    std::unique_ptr<SeatedClient> ann;
    std::unique_ptr<SeatedClient> bob;
    ASSERT_TRUE(SeatAnnAndBob(server, ann, bob));

    TempFolder documents;
    const QString photo = documents.File(QStringLiteral("photo.png"));
    ASSERT_TRUE(TestPicture(kWidth, kWidth * 3 / 4).save(photo));
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(photo));
    ASSERT_TRUE(ann->Click(QPoint(520, 420))) << ann->Trace();
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("complete with 1 pages"), 1, kMeetingWaitMs)) << ann->Trace();
    const QRegularExpression page(QStringLiteral("Sample > document \\d+ page 1 resource (\\d+)"));
    const QString resource = page.match(ann->Output()).captured(1);
    ASSERT_FALSE(resource.isEmpty()) << ann->Trace();

    EXPECT_TRUE(
        bob->WaitFor(QStringLiteral("res ") + resource + QStringLiteral(" download complete."), 1, kMeetingWaitMs))
        << bob->Trace();
    // Ann's board shows the full picture from the start.
    const QImage annShows = ann->Picture(QStringLiteral("corvale"));
    const QRect annFrame = FrameIn(annShows);
    Keep(annShows, QStringLiteral("sharp-photo-ann.png"));
    ASSERT_TRUE(Readable(annFrame)) << "Ann's board shows the picture " << annFrame.width() << "x" << annFrame.height();
    QImage bobShows;
    QRect bobFrame;
    double distance = 255.0;
    const bool alike = C_TLoopbackPeer::WaitUntil(
        [&] {
            bobShows = bob->Picture(QStringLiteral("corvale"));
            bobFrame = FrameIn(bobShows);
            distance = Readable(bobFrame) ? Closest(annShows, annFrame, bobShows, bobFrame) : 255.0;
            return distance <= kAlike;
        },
        kWindowReactionMs);
    Keep(bobShows, QStringLiteral("sharp-photo-bob.png"));
    EXPECT_TRUE(alike) << "Bob's board shows the picture " << bobFrame.width() << "x" << bobFrame.height()
                       << " at a mean distance of " << distance << " from Ann's\n"
                       << bob->Trace();
}

} // namespace
