// Two clients beside corvale-localserver hear each other's presence through
// the contact server: each links to it after signing in, meeting at a table
// makes them contacts at the backend, each learns the other sits in a
// meeting, and a client that ends is seen going offline.
#include "LocalServerProcess.h"
#include "SeatedClient.h"

#include "support/C_TLoopbackPeer.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

namespace {

const QString kLinkLogged = QStringLiteral("serverContact#%1 SetStatus logged");
const QString kStatusOf = QStringLiteral("C_TContactServer::ContactStatus() : CONTACT_STATUS %1@corvale.local : %2");

TEST(ContactPresence, TwoClientsAtOneTableBecomeContactsAndSeeEachOthersPresence)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    auto ann = std::make_unique<SeatedClient>(QStringLiteral("ann"));
    auto bob = std::make_unique<SeatedClient>(QStringLiteral("bob"));
    const struct
    {
        SeatedClient* client;
        QString nickname;
    } people[] = {{ann.get(), QStringLiteral("Ann")}, {bob.get(), QStringLiteral("Bob")}};
    for (const auto& person : people) {
        SeatedClient& client = *person.client;
        ASSERT_TRUE(client.Start(server.ClientConfFile())) << client.Trace();
        ASSERT_TRUE(client.SignIn(server, client.Name() + QStringLiteral("@corvale.local")));
        EXPECT_TRUE(client.WaitFor(kLinkLogged.arg(person.nickname))) << client.Trace();
    }
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("contact server: log-in ann@corvale.local"), 1));
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("contact server: log-in bob@corvale.local"), 1));

    for (const auto& person : people) {
        ASSERT_TRUE(person.client->TypeCode(QStringLiteral("SALON1")));
        ASSERT_TRUE(person.client->WaitFor(kTableEntered)) << person.client->Trace();
    }
    // Each adds the other a few quiet seconds after meeting them.
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 2, 30000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ann->WaitFor(kStatusOf.arg(QStringLiteral("bob")).arg(3), 1, 20000)) << ann->Trace();

    bob.reset();
    EXPECT_TRUE(ann->WaitFor(kStatusOf.arg(QStringLiteral("bob")).arg(2), 1, 20000)) << ann->Trace();
    EXPECT_TRUE(ann->Running()) << ann->Trace();
}

// What the client logged last about the contact's row: the presence it
// shows and the status line of its tooltip.
QString RowOf(SeatedClient& who, const QString& address)
{
    QString last;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("UI Vorlequin > contact ") + QRegularExpression::escape(address)
                           + QStringLiteral(" shown as ([^\\n]*)"))
            .globalMatch(who.Output());
    while (it.hasNext())
        last = it.next().captured(1).trimmed();
    return last;
}

TEST(ContactPresence, APendingRequestAndAnOfflineContactSayWhichTheyAre)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    // Ann and bob are contacts from an earlier meeting; ann asked cleo, who
    // has not answered. Neither bob nor cleo is signed in.
    TempFolder data;
    ASSERT_TRUE(data.Write(QStringLiteral("friendships.json"), R"([
        {"a": "ann@corvale.local", "b": "bob@corvale.local", "pending": false},
        {"a": "ann@corvale.local", "b": "cleo@corvale.local", "pending": true, "asker": "ann@corvale.local"}
    ])"));
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-rows"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.SignIn(server, QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(kLinkLogged.arg(QStringLiteral("Ann")))) << ann.Trace();

    const QString bob = QStringLiteral("bob@corvale.local");
    const QString cleo = QStringLiteral("cleo@corvale.local");
    ASSERT_TRUE(C_TLoopbackPeer::WaitUntil([&] { return !RowOf(ann, bob).isEmpty() && !RowOf(ann, cleo).isEmpty(); },
                                           kWindowReactionMs))
        << ann.Trace();
    EXPECT_EQ(RowOf(ann, bob).toStdString(), "offline: Offline") << ann.Trace();
    EXPECT_EQ(RowOf(ann, cleo).toStdString(), "unknown: Not accepted yet") << ann.Trace();
}

} // namespace
