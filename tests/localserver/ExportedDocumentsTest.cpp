// The documents a summary exports, at the sample table of corvale-localserver:
// Ann pastes a PDF of several pages, asks for the room's summary, the server
// goes away and she leaves; the document gets a PDF of its own beside the
// summary. Two meetings of one day in one user folder keep each its own
// documents, in the folder named after its summary, and an exported page
// holds the page's picture at the resolution the table received it.
#include "ClipboardLink.h"
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString kSummaryStart = QStringLiteral("C_TPDFWritePermanentRoom::Start() ");

QString ToolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf)
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(ToolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The pixel sizes of the pictures the PDF holds, in page order (their masks
// left out).
std::vector<QSize> Pictures(const QString& pdf)
{
    std::vector<QSize> sizes;
    const QStringList lines = ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 4 && columns.at(2) == QLatin1String("image"))
            sizes.emplace_back(columns.at(3).toInt(), columns.at(4).toInt());
    }
    return sizes;
}

// One meeting of Ann's at the sample table, her client signed in already:
// she joins, pastes the PDF of that many pages, asks for the summary and
// leaves once the server is gone. The summary's file, empty when it was not
// written.
QString MeetAndExport(SeatedClient& ann, LocalServerProcess& server, const QString& pdf, int pages)
{
    if (!ann.WaitFor(QStringLiteral("UI Vorlequin > join panel shown")) || !ann.TypeCode(QStringLiteral("SALON1"))
        || !ann.WaitFor(kSessionStarted, 1, kMeetingWaitMs)) {
        ADD_FAILURE() << ann.Trace();
        return QString();
    }
    ClipboardLink clipboard;
    if (!clipboard.Hold(pdf) || !ann.PressIn(QStringLiteral("corvale"), QStringLiteral("ctrl+v"))
        || !ann.WaitFor(QStringLiteral("complete with %1 pages").arg(pages), 1, kMeetingWaitMs)
        || !ann.PressIn(QStringLiteral("corvale"), QStringLiteral("e"))
        || !ann.WaitFor(QStringLiteral("Sample > summary asked"))) {
        ADD_FAILURE() << ann.Trace();
        return QString();
    }
    server.Kill();
    if (!ann.WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, kWindowReactionMs)
        || !ann.PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))
        || !ann.WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, kMeetingWaitMs)) {
        ADD_FAILURE() << ann.Trace();
        return QString();
    }
    // The file the summary opened (the line that names it alone).
    const QRegularExpressionMatch start =
        QRegularExpression(QRegularExpression::escape(kSummaryStart) + QStringLiteral("(/.*\\.pdf)$"),
                           QRegularExpression::MultilineOption)
            .match(ann.Output());
    if (!start.hasMatch())
        ADD_FAILURE() << ann.Trace();
    return start.captured(1);
}

class ExportedDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DRIVABLE_DISPLAY();
        for (const char* tool : {"pdfinfo", "pdfimages"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdfinfo, pdfimages) is not installed");
    }

    // The folder named as the summary is, beside it: its documents.
    static QString DocumentsOf(const QString& summary) { return summary.chopped(4) + QStringLiteral("/"); }

    TempFolder m_documents;
    // The client hands the export folder to the opener: a stub takes it.
    StubOpener m_opener;
};

TEST_F(ExportedDocuments, TwoMeetingsOfADayKeepEachItsOwnDocuments)
{
    // One person, one user folder, two meetings one after the other: the
    // first's document has two pages, the second's three, and each is the
    // first document of its summary (its "Document 001").
    SeatedClient ann(QStringLiteral("ann-day"));
    std::vector<QString> summaries;
    for (int pages : {2, 3}) {
        TempFolder data;
        LocalServerProcess server;
        QString reason;
        if (!server.Start(data.Path(), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        if (summaries.empty()) {
            ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
            ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
        } else {
            // The restarted client remembers the address: its form opens at
            // the password step.
            ASSERT_TRUE(ann.Restart(server.ClientConfFile())) << ann.Trace();
            ASSERT_TRUE(ann.WaitFor(QStringLiteral("C_TMain::Start() End"))) << ann.Trace();
            ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
        }
        const QString pdf = m_documents.File(QStringLiteral("notes-%1.pdf").arg(pages));
        ASSERT_TRUE(WritePdf(pdf, pages));
        const QString summary = MeetAndExport(ann, server, pdf, pages);
        ASSERT_FALSE(summary.isEmpty());
        summaries.push_back(summary);
    }

    EXPECT_NE(summaries[0].toStdString(), summaries[1].toStdString()) << "the second summary took the first one's file";
    for (size_t i = 0; i < summaries.size(); ++i) {
        EXPECT_GT(PageCount(summaries[i]), 0) << summaries[i].toStdString();
        const QString document = DocumentsOf(summaries[i]) + QStringLiteral("Document 001.pdf");
        EXPECT_EQ(PageCount(document), static_cast<int>(i) + 2) << document.toStdString();
    }
}

TEST_F(ExportedDocuments, AnExportedPageHoldsThePagesPictureAtItsOwnResolution)
{
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-pages"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    const QString pdf = m_documents.File(QStringLiteral("contract.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2, QPageSize::A4));
    const QString summary = MeetAndExport(ann, server, pdf, 2);
    ASSERT_FALSE(summary.isEmpty());

    // The pages as the converter made them, which the board shows smaller.
    const QRegularExpressionMatch converted =
        QRegularExpression(QStringLiteral("document is (\\d+)x(\\d+) with 2 pages")).match(ann.Output());
    ASSERT_TRUE(converted.hasMatch()) << ann.Trace();
    const QSize page(converted.captured(1).toInt(), converted.captured(2).toInt());
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("Sample > document \\d+ page 1 resource \\d+ shown (\\d+)x(\\d+)"))
            .match(ann.Output());
    ASSERT_TRUE(shown.hasMatch()) << ann.Trace();
    ASSERT_LT(shown.captured(1).toInt(), page.width())
        << "the board shows the page at its own size: nothing tells the two apart";

    // The meeting's one document, wherever the export put it.
    QStringList documents;
    QDirIterator files(ann.ConfigFolder().chopped(QStringLiteral(".config/").size()),
                       {QStringLiteral("Document 001.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        documents << files.next();
    ASSERT_EQ(documents.size(), 1) << ann.Trace();
    const QString document = documents.first();
    const std::vector<QSize> pictures = Pictures(document);
    ASSERT_EQ(pictures.size(), 2u) << document.toStdString();
    for (const QSize& picture : pictures) {
        EXPECT_LE(std::abs(picture.width() - page.width()), 1) << picture.width() << " for " << page.width();
        EXPECT_LE(std::abs(picture.height() - page.height()), 1) << picture.height() << " for " << page.height();
    }
    // Each PDF page takes its picture's proportions.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                             .match(ToolOutput(QStringLiteral("pdfinfo"), {document}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble() / size.captured(2).toDouble(),
                static_cast<double>(page.width()) / page.height(), 0.01);
}

} // namespace
