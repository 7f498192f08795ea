// Saving a room from a running client, at the probe package's table: a click
// on its disc asks for a save during the meeting, which an open room grants
// and a confidential one refuses.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Ann owns both rooms of the probe package: "Coffre" is confidential and its
// exports are labelled secret (level 2), "Salle" is neither.
constexpr char kProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Salle", "code": "SALLE6", "kind": "ordinary", "owner": "ann@corvale.local",
               "package": "SaveProbe" },
             { "name": "Coffre", "code": "COFFRE5", "kind": "ordinary", "owner": "ann@corvale.local",
               "package": "SaveProbe", "secrecy": 2, "confidential": true } ]
})";

const QString kSessionStartedHere = QStringLiteral("SaveProbe > session started");
const QString kDisconnectShown = QStringLiteral("UI Vorlequin > end of table 4 shown: ");

// The files under the folder whose names end with the text.
QStringList FilesEndingWith(const QString& folder, const QString& end)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(end))
            found << path;
    }
    return found;
}

// What a poppler tool printed, empty when it failed.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf)
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Poppler(QStringLiteral("pdfinfo"), {pdf}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The first page of the PDF as a picture.
QImage FirstPage(const QString& pdf, const QString& folder)
{
    const QString prefix = folder + QStringLiteral("page");
    Poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Where the label of a secret room lies on a white page: grey pixels within
// a band around the diagonal from the left edge down to the lower right
// corner, none in the top-right and bottom-left corners.
struct S_TLabelPixels
{
    int band = 0;
    int corners = 0;
};

S_TLabelPixels LabelPixels(const QImage& page)
{
    S_TLabelPixels found;
    const int w = page.width();
    const int h = page.height();
    const int cornerW = w / 4;
    const int cornerH = h / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (qGray(page.pixel(x, y)) > 225)
                continue;
            if ((x >= w - cornerW && y < cornerH) || (x < cornerW && y >= h - cornerH))
                ++found.corners;
            // The label's line runs from (0, h / 8) to (w, h); its text
            // stands a little above and below it.
            const double onLine = h / 8.0 + (h - h / 8.0) * x / w;
            if (std::abs(y - onLine) < h / 6.0)
                ++found.band;
        }
    }
    return found;
}

class RoomSaveExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.Write(QStringLiteral("rooms.json"), kProbeRooms));
        m_arguments = QStringList{QStringLiteral("--rooms"), m_data.File(QStringLiteral("rooms.json")),
                                  QStringLiteral("--packages"), QStringLiteral(CORVALE_PROBE_PACKAGES)};
    }

    // Ann at the room's table, her window at the screen's origin; the
    // disc's centre on the screen.
    ::testing::AssertionResult Seat(SeatedClient& ann, const QString& code, QPoint* disc = nullptr)
    {
        if (const ::testing::AssertionResult entered = Enter(ann, m_server, QStringLiteral("ann@corvale.local"), code);
            !entered)
            return entered;
        if (!ann.WaitFor(kSessionStartedHere))
            return ::testing::AssertionFailure() << ann.Trace();
        if (disc == nullptr)
            return ::testing::AssertionSuccess();
        if (!ann.Place(0, 0))
            return ::testing::AssertionFailure() << "the window was not placed";
        const std::vector<S_TTokenSpot> spots = TokensIn(PictureWithTokens(ann, 1));
        if (spots.size() != 1 || !spots.front().red)
            return ::testing::AssertionFailure() << Describe(spots);
        *disc = spots.front().centre;
        return ::testing::AssertionSuccess();
    }

    TempFolder m_data;
    QStringList m_arguments;
    LocalServerProcess m_server;
};

TEST_F(RoomSaveExport, AScriptAsksForASaveThatAnOpenRoomGrantsAndAConfidentialOneRefuses)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    if (!m_server.Start(m_data.File(QStringLiteral("data")), &reason, m_arguments))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // The photograph's folder is handed to the opener: a stub records it.
    StubOpener opener;

    {
        SeatedClient ann(QStringLiteral("ann-salle"));
        QPoint disc;
        ASSERT_TRUE(Seat(ann, QStringLiteral("SALLE6"), &disc));
        const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());

        // Save: the dialog's last choices (save and photograph) go to the
        // save worker, and the script hears that the save was written.
        ASSERT_TRUE(ann.Click(disc));
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > save asked"))) << ann.Trace();
        ASSERT_TRUE(ann.PressIn(QStringLiteral("Save and Export"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting true"), 1, 30000)) << ann.Trace();
        EXPECT_EQ(ann.Count(QStringLiteral("SaveProbe > FinishSaveMeeting false")), 0) << ann.Trace();
        EXPECT_FALSE(FilesEndingWith(home, QStringLiteral(".vrso")).isEmpty()) << ann.Trace();
        EXPECT_FALSE(FilesEndingWith(home, QStringLiteral("item.vorl")).isEmpty()) << ann.Trace();

        // Escape: nothing is saved, and the script hears so. The pointer
        // moves for the second click (xdotool waits for a move).
        ASSERT_TRUE(ann.Click(disc + QPoint(6, 6))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > save asked"), 2)) << ann.Trace();
        ASSERT_TRUE(ann.PressIn(QStringLiteral("Save and Export"), QStringLiteral("Escape"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting false"))) << ann.Trace();
        EXPECT_EQ(ann.Count(QStringLiteral("SaveProbe > FinishSaveMeeting true")), 1) << ann.Trace();
    }

    // The owner of a confidential room is refused too: no dialog opens.
    SeatedClient ann(QStringLiteral("ann-coffre"));
    QPoint disc;
    ASSERT_TRUE(Seat(ann, QStringLiteral("COFFRE5"), &disc));
    ASSERT_TRUE(ann.Click(disc));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting false"))) << ann.Trace();
    EXPECT_EQ(ann.Window(QStringLiteral("Save and Export")), 0UL) << ann.Trace();
    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    EXPECT_TRUE(FilesEndingWith(home, QStringLiteral("item.vorl")).isEmpty()) << "nothing of the room is kept";
}

// After a lost connection Ann saves the meeting with its report: the
// export folder holds the report and the room's summary PDF, and the day's
// export folder the document's own PDF, whose pages carry the diagonal label
// in the secret room and none in the open one.
TEST_F(RoomSaveExport, TheReportOfASecretRoomLabelsItsDocumentsAcrossTheirPages)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils is not installed");
    const struct
    {
        const char* code;
        bool labelled;
    } rooms[] = {{"COFFRE5", true}, {"SALLE6", false}};
    // The report's folder is handed to the opener: a stub records it.
    StubOpener opener;
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.code);
        QString reason;
        if (!m_server.Start(m_data.File(QStringLiteral("data-") + QLatin1String(room.code)), &reason, m_arguments))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        SeatedClient ann(QStringLiteral("ann-report-") + QLatin1String(room.code));
        ASSERT_TRUE(Seat(ann, QLatin1String(room.code)));
        const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());

        m_server.Kill();
        ASSERT_TRUE(ann.WaitFor(kDisconnectShown, 1, 20000)) << ann.Trace();
        // Her own room: the owner may keep a confidential meeting. The
        // report's box starts checked, as a first run stores it.
        DisplayKeyboard dialog;
        ASSERT_TRUE(dialog.Focus(ann.Pid(), QStringLiteral("Leave the room")));
        for (const char* key : {"ctrl+a", "BackSpace"})
            ASSERT_TRUE(dialog.Press(QLatin1String(key)));
        ASSERT_TRUE(dialog.Type(QStringLiteral("Revue")));
        const QDateTime before = QDateTime::currentDateTime();
        ASSERT_TRUE(dialog.Press(QStringLiteral("Return")));
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("end of table 4 answered 2048"), 1, 10000)) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, 30000)) << ann.Trace();
        const QDateTime after = QDateTime::currentDateTime();

        // The summary: "<date> <hour>h<minute> Revue.pdf" beside the report.
        const QStringList reports = FilesEndingWith(home, QStringLiteral("/Revue_informations.txt"));
        ASSERT_EQ(reports.size(), 1) << ann.Trace();
        const QString folder = QFileInfo(reports.first()).absolutePath() + QLatin1Char('/');
        QStringList stamps;
        for (const QDateTime& at : {before, after})
            stamps << at.toString(QStringLiteral("yyyy-MM-dd hh'h'mm"));
        const QStringList summaries = QDir(folder).entryList({QStringLiteral("*Revue.pdf")}, QDir::Files);
        ASSERT_EQ(summaries.size(), 1) << QDir(folder).entryList().join(',').toStdString();
        EXPECT_TRUE(summaries.first() == stamps.first() + QStringLiteral(" Revue.pdf")
                    || summaries.first() == stamps.last() + QStringLiteral(" Revue.pdf"))
            << summaries.first().toStdString();
        const QString summary = folder + summaries.first();
        EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {summary}).contains(QStringLiteral("595.276 x 841.89 pts")))
            << Poppler(QStringLiteral("pdfinfo"), {summary}).toStdString();
        const QString words = Poppler(QStringLiteral("pdftotext"), {summary, QStringLiteral("-")});
        EXPECT_TRUE(words.contains(QStringLiteral("Revue"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("Ann"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("Document 001"))) << "the document's pages: " << words.toStdString();

        // The two-page document has a PDF of its own in the day's folder.
        const QStringList documents = FilesEndingWith(home, QStringLiteral("/Document 001.pdf"));
        ASSERT_EQ(documents.size(), 1) << ann.Trace();
        EXPECT_TRUE(documents.first().contains(QStringLiteral("/Export/")
                                               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + '/'))
            << documents.first().toStdString();
        EXPECT_EQ(PageCount(documents.first()), 2);
        TempFolder pictures;
        const QImage page = FirstPage(documents.first(), pictures.Path());
        ASSERT_FALSE(page.isNull());
        Keep(page, QStringLiteral("report-document-%1.png").arg(QLatin1String(room.code)));
        const S_TLabelPixels label = LabelPixels(page);
        EXPECT_EQ(label.corners, 0) << "the corners away from the diagonal stay white";
        if (room.labelled)
            EXPECT_GT(label.band, page.width() / 2) << "the label is drawn along the diagonal";
        else
            EXPECT_EQ(label.band, 0) << "an open room's pages carry no label";
    }
}

} // namespace
