// A picture Ann pastes on the table reaches Bob's board first coarse, then,
// once its full content has arrived, as it shows on hers. The picture is a
// fine checkerboard beside four panels of known colours inside a cyan frame
// that tells where it lies on each board. The sample lays it beside its
// board, where both show it at the same reduced size: too small for the
// checkerboard to tell the full copy from the coarse one on the screen (a
// view a fraction of a pixel larger reads its squares in another phase), so
// Bob's log tells that the full content arrived, and his board that it shows
// at Ann's size and in her colours, which a colour-shifted copy does not.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const QColor kFrame(0, 255, 255);
// The picture's width: the board shows it at its own size.
constexpr int kWidth = 320;
// A grey that a coloured cast shows on at once, and three plain colours.
const QColor kGrey(128, 128, 128);
const QColor kRed(210, 40, 40);
const QColor kGreen(40, 170, 60);
const QColor kBlue(40, 60, 210);
// How far, in levels of a channel, a panel on one board may read from the
// same panel on another: a grey turned purple reads tens of levels apart.
constexpr int kAlike = 8;
// How far a board's panels may read from the picture's own colours.
constexpr int kTrue = 24;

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

// The mean colour of each of the four panels inside a frame as a board shows
// it, read away from the panels' edges: a board a pixel off or a fraction of
// a pixel larger reads the same colours, a copy whose colours shifted does
// not.
std::vector<QColor> PanelColours(const QImage& picture, const QRect& frame)
{
    const double border = frame.width() / 20.0;
    const QRectF inside(frame.left() + border, frame.top() + border, frame.width() - 2 * border,
                        frame.height() - 2 * border);
    const double panelHeight = inside.height() / 4;
    std::vector<QColor> colours;
    for (int i = 0; i < 4; ++i) {
        const QRectF panel(inside.left() + inside.width() / 2, inside.top() + i * panelHeight, inside.width() / 2,
                           panelHeight);
        const QRect read =
            panel.adjusted(panel.width() / 4, panel.height() / 4, -panel.width() / 4, -panel.height() / 4).toRect();
        long long red = 0;
        long long green = 0;
        long long blue = 0;
        long long count = 0;
        for (int y = read.top(); y <= read.bottom(); ++y)
            for (int x = read.left(); x <= read.right(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        colours.push_back(count == 0 ? QColor()
                                     : QColor(static_cast<int>(red / count), static_cast<int>(green / count),
                                              static_cast<int>(blue / count)));
    }
    return colours;
}

// The largest difference of a channel between two boards' panels.
int ColourDistance(const std::vector<QColor>& one, const std::vector<QColor>& other)
{
    int worst = 0;
    for (std::size_t i = 0; i < one.size() && i < other.size(); ++i)
        worst = std::max({worst, std::abs(one[i].red() - other[i].red()), std::abs(one[i].green() - other[i].green()),
                          std::abs(one[i].blue() - other[i].blue())});
    return one.size() == other.size() ? worst : 255;
}

// A frame large enough to read the picture within: the sample shows a
// picture at least 48 pixels wide.
bool Readable(const QRect& frame)
{
    return frame.width() >= 40 && frame.height() >= 30;
}

class SharpPicture : public C_TMeetingFixture
{
protected:
    SharpPicture()
        : C_TMeetingFixture({{QStringLiteral("xclip"), "xclip is not installed"}})
    {
    }
};

TEST_F(SharpPicture, APastedPhotographIsSharpOnBobsBoardOnceItsContentHasArrived)
{
    ASSERT_TRUE(SeatAnnAndBob());

    TempFolder documents;
    const QString photo = documents.File(QStringLiteral("photo.png"));
    ASSERT_TRUE(TestPicture(kWidth, kWidth * 3 / 4).save(photo));
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(photo));
    ASSERT_TRUE(m_ann->Click(QPoint(520, 420))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << m_ann->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("complete with 1 pages"), 1, kMeetingWaitMs)) << m_ann->Trace();
    const QRegularExpression page(QStringLiteral("Sample > document \\d+ page 1 resource (\\d+)"));
    const QString resource = page.match(m_ann->Output()).captured(1);
    ASSERT_FALSE(resource.isEmpty()) << m_ann->Trace();

    EXPECT_TRUE(
        m_bob->WaitFor(QStringLiteral("res ") + resource + QStringLiteral(" download complete."), 1, kMeetingWaitMs))
        << m_bob->Trace();
    // Ann's board shows the full picture from the start.
    const QImage annShows = m_ann->Picture(QStringLiteral("corvale"));
    const QRect annFrame = FrameIn(annShows);
    Keep(annShows, QStringLiteral("sharp-photo-ann.png"));
    ASSERT_TRUE(Readable(annFrame)) << "Ann's board shows the picture " << annFrame.width() << "x" << annFrame.height();
    const std::vector<QColor> annColours = PanelColours(annShows, annFrame);
    ASSERT_LE(ColourDistance(annColours, {kGrey, kRed, kGreen, kBlue}), kTrue) << "Ann's panels";
    // Bob's board shows it at the size Ann's does, in her colours.
    QImage bobShows;
    QRect bobFrame;
    int distance = 255;
    const bool alike = C_TLoopbackPeer::WaitUntil(
        [&] {
            bobShows = m_bob->Picture(QStringLiteral("corvale"));
            bobFrame = FrameIn(bobShows);
            distance = Readable(bobFrame) ? ColourDistance(annColours, PanelColours(bobShows, bobFrame)) : 255;
            return distance <= kAlike && std::abs(bobFrame.width() - annFrame.width()) <= 2
                   && std::abs(bobFrame.height() - annFrame.height()) <= 2;
        },
        kWindowReactionMs);
    Keep(bobShows, QStringLiteral("sharp-photo-bob.png"));
    EXPECT_TRUE(alike) << "Bob's board shows the picture " << bobFrame.width() << "x" << bobFrame.height() << " (Ann's "
                       << annFrame.width() << "x" << annFrame.height() << ") with panels up to " << distance
                       << " levels from hers\n"
                       << m_bob->Trace();
}

} // namespace
