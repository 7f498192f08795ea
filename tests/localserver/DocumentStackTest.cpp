// What a pasted document of many pages and a pasted text file leave on the
// sample table, read from the window: a document lies as a stack of its
// pages beside the board, its first page on top, so the board and its tokens
// stay in sight for 11 pages as for 36, and a click on the stack turns its
// top page; a text file becomes a note on the table of whoever sits there,
// also of a participant who enters the permanent room later.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each page of the test's documents is one colour edge to edge: the first
// green, the second teal, every later one orange (none the red or blue of a
// token). The colour the middle of a stack shows tells which page is on top.
const QColor kFirstPage(0, 160, 0);
const QColor kSecondPage(0, 170, 170);
const QColor kLaterPage(230, 140, 0);

bool WriteColouredPdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        const QColor colour = page == 0 ? kFirstPage : page == 1 ? kSecondPage : kLaterPage;
        painter.fillRect(QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size()), colour);
    }
    return painter.end();
}

// The colour of the picture around the point, if one of the pages' colours
// holds most of the 9x9 pixels there; invalid otherwise.
QColor PageColourAt(const QImage& picture, const QPoint& at)
{
    for (const QColor& colour : {kFirstPage, kSecondPage, kLaterPage}) {
        int near = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const QPoint point = at + QPoint(dx, dy);
                if (picture.rect().contains(point) && Near(picture.pixel(point), colour, 48))
                    ++near;
            }
        if (near > 60)
            return colour;
    }
    return QColor();
}

// The share of the area's pixels that differ between the pictures.
double ChangedShare(const QImage& before, const QImage& after, const QRect& area)
{
    const QImage earlier = before.convertToFormat(QImage::Format_RGB32);
    const QImage later = after.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area & earlier.rect() & later.rect();
    if (inside.isEmpty())
        return 1;
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!Near(later.pixel(x, y), QColor(earlier.pixel(x, y)), 24))
                ++changed;
    return static_cast<double>(changed) / (inside.width() * inside.height());
}

// Where the sample logged the last stack of a document and the board's
// middle, in the board view's pixels.
bool LastStack(const QString& output, QPoint* stack, QPoint* middle)
{
    QRegularExpressionMatch last;
    auto it = QRegularExpression(QStringLiteral("Sample > document \\d+ stacked at (-?\\d+), (-?\\d+), the board's "
                                                "middle at (-?\\d+), (-?\\d+)"))
                  .globalMatch(output);
    while (it.hasNext())
        last = it.next();
    if (!last.hasMatch())
        return false;
    *stack = QPoint(last.captured(1).toInt(), last.captured(2).toInt());
    *middle = QPoint(last.captured(3).toInt(), last.captured(4).toInt());
    return true;
}

std::string Name(const QColor& colour)
{
    if (colour == kFirstPage)
        return "the first page's green";
    if (colour == kSecondPage)
        return "the second page's teal";
    if (colour == kLaterPage)
        return "a later page's orange";
    return "no page's colour";
}

class DocumentStack : public C_TMeetingFixture
{
protected:
    DocumentStack()
        : C_TMeetingFixture(kPasteTools)
    {
    }
};

TEST_F(DocumentStack, ElevenAndThirtySixPagesLeaveTheBoardInSightTheFirstPageOnTop)
{
    TempFolder documents;

    SeatedClient ann(QStringLiteral("ann-stacks"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    // The board, 512 pixels square, is centred on the table's origin, which
    // lies 96 right of the north token and 160 below it.
    const QImage before = PictureWithTokens(ann, 4);
    const std::vector<S_TTokenSpot> tokens = TokensIn(before);
    ASSERT_EQ(tokens.size(), 4U) << ann.Trace();
    const QPoint middle = Extreme(tokens, true, 0, -1) + QPoint(96, 160);
    const QRect board(middle - QPoint(256, 256), QSize(512, 512));

    std::vector<QPoint> stacks;
    for (const int pages : {11, 36}) {
        const QString pdf = documents.File(QStringLiteral("pages-%1.pdf").arg(pages));
        ASSERT_TRUE(WriteColouredPdf(pdf, pages));
        ClipboardLink clipboard;
        ASSERT_TRUE(clipboard.Hold(pdf));
        // The board takes the keyboard once clicked, here on its bare middle.
        ASSERT_TRUE(ann.Click(middle + QPoint(0, 100))) << ann.Trace();
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("complete with %1 pages").arg(pages), 1, 120000)) << ann.Trace();

        // The board stays as it was, its tokens where they were.
        QImage after;
        const bool boardInSight = C_TLoopbackPeer::WaitUntil(
            [&] {
                after = ann.Picture(QStringLiteral("corvale"));
                return !after.isNull() && ChangedShare(before, after, board) <= 0.01;
            },
            kWindowReactionMs);
        Keep(after, QStringLiteral("document-stack-%1-pages.png").arg(pages));
        EXPECT_TRUE(boardInSight) << pages << " pages: " << ChangedShare(before, after, board) * 100
                                  << "% of the board changed";
        const std::vector<S_TTokenSpot> now = TokensIn(after);
        EXPECT_TRUE(SameTokens(now, tokens, 4)) << Describe(now) << " against " << Describe(tokens);

        // Every stack shows its first page, beside the board, left of the
        // side panel.
        EXPECT_EQ(ann.Count(QStringLiteral("complete with %1 pages, page 1 on top").arg(pages)), 1) << ann.Trace();
        QPoint stack;
        QPoint logged;
        ASSERT_TRUE(LastStack(ann.Output(), &stack, &logged)) << ann.Trace();
        stacks.push_back(stack - logged + middle);
        const bool firstPages = C_TLoopbackPeer::WaitUntil(
            [&] {
                after = ann.Picture(QStringLiteral("corvale"));
                for (const QPoint& at : stacks)
                    if (after.isNull() || PageColourAt(after, at) != kFirstPage)
                        return false;
                return true;
            },
            kWindowReactionMs);
        EXPECT_TRUE(firstPages) << "the newest stack shows " << Name(PageColourAt(after, stacks.back()));
        const QRect view(0, 0, after.width() - kSidePanelWidth, after.height());
        for (const QPoint& at : stacks)
            EXPECT_TRUE(view.contains(at) && !board.contains(at)) << at.x() << ", " << at.y();
    }
    EXPECT_NE(stacks[0], stacks[1]) << "each document has a place of its own";

    // A click on the stack of 36 turns its first page: the second shows.
    ASSERT_TRUE(ann.WaitAfter(
        QStringLiteral("turned, page 2 on top"), [&] { return ann.Click(stacks[1]); }, kWindowReactionMs))
        << ann.Trace();
    QImage turned;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            turned = ann.Picture(QStringLiteral("corvale"));
            return !turned.isNull() && PageColourAt(turned, stacks[1]) == kSecondPage;
        },
        kWindowReactionMs))
        << "the turned stack shows " << Name(PageColourAt(turned, stacks[1]));
    EXPECT_EQ(PageColourAt(turned, stacks[0]), kFirstPage);
    EXPECT_TRUE(UnexplainedErrors(ann.Output()).isEmpty()) << UnexplainedErrors(ann.Output()).join('\n').toStdString();
}

// The note's paper, the pale yellow of the sample's "note.png".
const QColor kNotePaper(255, 243, 176);

class TextNote : public C_TMeetingFixture
{
protected:
    TextNote()
        : C_TMeetingFixture({{QStringLiteral("xclip"), "xclip is not installed"}})
    {
    }
};

TEST_F(TextNote, APastedTextFileBecomesANoteThatALaterParticipantSeesToo)
{
    // 3000 characters of words, lines of some 60.
    TempFolder documents;
    const QString path = documents.File(QStringLiteral("minutes.txt"));
    QByteArray text;
    for (int word = 0; text.size() < 3000; ++word)
        text += (word % 10 == 9 ? "minutes\n" : "meeting ");
    text.truncate(3000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }

    SeatedClient ann(QStringLiteral("ann-note"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    ASSERT_FALSE(PictureWithTokens(ann, 4).isNull()) << ann.Trace();
    const int paperBefore = PixelsNear(ann.Picture(QStringLiteral("corvale")), kNotePaper, -1, 16);
    ClipboardLink clipboard;
    ASSERT_TRUE(clipboard.Hold(path));
    ASSERT_TRUE(ann.Click(QPoint(520, 420))) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > note of 3000 characters"), 1, 60000)) << ann.Trace();

    // Her table shows the paper, the text's dark letters on it.
    QImage annNote;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            annNote = ann.Picture(QStringLiteral("corvale"));
            return !annNote.isNull() && PixelsNear(annNote, kNotePaper, -1, 16) > paperBefore + 2000;
        },
        kWindowReactionMs))
        << "no note on ann's board";
    Keep(annNote, QStringLiteral("text-note-ann.png"));
    EXPECT_GT(PixelsNear(annNote, QColor(40, 40, 40), -1, 40), 200) << "no letters on the note";

    // Bob enters the permanent room afterwards: the room kept the note, and
    // his table shows it as hers does.
    SeatedClient bob(QStringLiteral("bob-note"));
    ASSERT_TRUE(Enter(bob, m_server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_TRUE(bob.WaitFor(kSessionStarted)) << bob.Trace();
    ASSERT_TRUE(bob.Place(0, 0));
    QImage bobNote;
    EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
        [&] {
            bobNote = bob.Picture(QStringLiteral("corvale"));
            return !bobNote.isNull() && PixelsNear(bobNote, kNotePaper, -1, 16) > paperBefore + 2000;
        },
        kWindowReactionMs))
        << "no note on bob's board";
    Keep(bobNote, QStringLiteral("text-note-bob.png"));

    for (SeatedClient* who : {&ann, &bob}) {
        EXPECT_EQ(who->Count(QStringLiteral("no ressource for item")), 0) << who->Trace();
        EXPECT_EQ(who->Count(QStringLiteral("Removing invalid global item")), 0) << who->Trace();
        EXPECT_TRUE(UnexplainedErrors(who->Output()).isEmpty())
            << UnexplainedErrors(who->Output()).join('\n').toStdString();
    }
}

} // namespace
