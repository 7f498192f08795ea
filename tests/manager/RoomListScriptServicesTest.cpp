// The backend's room lists as the core's script services hand them to the
// packages: the public rooms as JSON text, the package's meetings as codes.

#include "network/LoginFixture.h"

#include "zek/I_TScriptServices.h"

namespace {

using RoomListScriptServices = LoginFixture;

TEST_F(RoomListScriptServices, ThePublicRoomsTextSurvivesAFailedRequest)
{
    m_client->m_authToken = QStringLiteral("at-1");
    I_TScriptServices* services = I_TScriptServices::Get();
    Script("GET", "rooms/publics", 200, R"([{"name":"Salon"}])");
    const QString first = services->PublicRoomsJson();
    EXPECT_TRUE(first.contains(QStringLiteral("\"Salon\""))) << first.toStdString();
    ASSERT_EQ(RequestsTo("rooms/publics").size(), 1);
    EXPECT_EQ(RequestsTo("rooms/publics").last().query, QByteArray("auth_token=at-1"));

    // Answers that give no list leave the script the last one.
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
    } failures[] = {{"an object", 200, R"({"rooms":[]})"}, {"a server error", 500, "{}"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        Script("GET", "rooms/publics", f.status, f.body);
        EXPECT_EQ(services->PublicRoomsJson(), first);
    }
}

TEST_F(RoomListScriptServices, ActiveMeetingsAreTheCodesOfTheAnswer)
{
    m_client->m_authToken = QStringLiteral("at-1");
    I_TScriptServices* services = I_TScriptServices::Get();
    Script("GET", "meetings/list", 200,
           R"({"meetings":[{"code":"m-1","package_key":"Quiz"},{"code":""},{"code":"m-2","package_key":"Quiz"}]})");
    EXPECT_EQ(services->ActiveMeetings(QStringLiteral("Quiz")), QStringList({"m-1", "m-2"}));
    ASSERT_EQ(RequestsTo("meetings/list").size(), 1);
    EXPECT_EQ(RequestsTo("meetings/list").last().query, QByteArray("package_key=Quiz&auth_token=at-1"));

    Script("GET", "meetings/list", 200, R"([{"code":"m-3"}])");
    EXPECT_TRUE(services->ActiveMeetings(QStringLiteral("Quiz")).isEmpty());
}

} // namespace
