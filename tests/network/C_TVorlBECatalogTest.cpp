#include "network/LoginFixture.h"

#include "support/LogCapture.h"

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
    Script("GET", "catalogs/Second", 200, R"({"catalog":{"packages":[{"id":"9","package_key":"pk-a","name":"A2"}]}})");

    EXPECT_EQ(m_client->ListCatalogs({QStringLiteral("First"), QStringLiteral("Second")}), 0);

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
    const S_TCase cases[] = {
        {"packages not an array", 200, R"({"catalog":{"packages":{"id":"1"}}})", 666},
        {"no catalog member", 200, R"({"other":1})", 666},
        {"catalog as a text", 200, R"({"catalog":"x"})", 666},
        {"no json: nothing to add", 200, "plain text", 0},
        {"empty list", 200, R"({"catalog":{"packages":[]}})", 0},
        {"refused", 500, "{}", 666},
    };
    Script("GET", "catalogs/Good", 200, R"({"catalog":{"packages":[{"id":"1","package_key":"pk"}]}})");
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("GET", "catalogs/Odd", c.status, c.body);
        EXPECT_EQ(m_client->ListCatalogs({QStringLiteral("Odd"), QStringLiteral("Good")}), c.expected);
        ASSERT_EQ(m_client->m_packages.size(), 1);
    }
    Backend().ClearRequests();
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
    Script("GET", "catalogs/a%2Fb%3Fc", 200, R"({"catalog":{"packages":[]}})");
    EXPECT_EQ(m_client->ListCatalog(QStringLiteral("VorlFree")), 0);
    EXPECT_EQ(RequestsTo("catalogs/VorlFree").last().query, QByteArray("auth_token=t%2B1"));
    EXPECT_EQ(m_client->ListCatalog(QStringLiteral("a/b?c")), 0);
    EXPECT_EQ(Count("catalogs/a%2Fb%3Fc"), 1);
}

} // namespace
