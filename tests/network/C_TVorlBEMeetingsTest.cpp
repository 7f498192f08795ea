// The meeting calls and the room and meeting lists of the backend client
// against the loopback backend: what each sends, what each keeps of the
// answer, and what a malformed answer leaves behind.

#include "network/LoginFixture.h"

#include "global/ResultCodes.h"
#include "support/LogCapture.h"

namespace {

class MeetingsTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because m_client comes from it, and the token below can only be
        // stored once the client exists.
        LoginFixture::SetUp();
        // A skip or a fatal failure raised in the base SetUp ends only that function, so without
        // this check the next line would still run, perhaps on a client that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_client->m_authToken = QStringLiteral("at-1");
    }

    // The one-digit month, day, hour, minute and second make missing zero padding visible: the
    // start has to arrive as 2024.03.05 09:07:02. The duration is 2^30, large but still inside a
    // signed 32-bit int. The two empty texts at the end are the password and its confirmation,
    // which have to be equal for the meeting to be sent.
    int Create(const QString& code, const QString& package, bool isPrivate = true)
    {
        return m_client->CreateMeeting(code, package, C_TDatetime(QDate(2024, 3, 5), QTime(9, 7, 2)), 1073741824,
                                       isPrivate, QString(), QString());
    }
    // Gives an empty array when the path was not requested, because last() must not be called on
    // an empty list; the comparison in the test then fails as an ordinary assertion.
    QByteArray LastQuery(const QByteArray& path) const
    {
        const auto requests = RequestsTo(path);
        return requests.isEmpty() ? QByteArray() : requests.last().query;
    }
};

TEST_F(MeetingsTest, ACreatedMeetingIsSentAsTheBackendReadsIt)
{
    Script("POST", "meetings", 200, R"({"meeting":{"id":"m-9","code":"abc"}})");
    ASSERT_EQ(Create(QStringLiteral("abc"), QStringLiteral("Quiz")), 0);
    // The body is read as a map of texts, so the duration and the private flag are compared as the
    // words "1073741824" and "true", not as a number and a boolean.
    const C_TStringHash<QString> body = LastBody("meetings");
    EXPECT_EQ(body.value(QStringLiteral("auth_token")), QStringLiteral("at-1"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_package_key")), QStringLiteral("Quiz"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_code")), QStringLiteral("abc"));
    // The start in its own time, no conversion.
    EXPECT_EQ(body.value(QStringLiteral("_meeting_start_on")), QStringLiteral("2024.03.05 09:07:02"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_duration")), QStringLiteral("1073741824"));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_is_private")), QStringLiteral("true"));
    // Comparing the whole list, not just its last entry, also shows that one creation writes this
    // log line once.
    EXPECT_EQ(LogValues(QStringLiteral("CREATE_MEETING_PACKAGE")), QStringList{QStringLiteral("Quiz")});

    // An empty code is left to the backend, whose code is kept.
    Script("POST", "meetings", 200, R"({"meeting":{"id":"m-10","code":"given"}})");
    ASSERT_EQ(Create(QString(), QStringLiteral("Quiz"), false), 0);
    // contains() is needed here: value() returns an empty text both for a missing key and for an
    // empty one, and the rule is that the key is not sent at all.
    EXPECT_FALSE(LastBody("meetings").contains(QStringLiteral("_meeting_code")));
    EXPECT_EQ(LastBody("meetings").value(QStringLiteral("_meeting_is_private")), QStringLiteral("false"));
    EXPECT_EQ(m_client->m_currentMeetingCode, QStringLiteral("given"));
}

// All cases run on one client, so their order matters: the expected current code, contact room and
// number of private meetings are the state left by the case and those before it. A case moved or
// inserted shifts the expectations of the ones that follow.
TEST_F(MeetingsTest, CreationOutcomes)
{
    struct S_TCase
    {
        const char* name;
        QString code;
        QString package;
        bool isPrivate;
        int status;
        QByteArray answer;
        int result;
        int requests; // sent by this case
        const char* currentCode;
        const char* contactRoom;
        int privateMeetings;
    };
    // The longest code still accepted; one more character gives the 255 that are refused.
    const QString longest(254, QLatin1Char('a'));
    // The private list grows with m1, m2 and the meeting coded c5, hence 1, 2 and 3; the two
    // accepted CONTACT meetings are not private and leave it at 2. The contact room is set once,
    // to c3, and c4 does not replace it. The last case returns 0 and still wipes the current code,
    // since a missing code is stored as an empty text.
    const S_TCase cases[] = {
        {"a 254-character code is sent", longest, "Quiz", true, 200, R"({"meeting":{"id":"m1","code":"c1"}})", 0, 1,
         "c1", "", 1},
        {"a 255-character code is refused unsent", longest + 'a', "Quiz", true, 200, "{}", ERR_ROOM_SYNTAX_ERROR, 0,
         "c1", "", 1},
        {"a lower-case contact package is no contact room", "x", "contact", true, 200,
         R"({"meeting":{"id":"m2","code":"c2"}})", 0, 1, "c2", "", 2},
        {"the contact package sets the contact room", "x", "CONTACT", false, 200, R"({"meeting":{"code":"c3"}})", 0, 1,
         "c3", "c3", 2},
        {"only while it is empty", "x", "CONTACT", false, 200, R"({"meeting":{"code":"c4"}})", 0, 1, "c4", "c3", 2},
        {"a private meeting without id is kept all the same", "x", "Quiz", true, 200, R"({"meeting":{"code":"c5"}})", 0,
         1, "c5", "c3", 3},
        {"a refusal changes nothing", "x", "CONTACT", true, 403, "{}", ERR_ACCESS_FORBIDEN, 1, "c5", "c3", 3},
        {"an answer that is no object stores empty texts", "x", "Quiz", false, 200, "[1,2]", 0, 1, "", "c3", 3},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The newest script for a path replaces the one before. The refused case depends on it:
        // its "{}" is not fetched, and the next case must still get c2.
        Script("POST", "meetings", c.status, c.answer);
        // Requests pile up over the cases, so each case is judged by the difference and not by the
        // total.
        const int before = Count("meetings");
        EXPECT_EQ(Create(c.code, c.package, c.isPrivate), c.result);
        EXPECT_EQ(Count("meetings") - before, c.requests);
        EXPECT_EQ(m_client->m_currentMeetingCode, QLatin1String(c.currentCode));
        EXPECT_EQ(m_client->m_contactRoom, QLatin1String(c.contactRoom));
        EXPECT_EQ(m_client->m_privateMeetings.size(), c.privateMeetings);
    }
    // Fatal on a wrong size, because at() below must not be given an index outside the list.
    ASSERT_EQ(m_client->m_privateMeetings.size(), 3);
    // m_name holds the id from the answer, while the code goes to m_meetingCode.
    EXPECT_EQ(m_client->m_privateMeetings.at(0).m_name, QStringLiteral("m1"));
    // The answer of that case held no package key, so this one was taken from the request.
    EXPECT_EQ(m_client->m_privateMeetings.at(1).m_packageKey, QStringLiteral("contact"));
    EXPECT_EQ(m_client->m_privateMeetings.at(2).m_name, QString());
    EXPECT_EQ(m_client->m_privateMeetings.at(2).m_meetingCode, QStringLiteral("c5"));

    const int before = Count("meetings");
    // The path still has a scripted answer, so only a check made before sending can give this
    // result.
    EXPECT_EQ(m_client->CreateMeeting(QStringLiteral("x"), QStringLiteral("Quiz"), C_TDatetime::currentDateTime(), 60,
                                      true, QStringLiteral("a"), QStringLiteral("b")),
              ERR_PASSSWORDS_MISMATCH);
    EXPECT_EQ(Count("meetings"), before) << "differing confirmations are never sent";
}

TEST_F(MeetingsTest, UpdateAndPreparation)
{
    Script("PUT", "meetings/m1", 200, R"({"meeting":{"code":"CONTACT-1"}})");
    // The contact room is still empty in this test, so an update with the CONTACT package fills it
    // just as a creation does. The empty code is left out of the body, and the code in the answer
    // becomes the current one.
    EXPECT_EQ(m_client->UpdateMeeting(QStringLiteral("m1"), QString(), QStringLiteral("CONTACT"), false), 0);
    EXPECT_EQ(m_client->m_currentMeetingCode, QStringLiteral("CONTACT-1"));
    EXPECT_EQ(m_client->m_contactRoom, QStringLiteral("CONTACT-1"));
    const C_TStringHash<QString> body = LastBody("meetings/m1");
    EXPECT_FALSE(body.contains(QStringLiteral("_meeting_code")));
    EXPECT_EQ(body.value(QStringLiteral("_meeting_is_private")), QStringLiteral("false"));
    EXPECT_EQ(LogValues(QStringLiteral("UPDATE_MEETING_PACKAGE")), QStringList{QStringLiteral("CONTACT")});
    // Same limit as for a creation. The count of 1 below is the first update alone, so the refused
    // one was not sent.
    EXPECT_EQ(m_client->UpdateMeeting(QStringLiteral("m1"), QString(255, QLatin1Char('a')), QString(), false),
              ERR_ROOM_SYNTAX_ERROR);
    EXPECT_EQ(Count("meetings/m1"), 1);

    // The guests' count keeps its low 32 bits.
    Script("GET", "meetings/m1/prepare", 200, R"({"meeting":{"package_key":"Quiz","guests":"4294967299"}})");
    // The guests arrive as a text. 4294967299 is 2^32 + 3, so the low 32 bits leave 3.
    EXPECT_EQ(m_client->GetMeetingInfo(QStringLiteral("m1")), 0);
    EXPECT_EQ(m_client->m_meetingPackageKey, QStringLiteral("Quiz"));
    EXPECT_EQ(m_client->m_sessionGuests, 3);
    EXPECT_EQ(LastQuery("meetings/m1/prepare"), QByteArray("auth_token=at-1"));

    // An unknown meeting leaves nothing of the last one.
    EXPECT_NE(m_client->GetMeetingInfo(QStringLiteral("zz")), 0);
    EXPECT_EQ(m_client->m_meetingPackageKey, QString());
    EXPECT_EQ(m_client->m_sessionGuests, 0);

    // A code cannot reach another path or add query members.
    m_client->GetMeetingInfo(QStringLiteral("../x?y=1"));
    const auto requests = m_first->Requests();
    // The path is compared in its encoded form: "/" becomes %2F, "?" becomes %3F and "=" becomes
    // %3D, so the whole code stays one path segment between meetings and prepare.
    EXPECT_EQ(requests.last().path, QByteArray("/api/meetings/..%2Fx%3Fy%3D1/prepare"));
    EXPECT_EQ(requests.last().query, QByteArray("auth_token=at-1"));
}

TEST_F(MeetingsTest, TheMeetingsOfAPackage)
{
    struct S_TCase
    {
        const char* name;
        QByteArray answer;
        bool unplugged;
        int result;
        QStringList codes;
        const char* logLine;
    };
    // In the second case five elements give two codes: the empty code, the missing code and the
    // text "odd" are dropped, while "b" stays although it has no package key. The last case logs
    // the same complaint as a wrong answer does, yet returns 0 because the backend is unplugged.
    const S_TCase cases[] = {
        {"an empty list", R"({"meetings": []})", false, 0, {}, nullptr},
        {"meetings without a code are left out",
         R"({"meetings":[{"code":"a","package_key":"Quiz"},{"code":"","package_key":"Quiz"},{"package_key":"Quiz"},"odd",{"code":"b"}]})",
         false, 0, QStringList{"a", "b"}, nullptr},
        {"the array is the first member, whatever its name", R"({"list":[{"code":"c"}]})", false, 0, QStringList{"c"},
         nullptr},
        {"an array in place of the object",
         R"([{"code":"a"}])",
         false,
         ERR_INTERNAL_ERROR,
         {},
         "C_TVorlBE::ListMeetings : invalid json object"},
        {"a number before the array",
         R"({"count":1,"meetings":[{"code":"a"}]})",
         false,
         ERR_INTERNAL_ERROR,
         {},
         "C_TVorlBE::ListMeetings : invalid json array"},
        {"an empty object", "{}", false, ERR_INTERNAL_ERROR, {}, "C_TVorlBE::ListMeetings : invalid json array"},
        {"unplugged, whatever comes", "x", true, 0, {}, "C_TVorlBE::ListMeetings : invalid json object"},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One blank record is put in beforehand. A call that left the list alone would give one
        // empty code instead of none, so the failing cases also prove that the old list is
        // emptied.
        m_client->m_meetingsList = {S_TRooms()};
        m_core->SetBOUnplugged(c.unplugged);
        Script("GET", "meetings/list", 200, c.answer);
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(m_client->ListMeetings(QStringLiteral("Quiz")), c.result);
        QStringList codes;
        for (const S_TRooms& meeting : m_client->m_meetingsList)
            codes << meeting.m_meetingCode;
        EXPECT_EQ(codes, c.codes);
        // A null logLine means that the log is not checked, not that it has to be empty.
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Contains(QLatin1String(c.logLine)));
        }
    }
    m_core->SetBOUnplugged(false);
    // The answer "x" of the last case is still scripted. With the backend plugged in again it is
    // an error, so the 0 above came from the unplugged state alone.
    ASSERT_EQ(m_client->ListMeetings(QStringLiteral("Quiz")), ERR_INTERNAL_ERROR);

    // The package key is one query value: "&" and "=" add no member.
    Script("GET", "meetings/list", 200, R"({"meetings":[]})");
    EXPECT_EQ(m_client->ListMeetings(QStringLiteral("a&auth_token=b c")), 0);
    EXPECT_EQ(LastQuery("meetings/list"), QByteArray("package_key=a%26auth_token%3Db%20c&auth_token=at-1"));
}

TEST_F(MeetingsTest, PrivateRoomsAreReplacedOnlyByAValidList)
{
    Script("GET", "meetings/privaterooms", 200,
           R"([{"meeting":{"id":"m1","code":"c1","package_key":"CONTACT"}},{"meeting":{"id":"m2"}},"odd"])");
    // Unlike ListMeetings, this call keeps a record for each element: m2 has no code and "odd" is
    // not even an object, and still the size is 3.
    ASSERT_EQ(m_client->ListRarezizIdars(), 0);
    ASSERT_EQ(m_client->m_privateMeetings.size(), 3);
    EXPECT_EQ(m_client->m_privateMeetings.at(0).m_name, QStringLiteral("m1"));
    EXPECT_EQ(m_client->m_privateMeetings.at(0).m_meetingCode, QStringLiteral("c1"));
    EXPECT_EQ(m_client->m_privateMeetings.at(0).m_packageKey, QStringLiteral("CONTACT"));
    EXPECT_EQ(m_client->m_privateMeetings.at(1).m_meetingCode, QString());
    EXPECT_EQ(LastQuery("meetings/privaterooms"), QByteArray("auth_token=at-1"));

    struct S_TCase
    {
        const char* name;
        int status;
        QByteArray answer;
        int result;
    };
    // Neither a wrong shape, nor broken JSON, nor a refusal touches the three records read above,
    // and the 404 comes back as it is. ListMeetings differs here, since it empties its list on a
    // wrong shape.
    const S_TCase cases[] = {
        {"an object", 200, R"({"meetings":[]})", ERR_INTERNAL_ERROR},
        {"no JSON", 200, "[", ERR_INTERNAL_ERROR},
        {"a refusal", 404, "[]", 404},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("GET", "meetings/privaterooms", c.status, c.answer);
        EXPECT_EQ(m_client->ListRarezizIdars(), c.result);
        EXPECT_EQ(m_client->m_privateMeetings.size(), 3);
    }
}

TEST_F(MeetingsTest, UnpluggedListsAnswerAtOnce)
{
    m_core->SetBOUnplugged(true);
    // The blank record is a marker: it is still there at the end only if the call neither cleared
    // nor filled the list.
    m_client->m_publicRooms = {S_TRooms()};
    EXPECT_EQ(m_client->ListPublicRooms(), 0);
    EXPECT_EQ(m_client->ListRarezizIdars(), 0);
    EXPECT_EQ(Count("rooms/publics") + Count("meetings/privaterooms"), 0);
    EXPECT_EQ(m_client->m_publicRooms.size(), 1) << "nothing was asked, nothing changes";
    m_core->SetBOUnplugged(false);
}

TEST_F(MeetingsTest, PublicAndDomainRooms)
{
    Script("GET", "rooms/publics", 200,
           R"([{"room":{"name":"Salon","description":"d","url":"https://r","email":"e@x","phone":"01","logo_sha":"ls",
               "posx":"1","posy":"2","posz":"3","city":"Lyon","country":"FR","language":"fr","meeting_code":"mc",
               "package_key":"Quiz","tags":["jeu",7,"club",null],"catalog":["VorlFree",{"x":1}]}},
              {"room":{"tags":"jeu","catalog":{}}},
              "odd",
              {}])");
    ASSERT_EQ(m_client->ListPublicRooms(), 0);
    ASSERT_EQ(m_client->m_publicRooms.size(), 4) << "every element enters, even empty";
    // The reference points into the list, so it is used only before the next ListPublicRooms call
    // changes that list.
    const S_TRooms& first = m_client->m_publicRooms.at(0);
    EXPECT_EQ(first.m_name, QStringLiteral("Salon"));
    EXPECT_EQ(first.m_url, QStringLiteral("https://r"));
    EXPECT_EQ(first.m_logoSha, QStringLiteral("ls"));
    EXPECT_EQ(first.m_posz, QStringLiteral("3"));
    EXPECT_EQ(first.m_language, QStringLiteral("fr"));
    EXPECT_EQ(first.m_meetingCode, QStringLiteral("mc"));
    EXPECT_EQ(first.m_packageKey, QStringLiteral("Quiz"));
    // The number 7 and the null are dropped and the order is kept. The extra parentheses stop the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(first.m_tags, (QStringList{"jeu", "club"}));
    EXPECT_EQ(first.m_catalogs, QStringList{"VorlFree"});
    EXPECT_TRUE(m_client->m_publicRooms.at(1).m_tags.isEmpty());
    EXPECT_TRUE(m_client->m_publicRoomsJson.contains(QStringLiteral("\"Salon\"")));
    // Kept as a copy, to compare with after the failing calls below.
    const QString json = m_client->m_publicRoomsJson;

    // A malformed answer empties the list and keeps the last valid text.
    for (const QByteArray& answer : {QByteArray(R"({"rooms":[]})"), QByteArray("no json")}) {
        Script("GET", "rooms/publics", 200, answer);
        EXPECT_EQ(m_client->ListPublicRooms(), ERR_INTERNAL_ERROR) << answer.constData();
        EXPECT_TRUE(m_client->m_publicRooms.isEmpty());
        EXPECT_EQ(m_client->m_publicRoomsJson, json);
    }

    LogCapture log;
    Script("GET", "rooms/", 200, R"({"room":{}})");
    EXPECT_EQ(m_client->ListDomainRooms(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TVorlBE::ListDomainRooms : invalid json array")));
    Script("GET", "rooms/", 200, R"([{"room":{"name":"Bureau"}}])");
    // The public list was emptied by the failures above, so a room that landed in the wrong list
    // would show in the last check.
    EXPECT_EQ(m_client->ListDomainRooms(), 0);
    ASSERT_EQ(m_client->m_domainRooms.size(), 1);
    EXPECT_EQ(m_client->m_domainRooms.at(0).m_name, QStringLiteral("Bureau"));
    EXPECT_TRUE(m_client->m_publicRooms.isEmpty()) << "each list has its own call";
}

TEST_F(MeetingsTest, TenThousandPublicRoomsAreReadWhole)
{
    // The raw strings leave the name open so that the number can be set in: element 12 reads
    // {"room":{"name":"R12","tags":["t"]}}. Counting from 0 makes R9999 the last of the 10000.
    QByteArray answer = "[";
    for (int i = 0; i < 10000; ++i)
        answer +=
            (i > 0 ? "," : "") + QByteArray(R"({"room":{"name":"R)") + QByteArray::number(i) + R"(","tags":["t"]}})";
    answer += "]";
    Script("GET", "rooms/publics", 200, answer);
    ASSERT_EQ(m_client->ListPublicRooms(), 0);
    ASSERT_EQ(m_client->m_publicRooms.size(), 10000);
    EXPECT_EQ(m_client->m_publicRooms.last().m_name, QStringLiteral("R9999"));
    EXPECT_EQ(m_client->m_publicRooms.last().m_tags, QStringList{"t"});
}

} // namespace
