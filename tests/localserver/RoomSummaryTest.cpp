// A running client seated at a room of corvale-localserver: the table's
// script asks for the room's summary, the server goes away and the person
// leaves the room; the summary PDF lands in the dated export folder, which
// is handed to the system's opener.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "utils/OsServicesStub.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kRoomSummaryDisconnectShown = QStringLiteral("UI Vorlequin > end of table 4 shown: ");

TEST(RoomSummary, TheSummaryTheScriptAskedForIsWrittenWhenTheTableEnds)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("poppler-utils (pdftotext) is not installed");
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // The client inherits the stub opener on its PATH.
    StubOpener opener;
    SeatedClient ann(QStringLiteral("ann-summary"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("SALON1")));
    ASSERT_TRUE(ann.WaitFor(kSessionStarted)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("corvale"), QStringLiteral("e"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Sample > summary asked"))) << ann.Trace();
    // A line in the room's chat, typed into the side panel's message field:
    // the export writes the room's chat beside the summary.
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("UI Vorlequin > room chat shown"))) << ann.Trace();
    ASSERT_TRUE(ann.Place(0, 0));
    const QImage window = SettledPicture(ann);
    const QString ownLine = QStringLiteral("UI Vorlequin > room chat line of Ann");
    const int linesBefore = ann.Count(ownLine);
    ASSERT_TRUE(ann.Click(QPoint(window.width() - kSidePanelWidth / 2, window.height() - 35))) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("Bonjour la salle")));
    // The line is in the room's chat before the server goes: a server
    // killed while it was on its way would leave the chat empty.
    ASSERT_TRUE(ann.WaitFor(ownLine, linesBefore + 1, kWindowReactionMs)) << ann.Trace();

    server.Kill();
    ASSERT_TRUE(ann.WaitFor(kRoomSummaryDisconnectShown, 1, 20000)) << ann.Trace();
    ASSERT_TRUE(ann.PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))) << ann.Trace();
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("C_TPermaRoomExporter() > END."), 1, 20000)) << ann.Trace();

    const QRegularExpressionMatch start =
        QRegularExpression(QStringLiteral("C_TPDFWritePermanentRoom::Start\\(\\) (.*Sample summary\\.pdf)"))
            .match(ann.Output());
    ASSERT_TRUE(start.hasMatch()) << ann.Trace();
    const QString file = start.captured(1);
    const QString folder = QFileInfo(file).absolutePath() + QStringLiteral("/");
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Export/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                                + QStringLiteral("/")))
        << folder.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Sample summary"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Written by the sample"))) << words.toStdString();
    // The room's chat, under the summary's name and the English file name.
    QFile chat(folder + QStringLiteral("Sample summary_chat.txt"));
    ASSERT_TRUE(chat.open(QIODevice::ReadOnly)) << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_TRUE(QString::fromUtf8(chat.readAll()).contains(QStringLiteral(" > Bonjour la salle")));

    // The opener runs detached from the client: its call is awaited.
    const auto opened = [&] {
        for (const QStringList& call : opener.Calls()) {
            if (QUrl(call.value(0)).toLocalFile() == folder)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitUntil(opened, kWindowReactionMs)) << ann.Trace();
}

} // namespace
