// Ann and Bob at the sample table of corvale-localserver: Ann pastes a
// one-page PDF, which lies on the board as a picture, then a two-page one,
// and asks for the room's summary; the server goes away and she leaves. The
// summary names both participants and lists each pasted document once, by
// its file's name, the longer one with its pages, and the note a pasted
// text file made, with its text; its cover shows the date whole,
// and as the desktop's opener cannot show the export folder (it fails as
// xdg-open does without a file manager), the window says where the files
// went, and what the opener wrote stays out of the client's terminal.
#include "C_TMeetingFixture.h"
#include "ClipboardLink.h"
#include "FailingOpener.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class SummaryContents : public C_TMeetingFixture
{
protected:
    SummaryContents()
        : C_TMeetingFixture({{QStringLiteral("pdftotext"), "poppler-utils (pdftotext, pdftoppm) is not installed"},
                             {QStringLiteral("pdftoppm"), "poppler-utils (pdftotext, pdftoppm) is not installed"}})
    {
    }
};

TEST_F(SummaryContents, TheSummaryNamesTheParticipantsAndTheDocumentsKeepsItsCoverWholeAndSaysWhereItWent)
{
    // The clients inherit the failing opener on their PATH; they are the
    // test's own, to end before the opener goes.
    FailingOpener opener;
    std::unique_ptr<SeatedClient> ann;
    std::unique_ptr<SeatedClient> bob;
    ASSERT_TRUE(::SeatAnnAndBob(m_server, ann, bob));

    TempFolder documents;
    const QString pdf = documents.File(QStringLiteral("agenda.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));
    auto clipboard = std::make_unique<ClipboardLink>();
    ASSERT_TRUE(clipboard->Hold(pdf));
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("complete with 1 pages"), 1, 60000)) << ann->Trace();
    ASSERT_TRUE(bob->WaitFor(QStringLiteral("Sample > viewer page 1 of document"), 1, 60000)) << bob->Trace();
    const QString report = documents.File(QStringLiteral("report.pdf"));
    ASSERT_TRUE(WritePdf(report, 2));
    // The clipboard gives up the first link before it holds the second.
    clipboard = std::make_unique<ClipboardLink>();
    ASSERT_TRUE(clipboard->Hold(report));
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("complete with 2 pages"), 1, 60000)) << ann->Trace();
    ASSERT_TRUE(bob->WaitFor(QStringLiteral("Sample > viewer page 2 of document"), 1, 60000)) << bob->Trace();
    // A text file becomes a note on the table.
    ASSERT_TRUE(documents.Write(QStringLiteral("minutes.txt"), "Decisions of the day\nThe budget is approved.\n"));
    clipboard = std::make_unique<ClipboardLink>();
    ASSERT_TRUE(clipboard->Hold(documents.File(QStringLiteral("minutes.txt"))));
    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > note of 45 characters"), 1, 60000)) << ann->Trace();

    ASSERT_TRUE(ann->PressIn(QStringLiteral("corvale"), QStringLiteral("e"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("Sample > summary asked"))) << ann->Trace();
    m_server.Kill();
    // Both windows share one display without a window manager, where a box
    // that opens takes the keyboard: Ann answers hers once Bob's is open too.
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000)) << ann->Trace();
    ASSERT_TRUE(bob->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000)) << bob->Trace();
    ASSERT_TRUE(ann->PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))) << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 answered"), 1, kWindowReactionMs))
        << "the Return did not reach Ann's box\n"
        << ann->Trace();
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, 30000)) << ann->Trace();

    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("C_TPDFWritePermanentRoom::Start\\(\\) (.*Sample summary\\.pdf)"))
            .match(ann->Output());
    ASSERT_TRUE(start.hasMatch()) << ann->Trace();
    const QString file = start.captured(1);
    const QString folder = QFileInfo(file).absolutePath() + QStringLiteral("/");

    // Both participants by name.
    const QString summary =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("3"),
                                              QStringLiteral("-l"), QStringLiteral("3"), file, QStringLiteral("-")});
    EXPECT_TRUE(summary.contains(QStringLiteral("2 participant(s)"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("- ann"), Qt::CaseInsensitive)) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("- bob"), Qt::CaseInsensitive)) << summary.toStdString();

    // Each pasted document lies in the summary as one working document,
    // under the name of the file it was made of: the page alone, the two
    // pages under one name.
    const QString whole = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(whole.contains(QRegularExpression(QStringLiteral("agenda\\s*\\n")))) << whole.toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("report page 1"))) << whole.toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("report page 2"))) << whole.toStdString();
    EXPECT_FALSE(whole.contains(QStringLiteral("Document 0"))) << whole.toStdString();
    // The note lies among them, after them, with its text: the table gave
    // it no file's name.
    const int working = static_cast<int>(whole.lastIndexOf(QStringLiteral("3. Working documents")));
    const int note = static_cast<int>(whole.indexOf(QRegularExpression(QStringLiteral("Note 001\\s*\\n"))));
    EXPECT_GT(note, working) << whole.toStdString();
    EXPECT_GT(note, static_cast<int>(whole.indexOf(QStringLiteral("report page 2")))) << whole.toStdString();
    EXPECT_GT(static_cast<int>(whole.indexOf(QStringLiteral("Decisions of the day"))), note) << whole.toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("The budget is approved."))) << whole.toStdString();

    // The cover's date: dark rows in its band, none of them where the band's
    // edge would cut the glyphs (they end above the name's band, and more
    // than a row of them lies below the band's nominal 40 pixels only when
    // a glyph reaches down there).
    const QString prefix = documents.File(QStringLiteral("cover"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), file, prefix});
    const QImage cover(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(cover.isNull());
    int first = -1;
    int last = -1;
    for (int y = 150; y < 275; ++y) {
        for (int x = 200; x < 700; ++x) {
            if (qGray(cover.pixel(x, y)) < 100) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    ASSERT_GE(first, 195) << "no date on the cover";
    // A 14-point line at 200 dpi is some 30 rows of ink from the top of its
    // digits to the bottom of its commas and slashes.
    EXPECT_GE(last - first, 28) << first << ".." << last;

    // The opener failed: the window tells the folder.
    ASSERT_TRUE(ann->WaitFor(QStringLiteral("the export folder could not be shown: ") + folder, 1, 20000))
        << ann->Trace();
    EXPECT_NE(ann->Window(QStringLiteral("corvale - Export written")), 0UL) << ann->Trace();
    // What the opener wrote is not the person's to read in the terminal.
    EXPECT_EQ(ann->Count(FailingOpener::Said()), 0) << ann->Trace();
    EXPECT_TRUE(ann->Running());
}

} // namespace
