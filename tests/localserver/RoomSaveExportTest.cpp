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

} // namespace
