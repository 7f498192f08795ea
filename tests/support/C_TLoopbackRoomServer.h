#pragma once

#include "support/C_TLoopbackPeer.h"
#include "support/C_TLoopbackProbes.h"
#include "utils/C_TByteArray.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

class S_TMessage;

// A small room server for the link tests: TCP and UDP on one port of
// 127.0.0.1, records through the real framing (with its own AES object), on
// a thread of its own. One client at a time. The script calls run on the
// server's thread and return once done, so a test reads in order. As a room
// server does, it answers every round-trip ping of its client, and with a
// keep-alive set it pings a logged-in client itself.
class C_TLoopbackRoomServer : public C_TLoopbackPeer
{
    Q_OBJECT

public:
    // What the server answers to a log-in request (record 42).
    enum class eLogin
    {
        Accept, // record 43 with error 0
        Refuse, // record 43 with error 1
        Silent, // nothing
    };

    // hexKey: the session key of the framing; empty: no AES layer.
    explicit C_TLoopbackRoomServer(const QByteArray& hexKey = QByteArray());
    ~C_TLoopbackRoomServer() override;

    // Start, Port, Address and WaitUntil come from the peer base.
    // A port of 127.0.0.1 on which nobody listens (connections are refused).
    static unsigned short RefusedPort();

    void SetLogin(eLogin answer);
    // The logical server's session answers after an accepted log-in: the
    // error code of record 43 (0: connected), then a session create (62) or a
    // session connect (44) with its error, then a session description (60).
    enum class eSession
    {
        None,
        Create,
        Connect,
    };
    void SetServerConnectError(unsigned char error);
    void SetSession(eSession answer, unsigned long long sessionId, unsigned char slot = 0, unsigned char error = 0);
    // The description sent after the session answer; maxUser 0: none sent.
    void SetDescription(unsigned short maxUser, unsigned short nbUser, unsigned long long ownerId = 0);
    // A logical frame (record 87) with copies of the records.
    void SendFrame(unsigned int frameId, const QList<S_TMessage*>& records);
    // How many records of that id the server received.
    int Count(unsigned short id);
    // Frames the record and sends it whole, or in chunks of chunkSize bytes
    // (each flushed on its own).
    void Send(S_TMessage* record, int chunkSize = 0);
    // Sends the first `keep` bytes of the framed record, then closes.
    void SendPartialAndClose(S_TMessage* record, int keep);
    void CloseClient();
    // Bytes as they are, as a hostile server writes them.
    void SendRaw(const QByteArray& bytes);
    // Random bytes to the current client for as long as it stays connected,
    // topped up as it reads (at most 256 KiB in flight): a hostile server.
    void SendGarbageForever();
    long long GarbageSent() const { return m_garbageSent.load(); }
    // Pings a logged-in client every intervalMs (0: never, the default).
    void SetKeepAlive(int intervalMs);
    int PingsSent() const { return m_pingsSent.load(); }
    // A datagram to the client's UDP endpoint (learnt from its datagrams),
    // from the server's port or from another one.
    void SendDatagram(const QByteArray& bytes, bool fromOtherPort = false);

    // What the server saw (any thread).
    QList<unsigned short> ReceivedIds();
    QList<C_TByteArray> ReceivedDatagrams();
    int ReadErrors();
    // Login fields of the last record 42.
    QString LastToken();
    // Copies of the records of these ids are kept as they arrive, so a test
    // can read their fields (other ids are only counted).
    void KeepRecords(const QSet<unsigned short>& ids);
    QList<std::shared_ptr<S_TMessage>> KeptRecords();

    // The room's media relay: each sound (170), video (180) and video stream
    // (183) record of the logged-in client goes to relay, on the server's
    // thread, with its media readable.
    using Relay = std::function<void(C_TLoopbackRoomServer* from, S_TMessage* record)>;
    void SetRelay(Relay relay);
    // Writes a record relayed from another participant to the client, if one
    // is logged in; never waits (any thread).
    void Deliver(std::shared_ptr<S_TMessage> record);
    bool HasLoggedInClient() const { return m_loggedInClient.load(); }
    // Counts the participants a description announces at log-in (instead
    // of the fixed count of SetDescription).
    void SetSeatedCount(std::function<unsigned short()> count);
    // A poor network on demand: the answers to the client's round-trip pings
    // leave at once (0, the default), that many milliseconds late, or never
    // (kDropRoundTrips). Any thread; the next ping follows it.
    static constexpr int kDropRoundTrips = -1;
    void SetRoundTripAnswers(int delayMs) { m_roundTripDelayMs = delayMs; }

    // The UDP road of a room's media server, for the participant whose id
    // is user: each keep-alive (200) of that participant, logged in, with
    // the session's id, is answered with an ack (201) from the server's
    // port; its endpoint is learnt from its datagrams (from the address of
    // its TCP connection, with its id as sender); its sound and video
    // records arriving by datagram go to the relay as TCP ones do; and the
    // sound and video records delivered to it leave by datagram once its
    // endpoint is known (by TCP before, and every other record by TCP
    // always). Before Start.
    void SetUdpMedia(unsigned long long user);
    // What happened first on the UDP road of the current client: its first
    // keep-alive was acknowledged (the client sends its media by datagram
    // from then on), its first sound or video record came by datagram, or
    // the first one delivered to it left by datagram. Told once per client,
    // on the server's thread (id: the record's).
    enum class eUdpFirst
    {
        Acknowledged,
        Received,
        Delivered,
    };
    using UdpNotice = std::function<void(eUdpFirst first, unsigned short id, const QString& endpoint)>;
    void SetUdpNotice(UdpNotice notice);

private:
    void OnConnected() override;
    void OnDisconnected() override;
    void OnTcpRecord(S_TMessage* record) override;
    void OnTcpReadError() override;
    void OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port) override;
    void Write(const QByteArray& bytes, int chunkSize);
    void Ping();
    // The UDP road (SetUdpMedia), on the server's thread.
    void OnMediaDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port);
    bool DeliverByDatagram(S_TMessage* record);
    void ForgetUdpPeer();
    void Notice(eUdpFirst first, unsigned short id, const QHostAddress& address, quint16 port);
    static bool IsMedia(unsigned short id);
    void RelayMedia(S_TMessage* record);

    // On the server's thread: the probes of the current client, and whether
    // it logged in.
    std::unique_ptr<C_TLoopbackProbes> m_probes;
    bool m_loggedIn = false;
    std::atomic<bool> m_loggedInClient{false};
    QTimer* m_keepAlive = nullptr;
    std::atomic<int> m_pingsSent{0};
    std::atomic<long long> m_garbageSent{0};
    std::atomic<int> m_roundTripDelayMs{0};
    // The UDP road: fixed before Start, then read on the server's thread,
    // which alone writes the current client's firsts.
    bool m_udpMedia = false;
    unsigned long long m_udpUser = 0;
    bool m_udpAcknowledgedOnce = false;
    bool m_udpReceivedOnce = false;
    bool m_udpDeliveredOnce = false;

    // Under m_mutex.
    eLogin m_login = eLogin::Accept;
    unsigned char m_connectError = 0;
    eSession m_session = eSession::None;
    unsigned long long m_sessionId = 0;
    unsigned char m_slot = 0;
    unsigned char m_sessionError = 0;
    unsigned short m_descMaxUser = 0;
    unsigned short m_descNbUser = 0;
    unsigned long long m_descOwner = 0;
    QList<unsigned short> m_ids;
    QList<C_TByteArray> m_datagrams;
    int m_readErrors = 0;
    QString m_lastToken;
    QSet<unsigned short> m_keptIds;
    QList<std::shared_ptr<S_TMessage>> m_kept;
    Relay m_relay;
    std::function<unsigned short()> m_seatedCount;
    UdpNotice m_udpNotice;
};
