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
#include "global/S_TVideoBuffer.h"
#include "synch/C_TFrame.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

C_TLoopbackRoomServer::C_TLoopbackRoomServer(const QByteArray& hexKey)
{
    m_aes.SetAesSessionKey(hexKey);
}

C_TLoopbackRoomServer::~C_TLoopbackRoomServer()
{
    StopPeer();
}

unsigned short C_TLoopbackRoomServer::RefusedPort()
{
    QTcpServer probe;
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
    m_probes = std::make_unique<C_TLoopbackProbes>();
    m_loggedIn = false;
    m_loggedInClient = false;
}

// A participant who closed the window is gone at once: no ping and no
// relayed media is written to the closed socket.
void C_TLoopbackRoomServer::OnDisconnected()
{
    m_loggedIn = false;
    m_loggedInClient = false;
}

void C_TLoopbackRoomServer::SetKeepAlive(int intervalMs)
{
    RunOnServer([this, intervalMs] {
        if (m_keepAlive == nullptr) {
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
    if (m_client == nullptr || !m_loggedIn || m_probes == nullptr
        || m_client->state() != QAbstractSocket::ConnectedState)
        return;
    std::unique_ptr<S_TRtt> ping = m_probes->NextPing();
    Write(Frame(ping.get()), 0);
    ++m_pingsSent;
}

void C_TLoopbackRoomServer::OnTcpRecord(S_TMessage* record)
{
    eLogin login;
    {
        QMutexLocker lock(&m_mutex);
        m_ids.append(record->m_id);
        if (m_keptIds.contains(record->m_id))
            m_kept.append(std::shared_ptr<S_TMessage>(record->Clone()));
        login = m_login;
    }
    const bool media =
        record->m_id == MSG_SOUND_BUFFER || record->m_id == MSG_VIDEO_BUFFER || record->m_id == MSG_VIDEO_STREAM;
    if (media && m_loggedIn) {
        Relay relay;
        {
            QMutexLocker lock(&m_mutex);
            relay = m_relay;
        }
        if (relay) {
            // Deciphered here, with this link's key object, before copies leave the thread.
            if (record->m_id == MSG_SOUND_BUFFER)
                static_cast<S_TSoundBuffer*>(record)->GetSamples();
            else if (record->m_id == MSG_VIDEO_BUFFER)
                static_cast<S_TVideoBuffer*>(record)->GetVideo();
            relay(this, record);
        }
        return;
    }
    if (record->m_id == MSG_RTT && m_probes != nullptr) {
        if (std::unique_ptr<S_TRtt> answer = m_probes->Answer(*static_cast<S_TRtt*>(record)))
            Write(Frame(answer.get()), 0);
        return;
    }
    if (record->m_id != MSG_SERVER_ASK_CONNECT)
        return;
    {
        QMutexLocker lock(&m_mutex);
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
        seatedCount = m_seatedCount;
    }
    S_TServerConnect answer;
    answer.m_error_id = login == eLogin::Accept ? error : 1;
    answer.m_sender = 42;
    C_TByteArray bytes = Frame(&answer);
    if (login == eLogin::Accept && error == 0) {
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

void C_TLoopbackRoomServer::OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port)
{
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
    for (int at = 0; at < bytes.size(); at += chunkSize) {
        m_client->write(bytes.mid(at, chunkSize));
        m_client->flush();
        m_client->waitForBytesWritten(100);
    }
}

void C_TLoopbackRoomServer::Send(S_TMessage* record, int chunkSize)
{
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes, chunkSize] { Write(bytes, chunkSize); });
}

void C_TLoopbackRoomServer::SendPartialAndClose(S_TMessage* record, int keep)
{
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes, keep] {
        Write(bytes.left(keep), 0);
        if (m_client != nullptr)
            m_client->disconnectFromHost();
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
    m_keptIds = ids;
}

QList<std::shared_ptr<S_TMessage>> C_TLoopbackRoomServer::KeptRecords()
{
    QMutexLocker lock(&m_mutex);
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
    QMetaObject::invokeMethod(
        m_context,
        [this, record] {
            if (m_loggedIn)
                Write(Frame(record.get()), 0);
        },
        Qt::QueuedConnection);
}
