// Ann and Bob at the sample table: Ann pastes a text file, then Bob pastes
// another, then Ann a third. Every one becomes a note, paper and text, on
// both boards, whoever pasted it and however many lie there before it, and
// the room's summary lists each of them with its text.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QRgb>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The note's paper, the pale yellow of the sample's "note.png".
const QColor kNotePaper(255, 243, 176);

int PaperOn(SeatedClient& who)
{
    const QImage picture = who.Picture(QStringLiteral("corvale"));
    return picture.isNull() ? -1 : PixelsNear(picture, kNotePaper, -1, 16);
}

bool IsPaper(QRgb pixel)
{
    return std::abs(qRed(pixel) - kNotePaper.red()) < 16 && std::abs(qGreen(pixel) - kNotePaper.green()) < 16
           && std::abs(qBlue(pixel) - kNotePaper.blue()) < 16;
}

// The dark pixels that lie on paper, paper close by on their left and on
// their right: the notes' letters, not the board's edge where the paper
// ends.
int LettersOn(SeatedClient& who)
{
    const QImage picture = who.Picture(QStringLiteral("corvale")).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return -1;
    const int reach = 4;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = reach; x < picture.width() - reach; ++x) {
            if (qGray(picture.pixel(x, y)) >= 128)
                continue;
            bool left = false;
            bool right = false;
            for (int step = 1; step <= reach; ++step) {
                left = left || IsPaper(picture.pixel(x - step, y));
                right = right || IsPaper(picture.pixel(x + step, y));
            }
            count += left && right ? 1 : 0;
        }
    }
    return count;
}

class TwoNotes : public C_TMeetingFixture
{
protected:
    TwoNotes()
        : C_TMeetingFixture({{QStringLiteral("xclip"), "xclip is not installed"},
                             {QStringLiteral("pdftotext"), "poppler-utils (pdftotext) is not installed"}})
    {
    }

    // The person pastes the file; the note shows on their board and the
    // other's, each board with more paper than before it and more letters.
    void PasteNote(SeatedClient& paster, SeatedClient& other, const QString& file, int characters)
    {
        struct S_TBoard
        {
            SeatedClient* who;
            int paper;
            int letters;
        };
        const S_TBoard boards[] = {{&paster, PaperOn(paster), LettersOn(paster)},
                                   {&other, PaperOn(other), LettersOn(other)}};
        const QString made = QStringLiteral("Sample > note of %1 characters").arg(characters);
        const int madeBefore = paster.Count(made);
        const int addsBefore = paster.Count(QStringLiteral("send ASK_ADD_ITEM"));
        auto clipboard = std::make_unique<ClipboardLink>();
        ASSERT_TRUE(clipboard->Hold(file));
        ASSERT_TRUE(paster.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << paster.Trace();
        ASSERT_TRUE(paster.WaitFor(made, madeBefore + 1, kMeetingWaitMs)) << paster.Trace();
        // The paper went out to the room.
        EXPECT_TRUE(paster.WaitFor(QStringLiteral("send ASK_ADD_ITEM"), addsBefore + 1, kWindowReactionMs))
            << paster.Name().toStdString() << "'s note was not sent";
        for (const S_TBoard& board : boards) {
            int now = -1;
            EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
                [&] {
                    now = PaperOn(*board.who);
                    return now > board.paper + 2000;
                },
                kWindowReactionMs))
                << "no new paper on " << board.who->Name().toStdString() << "'s board for " << file.toStdString()
                << ": " << board.paper << " -> " << now << " pixels";
            // Its text lies on its paper (some 70 pixels for the shortest
            // piece of one in view).
            int letters = -1;
            EXPECT_TRUE(C_TLoopbackPeer::WaitUntil(
                [&] {
                    letters = LettersOn(*board.who);
                    return letters > board.letters + 30;
                },
                kWindowReactionMs))
                << "no new letters on paper on " << board.who->Name().toStdString() << "'s board for "
                << file.toStdString() << ": " << board.letters << " -> " << letters << " pixels";
        }
        for (SeatedClient* who : {&paster, &other}) {
            EXPECT_EQ(who->Count(QStringLiteral("no ressource for item")), 0) << who->Trace();
            EXPECT_EQ(who->Count(QStringLiteral("PROPERTY_RESSOURCE_VALUE missing")), 0) << who->Trace();
            EXPECT_EQ(who->Count(QStringLiteral("cannot be shown")), 0) << who->Trace();
            EXPECT_TRUE(UnexplainedErrors(who->Output()).isEmpty())
                << UnexplainedErrors(who->Output()).join('\n').toStdString();
        }
    }
};

TEST_F(TwoNotes, NotesPastedOneAfterAnotherByEitherPersonLieOnBothBoardsAndInTheSummary)
{
    ASSERT_TRUE(SeatAnnAndBob());
    TempFolder documents;
    ASSERT_TRUE(documents.Write(QStringLiteral("first.txt"), "First note of the day\n"));
    ASSERT_TRUE(documents.Write(QStringLiteral("second.txt"), "Second note, from bob\n"));
    ASSERT_TRUE(documents.Write(QStringLiteral("third.txt"), "Third note, ann again\n"));

    PasteNote(*m_ann, *m_bob, documents.File(QStringLiteral("first.txt")), 22);
    Keep(m_bob->Picture(QStringLiteral("corvale")), QStringLiteral("two-notes-bob-1.png"));
    PasteNote(*m_bob, *m_ann, documents.File(QStringLiteral("second.txt")), 22);
    Keep(m_ann->Picture(QStringLiteral("corvale")), QStringLiteral("two-notes-ann-2.png"));
    PasteNote(*m_ann, *m_bob, documents.File(QStringLiteral("third.txt")), 22);
    Keep(m_bob->Picture(QStringLiteral("corvale")), QStringLiteral("two-notes-bob-3.png"));

    // Bob's summary lists the three notes, each with its text.
    // The summary is written as the table ends: the server goes away, and
    // Bob answers his box once Ann's is open too (both windows share one
    // display without a window manager, where a box that opens takes the
    // keyboard).
    ASSERT_TRUE(m_bob->PressIn(QStringLiteral("corvale"), QStringLiteral("e"))) << m_bob->Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("Sample > summary asked"))) << m_bob->Trace();
    m_server.Kill();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000)) << m_bob->Trace();
    ASSERT_TRUE(m_ann->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000)) << m_ann->Trace();
    ASSERT_TRUE(m_bob->PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))) << m_bob->Trace();
    ASSERT_TRUE(m_bob->WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, kMeetingWaitMs)) << m_bob->Trace();
    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("C_TPDFWritePermanentRoom::Start\\(\\) (.*Sample summary\\.pdf)"))
            .match(m_bob->Output());
    ASSERT_TRUE(start.hasMatch()) << m_bob->Trace();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), start.captured(1), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString whole = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString& text : {QStringLiteral("Note 001"), QStringLiteral("Note 002"), QStringLiteral("Note 003"),
                                QStringLiteral("First note of the day"), QStringLiteral("Second note, from bob"),
                                QStringLiteral("Third note, ann again")})
        EXPECT_TRUE(whole.contains(text)) << text.toStdString() << " missing from\n" << whole.toStdString();
}

} // namespace
