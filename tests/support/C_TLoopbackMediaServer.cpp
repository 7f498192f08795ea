#include "support/C_TLoopbackMediaServer.h"

#include "global/S_TMediaBuffer.h"
#include "global/S_TMessage.h"
#include "global/S_TUdpAck.h"
#include "global/S_TUdpKeepAlive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

C_TLoopbackMediaServer::C_TLoopbackMediaServer()
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

C_TLoopbackMediaServer::~C_TLoopbackMediaServer()
{
    RunOnServer([this] {
        delete m_context;  // its children: the server, the sockets
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void C_TLoopbackMediaServer::RunOnServer(const std::function<void()>& work)
{
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

bool C_TLoopbackMediaServer::Start()
{
    bool ok = false;
    RunOnServer([this, &ok] {
        m_server = new QTcpServer(m_context);
        m_udp = new QUdpSocket(m_context);
        m_otherUdp = new QUdpSocket(m_context);
        // A TCP port whose UDP twin is free too; a few tries are plenty on loopback.
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
            if (!m_server->listen(QHostAddress::LocalHost, 0))
                break;
            if (m_udp->bind(QHostAddress::LocalHost, m_server->serverPort()))
                ok = true;
            else
                m_server->close();
        }
        ok = ok && m_otherUdp->bind(QHostAddress(QHostAddress::LocalHost), 0);
        if (!ok)
            return;
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { OnNewConnection(); });
        QObject::connect(m_udp, &QUdpSocket::readyRead, m_context, [this] { OnUdpData(); });
    });
    return ok;
}

void C_TLoopbackMediaServer::SetAnswerKeepAlives(bool answer)
{
    QMutexLocker lock(&m_mutex);
    m_answerKeepAlives = answer;
}

C_TLoopbackMediaServer::S_TSeen C_TLoopbackMediaServer::Seen(S_TMessage* record)
{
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

void C_TLoopbackMediaServer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client != nullptr)
            m_client->deleteLater();
        m_client = socket;
        m_buffer.clear();
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, socket] {
            if (socket == m_client)
                OnTcpData();
        });
    }
}

void C_TLoopbackMediaServer::OnTcpData()
{
    m_buffer.append(m_client->readAll());
    for (;;) {
        S_TMessage* record = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(m_buffer, record, &m_aes);
        if (result == S_TMessage::eReadResult::NeedMore)
            return;
        if (result == S_TMessage::eReadResult::Error)
            continue;
        {
            QMutexLocker lock(&m_mutex);
            m_tcp.append(Seen(record));
        }
        delete record;
        if (result == S_TMessage::eReadResult::Done)
            return;
    }
}

void C_TLoopbackMediaServer::OnUdpData()
{
    while (m_udp->hasPendingDatagrams()) {
        QByteArray datagram(static_cast<int>(m_udp->pendingDatagramSize()), Qt::Uninitialized);
        QHostAddress sender;
        quint16 port = 0;
        const qint64 read = m_udp->readDatagram(datagram.data(), datagram.size(), &sender, &port);
        if (read < 0)
            break;
        datagram.truncate(static_cast<int>(read));
        C_TByteArray bytes(datagram);
        S_TMessage* record = nullptr;
        S_TMessage::ReadFromByte(bytes, record, &m_aes);
        if (record == nullptr)
            continue;
        bool answer = false;
        {
            QMutexLocker lock(&m_mutex);
            m_udpSeen.append(Seen(record));
            m_peerUdp = sender;
            m_peerUdpPort = port;
            answer = m_answerKeepAlives && record->m_id == MSG_UDP_KEEP_ALIVE;
        }
        delete record;
        if (answer) {
            S_TUdpAck ack;
            m_udp->writeDatagram(Frame(&ack), sender, port);
        }
    }
}

C_TByteArray C_TLoopbackMediaServer::Frame(S_TMessage* record)
{
    record->SetAesCrypto(&m_aes);
    return record->ToByte();
}

void C_TLoopbackMediaServer::SendTcp(S_TMessage* record)
{
    const C_TByteArray bytes = Frame(record);
    RunOnServer([this, bytes] {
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
    RunOnServer([this, bytes, fromOtherPort] {
        QHostAddress peer;
        quint16 port = 0;
        {
            QMutexLocker lock(&m_mutex);
            peer = m_peerUdp;
            port = m_peerUdpPort;
        }
        if (port != 0)
            (fromOtherPort ? m_otherUdp : m_udp)->writeDatagram(bytes, peer, port);
    });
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

bool C_TLoopbackMediaServer::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
