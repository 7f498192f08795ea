/*
 * Runs the backend client's catalogue, update-check and upload calls against scripted HTTP
 * answers. Script sets the status and body for one method and path; the test then makes the call
 * and reads its result, the client's fields and the recorded requests. Scripting a path again
 * replaces its answer, which the loops over cases rely on. The client lives through a whole test,
 * so what one call leaves in its fields is the starting state of the next.
 */
#include "network/LoginFixture.h"

#include "network/C_TBESwitch.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using CatalogTest = LoginFixture;

TEST_F(CatalogTest, CataloguesFillOnePackageListWithoutDuplicates)
{
    LogCapture log;
    Script("GET", "catalogs/First", 200, R"({"catalog":{"packages":[
        {"id":"1","package_key":"pk-a","name":"A","description":"first","desc_package_version":"3",
         "description_resource_url":"https://r/a"},
        {"package_key":"pk-x","name":"no id"},
        {"id":"2","package_key":"pk-b","name":"B"}]}})");
    // The id differs from the first catalogue's pk-a, only the key is the same. So the package key
    // decides what is a duplicate, and A2 is dropped.
    Script("GET", "catalogs/Second", 200, R"({"catalog":{"packages":[{"id":"9","package_key":"pk-a","name":"A2"}]}})");

    EXPECT_EQ(m_client->ListCatalogs({QStringLiteral("First"), QStringLiteral("Second")}), 0);

    // Four entries are offered: one has no id, one repeats a key, two remain. The ASSERT ends the
    // test before at() could go past the end.
    ASSERT_EQ(m_client->m_packages.size(), 2);
    const s_TPackageInfo& first = m_client->m_packages.at(0);
    EXPECT_EQ(first.m_packageKey, QStringLiteral("pk-a"));
    EXPECT_EQ(first.m_name, QStringLiteral("A")) << "the first catalogue wins";
    EXPECT_EQ(first.m_description, QStringLiteral("first"));
    EXPECT_EQ(first.m_descPackageVersion, QStringLiteral("3"));
    EXPECT_EQ(first.m_descResourceUrl, QStringLiteral("https://r/a"));
    EXPECT_EQ(m_client->m_packages.at(1).m_packageKey, QStringLiteral("pk-b"));
    EXPECT_EQ(log.Count(QStringLiteral("C_TVorlBE::ListCatalog : invalid package")), 1);
}

// Malformed catalogues fail their call; the others still load.
TEST_F(CatalogTest, AMalformedCatalogueFailsWithoutStoppingTheOthers)
{
    struct S_TCase
    {
        const char* name;
        int status;
        QByteArray body;
        int expected;
    };
    // A 200 answer that parses but has the wrong shape counts as a failure, while one that is no
    // JSON at all, or an empty list, gives 0 and adds nothing.
    const S_TCase cases[] = {
        {"packages not an array", 200, R"({"catalog":{"packages":{"id":"1"}}})", 666},
        {"no catalog member", 200, R"({"other":1})", 666},
        {"catalog as a text", 200, R"({"catalog":"x"})", 666},
        {"no json: nothing to add", 200, "plain text", 0},
        {"empty list", 200, R"({"catalog":{"packages":[]}})", 0},
        {"refused", 500, "{}", 666},
    };
    // Good is asked after Odd in each round, so its package can appear only if the failure before
    // it did not end the walk over the names.
    Script("GET", "catalogs/Good", 200, R"({"catalog":{"packages":[{"id":"1","package_key":"pk"}]}})");
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("GET", "catalogs/Odd", c.status, c.body);
        EXPECT_EQ(m_client->ListCatalogs({QStringLiteral("Odd"), QStringLiteral("Good")}), c.expected);
        ASSERT_EQ(m_client->m_packages.size(), 1);
    }
    Backend().ClearRequests();
    // The list still holds pk from the last round. Finding it empty below shows that a call clears
    // the list even when it has no name to ask for.
    EXPECT_EQ(m_client->ListCatalogs({}), 0);
    EXPECT_TRUE(m_client->m_packages.isEmpty());
    EXPECT_EQ(Backend().RequestCount(), 0);
}

// A catalogue name is one path segment and the token one query value,
// whatever they hold; ordinary ones give the same request as before.
TEST_F(CatalogTest, NamesAndTokensAreEncodedInTheRequest)
{
    m_client->m_authToken = QStringLiteral("t+1");
    Script("GET", "catalogs/VorlFree", 200, R"({"catalog":{"packages":[]}})");
    // Left as they are, the slash would add a path segment and the question mark would start the
    // query.
    Script("GET", "catalogs/a%2Fb%3Fc", 200, R"({"catalog":{"packages":[]}})");
    EXPECT_EQ(m_client->ListCatalog(QStringLiteral("VorlFree")), 0);
    // A bare plus in a query is commonly read as a space, so t+1 has to travel as t%2B1.
    EXPECT_EQ(RequestsTo("catalogs/VorlFree").last().query, QByteArray("auth_token=t%2B1"));
    EXPECT_EQ(m_client->ListCatalog(QStringLiteral("a/b?c")), 0);
    EXPECT_EQ(Count("catalogs/a%2Fb%3Fc"), 1);
}

// The update check: only "1" sets a flag; addresses that do not begin with
// "http" are completed with the API host; a failure clears the flags and
// keeps the addresses.
TEST_F(CatalogTest, TheUpdateCheckReadsFlagsAndCompletesAddresses)
{
    const QString api = QStringLiteral("https://") + C_TBESwitch::GetAPIHost();
    const char* path = "packages/corvale_Orbanique_MAC/upgrade/1.6.8.5680/5.2";
    struct S_TCase
    {
        QByteArray answer;
        bool outdated, banned, validating;
        QString upgrade, bannedUrl;
    };
    const S_TCase cases[] = {
        {R"({"upgrade":{"outdated":"1","banned":"1","validating":"1","urlUpgrade":"/up/","urlBanned":"HTTP://b/x"}})",
         true, true, true, api + "/up/", "HTTP://b/x"},
        {R"({"upgrade":{"outdated":"true","banned":"yes","validating":"0","urlUpgrade":"https://u/","urlBanned":"b"}})",
         false, false, false, "https://u/", api + "b"},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        Script("GET", path, 200, c.answer);
        EXPECT_EQ(m_client->WatchDog("corvale_Orbanique_MAC", "1.6.8.5680", "5.2"), 0);
        EXPECT_EQ(m_client->m_upgradeOutdated, c.outdated);
        EXPECT_EQ(m_client->m_upgradeBanned, c.banned);
        EXPECT_EQ(m_client->m_upgradeValidating, c.validating);
        EXPECT_EQ(m_client->m_urlUpgrade, c.upgrade);
        EXPECT_EQ(m_client->m_urlBanned, c.bannedUrl);
    }
    Script("GET", path, 200, R"({"upgrade":{"outdated":"1","banned":"1","urlBanned":"https://kept/"}})");
    ASSERT_EQ(m_client->WatchDog("corvale_Orbanique_MAC", "1.6.8.5680", "5.2"), 0);
    Script("GET", path, 500, "{}");
    EXPECT_NE(m_client->WatchDog("corvale_Orbanique_MAC", "1.6.8.5680", "5.2"), 0);
    EXPECT_FALSE(m_client->m_upgradeOutdated);
    EXPECT_FALSE(m_client->m_upgradeBanned);
    EXPECT_EQ(m_client->m_urlBanned, QStringLiteral("https://kept/"));
}

TEST_F(CatalogTest, AnUploadSendsTheFileInBase64WithItsPackageAndVersion)
{
    TempFolder folder;
    // The length 6 is given because the data holds a zero byte: four letters, 0 and 1. Without it
    // the QByteArray would end after the four letters, and a file cut at the zero would go
    // unnoticed.
    ASSERT_TRUE(folder.Write(QStringLiteral("vrzek.dat"), QByteArray("qres\0\x01", 6)));
    Script("POST", "packages/updateversion", 200, "{}");
    EXPECT_EQ(m_client->UpdatePackageVersion("corvale_CUSTO", "1.0.3", folder.File("vrzek.dat")), 0);
    const QJsonObject body = QJsonDocument::fromJson(RequestsTo("packages/updateversion").last().body).object();
    EXPECT_EQ(QByteArray::fromBase64(body.value("file").toString().toLatin1()), QByteArray("qres\0\x01", 6));
    EXPECT_EQ(body.value("package").toObject().value("package_key").toString(), QStringLiteral("corvale_CUSTO"));
    EXPECT_EQ(body.value("package").toObject().value("version").toString(), QStringLiteral("1.0.3"));

    LogCapture log;
    EXPECT_EQ(m_client->UpdatePackageVersion("corvale_CUSTO", "1.0.3", folder.File("missing.dat")), 3);
    EXPECT_TRUE(log.Contains(QStringLiteral("UpdatePackageVersion() > Failed to open file")));
    EXPECT_EQ(m_client->UpdatePackageVersion("", "1.0.3", folder.File("vrzek.dat")), 666);
    EXPECT_EQ(m_client->UpdatePackageVersion("corvale_CUSTO", "", folder.File("vrzek.dat")), 666);
    // The one request is that of the first call, so the three refused ones ended before anything
    // was sent.
    EXPECT_EQ(Count("packages/updateversion"), 1);
}

} // namespace
