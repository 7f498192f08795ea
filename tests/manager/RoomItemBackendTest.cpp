// A room directory entry's calls through the program's wiring: the join it
// hands to the core, and the invitation link, administration page and
// refresh it asks of the real backend client on the loopback backend.

#include "global/CoreMessageIds.h"
#include "network/LoginFixture.h"
#include "utils/OsServicesStub.h"
#include "zek/C_ZEKRoomItem.h"

#include <ctime>

namespace {

// Local time in a zone away from UTC while alive.
class ParisTime
{
public:
    ParisTime()
        : m_old(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "Europe/Paris");
        // The C library may go on using the zone it read earlier until tzset makes it read TZ
        // again, so this follows each change of the variable.
        tzset();
    }
    ~ParisTime()
    {
        // An unset variable and an empty one both read as an empty array, so the flag decides
        // whether TZ is put back or removed.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly while another instance still needs its own
    // zone.
    ParisTime(const ParisTime&) = delete;
    ParisTime& operator=(const ParisTime&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

class RoomItemBackend : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // A skip or a fatal failure in the base set-up only leaves that function, so it has to be
        // checked here before the client and the core are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The token is set directly, without a login, and is the one the temporary token request
        // is expected to carry.
        m_client->m_authToken = QStringLiteral("at-1");
        m_core->SetConf(QStringLiteral("WebLinkHost"), QStringLiteral("web.example.test"), false);
        S_TRooms room;
        room.m_id = QStringLiteral("r1");
        room.m_name = QStringLiteral("Salon");
        m_entry = C_ZEKRoomItem(room, QStringLiteral("level=2"));
    }

    C_ZEKRoomItem m_entry;
};

TEST_F(RoomItemBackend, JoinLeavesTheRoomAndTheStartArgumentToTheCoresNextTick)
{
    EXPECT_TRUE(m_entry.Join(QStringLiteral("Quiz"), QStringLiteral("pw")));
    EXPECT_EQ(m_core->m_roomToJoin.m_id, QStringLiteral("r1"));
    EXPECT_EQ(m_core->m_roomToJoinPackage, QStringLiteral("Quiz"));
    EXPECT_EQ(m_core->m_joinArgument, QStringLiteral("pw"));
    // The text the table package's TInitLocal receives.
    EXPECT_EQ(m_core->GetChosenPackageParameter(), QStringLiteral("level=2"));
    EXPECT_EQ(Backend().RequestCount(), 0) << "nothing is asked before the core's tick";

    // The earlier join left "level=2" in the core, so joining again with an empty option shows
    // that the old text is overwritten and not kept.
    m_entry.SetOption(QString());
    m_entry.Join(QString(), QString());
    EXPECT_EQ(m_core->GetChosenPackageParameter(), QString()) << "an empty option replaces the last one";
}

TEST_F(RoomItemBackend, AnInvitationLinkSpansTheLocalHoursInUtc)
{
    // The zone must be in place before the link is created. Paris is two hours ahead of UTC in
    // May, so 14:30 goes out as 12:30, and 3600 seconds later gives an end of 13:30.
    ParisTime paris;
    Script("POST", "rooms/linkcreate", 200, R"({"link":"c0de"})");
    EXPECT_EQ(m_entry.CreateLink(QStringLiteral("2024.05.01 14:30"), 3600, QStringLiteral("Review")),
              QStringLiteral("https://web.example.test/weblink?link=c0de"));
    const C_TStringHash<QString> body = LastBody("rooms/linkcreate");
    EXPECT_EQ(body.value(QStringLiteral("begin")), QStringLiteral("2024-05-01 12:30:00"));
    EXPECT_EQ(body.value(QStringLiteral("end")), QStringLiteral("2024-05-01 13:30:00"));
    EXPECT_EQ(body.value(QStringLiteral("room_id")), QStringLiteral("r1"));
    EXPECT_EQ(body.value(QStringLiteral("comment")), QStringLiteral("Review"));
    // A link that was created is only returned; the interface gets a message on refusal alone.
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_ROOM_LINK).isEmpty());

    // A begin in another form goes out empty; the backend decides.
    m_entry.CreateLink(QStringLiteral("01/05/2024 14:30"), 3600, QString());
    EXPECT_EQ(LastBody("rooms/linkcreate").value(QStringLiteral("begin")), QString());
    // The end is counted from the begin, so it is empty as well when the begin cannot be read.
    EXPECT_EQ(LastBody("rooms/linkcreate").value(QStringLiteral("end")), QString());

    Script("POST", "rooms/linkcreate", 403);
    EXPECT_EQ(m_entry.CreateLink(QStringLiteral("2024.05.01 14:30"), 3600, QString()), QString());
    const QStringList refused = m_gui.WithId(CORE_MSG_ROOM_LINK);
    ASSERT_EQ(refused.size(), 1);
    // The message has the form id/code/text: a code of 0 would not tell a refusal from a success.
    EXPECT_NE(refused.first(), QStringLiteral("93/0/")) << "the message carries the refusal's code";
    EXPECT_TRUE(refused.first().endsWith(QLatin1Char('/'))) << "and no text";
}

TEST_F(RoomItemBackend, TheAdministrationPageOpensOnlyWithATemporaryToken)
{
    StubOpener opener;
    Script("POST", "gettemptoken", 500);
    EXPECT_FALSE(m_entry.OpenAdmin());
    EXPECT_TRUE(opener.Calls().isEmpty());

    Script("POST", "gettemptoken", 200, R"({"user":{"temp_auth_token":"tmp/1"}})");
    EXPECT_TRUE(m_entry.OpenAdmin());
    // The opener's call may be recorded after OpenAdmin has returned, hence the wait.
    const QList<QStringList> calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1);
    // The slash in the token "tmp/1" is encoded as %2F, so the token stays one segment of the path
    // and the room id remains the last one.
    EXPECT_EQ(calls.first(), QStringList{QStringLiteral("https://web.example.test/authtokeneditroom/tmp%2F1/r1")});
    EXPECT_EQ(LastBody("gettemptoken").value(QStringLiteral("auth_token")), QStringLiteral("at-1"));
}

TEST_F(RoomItemBackend, TheLogoFileIsTheCachesAndNothingIsFetched)
{
    EXPECT_EQ(m_entry.GetResFile(), QString()) << "no logo cached";
    ASSERT_TRUE(m_cache->AddRoomLogo(QStringLiteral("r1"), Png(), QStringLiteral("sha-1")));
    EXPECT_EQ(m_entry.GetResFile(), m_cache->GetRoomLogoFile(QStringLiteral("r1")));
    // The comparison above would also hold if both sides were empty, so the path is checked on its
    // own.
    EXPECT_FALSE(m_entry.GetResFile().isEmpty());
    EXPECT_EQ(Backend().RequestCount(), 0);
}

TEST_F(RoomItemBackend, RefreshReplacesTheRecordOnlyWithAnAnswer)
{
    // The answer gives the count as the text "4" and says nothing of the option, so the checks
    // below cover both the conversion to a number and an option that survives the refresh.
    Script("POST", "rooms/get", 200, R"({"id":"r1","name":"Grand salon","room_user_count":"4"})");
    m_entry.Refresh();
    EXPECT_EQ(m_entry.GetName(), QStringLiteral("Grand salon"));
    EXPECT_EQ(m_entry.GetSessionUsersCount(), 4);
    EXPECT_EQ(m_entry.GetOption(), QStringLiteral("level=2"));
    EXPECT_EQ(LastBody("rooms/get").value(QStringLiteral("id")), QStringLiteral("r1"));

    // The name from the earlier answer must remain, since a failed call brings no record to
    // replace it with.
    Script("POST", "rooms/get", 500);
    m_entry.Refresh();
    EXPECT_EQ(m_entry.GetName(), QStringLiteral("Grand salon"));
}

} // namespace
