/*
 * Adds the media side to the loopback peer: it decodes TCP records and UDP datagrams, keeps a
 * short summary of each and answers keep-alives. The On... overrides run on the server's thread
 * while the getters are called from a test's thread, so the lists, the answer flag and the UDP
 * endpoint are touched only under m_mutex. Sending over UDP needs an earlier decodable datagram
 * from the client, since that is where the endpoint comes from.
 */
#include "support/C_TLoopbackMediaServer.h"

#include "global/S_TMediaBuffer.h"
#include "global/S_TMessage.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QUdpSocket>

C_TLoopbackMediaServer::C_TLoopbackMediaServer() = default;

C_TLoopbackMediaServer::~C_TLoopbackMediaServer()
{
    // Stopped here and not left to the base destructor: the thread calls the overrides and fills
    // the lists of this class, which are gone by then.
    StopPeer();
}

void C_TLoopbackMediaServer::SetAnswerKeepAlives(bool answer)
{
    QMutexLocker lock(&m_mutex);
    m_answerKeepAlives = answer;
}

C_TLoopbackMediaServer::S_TSeen C_TLoopbackMediaServer::Seen(S_TMessage* record)
{
    // Values are copied out because the caller's record is deleted afterwards; fields that don't
    // apply to the id stay 0.
    S_TSeen seen;
    seen.id = record->m_id;
    seen.sender = record->m_sender;
    if (record->m_id == MSG_SOUND_BUFFER || record->m_id == MSG_VIDEO_BUFFER)
        seen.counter = static_cast<S_TMediaBuffer*>(record)->m_counter;
    if (record->m_id == MSG_UDP_KEEP_ALIVE) {
        seen.session = static_cast<S_TUdpKeepAlive*>(record)->session_id;
        seen.ackCount = static_cast<S_TUdpKeepAlive*>(record)->udp_flag;
    }
    return seen;
}

void C_TLoopbackMediaServer::OnTcpRecord(S_TMessage* record)
{
    QMutexLocker lock(&m_mutex);
    m_tcp.append(Seen(record));
}

void C_TLoopbackMediaServer::OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port)
{
    C_TByteArray bytes(datagram);
    S_TMessage* record = nullptr;
    S_TMessage::ReadFromByte(bytes, record, &m_aes);
    // A datagram that yields no record is neither listed nor taken as the client's endpoint.
    if (record == nullptr)
        return;
    bool answer = false;
    {
        QMutexLocker lock(&m_mutex);
        m_udpSeen.append(Seen(record));
        m_peerUdp = sender;
        m_peerUdpPort = port;
        // The flag is read under the lock, and the ack is written after the lock has ended.
        answer = m_answerKeepAlives && record->m_id == MSG_UDP_KEEP_ALIVE;
    }
    delete record;
    if (answer) {
        S_TUdpAck ack;
        m_udp->writeDatagram(Frame(&ack), sender, port);
    }
}

void C_TLoopbackMediaServer::SendTcp(S_TMessage* record)
{
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes] {
        // Without a client the bytes are dropped silently.
        if (m_client == nullptr)
            return;
        m_client->write(bytes);
        m_client->flush();
    });
}

void C_TLoopbackMediaServer::SendUdp(S_TMessage* record, bool fromOtherPort)
{
    SendRawDatagram(Frame(record), fromOtherPort);
}

void C_TLoopbackMediaServer::SendRawDatagram(const QByteArray& bytes, bool fromOtherPort)
{
    SendToUdpPeer(bytes, fromOtherPort);
}

QList<C_TLoopbackMediaServer::S_TSeen> C_TLoopbackMediaServer::TcpRecords()
{
    QMutexLocker lock(&m_mutex);
    return m_tcp;
}

QList<C_TLoopbackMediaServer::S_TSeen> C_TLoopbackMediaServer::UdpRecords()
{
    QMutexLocker lock(&m_mutex);
    return m_udpSeen;
}

int C_TLoopbackMediaServer::TcpCount(unsigned short id)
{
    int count = 0;
    // TcpRecords locks and returns a copy, so the count works on a snapshot and takes no lock
    // itself.
    for (const S_TSeen& seen : TcpRecords())
        count += seen.id == id ? 1 : 0;
    return count;
}

int C_TLoopbackMediaServer::UdpCount(unsigned short id)
{
    int count = 0;
    for (const S_TSeen& seen : UdpRecords())
        count += seen.id == id ? 1 : 0;
    return count;
}

bool C_TLoopbackMediaServer::HasUdpPeer()
{
    QMutexLocker lock(&m_mutex);
    return m_peerUdpPort != 0;
}
