/*
 * Plays the server end of one link: TCP records are logged, then go to the relay, the round-trip
 * probes or the scripted log-in answer. The setters store most of the script under m_mutex; the
 * handlers copy what they need under it and release it before they write or call back. An accepted
 * log-in sets m_loggedIn, which gates pings, relaying and delivery until a client connects or
 * leaves. Send and the calls like it reach the socket through RunOnServer, Deliver through a
 * queued call. With UDP media on, sound and video may leave by datagram, with TCP as the fallback.
 */
#include "support/C_TLoopbackRoomServer.h"

#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "global/S_TRtt.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"
#include "global/S_TVideoBuffer.h"
#include "synch/C_TFrame.h"

#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

C_TLoopbackRoomServer::C_TLoopbackRoomServer(const QByteArray& hexKey)
{
    m_aes.SetAesSessionKey(hexKey);
}

C_TLoopbackRoomServer::~C_TLoopbackRoomServer()
{
    // The handlers use members of this class, which are already destroyed when the base destructor
    // runs, so the thread has to end here.
    StopPeer();
}

unsigned short C_TLoopbackRoomServer::RefusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; once the probe is closed that number has no
    // listener, until some other socket binds it.
    probe.listen(QHostAddress::LocalHost, 0);
    const unsigned short port = probe.serverPort();
    probe.close();
    return port;
}

void C_TLoopbackRoomServer::SetLogin(eLogin answer)
{
    QMutexLocker lock(&m_mutex);
    m_login = answer;
}

void C_TLoopbackRoomServer::OnTcpReadError()
{
    QMutexLocker lock(&m_mutex);
    ++m_readErrors;
}

void C_TLoopbackRoomServer::OnConnected()
{
    // A newcomer gets new probes: its first ping must be answered with interval 0, and the totals
    // must not include bytes sent to the client before it.
    m_probes = std::make_unique<C_TLoopbackProbes>();
    m_loggedIn = false;
    m_loggedInClient = false;
    ForgetUdpPeer();
}

// A participant who closed the window is gone at once: no ping and no
// relayed media is written to the closed socket, nor sent to its endpoint.
void C_TLoopbackRoomServer::OnDisconnected()
{
    m_loggedIn = false;
    m_loggedInClient = false;
    ForgetUdpPeer();
}

// A new client learns its own endpoint, and its firsts are told again.
void C_TLoopbackRoomServer::ForgetUdpPeer()
{
    if (!m_udpMedia)
        return;
    m_udpAcknowledgedOnce = false;
    m_udpReceivedOnce = false;
    m_udpDeliveredOnce = false;
    QMutexLocker lock(&m_mutex);
    m_peerUdp.clear();
    // Port 0 is what DeliverByDatagram tests, so media goes by TCP until a datagram of the new
    // client is accepted.
    m_peerUdpPort = 0;
}

void C_TLoopbackRoomServer::SetKeepAlive(int intervalMs)
{
    RunOnServer([this, intervalMs] {
        if (m_keepAlive == nullptr) {
            // Created on the server's thread, where its parent m_context lives, and reused by
            // later calls, so the timeout is connected once and one tick sends one ping.
            m_keepAlive = new QTimer(m_context);
            QObject::connect(m_keepAlive, &QTimer::timeout, m_context, [this] { Ping(); });
        }
        if (intervalMs > 0)
            m_keepAlive->start(intervalMs);
        else
            m_keepAlive->stop();
    });
}

void C_TLoopbackRoomServer::Ping()
{
    // The timer keeps running between clients, so each tick checks here whether somebody is there
    // to ping.
    if (m_client == nullptr || !m_loggedIn || m_probes == nullptr
        || m_client->state() != QAbstractSocket::ConnectedState)
        return;
    // NextPing clears the totals before Write counts this ping, so on a link with no other traffic
    // the next ping reports one record: this one.
    std::unique_ptr<S_TRtt> ping = m_probes->NextPing();
    Write(Frame(ping.get()), 0);
    ++m_pingsSent;
}

void C_TLoopbackRoomServer::OnTcpRecord(S_TMessage* record)
{
    eLogin login;
    {
        QMutexLocker lock(&m_mutex);
        // Logged before any routing, so records that are ignored further down still show in Count
        // and ReceivedIds.
        m_ids.append(record->m_id);
        // The caller deletes the record after this handler, so what is kept must be a clone.
        if (m_keptIds.contains(record->m_id))
            m_kept.append(std::shared_ptr<S_TMessage>(record->Clone()));
        login = m_login;
    }
    // Media that arrives before the log-in is logged above but not relayed.
    if (IsMedia(record->m_id) || record->m_id == MSG_VIDEO_STREAM) {
        if (m_loggedIn)
            RelayMedia(record);
        return;
    }
    if (record->m_id == MSG_RTT && m_probes != nullptr) {
        // Asked even when answers are dropped, so the interval between pings stays right once they
        // are sent again. Null means the client answered one of our pings, which ends here.
        const std::unique_ptr<S_TRtt> answer = m_probes->Answer(*static_cast<S_TRtt*>(record));
        const int delay = m_roundTripDelayMs.load();
        if (!answer || delay == kDropRoundTrips)
            return;
        const C_TByteArray bytes = Frame(answer.get());
        if (delay <= 0) {
            Write(bytes, 0);
            return;
        }
        // Late, and only to the client that asked.
        QPointer<QTcpSocket> asker = m_client;
        // With m_context as receiver the callback runs on the server's thread. The QPointer turns
        // null when the socket is deleted, so a later socket at the same memory address is not
        // taken for the asker.
        QTimer::singleShot(delay, m_context, [this, asker, bytes] {
            if (asker != nullptr && asker == m_client)
                Write(bytes, 0);
        });
        return;
    }
    if (record->m_id != MSG_SERVER_ASK_CONNECT)
        return;
    {
        QMutexLocker lock(&m_mutex);
        // Stored before the answer is chosen, so a test can read the token of a refused or
        // unanswered log-in too.
        m_lastToken = static_cast<S_TServerAskConnect*>(record)->m_tokenBO;
    }
    if (login == eLogin::Silent)
        return;
    unsigned char error = 0;
    eSession session = eSession::None;
    unsigned long long sessionId = 0;
    unsigned char slot = 0;
    unsigned char sessionError = 0;
    unsigned short maxUser = 0;
    unsigned short nbUser = 0;
    unsigned long long owner = 0;
    {
        QMutexLocker lock(&m_mutex);
        error = m_connectError;
        session = m_session;
        sessionId = m_sessionId;
        slot = m_slot;
        sessionError = m_sessionError;
        maxUser = m_descMaxUser;
        nbUser = m_descNbUser;
        owner = m_descOwner;
    }
    std::function<unsigned short()> seatedCount;
    {
        QMutexLocker lock(&m_mutex);
        // Copied here and called below without the lock: the callback may ask this server
        // something that takes m_mutex, which would then deadlock.
        seatedCount = m_seatedCount;
    }
    S_TServerConnect answer;
    // A refusal carries 1 whatever SetServerConnectError holds. An accepted log-in with a nonzero
    // error sends that error, but no session answer follows and the client does not count as
    // logged in.
    answer.m_error_id = login == eLogin::Accept ? error : 1;
    answer.m_sender = 42;
    // The answers are joined in one buffer, so they leave in a single Write and in this order:
    // connect, session, description.
    C_TByteArray bytes = Frame(&answer);
    if (login == eLogin::Accept && error == 0) {
        // Set before seatedCount is called, so a callback that counts by HasLoggedInClient
        // includes this client.
        m_loggedIn = true;
        m_loggedInClient = true;
        if (seatedCount)
            nbUser = seatedCount();
        if (session == eSession::Create) {
            S_TSessionCreate create;
            create.session_id = sessionId;
            bytes.append(Frame(&create));
        } else if (session == eSession::Connect) {
            S_TSessionConnect connect;
            connect.session_id = sessionId;
            connect.slot_id = slot;
            connect.error_id = sessionError;
            bytes.append(Frame(&connect));
        }
        if (session != eSession::None && maxUser != 0) {
            S_TSessionDescription description;
            description.session_id = sessionId;
            description.max_user = maxUser;
            description.nb_user = nbUser;
            description.owner_id = owner;
            description.duration = 3600;
            bytes.append(Frame(&description));
        }
    }
    Write(bytes, 0);
}

void C_TLoopbackRoomServer::SetServerConnectError(unsigned char error)
{
    QMutexLocker lock(&m_mutex);
    m_connectError = error;
}

// The four values change under one lock, so a log-in cannot mix an old session with a new slot.
// The session id also decides which UDP keep-alives are acknowledged.
void C_TLoopbackRoomServer::SetSession(eSession answer, unsigned long long sessionId, unsigned char slot,
                                       unsigned char error)
{
    QMutexLocker lock(&m_mutex);
    m_session = answer;
    m_sessionId = sessionId;
    m_slot = slot;
    m_sessionError = error;
}

void C_TLoopbackRoomServer::SetDescription(unsigned short maxUser, unsigned short nbUser, unsigned long long ownerId)
{
    QMutexLocker lock(&m_mutex);
    m_descMaxUser = maxUser;
    m_descNbUser = nbUser;
    m_descOwner = ownerId;
}

void C_TLoopbackRoomServer::SendFrame(unsigned int frameId, const QList<S_TMessage*>& records)
{
    auto* frame = new C_TFrame(frameId);
    // The frame gets clones, so the caller's records stay its own. Send frames the carrier before
    // it returns, which is why the carrier can live on the stack.
    for (S_TMessage* record : records)
        frame->AddMessage(record->Clone());
    S_TLogicalFrameServer carrier;
    carrier.m_frame = frame;
    carrier.m_mustDelete = true;
    Send(&carrier);
}

int C_TLoopbackRoomServer::Count(unsigned short id)
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_ids.count(id));
}

// Video stream records are not included: OnTcpRecord names them itself, and DeliverByDatagram
// leaves them to TCP.
bool C_TLoopbackRoomServer::IsMedia(unsigned short id)
{
    return id == MSG_SOUND_BUFFER || id == MSG_VIDEO_BUFFER;
}

void C_TLoopbackRoomServer::RelayMedia(S_TMessage* record)
{
    Relay relay;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the relay runs without the lock and may call this server's own getters.
        relay = m_relay;
    }
    if (!relay)
        return;
    // Deciphered here, with this link's key object, before copies leave the thread.
    if (record->m_id == MSG_SOUND_BUFFER)
        static_cast<S_TSoundBuffer*>(record)->GetSamples();
    else if (record->m_id == MSG_VIDEO_BUFFER)
        static_cast<S_TVideoBuffer*>(record)->GetVideo();
    relay(this, record);
}

void C_TLoopbackRoomServer::SetUdpMedia(unsigned long long user)
{
    m_udpMedia = true;
    m_udpUser = user;
}

void C_TLoopbackRoomServer::SetUdpNotice(UdpNotice notice)
{
    QMutexLocker lock(&m_mutex);
    m_udpNotice = std::move(notice);
}

void C_TLoopbackRoomServer::Notice(eUdpFirst first, unsigned short id, const QHostAddress& address, quint16 port)
{
    UdpNotice notice;
    {
        QMutexLocker lock(&m_mutex);
        // Called outside the lock for the same reason as the relay.
        notice = m_udpNotice;
    }
    if (notice)
        notice(first, id, address.toString() + QLatin1Char(':') + QString::number(port));
}

// Only the logged-in participant's own datagrams count: from the address of
// its connection, with its id as sender; anything else is dropped unread.
// The session key frames them as it frames the TCP stream, and every datagram
// holds whole records.
void C_TLoopbackRoomServer::OnMediaDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port)
{
    // The tolerant comparison treats an IPv4 address and its IPv6-mapped form as equal, since the
    // two sockets may report the same host differently.
    if (!m_loggedIn || m_client == nullptr
        || !sender.isEqual(m_client->peerAddress(), QHostAddress::TolerantConversion))
        return;
    unsigned long long session = 0;
    {
        QMutexLocker lock(&m_mutex);
        session = m_sessionId;
    }
    C_TByteArray bytes(datagram);
    for (;;) {
        S_TMessage* read = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(bytes, read, &m_aes);
        // The rest of a cut or bad datagram is dropped, because no later datagram can complete it.
        // Records read before that point have already taken effect.
        if (result == S_TMessage::eReadResult::NeedMore || result == S_TMessage::eReadResult::Error)
            return;
        const std::unique_ptr<S_TMessage> record(read);
        const bool keepAlive = record->m_id == MSG_UDP_KEEP_ALIVE
                               && static_cast<const S_TUdpKeepAlive*>(record.get())->session_id == session;
        // A record with another sender, or a keep-alive for another session, is skipped, and the
        // loop goes on to the next record in the datagram.
        if (record->m_sender == m_udpUser && (keepAlive || IsMedia(record->m_id))) {
            {
                QMutexLocker lock(&m_mutex);
                // Refreshed by each accepted record, so delivery follows a client whose UDP port
                // changes.
                m_peerUdp = sender;
                m_peerUdpPort = port;
            }
            if (keepAlive) {
                S_TUdpAck ack;
                m_udp->writeDatagram(Frame(&ack), sender, port);
                if (!m_udpAcknowledgedOnce) {
                    m_udpAcknowledgedOnce = true;
                    Notice(eUdpFirst::Acknowledged, record->m_id, sender, port);
                }
            } else {
                if (!m_udpReceivedOnce) {
                    m_udpReceivedOnce = true;
                    Notice(eUdpFirst::Received, record->m_id, sender, port);
                }
                RelayMedia(record.get());
            }
        }
        // Done comes with the last record, so it is tested after that record was handled.
        if (result == S_TMessage::eReadResult::Done)
            return;
    }
}

// Sound and video leave by datagram once the participant's endpoint is
// known; false when the record takes the TCP stream.
bool C_TLoopbackRoomServer::DeliverByDatagram(S_TMessage* record)
{
    if (!m_udpMedia || !IsMedia(record->m_id))
        return false;
    QHostAddress peer;
    quint16 port = 0;
    {
        QMutexLocker lock(&m_mutex);
        peer = m_peerUdp;
        port = m_peerUdpPort;
    }
    if (port == 0)
        return false;
    const C_TByteArray bytes = Frame(record);
    // A failed send, for example a frame too large for one datagram, returns false, and Deliver
    // then writes the record to the TCP stream.
    if (m_udp->writeDatagram(bytes, peer, port) < 0)
        return false;
    if (m_probes != nullptr)
        m_probes->Sent(bytes.size());
    if (!m_udpDeliveredOnce) {
        m_udpDeliveredOnce = true;
        Notice(eUdpFirst::Delivered, record->m_id, peer, port);
    }
    return true;
}

void C_TLoopbackRoomServer::OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port)
{
    if (m_udpMedia) {
        OnMediaDatagram(datagram, sender, port);
        return;
    }
    // Without UDP media the datagrams are kept raw, and whoever sent last becomes the endpoint.
    QMutexLocker lock(&m_mutex);
    m_datagrams.append(C_TByteArray(datagram));
    m_peerUdp = sender;
    m_peerUdpPort = port;
}

void C_TLoopbackRoomServer::Write(const QByteArray& bytes, int chunkSize)
{
    if (m_client == nullptr || m_client->state() != QAbstractSocket::ConnectedState)
        return;
    if (chunkSize <= 0)
        chunkSize = bytes.size();
    if (m_probes != nullptr)
        m_probes->Sent(bytes.size());
    // Ten bytes with a chunkSize of 4 leave as 4, 4 and 2. Empty input skips the loop, so the step
    // of 0 it would give does no harm.
    for (int at = 0; at < bytes.size(); at += chunkSize) {
        m_client->write(bytes.mid(at, chunkSize));
        m_client->flush();
        // Gives each chunk up to 100 ms to leave the socket's buffer before the next is queued, so
        // a reader can meet a record in pieces.
        m_client->waitForBytesWritten(100);
    }
}

void C_TLoopbackRoomServer::Send(S_TMessage* record, int chunkSize)
{
    // Framed before the change of thread, so the lambda carries plain bytes and not the caller's
    // record.
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes, chunkSize] { Write(bytes, chunkSize); });
}

void C_TLoopbackRoomServer::SendPartialAndClose(S_TMessage* record, int keep)
{
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes, keep] {
        Write(bytes.left(keep), 0);
        // disconnectFromHost first sends what is still buffered, so the partial record goes out
        // before the close. A keep beyond the frame's length sends it whole.
        if (m_client != nullptr)
            m_client->disconnectFromHost();
    });
}

void C_TLoopbackRoomServer::SendRaw(const QByteArray& bytes)
{
    RunOnServer([this, bytes] { Write(bytes, 0); });
}

void C_TLoopbackRoomServer::SendGarbageForever()
{
    RunOnServer([this] {
        QTcpSocket* client = m_client;
        if (client == nullptr)
            return;
        const auto topUp = [this, client] {
            constexpr int kChunk = 64 * 1024;
            // From an empty buffer this queues four chunks of 64 KiB and stops at 256 KiB.
            while (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < 256 * 1024) {
                QByteArray bytes(kChunk, Qt::Uninitialized);
                // fillRange counts 32-bit words, not bytes: 65536 / 4 = 16384.
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                                      kChunk / static_cast<int>(sizeof(quint32)));
                // Written straight to the socket, so the probes' totals leave the garbage out.
                client->write(bytes);
                m_garbageSent += kChunk;
            }
        };
        // The client is sender and receiver, so the connection ends with the socket. The direct
        // call below starts the cycle, as bytesWritten needs a first write.
        connect(client, &QTcpSocket::bytesWritten, client, topUp);
        topUp();
    });
}

void C_TLoopbackRoomServer::CloseClient()
{
    RunOnServer([this] {
        if (m_client != nullptr)
            m_client->disconnectFromHost();
    });
}

void C_TLoopbackRoomServer::SendDatagram(const QByteArray& bytes, bool fromOtherPort)
{
    SendToUdpPeer(bytes, fromOtherPort);
}

QList<unsigned short> C_TLoopbackRoomServer::ReceivedIds()
{
    QMutexLocker lock(&m_mutex);
    // The caller gets a copy taken under the lock; records that arrive later do not change it.
    return m_ids;
}

QList<C_TByteArray> C_TLoopbackRoomServer::ReceivedDatagrams()
{
    QMutexLocker lock(&m_mutex);
    return m_datagrams;
}

int C_TLoopbackRoomServer::ReadErrors()
{
    QMutexLocker lock(&m_mutex);
    return m_readErrors;
}

void C_TLoopbackRoomServer::KeepRecords(const QSet<unsigned short>& ids)
{
    QMutexLocker lock(&m_mutex);
    // Applies to records that arrive from now on; those already kept stay in the list.
    m_keptIds = ids;
}

QList<std::shared_ptr<S_TMessage>> C_TLoopbackRoomServer::KeptRecords()
{
    QMutexLocker lock(&m_mutex);
    // The list is a copy, but its pointers share the kept clones with the server.
    return m_kept;
}

QString C_TLoopbackRoomServer::LastToken()
{
    QMutexLocker lock(&m_mutex);
    return m_lastToken;
}

void C_TLoopbackRoomServer::SetRelay(Relay relay)
{
    QMutexLocker lock(&m_mutex);
    m_relay = std::move(relay);
}

void C_TLoopbackRoomServer::SetSeatedCount(std::function<unsigned short()> count)
{
    QMutexLocker lock(&m_mutex);
    m_seatedCount = std::move(count);
}

void C_TLoopbackRoomServer::Deliver(std::shared_ptr<S_TMessage> record)
{
    // Queued, so a relay running on another server's thread does not wait for this one; two
    // servers relaying to each other could otherwise block each other. The captured shared pointer
    // keeps the record alive until then, and the log-in is tested when the call runs, so a client
    // that has left in the meantime gets nothing.
    QMetaObject::invokeMethod(
        m_context,
        [this, record] {
            if (m_loggedIn && !DeliverByDatagram(record.get()))
                Write(Frame(record.get()), 0);
        },
        Qt::QueuedConnection);
}
