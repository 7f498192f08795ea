/*
 * Checks how the backend client turns the answer to a join into the state that the room
 * connections use: tokens, cipher key, session data and an address and port list per server.
 * GetBEIPPort picks a server's address and port text out of the answer and may redirect them;
 * ApplyBEPort filters such a text by the allowed and forced ports and adds the rest to a list. As
 * this adding does not empty the list, a join has to clear the lists itself, and some tests start
 * from leftover ports to show it. The last test fills allowed ports and redirections from the
 * site's file.
 */
#include "network/LoginFixture.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace {

using Ports = QList<unsigned short>;

class JoinTest : public LoginFixture
{
protected:
    int Join(const QString& password = QString(), const QString& packageKeyIn = QString())
    {
        // The package key goes in and comes back out through the same variable: the wanted key is
        // sent, and the answer may replace it. Setting it on every call keeps a second join from
        // sending the pk-s that the first one received.
        m_packageKey = packageKeyIn;
        return m_client->RoomJoin(QStringLiteral("room-9"), password, m_packageKey, m_roomName, m_kind, m_sessionKey);
    }

    QString m_packageKey;
    // These start values appear in no answer, so a check afterwards can tell a written result from
    // an untouched one.
    QString m_roomName = QStringLiteral("caller's name");
    int m_kind = -1;
    QString m_sessionKey;
};

// The ports come in the forms the client has to accept: several joined by @, one as text, and for
// audio a plain JSON number.
const QByteArray kJoinAnswer = R"({"token":"st-1","cryptkey":"ck-1",
    "session":{"key":"sk-1","code":"code-1","guests":"4","owner_id":"ab","package_key":"pk-s"},
    "room":{"name":"Salon","kind":1},
    "logical":{"ip_address":"10.0.0.1","port":"5000@5001"},
    "audio":{"ip_address":"10.0.0.2","port":5002},
    "video":{"ip_address":"10.0.0.3","port":"5003"},
    "application":{"ip_address":"10.0.0.4","port":"5004"},
    "file":{"ip_address":"10.0.0.5","port":"5005"},
    "contact":{"ip_address":"10.0.0.6","port":"5006"}})";

// Offered ports against the site's allowed ports and the user's forced port.
TEST_F(JoinTest, ThePortPolicyChoosesThePortsToTry)
{
    struct S_TCase
    {
        const char* name;
        Ports allowed;
        unsigned short forced;
        const char* offered;
        Ports expected;
    };
    // Offered ports that are allowed come first; failing that the forced port is taken, even if it
    // was not offered; failing that every offered port. With 80 allowed, 1234 forced and 8080@443
    // offered, nothing matches, so 1234 is tried. A part counts only when its whole text is a
    // number from 1 to 65535, so 4x4, 0 and -5 fall out, and the result can be empty.
    const S_TCase cases[] = {
        {"junk parts and a port above 65535 are dropped", {}, 0, "5000@@443@x@70000", {5000, 443}},
        {"only the allowed ports, duplicates kept", {443}, 0, "8080@443@443", {443, 443}},
        {"none allowed offered: the forced port", {80}, 1234, "8080@443", {1234}},
        {"none allowed offered, none forced: all", {80}, 0, "8080@443", {8080, 443}},
        {"no restriction, a forced port", {}, 8443, "5000@443", {8443}},
        {"an allowed port beats the forced one", {443}, 8443, "5000@443", {443}},
        {"nothing usable", {}, 0, "@x@0@-5@4x4", {}},
        {"nothing usable, a forced port", {}, 9000, "", {9000}},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_client->m_allowedPorts = c.allowed;
        m_client->m_forcedPort = c.forced;
        // The 1 stands in the list before the call; a call that cleared its target would lose it.
        Ports target{1};
        m_client->ApplyBEPort(target, QLatin1String(c.offered));
        EXPECT_EQ(target, Ports{1} + c.expected) << "the target is appended to, never emptied";
    }
    // The client gathers these over all rows. The forced ports 1234, 8443 and 9000 are not among
    // them, since no row offers them. Sorting a copy makes the comparison independent of the order
    // in which they were met.
    Ports known = m_client->m_knownPorts;
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, (Ports{443, 5000, 8080})) << "every offered port once";
}

TEST_F(JoinTest, RedirectionsReplaceAWholeAddressAndPortText)
{
    // The key is the address, a colon and the port text exactly as the server sent it. The targets
    // of the next two entries do not have exactly one colon, so those entries are ignored even
    // when their key matches.
    m_client->m_addressRedirections.insert(QStringLiteral("10.0.0.5:443"), QStringLiteral("192.168.1.9:8443"));
    m_client->m_addressRedirections.insert(QStringLiteral("10.0.0.6:443"), QStringLiteral("no-colon"));
    m_client->m_addressRedirections.insert(QStringLiteral("10.0.0.7:443"), QStringLiteral("a:b:c"));
    struct S_TCase
    {
        const char* address;
        const char* ports;
        const char* expectedAddress;
        const char* expectedPorts;
    };
    const S_TCase cases[] = {
        {"10.0.0.5", "443", "192.168.1.9", "8443"},
        {"10.0.0.5", "443@80", "10.0.0.5", "443@80"},
        {"10.0.0.6", "443", "10.0.0.6", "443"},
        {"10.0.0.7", "443", "10.0.0.7", "443"},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.address);
        C_TStringHash<QString> answer;
        answer.insert(QStringLiteral("_logical_ip_address"), QLatin1String(c.address));
        answer.insert(QStringLiteral("_logical_port"), QLatin1String(c.ports));
        QString address;
        QString ports;
        m_client->GetBEIPPort(answer, QStringLiteral("_logical_"), address, ports);
        EXPECT_EQ(address, QLatin1String(c.expectedAddress));
        EXPECT_EQ(ports, QLatin1String(c.expectedPorts));
        EXPECT_EQ(answer.size(), 2) << "the lookup adds no key";
    }
}

TEST_F(JoinTest, ARoomJoinStoresTheSessionAndItsServers)
{
    Script("POST", "rooms/join", 200, kJoinAnswer);
    m_client->m_authToken = QStringLiteral("tok");
    m_client->m_deviceUid = QStringLiteral("dev");

    EXPECT_EQ(Join(), 0);

    const C_TStringHash<QString> body = LastBody("rooms/join");
    EXPECT_EQ(body.value(QStringLiteral("room_id")), QStringLiteral("room-9"));
    EXPECT_EQ(body.value(QStringLiteral("protocol")), QStringLiteral("5.2"));
    EXPECT_EQ(body.value(QStringLiteral("device_uuid")), QStringLiteral("dev"));
    EXPECT_FALSE(body.contains(QStringLiteral("password")));
    EXPECT_FALSE(body.contains(QStringLiteral("package_key")));
    EXPECT_EQ(m_client->m_sessionToken, QStringLiteral("st-1"));
    EXPECT_EQ(m_client->m_cryptKey, QStringLiteral("ck-1"));
    EXPECT_EQ(m_client->m_sessionCode, QStringLiteral("code-1"));
    EXPECT_EQ(m_client->m_sessionGuests, 4);
    EXPECT_EQ(m_client->m_currentMeetingCode, QStringLiteral("room-9"));
    EXPECT_EQ(m_sessionKey, QStringLiteral("sk-1"));
    // Join passed no package key, so this one comes from the session object of the answer.
    EXPECT_EQ(m_packageKey, QStringLiteral("pk-s"));
    EXPECT_EQ(m_roomName, QStringLiteral("Salon"));
    EXPECT_EQ(m_kind, 1);
    const s_TSessionServers& servers = m_client->m_sessionServers;
    EXPECT_EQ(servers.ownerId, QStringLiteral("ab"));
    EXPECT_EQ(servers.logical.address, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(servers.logical.ports, (Ports{5000, 5001}));
    EXPECT_EQ(servers.audio.ports, (Ports{5002})) << "a port sent as a number";
    EXPECT_EQ(servers.contact.address, QStringLiteral("10.0.0.6"));
    // The log carries the room name from the answer, not the one the caller passed in.
    EXPECT_EQ(LogValues(QStringLiteral("ROOM/JOIN")), (QStringList{QStringLiteral("Salon")}));

    // A second join starts from fresh port lists.
    EXPECT_EQ(Join(QStringLiteral("pw"), QStringLiteral("pk-mine")), 0);
    // Had the lists not been cleared, the two ports would stand here twice.
    EXPECT_EQ(m_client->m_sessionServers.logical.ports, (Ports{5000, 5001}));
    EXPECT_EQ(LastBody("rooms/join").value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(LastBody("rooms/join").value(QStringLiteral("package_key")), QStringLiteral("pk-mine"));
}

// Every way into a room starts from fresh port lists: a port left from the
// previous room would send the next join to that room's servers.
TEST_F(JoinTest, EveryJoinForgetsThePreviousRoomsPorts)
{
    using JoinCall = int (C_TVorlBE::*)(const QString&, const QString&, QString&, QString&, int&, QString&);
    const struct
    {
        const char* api;
        JoinCall call;
    } joins[] = {
        {"rooms/join", &C_TVorlBE::RoomJoin},
        {"rooms/linkjoin", &C_TVorlBE::RoomJoinByLink},
        {"rooms/sessioncodejoin", &C_TVorlBE::RoomJoinByCode},
    };
    for (const auto& join : joins) {
        SCOPED_TRACE(join.api);
        m_client->m_sessionServers.logical.ports = {4000};
        m_client->m_sessionServers.contact.ports = {4001};
        Script("POST", join.api, 200, kJoinAnswer);
        QString packageKey;
        QString name;
        int kind = 0;
        QString sessionKey;
        // The inner parentheses are needed because a function call binds tighter than ->*.
        ASSERT_EQ((m_client->*join.call)(QStringLiteral("x"), QString(), packageKey, name, kind, sessionKey), 0);
        EXPECT_EQ(m_client->m_sessionServers.logical.ports, (Ports{5000, 5001}));
        EXPECT_EQ(m_client->m_sessionServers.contact.ports, (Ports{5006}));

        m_client->m_sessionServers.logical.ports = {4000};
        // The lists are emptied on a refusal too, so the clearing must not depend on a good
        // answer.
        Script("POST", join.api, 404, "{}");
        EXPECT_NE((m_client->*join.call)(QStringLiteral("x"), QString(), packageKey, name, kind, sessionKey), 0);
        EXPECT_TRUE(m_client->m_sessionServers.logical.ports.isEmpty()) << "a refused join leaves nothing to dial";
    }
}

TEST_F(JoinTest, TheCipherKeyAndRoomConfigurationFollowTheAnswer)
{
    LogCapture log;
    // The user's quality is 9 and the answer says 2, so the result tells which of the two was
    // taken.
    m_client->m_userConf.m_imageQuality = 9;
    Script("POST", "rooms/join", 200, R"({"token":"t","room":{"r_conf":{"image_quality":"2"}}})");
    m_client->m_cryptKey = QStringLiteral("old");
    ASSERT_EQ(Join(), 0);
    EXPECT_TRUE(m_client->m_cryptKey.isEmpty()) << "the room links fall back to the scrambling cipher";
    EXPECT_TRUE(log.Contains(QStringLiteral("no cryptkey")));
    EXPECT_EQ(m_client->m_roomConf.m_imageQuality, 9) << "an object is no configuration text: a copy of the user's";

    // The 5 differs from the user's 9, so finding it again below shows that text which does not
    // parse leaves the room's settings alone instead of copying the user's once more.
    m_client->m_roomConf.m_imageQuality = 5;
    Script("POST", "rooms/join", 200, R"({"token":"t","cryptkey":"k","room":{"r_conf":"{not json"}})");
    ASSERT_EQ(Join(), 0);
    EXPECT_EQ(m_client->m_roomConf.m_imageQuality, 5);
    EXPECT_EQ(m_client->m_cryptKey, QStringLiteral("k"));
}

TEST_F(JoinTest, RefusedJoinsTranslatePerKindAndKeepTheState)
{
    struct S_TCase
    {
        const char* name;
        int status;
        QByteArray body;
        int expected;
        const char* logged; // the failure's remote log value
    };
    // A 200 answer without a session token, or one that is no JSON, is handled as if the status
    // were 422. In those two rows the logged room name is empty, while for 404 and 405 it is the
    // caller's n.
    const S_TCase cases[] = {
        {"no session token", 200, R"({"cryptkey":"k"})", 208, " err 422"},
        {"room not found", 404, "{}", 202, "n err 404"},
        {"wrong password", 405, "{}", 103, "n err 405"},
        {"not json", 200, "<<<", 208, " err 422"},
    };
    int failures = 0;
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script("POST", "rooms/linkjoin", c.status, c.body);
        QString packageKey;
        QString name = QStringLiteral("n");
        int kind = 0;
        QString sessionKey;
        EXPECT_EQ(m_client->RoomJoinByLink(QStringLiteral("lnk"), QString(), packageKey, name, kind, sessionKey),
                  c.expected);
        EXPECT_EQ(LogValues(QStringLiteral("ROOM/JOIN_BY_LINK_FAILED"), ++failures).last(), QLatin1String(c.logged));
    }
    EXPECT_TRUE(m_client->m_currentMeetingCode.isEmpty());

    Script("POST", "rooms/sessioncodejoin", 200, kJoinAnswer);
    QString packageKey;
    QString name;
    int kind = 0;
    QString sessionKey;
    EXPECT_EQ(m_client->RoomJoinByCode(QStringLiteral("C0DE"), QString(), packageKey, name, kind, sessionKey), 0);
    EXPECT_EQ(LastBody("rooms/sessioncodejoin").value(QStringLiteral("code")), QStringLiteral("C0DE"));
    EXPECT_TRUE(m_client->m_currentMeetingCode.isEmpty()) << "only a room join names the meeting";
}

TEST_F(JoinTest, AMeetingJoinWhileUnpluggedUsesTheLocalServers)
{
    // The port 1 must vanish and the contact address must stay: unplugged mode sets the five room
    // servers and does not touch the contact one.
    m_client->m_sessionServers.logical.ports = {1};
    m_client->m_sessionServers.contact.address = QStringLiteral("contact-host");
    m_core->SetBOUnplugged(true);

    EXPECT_EQ(m_client->JoinMeeting(QStringLiteral("m1"), QStringLiteral("1.0"), true, false, true), 0);

    const s_TSessionServers& servers = m_client->m_sessionServers;
    for (const s_TServerEntry* entry :
         {&servers.logical, &servers.audio, &servers.video, &servers.application, &servers.file})
        EXPECT_EQ(entry->address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(servers.logical.ports, (Ports{12742}));
    EXPECT_EQ(servers.audio.ports, (Ports{12743}));
    EXPECT_EQ(servers.video.ports, (Ports{12744}));
    EXPECT_EQ(servers.application.ports, (Ports{12742}));
    EXPECT_EQ(servers.file.ports, (Ports{12745}));
    EXPECT_EQ(servers.contact.address, QStringLiteral("contact-host"));
    EXPECT_EQ(Backend().RequestCount(), 0);
}

TEST_F(JoinTest, AMeetingJoinReadsTheSessionObject)
{
    // Here the token and the cipher key sit inside the session object, whereas a room join has
    // them at the top level. The space in the meeting code becomes %20 in the path only; the
    // stored and the logged code keep it.
    Script("POST", "meetings/m%201/rejoin", 200,
           R"({"session":{"token":"mt","guests":2,"owner_id":"o","owner_nickname":"Oz","cryptkey":"mk"},
               "logical":{"ip_address":"h","port":"7000"}})");
    EXPECT_EQ(m_client->JoinMeeting(QStringLiteral("m 1"), QStringLiteral("1.0"), false, true, true), 0);
    EXPECT_EQ(m_client->m_sessionToken, QStringLiteral("mt"));
    EXPECT_EQ(m_client->m_cryptKey, QStringLiteral("mk"));
    EXPECT_EQ(m_client->m_sessionServers.ownerNickname, QStringLiteral("Oz"));
    EXPECT_EQ(m_client->m_sessionServers.logical.ports, (Ports{7000}));
    EXPECT_EQ(m_client->m_currentMeetingCode, QStringLiteral("m 1"));
    EXPECT_EQ(LastBody("meetings/m%201/rejoin").value(QStringLiteral("crypt")), QStringLiteral("0"));
    EXPECT_EQ(LogValues(QStringLiteral("REJOIN")), (QStringList{QStringLiteral("m 1")}));
}

TEST_F(JoinTest, InvitationLinksSendUtcTimesOrNow)
{
    Script("POST", "rooms/linkcreate", 200, R"({"link":"https://x/l/1"})");
    // The zone offsets are in seconds. Begin is one hour ahead of UTC, so 10:30 becomes 09:30; end
    // is two hours behind, so 12:00 becomes 14:00. Different offsets show that each time is
    // converted with its own.
    const QDateTime begin(QDate(2026, 3, 1), QTime(10, 30), QTimeZone(3600));
    const QDateTime end(QDate(2026, 3, 1), QTime(12, 0), QTimeZone(-7200));
    QString link;

    EXPECT_EQ(m_client->RoomCreateLink(QStringLiteral("r1"), QStringLiteral("hi"), begin, false, end, link), 0);
    EXPECT_EQ(link, QStringLiteral("https://x/l/1"));
    C_TStringHash<QString> body = LastBody("rooms/linkcreate");
    EXPECT_EQ(body.value(QStringLiteral("begin")), QStringLiteral("2026-03-01 09:30:00"));
    EXPECT_EQ(body.value(QStringLiteral("end")), QStringLiteral("2026-03-01 14:00:00"));

    EXPECT_EQ(m_client->RoomCreateLink(QStringLiteral("r1"), QString(), begin, true, end, link), 0);
    EXPECT_EQ(LastBody("rooms/linkcreate").value(QStringLiteral("begin")), QStringLiteral("NOW"));

    // Status 422 becomes 108 here but 208 for a join, since the translation depends on the kind of
    // request.
    Script("POST", "rooms/linkcreate", 422);
    link = QStringLiteral("kept");
    EXPECT_EQ(m_client->RoomCreateLink(QStringLiteral("r1"), QString(), begin, true, end, link), 108);
    EXPECT_EQ(link, QStringLiteral("kept"));
}

TEST_F(JoinTest, TheContactJoinFillsTheContactEntryOnly)
{
    m_client->m_userKeyText = QStringLiteral("ab");
    m_client->m_nickname = QStringLiteral("Ann");
    Script("POST", "users/joincontact", 200,
           R"({"contact_token":"ct","contact_cryptkey":"cck","contact_server":{"ip_address":"c","port":"6000@x"}})");
    EXPECT_EQ(m_client->JoinContact(true), 0);
    EXPECT_EQ(m_client->m_contactToken, QStringLiteral("ct"));
    EXPECT_EQ(m_client->m_contactCryptKey, QStringLiteral("cck"));
    EXPECT_EQ(m_client->m_sessionServers.contact.address, QStringLiteral("c"));
    EXPECT_EQ(m_client->m_sessionServers.contact.ports, (Ports{6000}));
    // The owner is the user's own key: ab comes from m_userKeyText, as the answer names none.
    EXPECT_EQ(m_client->m_sessionServers.ownerId, QStringLiteral("ab"));
    EXPECT_EQ(LastBody("users/joincontact").value(QStringLiteral("crypt")), QStringLiteral("1"));
    EXPECT_EQ(LogValues(QStringLiteral("JOIN_CONTACT")), (QStringList{QStringLiteral("OK c")}));

    // A contact answer without a token fails as 422 does, and the port 6000 of the join before is
    // gone afterwards.
    Script("POST", "users/joincontact", 200, "{}");
    EXPECT_EQ(m_client->JoinContact(false), 208);
    EXPECT_TRUE(m_client->m_sessionServers.contact.ports.isEmpty());
    EXPECT_EQ(LogValues(QStringLiteral("JOIN_CONTACT_FAILED")), (QStringList{QStringLiteral("Err 422")}));
}

// The site's network override file names the room-server redirections.
TEST_F(JoinTest, TheNetworkOverrideFileInstallsRedirections)
{
    const QString folder = C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("CustomConf/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("network.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only 443 and the first pair are usable. Port 0 and the text x are dropped, and so are a pair
    // with an empty src, one without dst and an entry that is no object.
    file.write(R"({"ports":[443,"x",0],"rt_redirection":[
        {"src":"10.0.0.5:443","dst":"192.168.1.9:8443"},{"src":"","dst":"a:1"},{"src":"b:2"},"junk"]})");
    // Closing writes out what is still buffered, which has to happen before the core reads the
    // file.
    file.close();

    m_core->OverwriteConfNetwork();

    EXPECT_EQ(m_client->m_allowedPorts, (Ports{443}));
    ASSERT_EQ(m_client->m_addressRedirections.size(), 1);
    EXPECT_EQ(m_client->m_addressRedirections.value(QStringLiteral("10.0.0.5:443")),
              QStringLiteral("192.168.1.9:8443"));
}

} // namespace
