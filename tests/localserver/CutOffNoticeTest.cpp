// The board's notice of the streams the media servers cut off, at the sample
// table with Ann and Bob: it names exactly the streams cut now, drawn whole,
// and once they come back it is gone from the screen, the board painted
// again where it lay. The deployment's network file cuts both streams, then
// the video alone, then none.
#include "C_TMeetingFixture.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

const QString kPainted = QStringLiteral("Vorlequin > cut-off notice painted at ");
const QString kRepaints = QStringLiteral("Vorlequin > the board repaints where the cut-off notice lay at ");
const QString kGone = QStringLiteral("Vorlequin > the server's cut-off notice is gone");
const QString kSound = QStringLiteral("Sound cut off by the server");
const QString kVideo = QStringLiteral("Video cut off by the server");
// The notice's red and a pixel's distance from it (each channel).
const QColor kNoticeRed(170, 0, 0);
constexpr int kRedDistance = 40;

// The network file, written before the server that reads it starts.
struct S_TNetworkFile
{
    S_TNetworkFile() { folder.Write(QStringLiteral("network"), {}); }
    QString Path() const { return folder.File(QStringLiteral("network")); }
    TempFolder folder;
};

// A notice or the area it left, as a client's line gives them after a point
// of its output: the last such line, its place and its text.
struct S_TNoticeLine
{
    QRect at;
    QString text;
};

bool LastLine(const QString& output, const QString& head, int from, S_TNoticeLine* line)
{
    const int at = output.lastIndexOf(head);
    if (at < from || at < 0)
        return false;
    static const QRegularExpression place(QStringLiteral("^(\\d+), (\\d+), (\\d+) x (\\d+)(?:: (.*))?$"));
    const QRegularExpressionMatch match = place.match(output.mid(at + head.size()).section(QLatin1Char('\n'), 0, 0));
    if (!match.hasMatch())
        return false;
    line->at = QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    line->text = match.captured(5);
    return true;
}

// Waits (bounded) for such a line after `from` that the condition accepts.
bool LineWhen(SeatedClient& who, const QString& head, int from, S_TNoticeLine* line,
              const std::function<bool(const S_TNoticeLine&)>& holds)
{
    return C_TLoopbackPeer::WaitUntil([&] { return LastLine(who.Output(), head, from, line) && holds(*line); },
                                      kWindowReactionMs);
}

// The share of the area's pixels (every other one both ways) near the
// colour, or near the other picture's pixel at the same place.
double ShareNear(const QImage& picture, const QRect& area, const std::function<QColor(int, int)>& expected)
{
    const QRect inside = area.intersected(picture.rect());
    int near = 0;
    int all = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            ++all;
            near += Near(picture.pixel(x, y), expected(x, y), kRedDistance) ? 1 : 0;
        }
    return all == 0 ? 0.0 : static_cast<double>(near) / all;
}

// Waits (bounded) until the area shows the board it showed before the cut,
// loosely (the video tiles beside it move); the last picture seen.
QImage BoardBackIn(SeatedClient& who, const QImage& calm, const QRect& area, double* share)
{
    QImage picture;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            picture = who.Picture(QStringLiteral("corvale"));
            if (picture.size() != calm.size())
                return false;
            *share = ShareNear(picture, area, [&calm](int x, int y) { return QColor(calm.pixel(x, y)); });
            return *share >= 0.95;
        },
        kWindowReactionMs);
    return picture;
}

// The board each case draws with: the software one, a person's default on a
// display only a software rasterizer draws (as the test display), and the
// OpenGL one.
struct S_TBoard
{
    const char* name;
    bool openGL;
};

void PrintTo(const S_TBoard& board, std::ostream* out)
{
    *out << board.name;
}

class CutOffNotice : protected S_TNetworkFile, public C_TMeetingFixture, public ::testing::WithParamInterface<S_TBoard>
{
protected:
    CutOffNotice()
        : C_TMeetingFixture({}, {QStringLiteral("--network"), Path()})
    {
    }
    // Ann, then Bob, at SALON1's table with this case's board.
    ::testing::AssertionResult Seat()
    {
        m_ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
        m_bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
        const QString board = QStringLiteral("CORVALE_OPENGL=") + (GetParam().openGL ? '1' : '0');
        for (SeatedClient* who : {m_ann.get(), m_bob.get()}) {
            if (!who->Start(m_server.ClientConfFile(), {}, {board}))
                return ::testing::AssertionFailure() << "the client did not start\n" << who->Trace();
            const ::testing::AssertionResult signedIn =
                who->SignIn(m_server, who->Name() + QStringLiteral("@corvale.local"));
            if (!signedIn)
                return signedIn;
            const ::testing::AssertionResult typed = who->TypeCode(QStringLiteral("SALON1"));
            if (!typed)
                return typed;
            if (!who->WaitFor(kTableEntered, 1, kMeetingWaitMs) || !who->WaitFor(kSessionStarted, 1, kMeetingWaitMs))
                return ::testing::AssertionFailure() << "no table\n" << who->Trace();
        }
        if (!m_ann->Place(0, 0) || !m_bob->Place(0, 0))
            return ::testing::AssertionFailure() << "the windows could not be placed";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Network(const QByteArray& text, const QString& serverLine)
    {
        const int before = m_server.CountLines(serverLine);
        if (!folder.Write(QStringLiteral("network"), text))
            return ::testing::AssertionFailure() << "cannot write " << Path().toStdString();
        if (!m_server.WaitForLines(serverLine, before + 1))
            return ::testing::AssertionFailure() << "no \"" << serverLine.toStdString() << "\"";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(CutOffNotice, NamesTheStreamsCutNowDrawnWholeAndLeavesTheBoardClearOnceTheyComeBack)
{
    ASSERT_TRUE(Seat());
    const bool soft = !GetParam().openGL;
    SeatedClient* const people[] = {m_ann.get(), m_bob.get()};
    if (soft && !m_ann->Output().contains(QStringLiteral("Renderer Soft")))
        GTEST_SKIP() << "the display's OpenGL is not a software rasterizer's: the client takes the OpenGL board";
    QImage calm[2];
    for (int i = 0; i < 2; ++i) {
        calm[i] = PictureWithTokens(*people[i], 4);
        ASSERT_EQ(TokensIn(calm[i]).size(), 4u) << people[i]->Trace();
    }

    // Both streams cut: one notice of two lines.
    int from[2] = {people[0]->Output().size(), people[1]->Output().size()};
    ASSERT_TRUE(Network("2000", QStringLiteral("network: media round trips answered 2000 ms late")));
    S_TNoticeLine both[2];
    for (int i = 0; i < 2; ++i) {
        SeatedClient& who = *people[i];
        ASSERT_TRUE(who.WaitFor(QStringLiteral("Exclude by server for receiving audio"))) << who.Trace();
        ASSERT_TRUE(who.WaitFor(QStringLiteral("Exclude by server for receiving video"))) << who.Trace();
        ASSERT_TRUE(LineWhen(who, kPainted, from[i], &both[i], [](const S_TNoticeLine& line) {
            return line.text.contains(kSound) && line.text.contains(kVideo);
        })) << who.Trace();
    }

    // The sound comes back, the video stays cut: the notice names the video
    // alone, on one line, and the board shows again below it where the
    // second line lay.
    for (int i = 0; i < 2; ++i)
        from[i] = people[i]->Output().size();
    ASSERT_TRUE(Network("2000 video", QStringLiteral("network: video round trips answered 2000 ms late")));
    for (int i = 0; i < 2; ++i) {
        SeatedClient& who = *people[i];
        ASSERT_TRUE(who.WaitFor(QStringLiteral("Include by server for receiving audio"))) << who.Trace();
        S_TNoticeLine video;
        ASSERT_TRUE(LineWhen(who, kPainted, from[i], &video, [](const S_TNoticeLine& line) {
            return line.text.contains(kVideo) && !line.text.contains(kSound);
        })) << who.Trace();
        EXPECT_LT(video.at.height(), both[i].at.height() * 3 / 4) << who.Trace();
        // The software board is asked to paint where the notice lay.
        S_TNoticeLine left;
        if (soft) {
            EXPECT_TRUE(LineWhen(who, kRepaints, from[i], &left, [](const S_TNoticeLine&) { return true; }))
                << who.Trace();
        }
        // The second line's band, under the notice as it is now.
        const QRect band = QRect(both[i].at.left(), video.at.bottom() + 2, both[i].at.width(),
                                 both[i].at.bottom() - video.at.bottom() - 2)
                               .adjusted(2, 0, -2, -2);
        ASSERT_FALSE(band.isEmpty()) << "the notice did not shrink, " << who.Trace();
        double share = 0.0;
        const QImage shown = BoardBackIn(who, calm[i], band, &share);
        Keep(shown, QStringLiteral("cut-off-video-only-%1-%2.png").arg(who.Name(), QLatin1String(GetParam().name)));
        EXPECT_GE(share, 0.95) << "the sound's line stays below the video's, " << who.Trace();
        // The notice itself is drawn whole: its red fills most of it.
        const double red = ShareNear(shown, video.at.adjusted(4, 4, -4, -4), [](int, int) { return kNoticeRed; });
        EXPECT_GE(red, 0.5) << who.Trace();
    }

    // The video comes back too: the notice is gone and the board shows
    // again where it lay.
    for (int i = 0; i < 2; ++i)
        from[i] = people[i]->Output().size();
    ASSERT_TRUE(Network({}, QStringLiteral("network: media round trips answered")));
    for (int i = 0; i < 2; ++i) {
        SeatedClient& who = *people[i];
        ASSERT_TRUE(who.WaitFor(QStringLiteral("Include by server for receiving video"))) << who.Trace();
        ASSERT_TRUE(who.WaitFor(kGone)) << who.Trace();
        EXPECT_LT(who.Output().lastIndexOf(kPainted), from[i])
            << "a notice painted once the streams came back, " << who.Trace();
        // The software board is asked to paint where the notice lay.
        S_TNoticeLine left;
        if (soft) {
            EXPECT_TRUE(LineWhen(who, kRepaints, from[i], &left, [](const S_TNoticeLine&) { return true; }))
                << who.Trace();
        }
        double share = 0.0;
        const QImage after = BoardBackIn(who, calm[i], both[i].at, &share);
        Keep(after, QStringLiteral("cut-off-gone-%1-%2.png").arg(who.Name(), QLatin1String(GetParam().name)));
        EXPECT_GE(share, 0.95) << "the notice stays on the screen, " << who.Trace();
    }
    for (SeatedClient* who : people)
        EXPECT_TRUE(who->Running()) << who->Trace();
}

INSTANTIATE_TEST_SUITE_P(Boards, CutOffNotice, ::testing::Values(S_TBoard{"Software", false}, S_TBoard{"OpenGL", true}),
                         [](const ::testing::TestParamInfo<S_TBoard>& info) { return std::string(info.param.name); });

} // namespace
