// A table whose script unplugs the backend as it starts: the join that
// started it logs no link in to a room server, and the client builds the
// table itself as a session's creator does, through the program's own
// start-up wiring: the script's global resources and global start run with
// whether a save was given, a given save is reported ("LOAD_TABLE"), and the
// table starts and shows.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "manager/C_TSaveManager.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kLocalStart = QStringLiteral("UnpluggedProbe > local start, plugged false");
const QString kProbeSession = QStringLiteral("UnpluggedProbe > session started");
const QString kLoadTable = QStringLiteral(" > LOAD_TABLE = ");

// Ann's own room, whose table is the probe.
const QByteArray kUnpluggedJoinRooms = R"({
  "accounts": [ { "email": "ann@corvale.local", "password": "corvale", "nickname": "Ann", "id": "a1" } ],
  "rooms": [ { "name": "Hors ligne", "code": "UNPLUG1", "kind": "ordinary", "owner": "ann@corvale.local",
               "package": "UnpluggedProbe" } ]
})";

class UnpluggedJoin : public ::testing::Test
{
protected:
    bool StartServer(QString* reason)
    {
        return m_data.Write(QStringLiteral("rooms.json"), kUnpluggedJoinRooms)
               && StartWithProbes(m_server, m_data, reason);
    }

    // The table was built here and started: each building call once, in
    // order, told whether it comes from a save, and no room server was
    // logged in to.
    static void ExpectBuiltLocally(SeatedClient& who, bool fromSave)
    {
        const QString flag = fromSave ? QStringLiteral("true") : QStringLiteral("false");
        const QString resources = QStringLiteral("UnpluggedProbe > global resources, from save ") + flag;
        const QString built = QStringLiteral("UnpluggedProbe > table built, from save ") + flag;
        ASSERT_TRUE(who.WaitFor(kProbeSession, 1, 30000)) << who.Trace();
        const QString output = who.Output();
        EXPECT_EQ(output.count(kLocalStart), 1) << who.Trace();
        EXPECT_EQ(output.count(resources), 1) << who.Trace();
        EXPECT_EQ(output.count(built), 1) << who.Trace();
        EXPECT_LT(output.indexOf(kLocalStart), output.indexOf(resources)) << who.Trace();
        EXPECT_LT(output.indexOf(resources), output.indexOf(built)) << who.Trace();
        EXPECT_LT(output.indexOf(built), output.indexOf(kProbeSession)) << who.Trace();
        // The contact server is the account's, not the room's.
        EXPECT_EQ(output.count(QRegularExpression(QStringLiteral("Loging to server(?!Contact)"))), 0)
            << "no room server is logged in to\n"
            << who.Trace();
        EXPECT_TRUE(who.Running()) << who.Trace();
    }

    TempFolder m_data;
    LocalServerProcess m_server;
};

// Joined by the room's code, without a save: a fresh table.
TEST_F(UnpluggedJoin, AJoinByCodeBuildsAFreshTableHere)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    if (!StartServer(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    SeatedClient ann(QStringLiteral("ann-unplugged"));
    ASSERT_TRUE(Enter(ann, m_server, QStringLiteral("ann@corvale.local"), QStringLiteral("UNPLUG1")));
    ExpectBuiltLocally(ann, false);
    EXPECT_EQ(ann.Count(kLoadTable), 0) << ann.Trace();
}

// A project file given at start: the table is built from it, and the
// backend is told which saved meeting it continues.
TEST_F(UnpluggedJoin, AGivenSaveBuildsItsTableHereAndIsReported)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    QString reason;
    if (!StartServer(&reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    TempFolder saves;
    const QString folder = saves.Path() + QStringLiteral("Projet/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString descriptor = folder + QStringLiteral("Projet.vrso");
    QFile file(descriptor);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("version=4\nProjet\nUnpluggedProbe\n1234\n0\n2024.03.05 14:07:09\n1\n");
    file.close();
    C_TSaveManager::RecordFileHash(descriptor);

    SeatedClient ann(QStringLiteral("ann-unplugged-save"));
    ASSERT_TRUE(ann.Start(m_server.ClientConfFile(), {descriptor})) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(m_server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kTableEntered, 1, 60000)) << ann.Trace();
    ExpectBuiltLocally(ann, true);
    EXPECT_TRUE(ann.WaitFor(kLoadTable, 1, 20000)) << ann.Trace();
}

} // namespace
