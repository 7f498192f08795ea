// A first sign-in at corvale-localserver's home package: the home's side
// panel shows its contacts tab at once, before any room, and "ADD A
// CONTACT" at its bottom asks for a contact.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeContacts, TheHomesSidePanelOffersTheContactsBeforeAnyRoom)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason, {QStringLiteral("--home-package")}))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    SeatedClient ann(QStringLiteral("ann-home-contacts"));
    ann.SetSignInShownLine(QStringLiteral("Main > sign-in panel shown"));
    ASSERT_TRUE(ann.Start(server.ClientConfFile())) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("ann@corvale.local")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("/api/users/exists > http result"), 1, 20000)) << ann.Trace();
    ASSERT_TRUE(ann.TypeCode(QStringLiteral("corvale")));
    ASSERT_TRUE(ann.WaitFor(QStringLiteral("Main > home shown"))) << ann.Trace();
    EXPECT_EQ(ann.Count(QStringLiteral("UI Vorlequin > table entered")), 0);

    ASSERT_TRUE(AskForContact(ann, QStringLiteral("cleo@corvale.local")));
    Keep(SettledPicture(ann), QStringLiteral("home-contacts-ann.png"));
    ASSERT_TRUE(server.WaitForLines(QStringLiteral("POST /api/friendships/add -> 200"), 1, 30000))
        << server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ann.Running());
}

} // namespace
