// What a person sees at the window's edges on the pages around a meeting,
// with either board: each page's background reaches the borders, with no
// band of another shade (a frame's line, a layout's margin, a board left
// over the page). Pictures of every state stay with the test's output.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// How far from each border the pictures are searched for bands.
constexpr int kEdge = 16;

int Blue(const QImage& image, int x, int y)
{
    return qBlue(image.pixel(x, y));
}

// The loading page's picture shades from dark at its top to light at its
// bottom, darkened or not by the progress: so does each of its columns. A
// band of the window's colour or a frame's line is flat. Blue of the eight
// rows up to bottom minus blue of the eight rows from top.
int Shading(const QImage& image, int x, int top, int bottom)
{
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += Blue(image, x, bottom - i) - Blue(image, x, top + i);
    return sum / 8;
}

int Shading(const QImage& image, int x)
{
    return Shading(image, x, 0, image.height() - 1);
}

int RowBlue(const QImage& image, int y)
{
    int sum = 0;
    int count = 0;
    for (int x = 0; x < image.width(); x += 4, ++count)
        sum += Blue(image, x, y);
    return count > 0 ? sum / count : 0;
}

bool IsLoadingPage(const QImage& image)
{
    const int h = image.height();
    return !image.isNull() && Shading(image, image.width() / 8, h / 8, h - 1 - h / 8) >= 8;
}

// What keeps the loading page's picture from the window's borders; empty
// when the picture reaches them. Columns near the left and right borders
// shade as the picture does; rows near the top and bottom borders match the
// picture's rows just inside them.
std::string LoadingEdgesFault(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < kEdge; ++i) {
        for (const int x : {i, w - 1 - i}) {
            if (Shading(image, x) < 8)
                return "column " + std::to_string(x) + " is a flat band, not the picture";
        }
        for (const auto& [y, inside] : {std::pair{i, kEdge + 8}, std::pair{h - 1 - i, h - 1 - kEdge - 8}}) {
            if (std::abs(RowBlue(image, y) - RowBlue(image, inside)) > 6)
                return "row " + std::to_string(y) + " differs from the picture's row " + std::to_string(inside);
        }
    }
    return {};
}

// What breaks a plain page's background at the window's borders, where a
// frame would draw its lines; empty when every pixel there is the page's
// colour. The panel in the middle may come close to the top and bottom
// borders (and the account creation's runs past them in the smallest
// window): rows are checked only when asked. A side panel docked at the
// right covers `covered` pixels of the window's width: the page's own part
// ends where it starts.
std::string PlainEdgesFault(const QImage& image, bool rows, int covered = 0)
{
    constexpr int ring = 4;
    const int w = image.width() - covered;
    const int h = image.height();
    const QRgb page = image.pixel(w / 16, h / 2);
    auto fault = [&](int x, int y) -> std::string {
        const QRgb pixel = image.pixel(x, y);
        if (std::abs(qRed(pixel) - qRed(page)) <= 6 && std::abs(qGreen(pixel) - qGreen(page)) <= 6
            && std::abs(qBlue(pixel) - qBlue(page)) <= 6)
            return {};
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not the page's colour";
    };
    for (int i = 0; i < ring; ++i) {
        for (int y = 0; y < h; y += 2)
            for (const int x : {i, w - 1 - i})
                if (std::string f = fault(x, y); !f.empty())
                    return f;
        for (int x = 0; rows && x < w; x += 2)
            for (const int y : {i, h - 1 - i})
                if (std::string f = fault(x, y); !f.empty())
                    return f;
    }
    return {};
}

// The page's picture once its edges have settled (bounded): a board taking
// The longest run of light pixels down one column of the picture, and that
// column: a frame's edge drawn around a panel is such a line, from the
// panel's top to its bottom; the light texts and fields of the dark panels
// are a few rows high.
int LongestLightColumn(const QImage& image, int* column)
{
    int longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = qGray(image.pixel(x, y)) > 170 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                *column = x;
            }
        }
    }
    return longest;
}

// its place for a frame or two while the page comes up is not a band; a
// band stays.
QImage PlainPage(SeatedClient& who, bool rows, int covered = 0)
{
    QImage picture;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = SettledPicture(who);
            return !picture.isNull() && PlainEdgesFault(picture, rows, covered).empty();
        },
        kWindowReactionMs);
    return picture;
}

struct S_TBoard
{
    const char* name;
    // Mesa refusing the OpenGL version the client asks for gives the
    // software board.
    QStringList environment;
};

const std::vector<S_TBoard>& Boards()
{
    static const std::vector<S_TBoard> boards{{"opengl", {}},
                                              {"software", {QStringLiteral("MESA_GL_VERSION_OVERRIDE=2.1")}}};
    return boards;
}

} // namespace

using PageBackground = C_TMeetingFixture;

// The sign-in page, the account creation that an unknown address leads to,
// and the join page: the page's colour up to the borders (the join page's
// up to the side panel beside it), and neither of the first two panels
// framed by a light line.
TEST_F(PageBackground, SignInAccountAndJoinPagesReachTheWindowsBorders)
{
    for (const S_TBoard& board : Boards()) {
        SCOPED_TRACE(board.name);
        const QString tag = QString::fromLatin1(board.name);
        {
            SeatedClient dora(QStringLiteral("dora-") + tag);
            ASSERT_TRUE(dora.Start(m_server.ClientConfFile(), {}, board.environment)) << dora.Trace();
            const QImage signIn = PlainPage(dora, true);
            Keep(signIn, QStringLiteral("page-%1-sign-in.png").arg(tag));
            ASSERT_FALSE(signIn.isNull());
            EXPECT_EQ(PlainEdgesFault(signIn, true), "") << "sign-in page";
            int column = -1;
            EXPECT_LT(LongestLightColumn(signIn, &column), 100) << "a light line down the sign-in page at " << column;

            const int unknown = m_server.CountLines(QStringLiteral("POST /api/users/exists -> 404"));
            ASSERT_TRUE(dora.TypeCode(QStringLiteral("dora@corvale.local")));
            ASSERT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/exists -> 404"), unknown + 1, 20000));
            C_TLoopbackPeer::WaitUntil([&] { return dora.Count(QStringLiteral("> http result")) > 0; },
                                       kWindowReactionMs);
            const QImage account = PlainPage(dora, false);
            Keep(account, QStringLiteral("page-%1-account.png").arg(tag));
            EXPECT_EQ(PlainEdgesFault(account, false), "") << "account creation page";
            // Its panel is dressed as the sign-in panel: no light frame
            // around it.
            EXPECT_LT(LongestLightColumn(account, &column), 100)
                << "a light line down the account creation page at " << column;
        }
        SeatedClient ann(QStringLiteral("ann-") + tag);
        ASSERT_TRUE(ann.Start(m_server.ClientConfFile(), {}, board.environment)) << ann.Trace();
        ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
        ASSERT_TRUE(ann.WaitFor(kSidePanelShown)) << ann.Trace();
        const QImage join = PlainPage(ann, true, kSidePanelWidth);
        Keep(join, QStringLiteral("page-%1-join.png").arg(tag));
        EXPECT_EQ(PlainEdgesFault(join, true, kSidePanelWidth), "") << "join page, beside the side panel";
    }
}

// From the join code to the table, the loading page shows its picture up to
// the borders ("LOADING nn%"), darkened right of the progress; at the table
// the board covers what the loading page showed, on either board.
TEST_F(PageBackground, TheLoadingPagePictureReachesTheBordersAndTheTableCoversIt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    for (const S_TBoard& board : Boards()) {
        SCOPED_TRACE(board.name);
        const QString tag = QString::fromLatin1(board.name);
        SeatedClient ann(QStringLiteral("ann-") + tag);
        ASSERT_TRUE(ann.Start(m_server.ClientConfFile(), {}, board.environment)) << ann.Trace();
        ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
        SettledPicture(ann);
        const unsigned long window = ann.Window(QStringLiteral("corvale"));
        ASSERT_NE(window, 0UL) << ann.Trace();
        ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));

        // The loading page lasts a second or so: its pictures are taken as
        // fast as the screen gives them until the table shows.
        std::vector<QImage> loading;
        QElapsedTimer clock;
        clock.start();
        while (ann.Count(kTableEntered) == 0 && ann.Running() && clock.elapsed() < 30000) {
            const QImage picture = screen->grabWindow(static_cast<WId>(window)).toImage();
            if (IsLoadingPage(picture))
                loading.push_back(picture);
            C_TLoopbackPeer::WaitUntil([] { return false; }, 20);
        }
        ASSERT_FALSE(loading.empty()) << "no picture of the loading page\n" << ann.Trace();
        Keep(loading.back(), QStringLiteral("page-%1-loading.png").arg(tag));
        // The first picture may be taken while the page that just came up
        // still has the size it had hidden, for one paint, and the last
        // while the table's page paints over it, before the table's line is
        // written; every picture between them is the page as it stays.
        ASSERT_GE(loading.size(), 3U) << "the loading page showed for two pictures only\n" << ann.Trace();
        for (size_t i = 1; i + 1 < loading.size(); ++i) {
            const std::string fault = LoadingEdgesFault(loading[i]);
            if (!fault.empty()) {
                Keep(loading[i], QStringLiteral("page-%1-loading-fault.png").arg(tag));
                ADD_FAILURE() << "loading picture " << i << " of " << loading.size() << ": " << fault;
                break;
            }
        }

        ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
        QImage table;
        // The board draws its first frames within a few ticks.
        C_TLoopbackPeer::WaitUntil(
            [&] {
                table = ann.Picture(QStringLiteral("corvale - "));
                return !table.isNull() && !IsLoadingPage(table);
            },
            kWindowReactionMs);
        Keep(table, QStringLiteral("page-%1-table.png").arg(tag));
        ASSERT_FALSE(table.isNull());
        EXPECT_FALSE(IsLoadingPage(table)) << "the loading page shows around the board";
    }
}
