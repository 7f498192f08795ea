// corvale-localserver as the client's backend client meets it: the login,
// the room list, the catalogue and the joins over TLS, trusted through its
// own authority for 127.0.0.1 alone.
#include "LocalServerProcess.h"

#include "global/S_TMessage.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"
#include "network/BackendFixture.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "network/C_TVorlBE.h"
#include "support/C_TLoopbackBackend.h"
#include "support/C_TPingServers.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class LocalServerTest : public BackendCoreFixture
{
protected:
    void SetUp() override
    {
        BackendCoreFixture::SetUp();
        QString reason;
        if (!m_server.Start(m_data.Path(), &reason))
            SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
        // An unreadable file yields an empty list rather than an error, so the size check is what
        // proves that the server wrote its authority.
        m_authority = QSslCertificate::fromPath(m_server.AuthorityFile());
        ASSERT_EQ(m_authority.size(), 1);
        // Has to precede the first request: the authority is the server's own, and without it the
        // TLS handshake would be refused.
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"), m_authority);
        C_TVorlBE::Create();
        m_client = C_TVorlBE::getInstance();
        UseHost(m_server.BackendHost());
    }

    void TearDown() override
    {
        // Lets queued events run while the client instance still exists.
        QCoreApplication::processEvents();
        C_TVorlBE::Destroy();
        // The authorities are not part of the fixture object, so they would otherwise stay in
        // force for later tests.
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"), {});
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("localhost"), {});
        BackendCoreFixture::TearDown();
    }

    // InitHosts gets the same single host in both lists. A failed ASSERT returns from this helper
    // alone, so the caller continues.
    static void UseHost(const QString& host) { ASSERT_TRUE(C_TBESwitch::InitHosts({host}, {host})); }

    // Only the package key is emptied first. The room name, kind and session key keep what an
    // earlier join left unless this call writes them, so a test should read them after a join that
    // returned 0.
    int JoinByCode(const QString& code)
    {
        m_packageKey.clear();
        return m_client->RoomJoinByCode(code, QString(), m_packageKey, m_roomName, m_kind, m_sessionKey);
    }

    // Name/code/package/kind of each room of the list.
    QStringList RoomsAsText() const
    {
        QStringList rooms;
        // The first arg call fills the three text fields at once, so a percent sign in a room's
        // name is not taken for a place marker; the second fills the number. A permanent room
        // named Salon gives "Salon/SALON1/Sample/1".
        for (const S_TRooms& room : m_client->m_roomsList)
            rooms << QStringLiteral("%1/%2/%3/%4")
                         .arg(room.m_name, room.m_meetingCode, room.m_packageKey)
                         .arg(room.m_kind);
        return rooms;
    }

    // Declared before the server, so it is destroyed after it: the process has stopped by the time
    // its data folder goes.
    TempFolder m_data;
    LocalServerProcess m_server;
    QList<QSslCertificate> m_authority;
    C_TVorlBE* m_client = nullptr;
    QString m_packageKey;
    QString m_roomName;
    // Starts at a value that is no room kind, since 0 stands for an ordinary room and would hide a
    // join that wrote nothing.
    int m_kind = -1;
    QString m_sessionKey;
};

TEST_F(LocalServerTest, ServesASignInTheRoomsTheCatalogueAndAJoin)
{
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    EXPECT_FALSE(m_client->m_authToken.isEmpty());

    ASSERT_EQ(m_client->RoomsList(), 0);
    // The Grenier's package is in no catalogue: its join shows how a missing
    // package fails. The Bureau and the Cabinet are ordinary rooms, the
    // others permanent.
    EXPECT_EQ(RoomsAsText(),
              (QStringList{QStringLiteral("Salon/SALON1/Sample/1"), QStringLiteral("Atelier/ATELIER2/Sample/1"),
                           QStringLiteral("Grenier/GRENIER3/Absent/1"), QStringLiteral("Bureau/BUREAU4/Sample/0"),
                           QStringLiteral("Cabinet/CABINET5/Sample/0")}));
    // Guards the call to first below, which must not be made on an empty list.
    ASSERT_FALSE(m_client->m_roomsList.isEmpty());
    EXPECT_TRUE(m_client->m_roomsList.first().m_owner) << "Ann owns the Salon";

    ASSERT_EQ(m_client->ListCatalogs({QStringLiteral("VorlFree")}), 0);
    ASSERT_EQ(m_client->m_packages.size(), 1);
    EXPECT_EQ(m_client->m_packages.first().m_packageKey, QStringLiteral("Sample"));

    ASSERT_EQ(JoinByCode(QStringLiteral("salon1")), 0) << "codes are read in any letter case";
    EXPECT_EQ(m_roomName, QStringLiteral("Salon"));
    EXPECT_EQ(m_packageKey, QStringLiteral("Sample"));
    EXPECT_EQ(m_client->m_cryptKey.size(), 32);
    // This is a reference into the client, so it shows whatever the latest join wrote. Ann's token
    // and ports are copied further down for that reason, before Bob's join replaces them.
    const s_TSessionServers& servers = m_client->m_sessionServers;
    for (const s_TServerEntry* entry : {&servers.logical, &servers.audio, &servers.video, &servers.file}) {
        EXPECT_EQ(entry->address, QStringLiteral("127.0.0.1"));
        ASSERT_EQ(entry->ports.size(), 1);
        EXPECT_NE(entry->ports.first(), 0);
    }
    EXPECT_EQ(servers.application.ports, servers.logical.ports) << "the relay serves the application role";
    const QString annSeat = m_client->m_sessionToken;
    const QList<unsigned short> annAudio = servers.audio.ports;
    const QList<unsigned short> annFile = servers.file.ports;

    // Another account in the same room: the same relay and file server, a seat
    // and media servers of its own.
    ASSERT_EQ(m_client->Login(QStringLiteral("bob@corvale.local"), QStringLiteral("corvale")), 0);
    // Still the port list of Ann's join, as a login does not touch it. It is copied before the
    // reset that follows; after the reset, equal ports can only come from Bob's own join answer.
    const QList<unsigned short> relay = servers.logical.ports;
    m_client->m_sessionServers = s_TSessionServers(); // as in Bob's own client
    ASSERT_EQ(JoinByCode(QStringLiteral("SALON1")), 0);
    EXPECT_EQ(servers.logical.ports, relay);
    EXPECT_NE(m_client->m_sessionToken, annSeat);
    EXPECT_NE(servers.audio.ports, annAudio);
    EXPECT_EQ(servers.file.ports, annFile) << "one file server carries what each participant shares to the others";

    // Two successful joins were made, Ann's and Bob's, so two such lines are expected. Waiting is
    // needed because the server's output may arrive later than its answer.
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/rooms/sessioncodejoin -> 200"), 2))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LocalServerTest, RefusesWrongCredentialsUnknownTokensAndCodes)
{
    // A wrong password for a known address and an unknown address are both answered with 401,
    // which makes the two lines awaited below.
    EXPECT_NE(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("wrong-password")), 0);
    EXPECT_NE(m_client->Login(QStringLiteral("nobody@corvale.local"), QStringLiteral("corvale")), 0);
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/login -> 401"), 2))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    // A token the server never gave names nobody.
    m_client->m_authToken = QStringLiteral("0123456789abcdef0123456789abcdef");
    EXPECT_NE(m_client->RoomsList(), 0);
    // The logged status shows that the request reached the server and was refused there, which the
    // client's return code alone would not tell.
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/rooms/list -> 401"), 1));

    ASSERT_EQ(m_client->Login(QStringLiteral("cleo@corvale.local"), QStringLiteral("corvale")), 0);
    // The account is signed in here, so the expected status is 404 for the code and not 401 for
    // the caller.
    EXPECT_NE(JoinByCode(QStringLiteral("NOSUCHROOM")), 0);
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/rooms/sessioncodejoin -> 404"), 1));
    EXPECT_EQ(JoinByCode(QStringLiteral("ATELIER2")), 0) << "a refused join leaves the account signed in";
}

TEST_F(LocalServerTest, TheEmailStepTellsKnownAddressesFromUnknownOnes)
{
    // A known address leads to its password, an unknown one to account
    // creation: only a refusal (4xx) may open the creation form.
    const struct
    {
        const char* email;
        bool known;
    } cases[] = {
        {"ann@corvale.local", true},
        {"BOB@Corvale.Local", true},
        {"nobody@corvale.local", false},
        {"", false},
    };
    // The second address differs from the account's own in letter case only and must still be
    // found. The code is printed on failure because the comparison reduces it to zero or not zero.
    for (const auto& c : cases) {
        QString nickname;
        QString userId;
        const int code = m_client->UserExists(QString::fromLatin1(c.email), nickname, userId);
        EXPECT_EQ(code == 0, c.known) << c.email << " answered " << code;
    }
    // The unknown address and the empty one account for one line each, so the count of 2 also
    // proves that the empty address was sent to the server and refused there.
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/users/exists -> 404"), 2))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
}

// One participant's logical link, spoken raw: the log-in record with the
// join answer's session token, ciphered with its key; the ids of the records
// the server answers, the sender of its log-in answer and the room's secrecy
// its session description gives, and the name each user is described by.
struct S_TRelaySeat
{
    // In order of arrival, which lets a test check the sequence of the log-in answers.
    QList<unsigned short> ids;
    // Keyed by the user id that the description carries, not by the sender of the record.
    QMap<unsigned long long, QString> names;
    // Stays 0xFF when no log-in answer arrives, so a failed connection or a timeout cannot pass
    // for the success value 0.
    unsigned char loginError = 0xFF;
    unsigned long long sender = 0;
    // Stays -1 until a session description is read, because 0 is a real secrecy level.
    int secrecy = -1;
    bool confidential = false;
    // Zero means that no session description came; S_TMediaSeat::Sit treats it as a failure.
    unsigned long long session = 0;
};

// The seat is held while the socket stays connected.
S_TRelaySeat SitAtRelay(QTcpSocket& socket, unsigned short port, const QString& token, const QString& cryptKey,
                        int answers)
{
    // Returned with its defaults if the connection fails, so callers recognise failure by the
    // fields and not by a separate result.
    S_TRelaySeat seat;
    C_TCryptoAES aes;
    aes.SetAesSessionKey(cryptKey.toLatin1());
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return seat;
    S_TServerAskConnect login;
    login.m_tokenBO = token;
    login.m_roomOpen = true; // as a client whose room is not locked
    // The cipher has to be set before ToByte, which builds the bytes that go out.
    login.SetAesCrypto(&aes);
    socket.write(login.ToByte());
    // Lives across the polls because TCP is a stream: a record may arrive in pieces, and its first
    // part must wait here for the rest.
    C_TByteArray buffer;
    C_TLoopbackPeer::WaitUntil(
        [&] {
            buffer.append(socket.readAll());
            // One read can bring several records, so the loop goes on while the reader reports
            // DoneMore and leaves the rest to the next poll.
            for (;;) {
                S_TMessage* raw = nullptr;
                const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(buffer, raw, &aes);
                // Takes ownership at once, so the record is freed on each way out of the loop
                // body. A null pointer means that no record could be made from the bytes so far.
                const std::unique_ptr<S_TMessage> record(raw);
                if (!record)
                    break;
                seat.ids << record->m_id;
                if (record->m_id == MSG_SERVER_CONNECT) {
                    // The static casts in this loop rely on the id just tested: the id decides
                    // which record type the reader created.
                    seat.loginError = static_cast<S_TServerConnect*>(record.get())->m_error_id;
                    seat.sender = record->m_sender;
                }
                if (record->m_id == MSG_SESSION_DESCRIPTION) {
                    const auto* description = static_cast<S_TSessionDescription*>(record.get());
                    seat.secrecy = description->m_roomSecrecy;
                    seat.session = description->session_id;
                    seat.confidential = description->m_roomConfidential;
                }
                if (record->m_id == MSG_NEW_USER_DESCRIPTION) {
                    const auto* user = static_cast<S_TNewUserDescription*>(record.get());
                    seat.names.insert(user->m_user_ids, user->name);
                }
                if (result != S_TMessage::eReadResult::DoneMore)
                    break;
            }
            // The requested number is a minimum, as one poll may read more records than asked for.
            // After 5 seconds the seat is returned with whatever came, so a caller that needs a
            // certain record must check for it.
            return seat.ids.size() >= answers;
        },
        5000);
    return seat;
}

// For a seat that need not last: the socket is local, so the link closes on return and the seat is
// given up. A test that needs the participant to stay connected has to use the overload above with
// a socket of its own.
S_TRelaySeat SitAtRelay(unsigned short port, const QString& token, const QString& cryptKey, int answers)
{
    QTcpSocket socket;
    return SitAtRelay(socket, port, token, cryptKey, answers);
}

// The join answers lead each participant to the room's own relay, where its
// session token is its seat: the owner creates the session, the others
// connect to it, and a seat of another room is refused.
TEST_F(LocalServerTest, JoinAnswersSeatEachParticipantAtTheRoomsRelay)
{
    // Keeps what one join answered. The single client is signed in as one account after another,
    // and each join overwrites the previous answer.
    struct S_TJoin
    {
        const char* email;
        const char* code;
        unsigned short relay = 0;
        QString token{};
        QString key{};
    };
    S_TJoin joins[] = {
        {"ann@corvale.local", "SALON1"}, {"bob@corvale.local", "SALON1"}, {"bob@corvale.local", "ATELIER2"}};
    for (S_TJoin& join : joins) {
        ASSERT_EQ(m_client->Login(QLatin1String(join.email), QStringLiteral("corvale")), 0);
        // Emptied so that a port read below comes from this join and not from the one before.
        m_client->m_sessionServers = s_TSessionServers();
        ASSERT_EQ(JoinByCode(QLatin1String(join.code)), 0);
        // Gives 0 for an empty list instead of failing on a missing element.
        join.relay = m_client->m_sessionServers.logical.ports.value(0);
        join.token = m_client->m_sessionToken;
        join.key = m_client->m_cryptKey;
    }
    const S_TJoin& ann = joins[0];
    const S_TJoin& bob = joins[1];
    const S_TJoin& bobElsewhere = joins[2];
    EXPECT_NE(ann.relay, bobElsewhere.relay);

    // Declared at test scope because Ann's link must stay open: the guest has to find a session
    // that exists, and her second log-in has to find the seat taken.
    QTcpSocket ownerLink;
    // Three records form the log-in sequence. The fourth is awaited so that a user description has
    // come as well, from which her name is read below.
    const S_TRelaySeat owner = SitAtRelay(ownerLink, ann.relay, ann.token, ann.key, 4);
    EXPECT_EQ(owner.loginError, 0);
    EXPECT_EQ(owner.sender, 0xA1U);
    // The relay's descriptions of the users may follow.
    EXPECT_EQ(owner.ids.mid(0, 3),
              (QList<unsigned short>{MSG_SERVER_CONNECT, MSG_SESSION_CREATE, MSG_SESSION_DESCRIPTION}));
    // The others' chats and lists name a participant as the relay describes
    // her: by her account's nickname.
    EXPECT_EQ(owner.names.value(0xA1U), QStringLiteral("Ann"));
    EXPECT_EQ(owner.secrecy, 0) << "the built-in rooms are neither secret nor confidential";
    EXPECT_FALSE(owner.confidential);

    // Bob's log-in is answered with MSG_SESSION_CONNECT where Ann's was with MSG_SESSION_CREATE,
    // because her link still holds the session open. His own link closes when the call returns.
    const S_TRelaySeat guest = SitAtRelay(bob.relay, bob.token, bob.key, 3);
    EXPECT_EQ(guest.loginError, 0);
    EXPECT_EQ(guest.sender, 0xB2U);
    EXPECT_EQ(guest.ids.mid(0, 3),
              (QList<unsigned short>{MSG_SERVER_CONNECT, MSG_SESSION_CONNECT, MSG_SESSION_DESCRIPTION}));

    // The Atelier's seat at the Salon's relay (with the Salon's key): no seat there.
    const S_TRelaySeat stranger = SitAtRelay(ann.relay, bobElsewhere.token, ann.key, 1);
    // With the Salon's key the relay can read the record, so what it refuses is the token. A value
    // other than the initial 0xFF also shows that the relay answered and did not merely stay
    // silent.
    EXPECT_EQ(stranger.loginError, 8);

    // Ann's seat from a second link while her first is connected: taken
    // (the server's "INFO_MAX_CLIENT_PER_USER_REACHED"); free again once the
    // first link is gone.
    const S_TRelaySeat twice = SitAtRelay(ann.relay, ann.token, ann.key, 1);
    EXPECT_EQ(twice.loginError, 18);
    // The server learns of the closed link a little later, so the log-in is repeated until it
    // succeeds or 5 seconds pass. Each attempt uses a link of its own and leaves no seat behind.
    ownerLink.disconnectFromHost();
    EXPECT_TRUE(
        C_TLoopbackPeer::WaitUntil([&] { return SitAtRelay(ann.relay, ann.token, ann.key, 1).loginError == 0; }, 5000));
}

// One participant's audio link spoken raw: seated over TCP with the join
// answer's token, and a UDP socket of its own whose datagrams go to the same
// port, framed with the same key. What arrives on each path is kept.
struct S_TMediaSeat
{
    QTcpSocket tcp;
    QUdpSocket udp;
    C_TCryptoAES aes;
    unsigned short port = 0;
    // Holds what was answered during the log-in; those records are not repeated in byTcp.
    S_TRelaySeat seat;
    // Bytes of a TCP record that is not complete yet stay here between two calls of Read.
    C_TByteArray tcpBytes;
    std::vector<std::shared_ptr<S_TMessage>> byTcp;
    std::vector<std::shared_ptr<S_TMessage>> byUdp;
    // Runs parallel to byUdp: the entry at an index is the port from which the datagram at the
    // same index came.
    std::vector<quint16> udpFrom;

    // Waits for three answers because the third is the session description, whose session id the
    // keep-alives need. The UDP socket is bound to port 0 on the loopback address, so the system
    // picks a free port, and the server sees that port as the participant's endpoint.
    bool Sit(unsigned short audioPort, const QString& token, const QString& key)
    {
        port = audioPort;
        aes.SetAesSessionKey(key.toLatin1());
        seat = SitAtRelay(tcp, port, token, key, 3);
        return seat.loginError == 0 && seat.session != 0 && udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
    }
    // Changes the record by giving it this seat's cipher. The sender field is left as the caller
    // set it, which is how a test sends in another participant's name.
    void Send(S_TMessage& record)
    {
        record.SetAesCrypto(&aes);
        udp.writeDatagram(record.ToByte(), QHostAddress::LocalHost, port);
    }
    // Takes both the sender and the session as arguments so that a test can put a wrong value in
    // either.
    void KeepAlive(unsigned long long sender, unsigned long long session)
    {
        S_TUdpKeepAlive keepAlive;
        keepAlive.m_sender = sender;
        keepAlive.session_id = session;
        Send(keepAlive);
    }
    // Takes what has arrived on both paths and returns without waiting; WaitFor calls it
    // repeatedly. Decoded records pass into the shared pointers, which free them with the seat.
    void Read()
    {
        tcpBytes.append(tcp.readAll());
        for (;;) {
            S_TMessage* raw = nullptr;
            const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(tcpBytes, raw, &aes);
            if (raw != nullptr)
                byTcp.emplace_back(raw);
            if (result != S_TMessage::eReadResult::DoneMore)
                break;
        }
        while (udp.hasPendingDatagrams()) {
            QByteArray datagram(static_cast<int>(udp.pendingDatagramSize()), Qt::Uninitialized);
            quint16 from = 0;
            // The array is allocated uninitialised at the announced size, then cut to the number
            // of bytes really read, so that no unset bytes reach the decoder.
            datagram.truncate(static_cast<int>(udp.readDatagram(datagram.data(), datagram.size(), nullptr, &from)));
            // Each datagram is decoded from a buffer of its own, since it is complete or
            // worthless; unlike TCP bytes, a remainder is not kept for the next one.
            C_TByteArray bytes(datagram);
            S_TMessage* raw = nullptr;
            S_TMessage::ReadFromByte(bytes, raw, &aes);
            // A datagram that gives no record is dropped together with its port, which keeps byUdp
            // and udpFrom the same length.
            if (raw != nullptr) {
                byUdp.emplace_back(raw);
                udpFrom.push_back(from);
            }
        }
    }
    static int Count(const std::vector<std::shared_ptr<S_TMessage>>& records, unsigned short id)
    {
        return static_cast<int>(
            std::count_if(records.begin(), records.end(), [id](const auto& record) { return record->m_id == id; }));
    }
    // The count covers the records kept since the seat was created, not those that arrive after
    // the call. To wait for one more record of a kind, a test must ask for the earlier count plus
    // one.
    bool WaitFor(bool udpPath, unsigned short id, int count)
    {
        return C_TLoopbackPeer::WaitUntil(
            [&] {
                Read();
                return Count(udpPath ? byUdp : byTcp, id) >= count;
            },
            5000);
    }
};

// A sound record of ann's, with samples that tell it apart.
std::unique_ptr<S_TSoundBuffer> AnnsSound(unsigned long long sender, unsigned int counter, QByteArray& samples)
{
    auto sound = std::make_unique<S_TSoundBuffer>();
    sound->m_sender = sender;
    sound->m_counter = counter;
    // Filled to the full header size with a constant byte, as these tests compare samples and not
    // the header.
    sound->m_rtpHeader = C_TByteArray(QByteArray(S_TSoundBuffer::RtpHeaderSize, '\x01'));
    // The counter chooses the letter: counter 1 gives forty times 'b', counter 3 forty times 'd'.
    // The bytes go back to the caller through the reference, for comparison with what the receiver
    // hears.
    samples = QByteArray(40, static_cast<char>('a' + counter));
    sound->SetSamples(reinterpret_cast<unsigned char*>(samples.data()), static_cast<unsigned short>(samples.size()));
    return sound;
}

// The room's audio servers offer the UDP road of a room's media servers: a
// participant's keep-alive is acknowledged from the link's port, its sound
// by datagram reaches the others stamped with its sender, by TCP to one
// whose endpoint is not known yet and by datagram once it is; datagrams in
// another participant's name, or of another session, are dropped.
TEST_F(LocalServerTest, TheAudioServersAcknowledgeKeepAlivesAndRelaySoundByUdp)
{
    struct S_TJoined
    {
        unsigned short audio = 0;
        QString token;
        QString key;
    };
    S_TJoined joined[2];
    const char* emails[] = {"ann@corvale.local", "bob@corvale.local"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(m_client->Login(QLatin1String(emails[i]), QStringLiteral("corvale")), 0);
        // Emptied before the join, so that the audio port copied below belongs to this
        // participant's own answer.
        m_client->m_sessionServers = s_TSessionServers();
        ASSERT_EQ(JoinByCode(QStringLiteral("SALON1")), 0);
        joined[i] = {m_client->m_sessionServers.audio.ports.value(0), m_client->m_sessionToken, m_client->m_cryptKey};
    }
    constexpr unsigned long long kAnn = 0xA1;
    constexpr unsigned long long kBob = 0xB2;
    S_TMediaSeat ann;
    S_TMediaSeat bob;
    // Ann is seated first and both seats stay open for the whole test, so the two audio links
    // belong to one running session, whose id is taken from her seat and used for both.
    ASSERT_TRUE(ann.Sit(joined[0].audio, joined[0].token, joined[0].key));
    ASSERT_TRUE(bob.Sit(joined[1].audio, joined[1].token, joined[1].key));
    const unsigned long long session = ann.seat.session;

    // Keep-alives in bob's name, of another session, then ann's own: only
    // hers is answered, by datagram from her link's port.
    ann.KeepAlive(kBob, session);
    ann.KeepAlive(kAnn, session + 1);
    ann.KeepAlive(kAnn, session);
    // Her valid keep-alive is sent last. Answers to the two wrong ones would normally be here by
    // the time hers is acknowledged, and the exact count of 1 would then fail.
    ASSERT_TRUE(ann.WaitFor(true, MSG_UDP_ACK, 1));
    EXPECT_EQ(S_TMediaSeat::Count(ann.byUdp, MSG_UDP_ACK), 1);
    EXPECT_EQ(ann.udpFrom.front(), ann.port);

    // Bob has sent no datagram yet: ann's sound reaches him over TCP.
    QByteArray first;
    // The record lives in a temporary that is destroyed at the end of this statement, after Send
    // has written it out.
    ann.Send(*AnnsSound(kAnn, 1, first));
    ASSERT_TRUE(bob.WaitFor(false, MSG_SOUND_BUFFER, 1));
    EXPECT_EQ(S_TMediaSeat::Count(bob.byUdp, MSG_SOUND_BUFFER), 0);

    // Once his keep-alive told his endpoint, sound reaches him by datagram,
    // stamped with ann as its sender, its samples intact. A sound in bob's
    // name from ann's socket is not relayed.
    bob.KeepAlive(kBob, session);
    // The acknowledgement proves that the server has learnt Bob's endpoint. Sending the sound
    // without waiting for it could have it delivered by TCP once more.
    ASSERT_TRUE(bob.WaitFor(true, MSG_UDP_ACK, 1));
    QByteArray forged;
    // The forged record, with counter 2, goes out before the genuine one with counter 3. If it
    // were relayed it would be expected first, and the count and the counter checked below would
    // show it.
    ann.Send(*AnnsSound(kBob, 2, forged));
    QByteArray second;
    ann.Send(*AnnsSound(kAnn, 3, second));
    ASSERT_TRUE(bob.WaitFor(true, MSG_SOUND_BUFFER, 1));
    // One more read picks up a record that arrived just after the awaited one, so the exact counts
    // below are not taken too early.
    bob.Read();
    EXPECT_EQ(S_TMediaSeat::Count(bob.byUdp, MSG_SOUND_BUFFER), 1);
    // Still the one sound from before the keep-alive: the later one must not come by both paths.
    EXPECT_EQ(S_TMediaSeat::Count(bob.byTcp, MSG_SOUND_BUFFER), 1);
    // A search is needed because byUdp also holds the acknowledgement of Bob's keep-alive.
    const auto heard = std::find_if(bob.byUdp.begin(), bob.byUdp.end(),
                                    [](const auto& record) { return record->m_id == MSG_SOUND_BUFFER; });
    ASSERT_NE(heard, bob.byUdp.end());
    auto* sound = static_cast<S_TSoundBuffer*>(heard->get());
    EXPECT_EQ(sound->m_sender, kAnn);
    EXPECT_EQ(sound->m_counter, 3U);
    // Has to be an ASSERT: the next line reads as many bytes from the record as were sent, which
    // needs the sizes to be equal.
    ASSERT_EQ(sound->GetSampleSize(), second.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sound->GetSamples()), second.size()), second);
    // The last datagram kept is the sound, and it must come from the same port as Bob's TCP link.
    EXPECT_EQ(bob.udpFrom.back(), bob.port);

    // The deployment tells the first of each road.
    EXPECT_TRUE(m_server.WaitForLines(
        QStringLiteral("udp: Salon audio link of ann@corvale.local: keep-alive acknowledged to 127.0.0.1:%1")
            .arg(ann.udp.localPort()),
        1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_server.WaitForLines(
        QStringLiteral("udp: Salon audio link of ann@corvale.local: first sound record came by UDP from 127.0.0.1:%1")
            .arg(ann.udp.localPort()),
        1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_server.WaitForLines(
        QStringLiteral("udp: Salon audio link of bob@corvale.local: relayed sound leaves by UDP to 127.0.0.1:%1")
            .arg(bob.udp.localPort()),
        1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
}

// The authority holds for the host it was given, and for it alone: the same
// server reached by another name is refused, and so is a server on that very
// host whose certificate comes from another authority.
TEST_F(LocalServerTest, TheLocalAuthorityIsTrustedForItsHostOnly)
{
    TempFolder otherFolder;
    C_TTestCertificates other;
    QString reason;
    if (!other.Make(otherFolder.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    // Scripted below to grant any sign-in with a token, so the certificate is the one thing that
    // can keep the client from signing in there.
    C_TLoopbackBackend impostor(other);
    ASSERT_TRUE(impostor.Start());
    impostor.Script("POST", "/api/users/login", {200, R"({"user":{"auth_token":"stolen"}})"});

    const QString port = m_server.BackendHost().section(QLatin1Char(':'), 1);
    struct S_TCase
    {
        const char* name;
        QString host;
        bool signsIn;
    };
    const S_TCase cases[] = {
        {"the local server at its own address", m_server.BackendHost(), true},
        {"the local server by a name its authority was not given for", QStringLiteral("localhost:") + port, false},
        {"another authority's server on the trusted address", impostor.Host(), false},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseHost(c.host);
        // Without this the token from the successful first case would still be there in the other
        // two, and the check for an empty token would fail.
        m_client->m_authToken.clear();
        const int code = m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale"));
        EXPECT_EQ(code == 0, c.signsIn) << code;
        EXPECT_EQ(m_client->m_authToken.isEmpty(), !c.signsIn);
    }
    EXPECT_EQ(impostor.RequestCount(), 0) << "the handshake failed before any request";

    // No other host's configuration changed.
    const QSslConfiguration shared = C_TNetworkManager::GetSslConfiguration();
    EXPECT_EQ(C_TNetworkManager::GetSslConfiguration(QUrl(QStringLiteral("https://example.org/api/"))).caCertificates(),
              shared.caCertificates());
    // Port 1 belongs to no server of this test; it shows that the authority goes by host alone and
    // replaces the shared list there instead of adding to it.
    EXPECT_EQ(C_TNetworkManager::GetSslConfiguration(QUrl(QStringLiteral("https://127.0.0.1:1/"))).caCertificates(),
              m_authority);
    // The local server must be accepted through its authority, not because checking of the peer
    // was relaxed for everyone.
    EXPECT_EQ(shared.peerVerifyMode(), QSslConfiguration::defaultConfiguration().peerVerifyMode());
}

TEST_F(LocalServerTest, KeepsItsAuthorityAcrossRestartsAndStopsOnTerm)
{
    ASSERT_EQ(m_client->Login(QStringLiteral("bob@corvale.local"), QStringLiteral("corvale")), 0);
    // Copied because the login after the restart writes this field again, and the two values are
    // compared.
    const QString signedIn = m_client->m_authToken;
    // True requires an end within the time limit with status 0, so this covers the orderly stop on
    // SIGTERM as well.
    ASSERT_TRUE(m_server.Stop()) << m_server.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m_server.CountLines(QStringLiteral("stopping")), 1);

    // A new object has an empty buffer and another home folder. What it shares with the first run
    // is the data folder, so a kept authority or token must come from there.
    LocalServerProcess again;
    QString reason;
    ASSERT_TRUE(again.Start(m_data.Path(), &reason)) << reason.toStdString();
    EXPECT_EQ(again.CountLines(QStringLiteral("new authority")), 0) << "the kept authority is reused";
    // As the certificate is the same, the authority installed in SetUp also covers the restarted
    // server.
    EXPECT_EQ(QSslCertificate::fromPath(again.AuthorityFile()), m_authority);
    // The restarted server announces its host and port anew, and the port may differ from the
    // first one.
    UseHost(again.BackendHost());
    // A client signed in before the restart stays signed in.
    EXPECT_EQ(m_client->RoomsList(), 0) << "the token from before the restart";
    EXPECT_EQ(m_client->Login(QStringLiteral("bob@corvale.local"), QStringLiteral("corvale")), 0);
    // A new login of the same account gives the token it had before the restart, not a fresh one.
    EXPECT_EQ(m_client->m_authToken, signedIn);
    EXPECT_TRUE(again.Stop());
}

} // namespace

namespace {

// A rooms file replaces the built-in accounts and rooms: its accounts sign
// in, its rooms are listed with their kind and owner and joined by their
// codes, and their relays describe them with their secrecy; the sample file
// beside the program serves what the built-in list does; a file at fault
// stops the program before it listens, naming the entry.
TEST_F(LocalServerTest, ServesTheAccountsAndRoomsOfARoomsFile)
{
    const QByteArray custom = R"({
      "accounts": [ { "email": "dora@example.test", "password": "cave-one", "id": "d4" },
                    { "email": "eli@example.test", "password": "cave-two", "nickname": "Eli", "id": "e5" } ],
      "rooms": [ { "name": "Cave", "code": "CAVE9", "kind": "ordinary", "owner": "eli@example.test",
                   "package": "Sample", "secrecy": 2, "confidential": true },
                 { "name": "Cellier", "code": "CELLIER8", "kind": "permanent", "owner": "dora@example.test",
                   "package": "Sample", "secrecy": 0, "confidential": false } ] })";
    TempFolder folder;
    const QString file = folder.Path() + QStringLiteral("rooms.json");
    {
        // The inner block closes the file at its end, so its content is written out before the
        // server is started on it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(custom);
    }
    // Runs beside the fixture's own server, with a separate data folder and therefore a separate
    // authority.
    LocalServerProcess server;
    QString reason;
    ASSERT_TRUE(server.Start(folder.Path() + QStringLiteral("data"), &reason, {QStringLiteral("--rooms"), file}))
        << reason.toStdString();
    UseHost(server.BackendHost());
    // Takes the place of the fixture's authority, since both servers share the address 127.0.0.1.
    // From here on the client accepts the new server and no longer m_server.
    C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"),
                                          QSslCertificate::fromPath(server.AuthorityFile()));
    // These credentials are valid on the built-in list, so the refusal shows that the file
    // replaces the list and does not extend it.
    EXPECT_NE(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    ASSERT_EQ(m_client->Login(QStringLiteral("dora@example.test"), QStringLiteral("cave-one")), 0);
    ASSERT_EQ(m_client->RoomsList(), 0);
    EXPECT_EQ(RoomsAsText(),
              (QStringList{QStringLiteral("Cave/CAVE9/Sample/0"), QStringLiteral("Cellier/CELLIER8/Sample/1")}));
    ASSERT_EQ(m_client->m_roomsList.size(), 2);
    EXPECT_FALSE(m_client->m_roomsList.first().m_owner) << "Eli owns the Cave";
    // The expected values repeat the file above: "ordinary" reads as kind 0 and "permanent" as
    // kind 1. The first code is written in lower case to cover the letter case rule for rooms from
    // a file too.
    const struct
    {
        const char* code;
        int kind;
        int secrecy;
        bool confidential;
    } joins[] = {{"cave9", 0, 2, true}, {"CELLIER8", 1, 0, false}};
    for (const auto& join : joins) {
        SCOPED_TRACE(join.code);
        m_client->m_sessionServers = s_TSessionServers();
        ASSERT_EQ(JoinByCode(QLatin1String(join.code)), 0);
        EXPECT_EQ(m_kind, join.kind);
        const S_TRelaySeat seat = SitAtRelay(m_client->m_sessionServers.logical.ports.value(0),
                                             m_client->m_sessionToken, m_client->m_cryptKey, 3);
        // Must hold before the values are compared: a seat without a description has confidential
        // set to false, which would pass for the Cellier by default.
        ASSERT_TRUE(seat.ids.contains(MSG_SESSION_DESCRIPTION));
        EXPECT_EQ(seat.secrecy, join.secrecy);
        EXPECT_EQ(seat.confidential, join.confidential);
    }
    EXPECT_TRUE(server.WaitForLines(QStringLiteral("room Cave join code CAVE9 ordinary owner eli@example.test "
                                                   "package Sample secrecy 2 confidential"),
                                    1));
    EXPECT_NE(JoinByCode(QStringLiteral("SALON1")), 0);
    ASSERT_EQ(m_client->Login(QStringLiteral("eli@example.test"), QStringLiteral("cave-two")), 0);
    ASSERT_EQ(m_client->RoomsList(), 0);
    ASSERT_EQ(m_client->m_roomsList.size(), 2);
    // The same room that was not Dora's is now marked as owned, so the flag depends on the account
    // that asks.
    EXPECT_TRUE(m_client->m_roomsList.first().m_owner);

    // The sample file and the built-in list announce the same rooms.
    const auto announced = [](LocalServerProcess& process) {
        QStringList lines;
        for (const QString& line : process.Lines())
            if (line.contains(QLatin1String(" account ")) || line.contains(QLatin1String(" room ")))
                lines << line.section(QLatin1Char(' '), 1);
        // Drops what stands before the first space of a line, so that the comparison covers the
        // announcement itself and not its prefix.
        return lines;
    };
    LocalServerProcess sample;
    ASSERT_TRUE(
        sample.Start(folder.Path() + QStringLiteral("sample"), &reason,
                     {QStringLiteral("--rooms"), QStringLiteral(CORVALE_SOURCE_DIR "/tools/localserver/rooms.json")}))
        << reason.toStdString();
    EXPECT_EQ(announced(sample), announced(m_server));
    // Five rooms and three accounts. The count also keeps the comparison above from succeeding
    // with two empty lists.
    EXPECT_EQ(announced(sample).size(), 8);

    // Each entry pairs a file with a part of the message expected for it. Where the fault is in
    // the accounts, the room may be an empty object, because the accounts are judged first.
    // Addresses and codes that differ in letter case only count as duplicates: "A@B" after "a@b",
    // "c" after "C". For secrecy, 4 is out of range, "2" is text and 1.5 is no whole number, while
    // the file above is accepted with 2.
    const struct
    {
        const char* json;
        const char* reason;
    } faulty[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"accounts\": [", "not JSON"},
        {R"({"accounts": [], "rooms": []})", "at least one entry"},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "0"}], "rooms": [{}]})", "account 1: \"id\""},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}, {"email": "A@B", "password": "secret", "id": "2"}],
             "rooms": [{}]})",
         "account 2"},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "weird", "owner": "a@b", "package": "P"}]})",
         "room 1: \"kind\""},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "z@b", "package": "P"}]})",
         "no account"},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b", "package": "P"},
                       {"name": "S", "code": "c", "kind": "ordinary", "owner": "a@b", "package": "P"}]})",
         "room 2: the join code"},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b"}]})",
         "room 1: \"package\" is missing"},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b", "package": "P", "secrecy": 4}]})",
         "room 1: \"secrecy\""},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b", "package": "P", "secrecy": "2"}]})",
         "room 1: \"secrecy\""},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b", "package": "P", "secrecy": 1.5}]})",
         "room 1: \"secrecy\""},
        {R"({"accounts": [{"email": "a@b", "password": "secret", "id": "1"}],
             "rooms": [{"name": "R", "code": "C", "kind": "ordinary", "owner": "a@b", "package": "P", "confidential": "yes"}]})",
         "room 1: \"confidential\""},
    };
    for (const auto& entry : faulty) {
        SCOPED_TRACE(entry.json);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(entry.json);
        // Closed explicitly because the object lives on to the end of the loop body, and unwritten
        // data would not be seen by the program started next.
        out.close();
        LocalServerProcess refused;
        // Start returns as soon as the program exits and puts the printed lines into the reason.
        // The check below therefore looks at the program's own message, not at one made up by the
        // helper.
        EXPECT_FALSE(
            refused.Start(folder.Path() + QStringLiteral("refused"), &reason, {QStringLiteral("--rooms"), file}));
        EXPECT_TRUE(reason.contains(QLatin1String(entry.reason))) << reason.toStdString();
    }
}

// A rooms file of many rooms, started from a session with the usual soft
// limit of open files: every room it lists is served, the last one too.
TEST_F(LocalServerTest, ServesEveryRoomOfALongRoomsFile)
{
    // Each room has a relay of its own, so the number of files the server holds open grows with
    // this list.
    constexpr int kRooms = 45;
    QJsonArray rooms;
    // The optional keys secrecy and confidential are left out, so the file also shows that a room
    // is accepted without them.
    for (int i = 1; i <= kRooms; ++i)
        rooms.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Room %1").arg(i)},
                                 {QStringLiteral("code"), QStringLiteral("ROOM%1").arg(i)},
                                 {QStringLiteral("kind"), QStringLiteral("permanent")},
                                 {QStringLiteral("owner"), QStringLiteral("ann@corvale.local")},
                                 {QStringLiteral("package"), QStringLiteral("Sample")}});
    QFile builtIn(QStringLiteral(CORVALE_SOURCE_DIR "/tools/localserver/rooms.json"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    QJsonObject file = QJsonDocument::fromJson(builtIn.readAll()).object();
    // Replaces the value already stored under this key. The accounts stay as the sample file has
    // them, which is why Ann can own the rooms and sign in below.
    file.insert(QStringLiteral("rooms"), rooms);
    TempFolder folder;
    const QString path = folder.Path() + QStringLiteral("rooms.json");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(file).toJson());
    }
    LocalServerProcess server;
    QString reason;
    {
        // The server inherits this process's limit, as it would a terminal's.
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
        rlimit usual = before;
        // The soft limit may not exceed the hard one, so the smaller value is taken: with a hard
        // limit of 512 it would be 512, and 1024 with a higher one.
        usual.rlim_cur = std::min<rlim_t>(1024, before.rlim_max);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &usual), 0);
        const bool started =
            server.Start(folder.Path() + QStringLiteral("data"), &reason, {QStringLiteral("--rooms"), path});
        // Restored before the ASSERT that follows, because a failing ASSERT leaves the test at
        // once and later tests would run with the lowered limit.
        setrlimit(RLIMIT_NOFILE, &before);
        ASSERT_TRUE(started) << reason.toStdString();
    }
    UseHost(server.BackendHost());
    C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"),
                                          QSslCertificate::fromPath(server.AuthorityFile()));
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    ASSERT_EQ(m_client->RoomsList(), 0);
    EXPECT_EQ(m_client->m_roomsList.size(), kRooms);
    // The first and the last room, joined as ROOM1 and ROOM45. A server that ran out of files
    // partway through the list would fail on the last.
    for (const int room : {1, kRooms}) {
        SCOPED_TRACE(room);
        m_client->m_sessionServers = s_TSessionServers();
        ASSERT_EQ(JoinByCode(QStringLiteral("ROOM%1").arg(room)), 0);
        const S_TRelaySeat seat = SitAtRelay(m_client->m_sessionServers.logical.ports.value(0),
                                             m_client->m_sessionToken, m_client->m_cryptKey, 3);
        EXPECT_TRUE(seat.ids.contains(MSG_SESSION_DESCRIPTION));
    }
}

TEST_F(LocalServerTest, KeepsUploadedArchivesBelowTheLimitAndHearsBanishments)
{
    TempFolder files;
    ASSERT_TRUE(files.Write(QStringLiteral("v1.6.8.5680-crash.zip"), "crash archive bytes"));
    // A client not signed in sends with its device token.
    EXPECT_EQ(m_client->UploadCrashReport(true, files.File(QStringLiteral("v1.6.8.5680-crash.zip"))), 0);
    // Read straight from the server's data folder: the archive is kept under its own name with its
    // bytes unchanged.
    EXPECT_EQ(m_data.Read(QStringLiteral("sendlog/v1.6.8.5680-crash.zip")), QByteArray("crash archive bytes"));
    // Asked before the login on purpose, as the same request is accepted further down once Ann is
    // signed in.
    EXPECT_NE(m_client->Banned(7), 0) << "only a signed-in user is removed";
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);

    // Past the client's own check: the server holds the same limit.
    QFile big(files.File(QStringLiteral("big.tla")));
    // Sized without writing any content, since the length alone decides. A file of exactly the
    // limit is already refused.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(C_TVorlBE::UploadLimitBytes));
    big.close();
    EXPECT_NE(m_client->SendLogByHTTPAPI(big.fileName(), QStringLiteral("SentData/SendLog/prod/_TRANSIT_"), false), 0);
    // The refused upload must leave no file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(m_data.File(QStringLiteral("sendlog/big.tla"))));
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("POST /api/sendlog/ -> 413"), 1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    // Given a known value so that the server's line can be matched to this device and room.
    m_client->m_deviceUid = QStringLiteral("dev-7");
    EXPECT_EQ(m_client->Banned(42), 0);
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("banish device dev-7 from room 42"), 1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();
}
TEST_F(LocalServerTest, ServesMeetingsRoomListsLogosAndTemporaryTokens)
{
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    // Establishes that the account starts without private meetings, so the single entry found
    // later is the one created here.
    ASSERT_EQ(m_client->ListRarezizIdars(), 0);
    EXPECT_TRUE(m_client->m_privateMeetings.isEmpty());

    // A private meeting without a code gets one from the backend.
    ASSERT_EQ(m_client->CreateMeeting(QString(), QStringLiteral("Sample"), C_TDatetime::currentDateTime(), 1 << 30,
                                      true, QString(), QString()),
              0);
    // Copied because later calls write the client's current code again.
    const QString code = m_client->m_currentMeetingCode;
    EXPECT_FALSE(code.isEmpty());
    ASSERT_EQ(m_client->ListRarezizIdars(), 0);
    ASSERT_EQ(m_client->m_privateMeetings.size(), 1);
    // In this list the name field holds the meeting's identifier, which UpdateMeeting expects
    // further down; the code is a separate field.
    const QString id = m_client->m_privateMeetings.first().m_name;
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(m_client->m_privateMeetings.first().m_meetingCode, code);
    EXPECT_NE(m_client->CreateMeeting(code, QStringLiteral("Sample"), C_TDatetime::currentDateTime(), 60, false,
                                      QString(), QString()),
              0)
        << "a code is taken once";

    ASSERT_EQ(m_client->GetMeetingInfo(code), 0);
    EXPECT_EQ(m_client->m_meetingPackageKey, QStringLiteral("Sample"));
    // The same request also takes the code of a room, in any letter case, and not just that of a
    // meeting.
    ASSERT_EQ(m_client->GetMeetingInfo(QStringLiteral("salon1")), 0);
    EXPECT_EQ(m_client->m_sessionGuests, 3) << "a room's code leads to its package and participants";
    EXPECT_NE(m_client->GetMeetingInfo(QStringLiteral("nowhere")), 0);

    // This list is selected by package. The meeting is in it while its package is Sample and must
    // be gone after the update below moves it to another.
    ASSERT_EQ(m_client->ListMeetings(QStringLiteral("Sample")), 0);
    ASSERT_EQ(m_client->m_meetingsList.size(), 1);
    EXPECT_EQ(m_client->m_meetingsList.first().m_meetingCode, code);
    // The empty code asks for no change: the check that follows expects the meeting to keep the
    // one it was given.
    ASSERT_EQ(m_client->UpdateMeeting(id, QString(), QStringLiteral("Other"), true), 0);
    EXPECT_EQ(m_client->m_currentMeetingCode, code);
    ASSERT_EQ(m_client->ListMeetings(QStringLiteral("Sample")), 0);
    EXPECT_TRUE(m_client->m_meetingsList.isEmpty());

    ASSERT_EQ(m_client->ListPublicRooms(), 0);
    // The Salon, the Atelier and the Grenier; the Bureau and the Cabinet are ordinary rooms and
    // appear in the domain list only.
    EXPECT_EQ(m_client->m_publicRooms.size(), 3) << "the permanent rooms";
    ASSERT_EQ(m_client->ListDomainRooms(), 0);
    ASSERT_EQ(m_client->m_domainRooms.size(), 5);
    EXPECT_EQ(m_client->m_domainRooms.last().m_name, QStringLiteral("Cabinet"));
    EXPECT_EQ(m_client->m_domainRooms.last().m_catalogs, QStringList{QStringLiteral("VorlFree")});

    // Each room's logo matches the hash its record announces.
    ASSERT_EQ(m_client->RoomsList(), 0);
    // A copy, so the room's id and hash stay at hand for the calls below whatever happens to the
    // client's list.
    const S_TRooms salon = m_client->m_roomsList.first();
    QByteArray logo;
    ASSERT_EQ(m_client->RoomLogo(salon.m_id, logo), 0);
    // The hash is the SHA-1 of the logo's bytes, written as hexadecimal text.
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(logo, QCryptographicHash::Sha1).toHex()), salon.m_logoSha);
    // Two rooms must not announce the same hash, otherwise a server that sent one logo for every
    // room would pass.
    EXPECT_NE(salon.m_logoSha, m_client->m_roomsList.at(1).m_logoSha);

    QString link;
    ASSERT_EQ(m_client->RoomCreateLink(salon.m_id, QString(), QDateTime::currentDateTime(), true,
                                       QDateTime::currentDateTime().addSecs(60), link),
              0);
    // The link handed back is the room's plain join code.
    EXPECT_EQ(link, QStringLiteral("SALON1"));
    QString token;
    ASSERT_EQ(m_client->GetHalvernToken(token), 0);
    EXPECT_EQ(token.size(), 32);

    // An activity statistic is accepted and its fields, not the token, are traced.
    C_TStringHash<QString> statistic;
    statistic.insert(QStringLiteral("auth_token"), m_client->m_authToken);
    statistic.insert(QStringLiteral("table_key"), QStringLiteral("3"));
    C_TRestRequest sitDown(C_TRestRequest::Post, QStringLiteral("stats/activity/sit_down"), MapToJson(statistic), true);
    // ExecRequest hands back a pointer that the caller has to free.
    const std::unique_ptr<C_TRestResult> sat(
        m_client->GetHttp()->ExecRequest(sitDown, false, C_THttp::HTTP_DEFAULT_TIMEOUT));
    EXPECT_EQ(sat->GetResultCode(), 0);
    EXPECT_TRUE(
        m_server.WaitForLines(QStringLiteral("POST /api/stats/activity/sit_down -> 200 {\"table_key\":\"3\"}"), 1))
        << m_server.Lines().join(QLatin1Char('\n')).toStdString();

    // Another account's private meetings are its own.
    ASSERT_EQ(m_client->Login(QStringLiteral("bob@corvale.local"), QStringLiteral("corvale")), 0);
    ASSERT_EQ(m_client->ListRarezizIdars(), 0);
    EXPECT_TRUE(m_client->m_privateMeetings.isEmpty());
    // The identifier is that of Ann's existing meeting, so the refusal is due to the account that
    // asks and not to an unknown meeting.
    EXPECT_NE(m_client->UpdateMeeting(id, QString(), QStringLiteral("Sample"), true), 0);
}

} // namespace
