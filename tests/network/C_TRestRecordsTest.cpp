#include "network/BackendFixture.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "support/LogCapture.h"
#include "utils/C_TStringHash.h"

#include <cjson/cJSON.h>

namespace {

class RestRecordsTest : public BackendCoreFixture
{
protected:
    void SetUp() override
    {
        BackendCoreFixture::SetUp();
        ASSERT_TRUE(C_TBESwitch::InitHosts({QStringLiteral("a:1"), QStringLiteral("b:2")},
                                           {QStringLiteral("a:1"), QStringLiteral("b:2")}));
        C_TBESwitch::GetAPIHost();
    }
};

// Given code, stored code, and whether the current host is marked failed
// (with a network re-check) while the network is up.
TEST_F(RestRecordsTest, ResultCodesAreNormalisedAndFailuresMarkTheHost)
{
    struct Row
    {
        int given;
        int stored;
        bool marks;
    };
    const Row rows[] = {
        {0, 1, true},    {1, 1, true},      {2, 2, true},      {4, 1, false},     {501, 501, true},  {200, 0, false},
        {201, 0, false}, {204, 204, false}, {404, 404, false}, {666, 666, false}, {503, 503, false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(C_TBESwitch::InitHosts({QStringLiteral("a:1"), QStringLiteral("b:2")},
                                           {QStringLiteral("a:1"), QStringLiteral("b:2")}));
        m_checker->ResetOK();
        ASSERT_TRUE(C_TBESwitch::IsValidServer());
        const C_TRestResult result(row.given, nullptr);
        EXPECT_EQ(result.GetResultCode(), row.stored) << "given " << row.given;
        EXPECT_EQ(!C_TBESwitch::IsValidServer(), row.marks) << "given " << row.given;
        EXPECT_EQ(!m_checker->IsNetworkConnected(), row.marks) << "given " << row.given;
    }
}

TEST_F(RestRecordsTest, ALostNetworkDoesNotPushTheHostsIntoFailover)
{
    m_checker->ErrorHappen_DoReCheck();
    ASSERT_FALSE(m_checker->IsNetworkConnected());
    for (const int code : {0, 1, 2, 501}) {
        const C_TRestResult result(code, nullptr);
        EXPECT_TRUE(C_TBESwitch::IsValidServer()) << code;
    }
    // Without a connectivity checker nothing is marked either.
    m_core->m_networkManager = nullptr;
    const C_TRestResult result(0, nullptr);
    EXPECT_EQ(result.GetResultCode(), 1);
    EXPECT_TRUE(C_TBESwitch::IsValidServer());
}

TEST_F(RestRecordsTest, TheAnswerIsAJsonTreeBytesOrNothing)
{
    const C_TRestResult json(200, "{\"user\":{\"auth_token\":\"t\"}}");
    ASSERT_NE(json.GetJSONResult(), nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetObjectItem(json.GetJSONResult(), "user"), "auth_token")->valuestring,
                 "t");
    const C_TRestResult notJson(200, "<html>maintenance</html>");
    EXPECT_EQ(notJson.GetJSONResult(), nullptr);
    EXPECT_EQ(notJson.GetResultCode(), 0);
    const C_TRestResult empty(404, "");
    EXPECT_EQ(empty.GetJSONResult(), nullptr);
    const QByteArray bytes("\x89PNG\0\x01", 6);
    const C_TRestResult binary(201, bytes);
    EXPECT_EQ(binary.GetBinaryResult(), bytes);
    EXPECT_EQ(binary.GetJSONResult(), nullptr);
    EXPECT_EQ(binary.GetResultCode(), 0);
}

// Text values are told from the other kinds stored under the same flattened key.
TEST_F(RestRecordsTest, TextsAreToldFromOtherKindsOfTheSameKey)
{
    const C_TRestResult answer(
        200, R"({"token":"t1","user":{"auth_token":{"x":"y"},"key":7,"name":"Ann","list":["a"],"none":null},)"
             R"("rooms":[{"token":"r1"}]})");
    const struct
    {
        const char* key;
        const char* text;
    } rows[] = {
        {"token", "t1"},    {"_user_auth_token", ""}, {"_user_key", ""},     {"_user_name", "Ann"},
        {"_user_list", ""}, {"_user_none", ""},       {"_user_missing", ""}, {"_rooms#1_token", "r1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(answer.GetText(QString::fromLatin1(row.key)), QString::fromUtf8(row.text)) << row.key;
    // Every text of the flattened map is found under its own key, array items included.
    const C_TStringHash<QString> map = JsonToMap(answer.GetJSONResult());
    const QStringList texts{QStringLiteral("t1"), QStringLiteral("y"), QStringLiteral("Ann"), QStringLiteral("a"),
                            QStringLiteral("r1")};
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        EXPECT_EQ(answer.GetText(it.key()), texts.contains(it.value()) ? it.value() : QString())
            << it.key().toStdString();
}

// Answers far beyond anything the backend sends are not read at all.
TEST_F(RestRecordsTest, OversizedAnswersGiveNoTree)
{
    const auto keys = [](int count) {
        QByteArray text = "{";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
        return text + "}";
    };
    const struct
    {
        const char* name;
        QByteArray text;
        bool read;
    } rows[] = {
        {"a usual answer", keys(1000), true},
        {"at the value bound", keys(C_TRestResult::kMaxJsonNodes - 1), true},
        {"200k keys", keys(200000), false},
        {"a long array", "[" + QByteArray("0,").repeated(150000) + "0]", false},
        {"past the byte bound", "\"" + QByteArray(C_TRestResult::kMaxJsonBytes, 'a') + "\"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        const C_TRestResult result(200, row.text.constData());
        EXPECT_EQ(result.GetJSONResult() != nullptr, row.read);
        EXPECT_EQ(log.Contains(QStringLiteral("is not read")), !row.read);
    }
}

TEST_F(RestRecordsTest, TheUrlTakesTheCurrentHostOnceAndKeepsIt)
{
    const QString host = C_TBESwitch::GetAPIHost();
    C_TRestRequest get(C_TRestRequest::Get, QStringLiteral("users/readaccount"),
                       QByteArray("?auth_token=abc\0junk", 20), true);
    const QString uri = get.GetURI();
    EXPECT_EQ(uri, QStringLiteral("https://") + host + QStringLiteral("/api/users/readaccount?auth_token=abc"));
    EXPECT_EQ(get.url().toString(), uri);
    C_TBESwitch::LastCallFail();
    ASSERT_NE(C_TBESwitch::GetAPIHost(), host);
    EXPECT_EQ(get.GetURI(), uri);

    // Content of other methods, and JSON content of a GET, travel in the body only.
    cJSON* tree = cJSON_CreateObject();
    cJSON_AddStringToObject(tree, "a", "b");
    C_TRestRequest jsonGet(C_TRestRequest::Get, QStringLiteral("rooms/get"), tree, false);
    jsonGet.SetHost(QStringLiteral("h:9"));
    EXPECT_EQ(jsonGet.GetURI(), QStringLiteral("http://h:9/api/rooms/get"));
    EXPECT_EQ(jsonGet.GetBody(), QByteArray("{\"a\":\"b\"}"));
    C_TRestRequest post(C_TRestRequest::Post, QStringLiteral("logs"), QByteArray("raw"), true);
    post.SetHost(QStringLiteral("h:9"));
    EXPECT_EQ(post.GetURI(), QStringLiteral("https://h:9/api/logs"));
    EXPECT_EQ(post.GetBody(), QByteArray("raw"));
    // Setting one kind of content drops the other.
    post.SetContent(cJSON_CreateObject());
    EXPECT_EQ(post.GetBody(), QByteArray("{}"));
    post.SetContent(QByteArray("x"));
    EXPECT_EQ(post.GetJSON(), nullptr);
    EXPECT_EQ(post.GetBody(), QByteArray("x"));
}

TEST_F(RestRecordsTest, CodeTextTablesNameKnownValuesOnly)
{
    EXPECT_EQ(C_TRestResult::NetworkCodeToString(6), QStringLiteral("SslHandshakeFailedError"));
    EXPECT_EQ(C_TRestResult::NetworkCodeToString(499), QStringLiteral("UnknownServerError"));
    EXPECT_EQ(C_TRestResult::NetworkCodeToString(10), QStringLiteral("Unknown Qt error code : 10"));
    EXPECT_EQ(C_TRestResult::HttpResCodetoString(404), QStringLiteral("HTTP_NOT_FOUND code(404)"));
    EXPECT_EQ(C_TRestResult::HttpResCodetoString(415), QStringLiteral("HTTP_PACKAGE_NOT_UPDAATER code(415)"));
    EXPECT_EQ(C_TRestResult::HttpResCodetoString(418), QStringLiteral(" code(418)"));
    EXPECT_EQ(C_TRestResult::ServerRTResCodetoString(0), QStringLiteral("NO_ERROR_NO_INFO code(0)"));
    EXPECT_EQ(C_TRestResult::ServerRTResCodetoString(104), QStringLiteral("ERROR_END_SESSION_DISCONNECTED code(104)"));
    EXPECT_EQ(C_TRestResult::ServerRTResCodetoString(101), QStringLiteral(" code(101)"));
    EXPECT_EQ(C_TRestResult::ServerRTResCodetoString(26), QStringLiteral(" code(26)"));
}

TEST_F(RestRecordsTest, TokensAreMaskedInUrlsAndBodies)
{
    const QString secret = QStringLiteral("0123456789abcdef");
    EXPECT_EQ(C_TRestRequest::MaskTokens(QStringLiteral("https://h/api/users/readaccount?auth_token=") + secret
                                         + QStringLiteral("&x=1")),
              QStringLiteral("https://h/api/users/readaccount?auth_token=012..def&x=1"));
    EXPECT_EQ(C_TRestRequest::MaskTokens(QStringLiteral("{\"device_token\":\"") + secret
                                         + QStringLiteral("\",\"auth_token\" : \"") + secret + QStringLiteral("\"}")),
              QStringLiteral("{\"device_token\":\"012..def\",\"auth_token\" : \"012..def\"}"));
    EXPECT_EQ(C_TRestRequest::MaskTokens(QStringLiteral("nothing secret")), QStringLiteral("nothing secret"));
}

} // namespace
