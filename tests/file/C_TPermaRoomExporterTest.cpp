// The room's summary PDFs, read back with poppler's tools.

#include "file/C_TPermaRoomExporter.h"
#include "file/C_TPDFWritePermanentRoom.h"

#include "manager/C_TMain.h"
#include "manager/C_TSaveManager.h"
#include "manager/I_TAdminGUI.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A new QPixmap holds undefined pixels until it is filled, so the fill is what makes the rendered
// pages predictable.
QPixmap Filled(int width, int height, const QColor& colour = Qt::white)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

// Returns what the program wrote to its standard output. A program that does not start, or runs
// longer than 20 seconds, records a failure but does not stop the test: the caller then gets empty
// or partial text. The exit code and the error output are not looked at.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "<width> x <height>" in points of every page.
QStringList PageSizes(const QString& file)
{
    // With a page range, pdfinfo prints one size line per page instead of a single "Page size:"
    // line, and the pattern below expects that numbered form. A line "Page    4 size: 842 x 595
    // pts (A4)" gives "842 x 595". The list counts from 0, so page 4 is entry 3.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("999"), file});
    QStringList sizes;
    const QRegularExpression line(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+ x [\d.]+) pts)"));
    auto it = line.globalMatch(info);
    while (it.hasNext())
        sizes << it.next().captured(1);
    return sizes;
}

QString PageText(const QString& file, int first, int last)
{
    // Both page numbers count from 1 and are included. The closing "-" sends the text to standard
    // output, where RunTool() reads it, and -layout keeps the printed lines apart, which the
    // searches for a line holding just a number rely on.
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                    QString::number(last), file, QStringLiteral("-")});
}

// Records what the core reports, as "id/value/text" in the order of the calls. The forced
// asynchronous variant goes through the same method, so a test sees one list whichever way a
// message was sent. The using declaration keeps the base's other overloads visible, which the
// override would otherwise hide.
class ProgressGUI : public I_TAdminGUI
{
public:
    using I_TAdminGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, long long value, const QString& text) override
    {
        messages << QStringLiteral("%1/%2/%3").arg(id).arg(value).arg(text);
    }
    void ReceiveCoreMessageForceAsynch(int id, long long value, const QString& text) override
    {
        ReceiveCoreMessage(id, value, text);
    }
    QStringList messages;
};

// Runs the exporter and the PDF writer against a temporary core. Hooks replace the zones, the
// export of the table's items and the chat export by members of the fixture, so tests that go
// through the exporter check what it asked for, and those that use the writer directly check the
// finished PDF.
class PermanentRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdfinfo, pdftotext, pdftoppm) is not installed");
        }
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        m_core->m_adminGUI = &m_gui;
        SetRoom(false);
        C_TPermaRoomExporter::S_THooks hooks;
        // The hook reads m_zones when the exporter asks, so a test can change the zones between
        // two exports without setting the hooks again.
        hooks.zones = [this] { return m_zones; };
        // Nothing is drawn here; the record holds the table the exporter is set to and the index
        // it was called with. Table 3, exported second, gives "3@1". Returning true reports
        // success.
        hooks.exportItems = [this](I_TPDFExporter* exporter, int index) {
            m_exported << QStringLiteral("%1@%2").arg(exporter->GetTable()).arg(index);
            return true;
        };
        // The prefix arrives with the folder in front, and the folder's path ends with a slash, so
        // cutting its length leaves the bare name: "Room - x" for table 1 is recorded as "Room -
        // x@1". No chat file is written.
        hooks.exportChat = [this](const QString& prefix, unsigned char table) {
            m_chats << QStringLiteral("%1@%2").arg(prefix.mid(m_out.Path().size())).arg(table);
            return true;
        };
        C_TPermaRoomExporter::SetHooks(hooks);
    }
    void TearDown() override
    {
        // The core is still null when SetUp() stopped before creating it, for instance because a
        // tool is missing, and then there is nothing to detach or destroy.
        if (m_core == nullptr)
            return;
        // The core points at a member of this fixture, so the pointer is taken back before the
        // core is destroyed.
        m_core->m_adminGUI = nullptr;
        DestroyTempCore(m_savedMachine);
    }

    // Replaces the writer's whole set of hooks, not just these two. As SetUp() calls it for each
    // test, a header or meeting time hooked in by an earlier test is dropped here. The two
    // participants are what the summary page is expected to list.
    void SetRoom(bool permanent)
    {
        C_TPDFWritePermanentRoom::S_THooks hooks;
        hooks.roomIsPermanent = [permanent] { return permanent; };
        hooks.participants = [](unsigned char) { return QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}; };
        C_TPDFWritePermanentRoom::SetHooks(hooks);
    }

    // Gives bare file names sorted by name, which is not the order in which the tables were
    // exported. Files with another ending, such as chat files, are not counted.
    QStringList Pdfs() const
    {
        return QDir(m_out.Path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    TempFolder m_user;
    TempFolder m_machine;
    TempFolder m_out;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    ProgressGUI m_gui;
    QMap<unsigned char, QString> m_zones;
    QStringList m_exported;
    QStringList m_chats; // prefix below the folder @ table
};

// A4 is 210 by 297 mm, or 595.28 by 841.89 points at 72 to the inch; the pages are expected in
// whole points. The values are compared as text with what PageSizes() returns, so the spacing
// matters too.
constexpr const char* kA4 = "595 x 842";
constexpr const char* kA4Landscape = "842 x 595";

TEST_F(PermanentRoomTest, TheSummaryHoldsCoverContentsSummaryOverviewAndDocuments)
{
    QString file;
    {
        C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Weekly review"), QString());
        writer.SetTable(255);
        ASSERT_TRUE(writer.Start());
        // The picture is wider than high, which goes with the landscape overview page expected as
        // sizes[3] below.
        writer.screenTable(Filled(1600, 900, Qt::darkGreen));
        QPixmap page = Filled(400, 300);
        for (int number = 1; number <= 3; ++number)
            writer.Addimage(page, QStringLiteral("Document 001"), number, QStringLiteral("ViewerPage"));
        writer.End();
        file = writer.FileName();
    } // the file is complete once the writer is gone
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QStringLiteral(" Weekly review.pdf")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\dh\d\d )"))
                    .match(QFileInfo(file).fileName())
                    .hasMatch());

    // Cover, contents, summary, a landscape overview, then portrait pages.
    const QStringList sizes = PageSizes(file);
    // The fatal check protects the fixed indexes up to 4 that follow.
    ASSERT_GE(sizes.size(), 5) << sizes.join(QStringLiteral(", ")).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sizes[i], QLatin1String(kA4)) << i;
    EXPECT_EQ(sizes[3], QLatin1String(kA4Landscape));
    EXPECT_EQ(sizes[4], QLatin1String(kA4));

    EXPECT_TRUE(PageText(file, 1, 1).contains(QStringLiteral("Weekly review")));
    // The contents page must have no line made of digits alone, while the summary page after it
    // must have one holding 1: the printed numbering starts on the third sheet. (?m) lets ^ and $
    // match at each line of the page instead of at the ends of the whole text.
    const QString contents = PageText(file, 2, 2);
    EXPECT_TRUE(contents.contains(QStringLiteral("Sommaire")));
    EXPECT_TRUE(contents.contains(QStringLiteral("https://corvale.app")));
    EXPECT_FALSE(QRegularExpression(QStringLiteral(R"((?m)^\s*\d+\s*$)")).match(contents).hasMatch())
        << "the contents page carries no number";
    const QString summary = PageText(file, 3, 3);
    EXPECT_TRUE(summary.contains(QStringLiteral("Weekly review")));
    EXPECT_TRUE(summary.contains(QStringLiteral("2 participant(s)")));
    EXPECT_TRUE(summary.contains(QStringLiteral("- Ann")));
    EXPECT_TRUE(summary.contains(QStringLiteral("- Bob")));
    EXPECT_TRUE(summary.contains(QStringLiteral("00 h 00 min")));
    // The writer was given an empty note, so the summary must not show the label either.
    EXPECT_FALSE(summary.contains(QStringLiteral("Note : ")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"((?m)^\s*1\s*$)")).match(summary).hasMatch())
        << summary.toStdString();
    // Cover, contents, summary and overview take the first four pages, so the documents are read
    // from page 5 to the last.
    const QString documents = PageText(file, 5, sizes.size());
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(documents.contains(QStringLiteral("Document 001 page %1").arg(number))) << number;
}

// The notes on the table are working documents too: each under its name,
// or "Note 001" and on without one, its text whole, a long one over as many
// pages as it takes, in the table's order among the pages.
TEST_F(PermanentRoomTest, NotesAreListedAmongTheDocumentsWithTheirWholeText)
{
    QString longText;
    // 150 lines do not fit on one page. With four pages before the documents, the demand for at
    // least six pages below means the documents took two or more.
    for (int line = 1; line <= 150; ++line)
        longText += QStringLiteral("line %1 of the minutes\n").arg(line);
    QString file;
    {
        C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Notes"), QString());
        writer.SetTable(255);
        ASSERT_TRUE(writer.Start());
        writer.screenTable(Filled(900, 1600));
        QPixmap page = Filled(400, 300);
        writer.Addimage(page, QStringLiteral("agenda"), 1, QStringLiteral("ViewerPage"));
        writer.AddText(QStringLiteral("Decisions of the day"), QStringLiteral("Postit"), QStringLiteral("minutes"));
        writer.AddText(longText, QStringLiteral("Postit"), QString());
        writer.AddText(QStringLiteral("<b>not markup</b>"), QStringLiteral("Postit"), QString());
        writer.End();
        file = writer.FileName();
    }
    const QStringList sizes = PageSizes(file);
    ASSERT_GE(sizes.size(), 6) << sizes.join(QStringLiteral(", ")).toStdString();
    const QString documents = PageText(file, 5, sizes.size());
    const QList<int> at = {static_cast<int>(documents.indexOf(QStringLiteral("agenda"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("minutes"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("Decisions of the day"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("Note 001"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("line 1 of the minutes"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("line 150 of the minutes"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("Note 002"))),
                           static_cast<int>(documents.indexOf(QStringLiteral("<b>not markup</b>")))};
    for (int i = 0; i < at.size(); ++i) {
        EXPECT_GE(at[i], 0) << i << "\n" << documents.toStdString();
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    for (int line = 1; line <= 150; ++line)
        EXPECT_TRUE(documents.contains(QStringLiteral("line %1 of the minutes").arg(line))) << line;
    // Two of the three notes have no name and become Note 001 and Note 002. A Note 003 would mean
    // that the note named "minutes" had used up a number as well.
    EXPECT_FALSE(documents.contains(QStringLiteral("Note 003")));
}

TEST_F(PermanentRoomTest, APermanentRoomHasNoDurationAndANoteIsPlainText)
{
    SetRoom(true);
    QString file;
    {
        C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Room"), QStringLiteral("<b>bold</b> & more"));
        ASSERT_TRUE(writer.Start());
        // A null picture is allowed for the overview; the summary must still be page 3.
        writer.screenTable(QPixmap());
        writer.End();
        file = writer.FileName();
    }
    const QString summary = PageText(file, 3, 3);
    // " h " is the separator in a duration such as "00 h 00 min", so its absence shows that no
    // duration was printed. The note has to appear with its tags and ampersand as typed, not
    // rendered as bold text.
    EXPECT_FALSE(summary.contains(QStringLiteral(" h ")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Note :")));
    EXPECT_TRUE(summary.contains(QStringLiteral("<b>bold</b> & more"))) << summary.toStdString();
}

// The duration is the meeting's as the core counts it, which outlasts the
// link to the room server the summary is often written after.
TEST_F(PermanentRoomTest, TheDurationIsTheMeetingsInHoursAndMinutes)
{
    // Durations are rounded down to whole minutes: 149000 ms is 2 min 29 s and shows 02, 59999 ms
    // is one millisecond short of a minute and shows 00, and 3723000 ms is 1 h 2 min 3 s. A
    // negative time shows as zero.
    const struct
    {
        long long ms;
        const char* shown;
    } cases[] = {
        {149000, "00 h 02 min"},
        {59999, "00 h 00 min"},
        {3723000, "01 h 02 min"},
        {-5, "00 h 00 min"},
    };
    // Copies the hooks before the loop and puts them back when the test ends, also when a fatal
    // check returns early. This matters because the meetingMs hook refers to a row of the local
    // table, which is gone after the test. Each round also starts from this copy.
    const struct Restore
    {
        C_TPDFWritePermanentRoom::S_THooks hooks = C_TPDFWritePermanentRoom::GetHooks();
        ~Restore() { C_TPDFWritePermanentRoom::SetHooks(hooks); }
    } restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        C_TPDFWritePermanentRoom::S_THooks hooks = restore.hooks;
        hooks.meetingMs = [&c] { return c.ms; };
        C_TPDFWritePermanentRoom::SetHooks(hooks);
        // File names carry the time to the minute only, so rounds run within one minute would ask
        // for the same name in a shared folder.
        TempFolder out;
        QString file;
        {
            C_TPDFWritePermanentRoom writer(out.Path(), QStringLiteral("Room"), QString());
            ASSERT_TRUE(writer.Start());
            writer.End();
            file = writer.FileName();
        }
        const QString summary = PageText(file, 3, 3);
        EXPECT_TRUE(summary.contains(QLatin1String(c.shown))) << summary.toStdString();
    }
}

TEST_F(PermanentRoomTest, ACoverLogoThatIsNoPictureOrHugeStillGivesACover)
{
    ASSERT_TRUE(m_out.Write(QStringLiteral("logo-text.png"), "not a picture"));
    // At one bit a pixel the picture takes 2500 bytes a row, 50 MB in all; expanded to 32 bits a
    // pixel it would need 1.6 GB. It is thus cheap enough to create here but costly to load as a
    // normal picture.
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(1);
    ASSERT_TRUE(huge.save(m_out.File(QStringLiteral("logo-huge.png"))));
    for (const QString& logo : {QStringLiteral("logo-text.png"), QStringLiteral("logo-huge.png")}) {
        QString file;
        {
            // The logo's file name doubles as the room's name, so finding it in the text of page 1
            // shows that the cover was written with its title in spite of the logo.
            C_TPDFWritePermanentRoom writer(m_out.Path(), logo, QString());
            writer.SetLogoFile(m_out.File(logo));
            ASSERT_TRUE(writer.Start());
            writer.End();
            file = writer.FileName();
        }
        EXPECT_TRUE(PageText(file, 1, 1).contains(logo)) << logo.toStdString();
    }
}

// The pixels of a rendered page's top band, right half, that are plainly red.
int RedAtTopRight(const QImage& page)
{
    // At the 50 dpi used below, an A4 page is about 414 by 585 pixels, so the band searched is
    // some 73 rows by 207 columns. The thresholds accept slightly blended reds and reject white,
    // grey and black.
    int red = 0;
    for (int y = 0; y < page.height() / 8; ++y)
        for (int x = page.width() / 2; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            red += qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    return red;
}

// The header picture the table's script chose tops every page after the
// cover; without one, or when its file is missing or no picture, the pages
// carry none and the report is still written.
TEST_F(PermanentRoomTest, TheScriptsHeaderPictureTopsThePagesAfterTheCover)
{
    QImage banner(600, 80, QImage::Format_RGB32);
    banner.fill(Qt::red);
    ASSERT_TRUE(banner.save(m_out.File(QStringLiteral("banner.png"))));
    ASSERT_TRUE(m_out.Write(QStringLiteral("banner-text.png"), "not a picture"));
    const struct
    {
        const char* header;
        bool drawn;
    } cases[] = {{"banner.png", true}, {"", false}, {"missing.png", false}, {"banner-text.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // An empty name must become an empty path; joined to the folder it would no longer stand
        // for "no header chosen".
        const QString header = *c.header != 0 ? m_out.File(QString::fromLatin1(c.header)) : QString();
        // Starting from the current hooks keeps the participants and the room's kind set by
        // SetRoom(); just the header changes from row to row.
        C_TPDFWritePermanentRoom::S_THooks hooks = C_TPDFWritePermanentRoom::GetHooks();
        hooks.reportHeader = [header] { return header; };
        C_TPDFWritePermanentRoom::SetHooks(hooks);
        QString file;
        {
            C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Header"), QString());
            ASSERT_TRUE(writer.Start());
            writer.End();
            file = writer.FileName();
        }
        const QString prefix = m_out.File(QStringLiteral("header"));
        // Pages 1 to 3 are cover, contents and summary, and the cover must stay without the banner
        // in every row. Where it is drawn, 150 * 20 * 3 / 4 = 2250 of its 3000 pixels must be red,
        // which leaves a quarter for blended edges. -singlefile makes the picture's name exactly
        // the prefix plus .png, with no page number.
        for (int number : {1, 2, 3}) {
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                 QStringLiteral("-f"), QString::number(number), QStringLiteral("-l"),
                                                 QString::number(number), QStringLiteral("-singlefile"), file, prefix});
            const QImage page(prefix + QStringLiteral(".png"));
            ASSERT_FALSE(page.isNull());
            // The 600 by 80 banner at 200 dpi is 150 by 20 pixels at 50.
            if (c.drawn && number > 1)
                EXPECT_GT(RedAtTopRight(page), 150 * 20 * 3 / 4) << "page " << number;
            else
                EXPECT_EQ(RedAtTopRight(page), 0) << "page " << number;
        }
        // The next row writes the same room name into the same folder, probably within the same
        // minute, so the file is removed to free its name.
        QFile::remove(file);
    }
}

// The dark runs met going down one column of a rendered page.
QList<int> DarkRuns(const QImage& page, int x)
{
    QList<int> runs;
    int run = 0;
    for (int y = 0; y < page.height(); ++y) {
        if (qGray(page.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    return runs;
}

// A picture that cannot be drawn is left out of the summary, and the log
// says which and why.
TEST_F(PermanentRoomTest, APictureLeftOutOfTheSummaryIsLogged)
{
    C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Gaps"), QString());
    QPixmap page = Filled(400, 300);
    LogCapture log;
    // Start() has not been called yet, so the picture has nowhere to go: the call must log this
    // and return, and the same writer must still start normally afterwards.
    writer.Addimage(page, QStringLiteral("Document 001"), 1, QStringLiteral("ViewerPage"));
    EXPECT_TRUE(log.Contains(
        QStringLiteral("C_TPDFWritePermanentRoom::Addimage() > Document 001 page 1 left out: the summary is not open")))
        << log.Text().toStdString();
    ASSERT_TRUE(writer.Start());
    writer.screenTable(Filled(300, 600));
    QPixmap empty;
    // Clearing the log makes the count below cover the next two calls alone. Document 002 has a
    // null picture and gives the one "left out" line; Document 003 is drawn and must give none.
    log.Clear();
    writer.Addimage(empty, QStringLiteral("Document 002"), 1, QStringLiteral("ViewerPage"));
    writer.Addimage(page, QStringLiteral("Document 003"), 1, QStringLiteral("ViewerPage"));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TPDFWritePermanentRoom::Addimage() > Document 002 page 1 left out of ")
                             + writer.FileName() + QStringLiteral(": its picture is empty")))
        << log.Text().toStdString();
    EXPECT_EQ(log.Count(QStringLiteral("left out")), 1) << log.Text().toStdString();
    writer.End();
}

TEST_F(PermanentRoomTest, WhiteboardPagesAreFramedThickerThanOtherImages)
{
    QString file;
    {
        C_TPDFWritePermanentRoom writer(m_out.Path(), QStringLiteral("Frames"), QString());
        ASSERT_TRUE(writer.Start());
        writer.screenTable(Filled(300, 600));
        // Both pictures are white and of equal size, so within the column examined the dark pixels
        // come from the frames and separators, and the two differ by the kind of page passed last.
        QPixmap board = Filled(400, 300);
        QPixmap snapshot = Filled(400, 300);
        writer.Addimage(board, QStringLiteral("WhiteBoard 001"), 1, QStringLiteral("WhiteBoardPage"));
        writer.Addimage(snapshot, QStringLiteral("Snapshot "), 1, QStringLiteral("SnapshotPage"));
        writer.End();
        file = writer.FileName();
    }
    const QString prefix = m_out.File(QStringLiteral("frames"));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("5"), QStringLiteral("-l"),
                                         QStringLiteral("5"), QStringLiteral("-singlefile"), file, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Left of the captions, inside both images: frame top and bottom, then
    // the separator, for each image; the header's and footer's text lie
    // outside the column.
    const QList<int> runs = DarkRuns(page, page.width() / 2 - 180);
    // Entries 0 and 1 are the whiteboard's frame, 2 its separator, 3 and 4 the snapshot's frame
    // and 5 the second separator, hence six at least. The separators are not measured.
    ASSERT_GE(runs.size(), 6) << runs.size();
    EXPECT_NEAR(runs[0], 3, 1);
    EXPECT_NEAR(runs[1], 3, 1);
    EXPECT_NEAR(runs[3], 1, 1);
    EXPECT_NEAR(runs[4], 1, 1);
}

TEST_F(PermanentRoomTest, OnePdfPerZoneNamedAfterTheZone)
{
    struct S_TCase
    {
        QMap<unsigned char, QString> zones;
        QStringList names; // after the date, in file name order
        QStringList exported;
    };
    const QString longName(300, QLatin1Char('z'));
    // Without zones there is one PDF for table 255; a single zone gives one PDF for its table,
    // without the zone's name. With several, QMap hands them out by key, so table 1 comes before 3
    // although listed after it. File names sort differently: "Room - ab" (table 3) precedes "Room
    // - x" (table 1), and in the last row the space in "Room - t" sorts before the dot in "Room
    // -.pdf", the zone whose name had nothing usable left.
    const S_TCase cases[] = {
        {{}, {QStringLiteral("Room.pdf")}, {QStringLiteral("255@0")}},
        {{{7, QStringLiteral("only")}}, {QStringLiteral("Room.pdf")}, {QStringLiteral("7@0")}},
        {{{3, QStringLiteral("a/b")}, {1, QStringLiteral(".x")}},
         {QStringLiteral("Room - ab.pdf"), QStringLiteral("Room - x.pdf")},
         {QStringLiteral("1@0"), QStringLiteral("3@1")}},
        {{{1, QStringLiteral("..\n/..")},
          {2, longName},
          {3, QStringLiteral("t\x01"
                             "a\tb\x7f")}},
         {QStringLiteral("Room - tab.pdf"), QStringLiteral("Room - ") + longName.left(200),
          QStringLiteral("Room -.pdf")},
         {QStringLiteral("1@0"), QStringLiteral("2@1"), QStringLiteral("3@2")}},
    };
    for (const S_TCase& c : cases) {
        m_zones = c.zones;
        m_exported.clear();
        // The folder itself goes, not just its files, so each round also shows that Export()
        // creates a missing folder.
        QDir(m_out.Path()).removeRecursively();
        {
            C_TPermaRoomExporter exporter(m_out.Path(), QStringLiteral("Room"), QString());
            EXPECT_TRUE(exporter.Export());
        }
        EXPECT_EQ(m_exported, c.exported);
        QStringList names;
        // The pattern text is as long as the real prefix, 17 characters: ten for the date, a
        // space, five for the time such as 14h30, and a space. The rest is compared by its start,
        // because a long zone name is cut at a length this test does not fix.
        for (const QString& file : Pdfs())
            names << file.mid(QStringLiteral("yyyy-MM-dd hhhmm ").size());
        ASSERT_EQ(names.size(), c.names.size()) << names.join(QStringLiteral(", ")).toStdString();
        for (int i = 0; i < names.size(); ++i)
            EXPECT_TRUE(names[i].startsWith(c.names[i])) << names[i].toStdString();
    }
}

// The lines said to the whole room go beside the PDFs under the room's
// name; each table's lines follow its PDF under the PDF's name (a single
// table's are the whole room's).
TEST_F(PermanentRoomTest, TheRoomChatIsWrittenForTheRoomThenForEachTable)
{
    // Each export asks for the chat twice or more: first the whole room's lines as table 255, then
    // each table's. With no zone or a single one the second request repeats the room's name and
    // table 255, so zone 7 never appears as a table number here.
    const struct
    {
        QMap<unsigned char, QString> zones;
        QStringList chats;
    } cases[] = {
        {{}, {QStringLiteral("Room@255"), QStringLiteral("Room@255")}},
        {{{7, QStringLiteral("only")}}, {QStringLiteral("Room@255"), QStringLiteral("Room@255")}},
        {{{3, QStringLiteral("a/b")}, {1, QStringLiteral(".x")}},
         {QStringLiteral("Room@255"), QStringLiteral("Room - x@1"), QStringLiteral("Room - ab@3")}},
    };
    for (const auto& c : cases) {
        m_zones = c.zones;
        m_chats.clear();
        C_TPermaRoomExporter exporter(m_out.Path(), QStringLiteral("Room"), QString());
        EXPECT_TRUE(exporter.Export());
        EXPECT_EQ(m_chats, c.chats);
    }
}

// A later export of the same room writes its chat beside an earlier one's,
// never over it: each file takes the next free number once, and a single
// table's lines go to the room's file both times.
TEST_F(PermanentRoomTest, AnEarlierExportsChatFileStays)
{
    C_TPermaRoomExporter::S_THooks hooks = C_TPermaRoomExporter::GetHooks();
    // Tells the exporter which file a prefix leads to, so it can test whether the name is taken.
    // Room and Room (2) are taken and the room gets Room (3); "Room - x" becomes "Room - x (2)",
    // while "Room - ab" is free and stays as it is.
    hooks.chatFile = [](const QString& prefix) { return prefix + QStringLiteral("_chat.txt"); };
    C_TPermaRoomExporter::SetHooks(hooks);
    ASSERT_TRUE(QDir().mkpath(m_out.Path()));
    for (const char* earlier : {"Room_chat.txt", "Room (2)_chat.txt", "Room - x_chat.txt"}) {
        QFile file(m_out.File(QLatin1String(earlier)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QMap<unsigned char, QString> zones;
        QStringList chats;
    } cases[] = {
        {{}, {QStringLiteral("Room (3)@255"), QStringLiteral("Room (3)@255")}},
        {{{3, QStringLiteral("ab")}, {1, QStringLiteral("x")}},
         {QStringLiteral("Room (3)@255"), QStringLiteral("Room - x (2)@1"), QStringLiteral("Room - ab@3")}},
    };
    // The exportChat hook writes no file, so Room (3) is still free in the second round and is
    // expected again.
    for (const auto& c : cases) {
        m_zones = c.zones;
        m_chats.clear();
        C_TPermaRoomExporter exporter(m_out.Path(), QStringLiteral("Room"), QString());
        EXPECT_TRUE(exporter.Export());
        EXPECT_EQ(m_chats, c.chats);
    }
}

// The save's or room's name comes from people: whatever it holds, the
// summary and the chat's file stay inside the export folder.
TEST_F(PermanentRoomTest, HostileNamesStayInsideTheExportFolder)
{
    // The names cover climbing out of the folder, a slash with control characters, a bare parent
    // folder, and excessive length. The last has 10000 characters of two bytes each in UTF-8, so a
    // limit counted in characters would not keep it within the 255 bytes checked below. The
    // literal is split after \x01 because the following c would otherwise be read as part of the
    // hexadecimal escape.
    const QString names[] = {
        QStringLiteral("../../escaped"),
        QStringLiteral("a/b\x01"
                       "c\td"),
        QStringLiteral(".."),
        QString(10000, QChar(0x00e9)),
    };
    for (const QString& name : names) {
        m_chats.clear();
        {
            C_TPermaRoomExporter exporter(m_out.Path(), name, QString());
            EXPECT_TRUE(exporter.Export()) << name.left(20).toStdString();
        }
        const QStringList pdfs = Pdfs();
        ASSERT_EQ(pdfs.size(), 1) << name.left(20).toStdString();
        EXPECT_LE(pdfs[0].toUtf8().size(), 255);
        // No zones are set, so there are two requests: the room's and that of its single table.
        ASSERT_EQ(m_chats.size(), 2);
        for (const QString& chat : m_chats) {
            const QString prefix = chat.section(QLatin1Char('@'), 0, 0);
            EXPECT_FALSE(prefix.contains(QLatin1Char('/'))) << prefix.toStdString();
            EXPECT_FALSE(prefix.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")))) << prefix.toStdString();
            EXPECT_FALSE(prefix.isEmpty() || prefix == QLatin1String("..") || prefix == QLatin1String("."));
            // The chat prefix must leave 64 of the 255 bytes free for what is still added to it,
            // such as the file's ending.
            EXPECT_LE(prefix.toUtf8().size(), 255 - 64);
        }
        // Removing the PDF lets the next name expect exactly one file again.
        QFile::remove(m_out.File(pdfs[0]));
    }
    EXPECT_TRUE(QDir(m_out.Path() + QStringLiteral("..")).entryList({QStringLiteral("*escaped*")}).isEmpty());
}

// Exporting the current save writes its report and its summary into the
// chosen folder, whatever the save's name holds.
TEST_F(PermanentRoomTest, TheSavesExportStaysInsideTheChosenFolder)
{
    // Takes the place of the system's opener and records the folder that ExportTable() asks to
    // have opened when it is done.
    StubOpener opener;
    m_core->m_saveManager = new C_TSaveManager;
    ASSERT_TRUE(m_core->m_saveManager->CreateNewSave(QStringLiteral("Review")));
    // A name read back from a descriptor file is not checked.
    m_core->m_saveManager->GetCurrentSave()->SetName(QStringLiteral("../../escaped\x01"));
    // The folder lies two levels below the test's own, so a save name of "../../escaped" that was
    // used as it stands would land in m_out.Path(), one of the two folders searched at the end.
    const QString folder = m_out.File(QStringLiteral("inner/deeper/"));
    ASSERT_TRUE(QDir().mkpath(folder));

    EXPECT_TRUE(m_core->ExportTable(folder));
    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(QUrl(calls[0].value(0)).toLocalFile(), folder);
    // The test created the manager and deletes it itself; the pointer is cleared so that the core,
    // destroyed later in TearDown(), does not hold a dangling one.
    delete m_core->m_saveManager;
    m_core->m_saveManager = nullptr;
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The two files are the summary and the report. The chat hook writes nothing, so no chat file
    // adds to them.
    ASSERT_EQ(written.size(), 2) << written.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("escaped\\.pdf$"))).size(), 1);
    EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("escaped_+informations\\.txt$"))).size(), 1);
    for (const QString& above : {m_out.Path(), m_out.File(QStringLiteral("inner"))})
        EXPECT_TRUE(QDir(above).entryList({QStringLiteral("*escaped*")}, QDir::Files | QDir::Hidden).isEmpty())
            << above.toStdString();
}

TEST_F(PermanentRoomTest, ZoneNamesBecomeSafe)
{
    // Characters that file names may not hold are dropped, not replaced, and leading dots and
    // spaces go as well. "../.." without its slash is nothing but dots and ends up empty, which
    // callers must expect. The result is cut to 256 characters, so 300 become 256.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a/b"), QStringLiteral("ab")},
        {QStringLiteral(".x"), QStringLiteral("x")},
        {QStringLiteral(" ..\\*\"<|>? name\r\n "), QStringLiteral("name")},
        {QString(300, QLatin1Char('z')), QString(256, QLatin1Char('z'))},
        {QStringLiteral("../.."), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_TPermaRoomExporter::SafeZoneName(c.first), c.second) << c.first.toStdString();
}

TEST_F(PermanentRoomTest, NoteLosesItsBellsAndTheProgressRuns)
{
    // Earlier messages are dropped so that the list compared at the end holds those of this export
    // alone.
    m_gui.messages.clear();
    {
        C_TPermaRoomExporter exporter(m_out.Path(), QStringLiteral("Room"), QStringLiteral("ring\aring"));
        EXPECT_TRUE(exporter.Export());
    }
    const QStringList pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(PageText(m_out.File(pdfs[0]), 3, 3).contains(QStringLiteral("ringring")));
    // The export reports exactly twice, first with a text ending in 1 and last with one ending in
    // 0.
    EXPECT_EQ(m_gui.messages, (QStringList{QStringLiteral("74/2/0#|:|~1"), QStringLiteral("74/4/0#|:|~0")}));
}

TEST_F(PermanentRoomTest, AFolderThatCannotBeWrittenFailsTheExport)
{
    // Below a plain file no folder can be made, whoever runs the test.
    ASSERT_TRUE(m_out.Write(QStringLiteral("plain"), "not a folder"));
    const QString folder = m_out.File(QStringLiteral("plain/export/"));
    m_gui.messages.clear();
    LogCapture log;
    {
        C_TPermaRoomExporter exporter(folder, QStringLiteral("Room"), QString());
        EXPECT_FALSE(exporter.Export());
    }
    // The export does not stop at the folder it cannot create: it goes on to try a test file
    // there, so both lines are logged before it returns false.
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TPermaRoomExporter::Export() > cannot create path ") + folder))
        << log.Text().toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TPermaRoomExporter::Export() > cannot create test file in ") + folder));
    // The same two messages as for a successful export: the closing one must come on failure too,
    // or the interface would be left showing an export in progress.
    EXPECT_EQ(m_gui.messages, (QStringList{QStringLiteral("74/2/0#|:|~1"), QStringLiteral("74/4/0#|:|~0")}));
    EXPECT_TRUE(Pdfs().isEmpty());
}

} // namespace
