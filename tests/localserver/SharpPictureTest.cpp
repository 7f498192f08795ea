// A picture Ann pastes on the table reaches Bob's board first coarse, then,
// once its full content has arrived, as sharp as on hers and in her
// colours. The picture is a fine checkerboard beside four panels of known
// colours inside a cyan frame that tells where it lies on Bob's board.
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

#include <memory>

namespace {

const QColor kFrame(0, 255, 255);
// The picture's size: the sample lays a picture in the room beside its
// board, whose least width is 48 pixels, so the board shows this one at its
// own size; a tall one keeps its panels many pixels high.
constexpr int kWidth = 48;
constexpr int kHeight = 160;
// The checkerboard's squares: the low resolution, a quarter of the picture,
// holds two squares by two in each of its pixels.
constexpr int kSquare = 2;
// A grey that a coloured cast shows on at once, and three plain colours.
const QColor kGrey(128, 128, 128);
const QColor kRed(210, 40, 40);
const QColor kGreen(40, 170, 60);
const QColor kBlue(40, 60, 210);

// The picture: a frame of four pixels, inside it the left half a
// checkerboard, the right half four panels one above the other.
QImage TestPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(kFrame);
    const int border = 4;
    const QRect inside(border, border, width - 2 * border, height - 2 * border);
    const int square = kSquare;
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
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            if (Near(picture.pixel(x, y), kFrame, 40))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The part of the framed picture given in fractions of its width and height.
QRect Part(const QRect& frame, double left, double top, double right, double bottom)
{
    return QRect(QPoint(frame.left() + static_cast<int>(frame.width() * left),
                        frame.top() + static_cast<int>(frame.height() * top)),
                 QPoint(frame.left() + static_cast<int>(frame.width() * right),
                        frame.top() + static_cast<int>(frame.height() * bottom)));
}

// The share of the area's pixels where the checkerboard reads as drawn: the
// pixel a square away, across or down, of the other colour, the pixel two
// squares away of its own. The low resolution, a quarter of the picture
// scaled up, shows blocks and mush where the squares were.
double CheckerShare(const QImage& picture, const QRect& area, int square)
{
    int readable = 0;
    int all = 0;
    const QRect inside = area & picture.rect().adjusted(0, 0, -2 * square, -2 * square);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int here = qGray(picture.pixel(x, y));
            const bool across = std::abs(here - qGray(picture.pixel(x + square, y))) > 150;
            const bool down = std::abs(here - qGray(picture.pixel(x, y + square))) > 150;
            const bool again = std::abs(here - qGray(picture.pixel(x + 2 * square, y))) < 60;
            readable += across && down && again ? 1 : 0;
            ++all;
        }
    return all == 0 ? 0.0 : static_cast<double>(readable) / all;
}

// The share of the area's pixels within a loose distance of the colour.
double ShareNear(const QImage& picture, const QRect& area, const QColor& colour)
{
    int near = 0;
    int all = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            near += Near(picture.pixel(x, y), colour, 24) ? 1 : 0;
            ++all;
        }
    return all == 0 ? 0.0 : static_cast<double>(near) / all;
}

const QColor kPanels[] = {kGrey, kRed, kGreen, kBlue};

// What the board shows of the framed picture: how much of its checkerboard
// reads as drawn, and how much of each panel is of the panel's colour.
struct S_TShown
{
    QRect frame;
    double checker = 0.0;
    double panels[4] = {};
};

S_TShown Shown(const QImage& picture, int pictureWidth)
{
    S_TShown shown;
    shown.frame = FrameIn(picture);
    if (shown.frame.width() < kWidth * 3 / 4 || shown.frame.height() < kHeight * 3 / 4)
        return shown;
    // The squares at the scale the board shows the picture; inside the
    // frame, well clear of every edge.
    const int square = std::max(1, qRound(double(kSquare) * shown.frame.width() / pictureWidth));
    shown.checker = CheckerShare(picture, Part(shown.frame, 0.12, 0.12, 0.45, 0.88), square);
    for (int i = 0; i < 4; ++i) {
        const double top = 0.05 + 0.9 * i / 4;
        shown.panels[i] = ShareNear(picture, Part(shown.frame, 0.6, top + 0.06, 0.9, top + 0.9 / 4 - 0.06), kPanels[i]);
    }
    return shown;
}

std::string Describe(const S_TShown& shown)
{
    std::string text = "frame " + std::to_string(shown.frame.width()) + "x" + std::to_string(shown.frame.height())
                       + ", checkerboard " + std::to_string(shown.checker) + ", panels of their colour";
    for (const double panel : shown.panels)
        text += " " + std::to_string(panel);
    return text;
}

// Measured: the full picture reads 0.99 and more everywhere; the low
// resolution's checkerboard 0.34, its panels 0.27 to 0.82.
bool SharpAndTrue(const S_TShown& shown)
{
    if (shown.checker < 0.8)
        return false;
    for (const double panel : shown.panels)
        if (panel < 0.9)
            return false;
    return true;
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
    ASSERT_TRUE(TestPicture(kWidth, kHeight).save(photo));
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
    S_TShown shown;
    const bool sharp = C_TLoopbackPeer::WaitUntil(
        [&] {
            shown = Shown(bob->Picture(QStringLiteral("corvale")), kWidth);
            return SharpAndTrue(shown);
        },
        kWindowReactionMs);
    Keep(bob->Picture(QStringLiteral("corvale")), QStringLiteral("sharp-photo-bob.png"));
    EXPECT_TRUE(sharp) << "Bob's board shows " << Describe(shown) << "\n" << bob->Trace();
    S_TShown own = Shown(ann->Picture(QStringLiteral("corvale")), kWidth);
    Keep(ann->Picture(QStringLiteral("corvale")), QStringLiteral("sharp-photo-ann.png"));
    EXPECT_TRUE(SharpAndTrue(own)) << "Ann's board shows " << Describe(own);
}

} // namespace
