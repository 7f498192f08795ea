// Saving a room from a running client, at the probe package's table: a click
// on its disc asks for a save during the meeting, which an open room grants
// and a confidential one refuses; at the table's end the report exports the
// room's PDFs, labelled as secret as the room is.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"
#include "utils/OsServicesStub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Ann owns both rooms of the probe package: "Coffre" is confidential and its
// exports are labelled secret (level 2), "Salle" is neither. Bob may sit in
// "Salle" while Ann is in "Coffre".
constexpr char kProbeRooms[] = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" },
                { "email": "bob@corvale.local", "password": "corvale", "nickname": "Bob", "id": "b2" } ],
  "rooms": [ { "name": "Salle", "code": "SALLE6", "kind": "ordinary", "owner": "ann@corvale.local",
               "package": "SaveProbe" },
             { "name": "Coffre", "code": "COFFRE5", "kind": "ordinary", "owner": "ann@corvale.local",
               "package": "SaveProbe", "secrecy": 2, "confidential": true } ]
})";

const QString kSessionStartedHere = QStringLiteral("SaveProbe > session started");

// What a poppler tool printed for the file; empty when it did not run.
QString PopplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's pages drawn back as pictures, at a small resolution.
std::vector<QImage> Pages(const QString& file, const QString& prefix)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), file, prefix});
    std::vector<QImage> pages;
    if (!render.waitForFinished(20000))
        return pages;
    const QFileInfo base(prefix);
    for (const QString& name :
         QDir(base.absolutePath()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(base.absolutePath() + QLatin1Char('/') + name));
    return pages;
}

// The label's pixels: grey, lighter than its (100, 100, 100) once blended
// into the white page, in the share of the picture given (0..1 both ways).
int LabelPixels(const QImage& page, const QRectF& share = QRectF(0, 0, 1, 1))
{
    const QRect area(qRound(share.x() * page.width()), qRound(share.y() * page.height()),
                     qRound(share.width() * page.width()), qRound(share.height() * page.height()));
    int grey = 0;
    for (int y = area.top(); y <= area.bottom() && y < page.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            grey += pixel.red() > 90 && pixel.red() < 235 && std::abs(pixel.red() - pixel.green()) < 10
                            && std::abs(pixel.red() - pixel.blue()) < 10
                        ? 1
                        : 0;
        }
    }
    return grey;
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
        // The board takes its width once the side panel docks beside it.
        if (!ann.WaitFor(kSidePanelShown))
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
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Return"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting true"), 1, 30000)) << ann.Trace();
        EXPECT_EQ(ann.Count(QStringLiteral("SaveProbe > FinishSaveMeeting false")), 0) << ann.Trace();
        EXPECT_FALSE(FilesEndingWith(home, QStringLiteral(".vrso")).isEmpty()) << ann.Trace();
        EXPECT_FALSE(FilesEndingWith(home, QStringLiteral("item.vorl")).isEmpty()) << ann.Trace();

        // Escape: nothing is saved, and the script hears so. The pointer
        // moves for the second click (xdotool waits for a move).
        ASSERT_TRUE(ann.WaitAfter(QStringLiteral("SaveProbe > save asked"), [&] {
            return ann.Click(disc + QPoint(6, 6));
        })) << ann.Trace();
        ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale - Save and Export"), QStringLiteral("Escape"))) << ann.Trace();
        ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting false"))) << ann.Trace();
        EXPECT_EQ(ann.Count(QStringLiteral("SaveProbe > FinishSaveMeeting true")), 1) << ann.Trace();
    }

    // The owner of a confidential room is refused too: no dialog opens.
    SeatedClient ann(QStringLiteral("ann-coffre"));
    QPoint disc;
    ASSERT_TRUE(Seat(ann, QStringLiteral("COFFRE5"), &disc));
    ASSERT_TRUE(ann.Click(disc));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > save asked"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("SaveProbe > FinishSaveMeeting false"))) << ann.Trace();
    EXPECT_EQ(ann.Window(QStringLiteral("corvale - Save and Export")), 0UL) << ann.Trace();
    const QString home = ann.ConfigFolder().chopped(QStringLiteral(".config/").size());
    EXPECT_TRUE(FilesEndingWith(home, QStringLiteral("item.vorl")).isEmpty()) << "nothing of the room is kept";
}

// The end-of-table dialog's report exports the room: a summary PDF beside
// the report, and the document of two pages as a PDF of its own in the
// folder named after the summary. The confidential room's pages carry its label across the
// diagonal; the open room's none.
TEST_F(RoomSaveExport, TheEndDialogsReportWritesTheRoomsPdfsWithTheRoomsSecrecyLabel)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdfinfo, pdftotext, pdftoppm) is not installed");
    QString reason;
    if (!m_server.Start(m_data.File(QStringLiteral("data")), &reason, m_arguments))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    StubOpener opener;

    struct S_TSeat
    {
        const char* address;
        const char* code;
        const char* nickname;
        bool labelled;
    };
    const S_TSeat seats[] = {{"ann@corvale.local", "COFFRE5", "Ann", true},
                             {"bob@corvale.local", "SALLE6", "Bob", false}};
    std::vector<std::unique_ptr<SeatedClient>> clients;
    for (const S_TSeat& seat : seats) {
        clients.push_back(std::make_unique<SeatedClient>(QStringLiteral("report-") + QLatin1String(seat.code)));
        ASSERT_TRUE(Enter(*clients.back(), m_server, QLatin1String(seat.address), QLatin1String(seat.code)));
        ASSERT_TRUE(clients.back()->WaitFor(kSessionStartedHere)) << clients.back()->Trace();
    }

    // The server goes: each names the meeting in the dialog and keeps it,
    // the report's box checked as a first run stores it.
    // Both clients share one display without a window manager, where a box
    // that opens takes the keyboard: each types once no other box is still
    // to come, and the next once its answer arrived.
    m_server.Kill();
    for (auto& client : clients)
        ASSERT_TRUE(client->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 shown: "), 1, 20000))
            << client->Trace();
    for (auto& client : clients) {
        DisplayKeyboard dialog;
        ASSERT_TRUE(dialog.Focus(client->Pid(), QStringLiteral("Leave the room")))
            << "the box of " << client->Name().toStdString()
            << " cannot take the keyboard: " << dialog.LastError().toStdString() << "\n"
            << client->Trace();
        for (const char* key : {"ctrl+a", "BackSpace"})
            ASSERT_TRUE(dialog.Press(QLatin1String(key)));
        ASSERT_TRUE(dialog.Type(QStringLiteral("Bilan")));
        ASSERT_TRUE(dialog.Press(QStringLiteral("Return")));
        ASSERT_TRUE(
            client->WaitFor(QStringLiteral("UI Vorlequin > end of table 4 answered 2048"), 1, kWindowReactionMs))
            << client->Trace();
    }

    for (size_t i = 0; i < clients.size(); ++i) {
        SeatedClient& client = *clients[i];
        const S_TSeat& seat = seats[i];
        ASSERT_TRUE(client.WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, 30000)) << client.Trace();
        EXPECT_EQ(client.Count(QStringLiteral("SaveProbe > TExport")), 1) << "the script adds its part once";
        const QString home = client.ConfigFolder().chopped(QStringLiteral(".config/").size());

        // The summary: "<date> <hour>h<minute> Bilan.pdf", A4, in the
        // meeting's export folder beside its report.
        const QRegularExpressionMatch start =
            QRegularExpression(QStringLiteral("C_TPDFWritePermanentRoom::Start\\(\\) (.*/([^/]*Bilan\\.pdf))"))
                .match(client.Output());
        ASSERT_TRUE(start.hasMatch()) << client.Trace();
        const QString summary = start.captured(1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}h\\d{2} Bilan\\.pdf$"))
                        .match(start.captured(2))
                        .hasMatch())
            << summary.toStdString();
        const QString folder = QFileInfo(summary).absolutePath() + QLatin1Char('/');
        EXPECT_TRUE(folder.endsWith(QStringLiteral(" Bilan/"))) << folder.toStdString();
        // The report beside it names the organiser and the others at the
        // table by their contact names, in the window's language (English
        // here: "Organisateur : " reads "Organiser: "). Ann sat alone in the
        // room she owns; Bob sat in a room of Ann's, whom his contacts do
        // not know.
        QFile report(folder + QStringLiteral("Bilan_information.txt"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly))
            << folder.toStdString() << ": " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
        const QStringList lines = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 10) << lines.join('\n').toStdString();
        if (seat.labelled) {
            EXPECT_EQ(lines.at(6), QStringLiteral("Organiser: Ann (ann@corvale.local)"))
                << lines.join('\n').toStdString();
            EXPECT_EQ(lines.at(8), QStringLiteral("0 participant(s):")) << lines.join('\n').toStdString();
        } else {
            EXPECT_EQ(lines.mid(8, 2),
                      (QStringList{QStringLiteral("1 participant(s):"), QStringLiteral("Bob (bob@corvale.local)")}))
                << lines.join('\n').toStdString();
        }
        ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return QFileInfo(summary).size() > 0; }, kWindowReactionMs))
            << client.Trace();
        const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {summary});
        EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
        const QString words = PopplerOutput(QStringLiteral("pdftotext"), {summary, QStringLiteral("-")});
        EXPECT_TRUE(words.contains(QStringLiteral("Bilan"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QLatin1String(seat.nickname))) << words.toStdString();
        // The summary reads in the window's language: its contents page and
        // the headings of its parts, none of the French ones.
        for (const char* english : {"Contents", "1. Summary", "2. Overview", "3. Working documents", "title:", "Date:"})
            EXPECT_TRUE(words.contains(QLatin1String(english))) << english << "\n" << words.toStdString();
        for (const char* french : {"Sommaire", "Résumé", "Vue générale", "Vue Générale", "Documents de travail",
                                   "Durèe", "titre", "participant(s) :"})
            EXPECT_FALSE(words.contains(QString::fromUtf8(french))) << french << "\n" << words.toStdString();

        // The summary's own folder beside it, named as it is: the document
        // and the drawn whiteboard, each a PDF of its own.
        const QString own = summary.chopped(QStringLiteral(".pdf").size()) + QStringLiteral("/");
        const QStringList documents = FilesEndingWith(home, own + QStringLiteral("Document 001.pdf"));
        ASSERT_EQ(documents.size(), 1) << client.Trace();
        EXPECT_EQ(FilesEndingWith(home, own + QStringLiteral("WhiteBoard 001.pdf")).size(), 1) << client.Trace();
        const std::vector<QImage> pages =
            Pages(documents.first(), m_data.File(QStringLiteral("page-") + QLatin1String(seat.code)));
        ASSERT_EQ(pages.size(), 2u) << documents.first().toStdString();
        for (const QImage& page : pages) {
            Keep(page, QStringLiteral("report-%1-page.png").arg(QLatin1String(seat.code)));
            if (seat.labelled) {
                // Along the diagonal from the top left to the bottom right;
                // the other two corners stay clear.
                EXPECT_GT(LabelPixels(page, QRectF(0.3, 0.3, 0.4, 0.4)), 20) << seat.code;
                EXPECT_EQ(LabelPixels(page, QRectF(0.75, 0, 0.25, 0.25)), 0) << seat.code;
                EXPECT_EQ(LabelPixels(page, QRectF(0, 0.75, 0.25, 0.25)), 0) << seat.code;
            } else {
                EXPECT_EQ(LabelPixels(page), 0) << seat.code;
            }
        }
    }
}

} // namespace
