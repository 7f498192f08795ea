/*
 * Checks how room answers become S_TRooms records and how the pictures that go with them are
 * cached. Parse hands a JSON tree straight to ParseARoom, without any request for the room itself;
 * the other tests script an answer on the loopback backend first and then call RoomInfo, RoomsList
 * or a logo call. Parsing is not free of side effects: a listed user whose avatar hash is not in
 * m_cache causes a download before ParseARoom returns. Failure is handled per call, so a record, a
 * directory or an image buffer each has its own rule for what survives a bad answer.
 */
#include "network/LoginFixture.h"

#include "global/ResultCodes.h"
#include "support/LogCapture.h"

namespace {

using RoomsTest = LoginFixture;

// The record is taken by value: the caller's own stays as it was, and passing an earlier result
// plays a refresh of a room already known. The tree is freed before the record is returned, so
// ParseARoom has to copy what it keeps and must not store pointers into the tree.
S_TRooms Parse(C_TVorlBE& client, const QByteArray& json, S_TRooms record = S_TRooms())
{
    cJSON* tree = cJSON_Parse(json.constData());
    client.ParseARoom(tree, record);
    cJSON_Delete(tree);
    return record;
}

TEST_F(RoomsTest, ARoomObjectFillsItsRecord)
{
    // The flags come in mixed forms on purpose: true, 1 and "1" have to read as set, false and 0
    // as not set. The user count arrives as the text "3" and is expected as a number.
    const S_TRooms room = Parse(*m_client, R"({"id":"r1","name":"Salon","kind":1,"password":true,
        "description":"d1","description2":"d2","description3":"d3","logo_sha":"ls","pdf_logo_sha":"ps",
        "package_key":"pk","meeting_code":"mc","active":"1","room_user_count":"3",
        "session":{"key":"sk","package_key":"spk"},
        "user_rights":{"opener":true,"enterer":1,"room_owner":false,"admin":"1","create_link":true,"animator":0},
        "room_user_list":[{"user_key":"1f","nickname":"Bo","avatar_sha":"","webcam_sha":"w"}],
        "catalog":["VorlFree"]})");
    EXPECT_EQ(room.m_id, QStringLiteral("r1"));
    EXPECT_EQ(room.m_name, QStringLiteral("Salon"));
    EXPECT_EQ(room.m_kind, 1);
    EXPECT_TRUE(room.m_needPassword);
    EXPECT_EQ(room.m_description3, QStringLiteral("d3"));
    EXPECT_EQ(room.m_logoSha, QStringLiteral("ls"));
    EXPECT_EQ(room.m_pdfLogoSha, QStringLiteral("ps"));
    EXPECT_EQ(room.m_meetingCode, QStringLiteral("mc"));
    EXPECT_TRUE(room.m_active);
    EXPECT_EQ(room.m_userCount, 3);
    EXPECT_EQ(room.m_sessionId, QStringLiteral("sk"));
    // With a session present its own package key wins over the room's "pk". Without one the room's
    // key is used, as the first case of the next test shows.
    EXPECT_EQ(room.m_sessionPackage, QStringLiteral("spk"));
    EXPECT_TRUE(room.m_opener);
    EXPECT_TRUE(room.m_enterer);
    EXPECT_FALSE(room.m_owner);
    EXPECT_TRUE(room.m_admin);
    EXPECT_TRUE(room.m_linkCreator);
    EXPECT_FALSE(room.m_animator);
    ASSERT_EQ(room.m_sessionUsers.size(), 1);
    EXPECT_EQ(room.m_sessionUsers.at(0).m_userKey, QStringLiteral("1f"));
    EXPECT_EQ(room.m_sessionUsers.at(0).m_nickname, QStringLiteral("Bo"));
    EXPECT_EQ(room.m_sessionUsers.at(0).m_webcamSha, QStringLiteral("w"));
    EXPECT_EQ(room.m_catalogs, (QStringList{QStringLiteral("VorlFree")}));
}

// The members whose kind or shape varies between answers.
TEST_F(RoomsTest, LooseMembersReadAsTheBackendMeansThem)
{
    struct S_TCase
    {
        const char* name;
        const char* json;
        bool needPassword;
        int users;
        int catalogs;
        const char* sessionPackage;
    };
    // The password counts as needed for true and for the text "1", but not for the text "true" or
    // the number 2. Lists must be real arrays: an object or a text in their place gives no
    // entries, and a wrong element inside an array is skipped while its neighbours stay, so two
    // users remain around "odd" and two catalogues around 7.
    const S_TCase cases[] = {
        {"no session", R"({"package_key":"pk"})", false, 0, 0, "pk"},
        {"password true", R"({"password":true})", true, 0, 0, ""},
        {"password text 1", R"({"password":"1"})", true, 0, 0, ""},
        {"password text true", R"({"password":"true"})", false, 0, 0, ""},
        {"password number 2", R"({"password":2})", false, 0, 0, ""},
        {"a string among the users", R"({"room_user_list":[{"user_key":"1"},"odd",{"user_key":"2"}]})", false, 2, 0,
         ""},
        {"empty user list", R"({"room_user_list":[]})", false, 0, 0, ""},
        {"user list as an object", R"({"room_user_list":{"user_key":"1"}})", false, 0, 0, ""},
        {"a number in the catalogues", R"({"catalog":["a",7,"b"]})", false, 0, 2, ""},
        {"catalogue as a text", R"({"catalog":"a"})", false, 0, 0, ""},
        {"kind and count not numbers", R"({"kind":"x","room_user_count":[1]})", false, 0, 0, ""},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const S_TRooms room = Parse(*m_client, c.json);
        EXPECT_EQ(room.m_needPassword, c.needPassword);
        EXPECT_EQ(room.m_sessionUsers.size(), c.users);
        EXPECT_EQ(room.m_catalogs.size(), c.catalogs);
        EXPECT_EQ(room.m_sessionPackage, QLatin1String(c.sessionPackage));
        // Holds for all rows, including the one whose kind is the text "x", which reads as 0.
        EXPECT_EQ(room.m_kind, 0);
    }
}

TEST_F(RoomsTest, ARefreshReplacesTheUsersAndCatalogues)
{
    const QByteArray json = R"({"room_user_list":[{"user_key":"1"},{"user_key":"2"}],"catalog":["a","b"]})";
    S_TRooms room = Parse(*m_client, json);
    // The same answer goes into the same record a second time. If the lists were appended to
    // instead of replaced, both sizes would be 4.
    room = Parse(*m_client, json, room);
    EXPECT_EQ(room.m_sessionUsers.size(), 2);
    EXPECT_EQ(room.m_catalogs.size(), 2);

    // Now a shorter answer through the real call: two users become one, and an empty catalogue
    // array clears the two old entries instead of being taken for a missing member.
    Script("POST", "rooms/get", 200, R"({"id":"r1","room_user_list":[{"user_key":"3"}],"catalog":[]})");
    EXPECT_EQ(m_client->RoomInfo(QStringLiteral("r1"), room), 0);
    ASSERT_EQ(room.m_sessionUsers.size(), 1);
    EXPECT_EQ(room.m_sessionUsers.at(0).m_userKey, QStringLiteral("3"));
    EXPECT_TRUE(room.m_catalogs.isEmpty());
}

TEST_F(RoomsTest, RoomInfoFailuresKeepTheRecord)
{
    S_TRooms room;
    room.m_name = QStringLiteral("kept");
    m_client->m_deviceToken = QStringLiteral("dev-1");
    LogCapture log;
    Script("POST", "rooms/get", 404);
    // 202 is what a 404 is translated to for a room info request; the caller does not see the HTTP
    // code.
    EXPECT_EQ(m_client->RoomInfo(QStringLiteral("r1"), room), 202);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TVorlBE::RoomInfo() Invalid Room Info")));
    // A successful status does not help when the body is not JSON: the call fails and the name set
    // above has to survive that as well.
    Script("POST", "rooms/get", 200, "no json");
    EXPECT_EQ(m_client->RoomInfo(QStringLiteral("r1"), room), ERR_INTERNAL_ERROR);
    EXPECT_EQ(room.m_name, QStringLiteral("kept"));

    // Without a signed-in user the device token names the caller.
    EXPECT_EQ(LastBody("rooms/get").value(QStringLiteral("device_token")), QStringLiteral("dev-1"));
}

TEST_F(RoomsTest, OnlyAnArrayOfRoomsReplacesTheDirectory)
{
    // This fixture sets no token of its own, and the body check below needs one to look for.
    m_client->m_authToken = QStringLiteral("tok");
    Script("POST", "rooms/list", 200, R"({"rooms":[{"id":"a"},{"id":"b"}]})");
    ASSERT_EQ(m_client->RoomsList(), 0);
    ASSERT_EQ(m_client->m_roomsList.size(), 2);
    const C_TStringHash<QString> body = LastBody("rooms/list");
    EXPECT_EQ(body.value(QStringLiteral("product")), QStringLiteral("corvale"));
    EXPECT_EQ(body.value(QStringLiteral("auth_token")), QStringLiteral("tok"));

    // None of these answers has an array under "rooms". All of them still return 0, so a result of
    // 0 does not tell the caller that the directory was refreshed; it only keeps its two rooms.
    for (const QByteArray& answer : {QByteArray(R"({"rooms":{"id":"c"}})"), QByteArray(R"({"other":[]})"),
                                     QByteArray("[1]"), QByteArray("no json")}) {
        SCOPED_TRACE(answer.constData());
        Script("POST", "rooms/list", 200, answer);
        EXPECT_EQ(m_client->RoomsList(), 0);
        EXPECT_EQ(m_client->m_roomsList.size(), 2);
    }
    Script("POST", "rooms/list", 500);
    EXPECT_EQ(m_client->RoomsList(), 500);
    EXPECT_EQ(m_client->m_roomsList.size(), 2);
}

TEST_F(RoomsTest, AVeryLongDirectoryIsReadWhole)
{
    // Users without pictures: each new avatar hash costs a request of its own.
    QByteArray rooms = R"({"rooms":[)";
    // Room 12 reads {"id":"r12","room_user_list":[{"user_key":"zz"}]}. The ids run from r0 to
    // r4999, so a list cut short shows in the last id as well as in the size.
    for (int i = 0; i < 5000; ++i)
        rooms += (i > 0 ? "," : "") + QByteArray(R"({"id":"r)") + QByteArray::number(i)
                 + R"(","room_user_list":[{"user_key":"zz"}]})";
    rooms += "]}";
    Script("POST", "rooms/list", 200, rooms);
    ASSERT_EQ(m_client->RoomsList(), 0);
    ASSERT_EQ(m_client->m_roomsList.size(), 5000);
    EXPECT_EQ(m_client->m_roomsList.last().m_id, QStringLiteral("r4999"));
    EXPECT_EQ(m_client->m_roomsList.last().m_sessionUsers.size(), 1);
}

TEST_F(RoomsTest, LogoCallsAnswerTheBytesOr404)
{
    // Filled beforehand so that the check below can tell a buffer that was emptied from one that
    // was not touched.
    QByteArray image("old");
    // A 200 without any bytes is reported as 404, so the caller need not test the image for
    // emptiness on success.
    Script("POST", "rooms/getroomlogo", 200, "");
    EXPECT_EQ(m_client->RoomLogo(QStringLiteral("r1"), image), 404);
    EXPECT_TRUE(image.isEmpty());

    Script("POST", "rooms/getroompdflogo", 200, Png());
    EXPECT_EQ(m_client->RoomLogoPDF(QStringLiteral("r1"), image), 0);
    EXPECT_EQ(image, Png());
    EXPECT_EQ(LastBody("rooms/getroompdflogo").value(QStringLiteral("id")), QStringLiteral("r1"));

    Script("POST", "rooms/getroomlogo", 403);
    EXPECT_EQ(m_client->RoomLogo(QStringLiteral("r1"), image), 403) << "untranslated";
}

TEST_F(RoomsTest, TheCacheKeepsOnlyPicturesUnderTheirKeyAndHash)
{
    EXPECT_TRUE(m_cache->AddRoomLogo(QStringLiteral("r1"), Png(), QStringLiteral("h1")));
    // Data that is no picture is refused, and the entry stored before stays: the hash read below
    // is still h1, not h2.
    EXPECT_FALSE(m_cache->AddRoomLogo(QStringLiteral("r1"), QByteArray("<html>no</html>"), QStringLiteral("h2")));
    EXPECT_FALSE(m_cache->AddRoomLogoPDF(QStringLiteral("r1"), QByteArray(), QStringLiteral("h3")));
    EXPECT_EQ(m_cache->GetRoomLogoHash(QStringLiteral("r1")), QStringLiteral("h1"));
    // A refused first picture leaves no hash behind, so the room still counts as not cached.
    EXPECT_TRUE(m_cache->GetRoomLogoPDFHash(QStringLiteral("r1")).isEmpty());
    EXPECT_TRUE(m_cache->GetRoomLogoHash(QStringLiteral("r2")).isEmpty());

    EXPECT_TRUE(m_cache->AddUserAvatar(0x1fULL, Png(), QStringLiteral("a")));
    // The avatar and the webcam picture of one user are separate entries, each with its own hash,
    // so storing the second must not replace the first.
    EXPECT_TRUE(m_cache->AddUserWebcam(0x1fULL, Png(Qt::green), QStringLiteral("w")));
    EXPECT_EQ(m_cache->GetUserAvatarHash(0x1fULL), QStringLiteral("a"));
    EXPECT_EQ(m_cache->GetUserWebcamHash(0x1fULL), QStringLiteral("w"));
    EXPECT_TRUE(m_cache->GetUserAvatarFile(0x1fULL).startsWith(m_cacheFolder.Path()));
    EXPECT_TRUE(m_cache->GetUserAvatarFile(0x20ULL).isEmpty());

    // A room id from the backend never shapes a path.
    const QString hostile = QStringLiteral("../../outside/x");
    EXPECT_TRUE(m_cache->AddRoomLogo(hostile, Png(), QStringLiteral("h")));
    EXPECT_TRUE(m_cache->GetRoomLogoFile(hostile).startsWith(m_cacheFolder.Path()));
    EXPECT_EQ(m_cache->GetRoomLogoHash(hostile), QStringLiteral("h"));
}

// Users listed with an avatar hash the cache lacks get their avatar from
// the room (the user is outside a meeting); one already cached is named in
// the record without a download.
TEST_F(RoomsTest, ListedUsersWithoutACachedAvatarGetItDownloaded)
{
    Script("POST", "rooms/getuseravatar", 200, Png());
    const S_TRooms room =
        Parse(*m_client, R"({"id":"r1","room_user_list":[{"user_key":"1f","avatar_sha":"a1"},{"user_key":"xyz"}]})");
    ASSERT_EQ(room.m_sessionUsers.size(), 2);
    // The cache is read right after Parse, without waiting, so the download has to finish inside
    // ParseARoom; that is why its answer is scripted first. The key "1f" is read as hexadecimal,
    // and "xyz" names no avatar hash, which leaves one request.
    EXPECT_EQ(m_cache->GetUserAvatarHash(0x1f), QStringLiteral("a1"));
    EXPECT_EQ(Count("rooms/getuseravatar"), 1);
    // The user key is sent padded to sixteen hexadecimal digits, not in the short form in which it
    // was listed.
    EXPECT_EQ(LastBody("rooms/getuseravatar").value(QStringLiteral("user_code")), QStringLiteral("000000000000001f"));
    EXPECT_EQ(LastBody("rooms/getuseravatar").value(QStringLiteral("room_id")), QStringLiteral("r1"));

    const S_TRooms again = Parse(*m_client, R"({"id":"r1","room_user_list":[{"user_key":"1f","avatar_sha":"a1"}]})");
    EXPECT_EQ(again.m_sessionUsers.at(0).m_avatarFile, m_cache->GetUserAvatarFile(0x1f));
    EXPECT_EQ(Count("rooms/getuseravatar"), 1);
}

} // namespace
