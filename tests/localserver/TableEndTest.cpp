// corvale-localserver killed while two clients sit at one table: both keep
// their windows and show the end-of-table dialog of a lost connection; the
// server started again on the same port takes them back into the room when
// they answer it.
#include "C_TMeetingFixture.h"
#include "SeatedClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sentence itself is in the language of the machine.
const QString kTableEndDisconnectShown = QStringLiteral("UI Vorlequin > end of table 4 shown: ");

using TableEnd = C_TMeetingFixture;

TEST_F(TableEnd, AKilledServerEndsBothTablesAndARestartedOneTakesThemBack)
{
    const QString port = m_server.BackendPort();

    std::unique_ptr<SeatedClient> clients[] = {std::make_unique<SeatedClient>(QStringLiteral("ann")),
                                               std::make_unique<SeatedClient>(QStringLiteral("bob"))};
    for (auto& client : clients) {
        ASSERT_TRUE(client->Start(m_server.ClientConfFile())) << client->Trace();
        ASSERT_TRUE(client->SignIn(m_server, client->Name() + QStringLiteral("@corvale.local")));
        ASSERT_TRUE(client->TypeCode(QStringLiteral("SALON1")));
        ASSERT_TRUE(client->WaitFor(kTableEntered)) << client->Trace();
        ASSERT_TRUE(client->WaitFor(kSessionStarted)) << client->Trace();
    }

    // Every link of both clients is cut at once, nothing closed in order.
    m_server.Kill();
    for (auto& client : clients) {
        EXPECT_TRUE(client->WaitFor(kTableEndDisconnectShown, 1, 20000)) << client->Trace();
        EXPECT_TRUE(client->Running()) << client->Trace();
        // The dialog is drawn: its sentence and its button on the background.
        const QImage dialog = client->Picture(QStringLiteral("Leave the room"));
        Keep(dialog, QStringLiteral("table-end-%1.png").arg(client->Name()));
        EXPECT_GT(Colours(dialog), 2) << client->Trace();
    }

    // The same data folder and port: the clients' override file and their
    // sign-in stay good; the dialog's answer joins the room again.
    QString reason;
    ASSERT_TRUE(m_server.Start(m_data.Path(), &reason, {QStringLiteral("--port"), port})) << reason.toStdString();
    for (auto& client : clients) {
        const int entered = client->Count(kTableEntered);
        const int started = client->Count(kSessionStarted);
        ASSERT_TRUE(client->PressIn(QStringLiteral("Leave the room"), QStringLiteral("Return"))) << client->Trace();
        EXPECT_TRUE(client->WaitFor(kTableEntered, entered + 1, 40000)) << client->Trace();
        EXPECT_TRUE(client->WaitFor(kSessionStarted, started + 1)) << client->Trace();
    }
    EXPECT_EQ(m_server.CountLines(QStringLiteral("-> 401")), 0)
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
    KeepScreen(QStringLiteral("table-end-rejoined.png"));
    for (auto& client : clients) {
        EXPECT_TRUE(client->Running()) << client->Trace();
        EXPECT_EQ(client->Count(QStringLiteral("Vous êtes actuellement connecté sur une autre machine")), 0);
    }
}

} // namespace
