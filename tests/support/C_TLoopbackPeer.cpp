/*
 * Runs a TCP server and two UDP sockets on a thread of their own and hands what arrives to virtual
 * handlers. The sockets are children of m_context, which lives on that thread, so work on them
 * goes through RunOnServer. Start comes before any sending, and StopPeer ends the thread.
 */
#include "support/C_TLoopbackPeer.h"

#include "global/S_TMessage.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

C_TLoopbackPeer::C_TLoopbackPeer()
{
    m_context = new QObject;
    // Moved while it has no parent, as Qt requires; calls queued to it then run on m_thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

C_TLoopbackPeer::~C_TLoopbackPeer()
{
    StopPeer();
}

void C_TLoopbackPeer::StopPeer()
{
    // A second call, such as the base destructor's after a derived one's, ends here.
    if (!m_thread.isRunning())
        return;
    RunOnServer([this] {
        // Sockets must be deleted on their own thread, so this runs before its event loop quits.
        delete m_context; // its children: the server, the sockets
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void C_TLoopbackPeer::RunOnServer(const std::function<void()>& work)
{
    // Blocks until the work is done, so lambdas may capture locals by reference. Called from the
    // server's thread it would deadlock, as it would from a caller holding m_mutex when the work
    // locks it.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

bool C_TLoopbackPeer::Start()
{
    bool ok = false;
    RunOnServer([this, &ok] {
        m_server = new QTcpServer(m_context);
        m_udp = new QUdpSocket(m_context);
        m_otherUdp = new QUdpSocket(m_context);
        // A TCP port whose UDP twin is free too; a few tries are plenty on loopback.
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) {
            // Port 0 lets the system choose. If it gives 50000 and UDP 50000 is taken, the server
            // closes and the next attempt gets a new choice.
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

void C_TLoopbackPeer::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // With m_keepConnected a newcomer is turned away while the client is connected; otherwise
        // it replaces that client.
        if (m_keepConnected && m_client != nullptr && m_client->state() == QAbstractSocket::ConnectedState) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_client != nullptr)
            m_client->deleteLater();
        m_client = socket;
        // Half a record from the previous client must not be put before the new one's bytes.
        m_buffer.clear();
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, socket] {
            // A replaced socket may still signal before deleteLater takes effect; the comparison
            // ignores it.
            if (socket == m_client)
                OnTcpData();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, m_context, [this, socket] {
            if (socket == m_client)
                OnDisconnected();
        });
        OnConnected();
        ++m_accepted;
    }
}

void C_TLoopbackPeer::OnTcpData()
{
    m_buffer.append(m_client->readAll());
    for (;;) {
        S_TMessage* record = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(m_buffer, record, &m_aes);
        // A partial record waits in m_buffer for the next readyRead.
        if (result == S_TMessage::eReadResult::NeedMore)
            return;
        if (result == S_TMessage::eReadResult::Error) {
            OnTcpReadError();
            continue;
        }
        OnTcpRecord(record);
        // Handlers must copy what they need, as the record ends here.
        delete record;
        if (result == S_TMessage::eReadResult::Done)
            return;
    }
}

void C_TLoopbackPeer::OnUdpData()
{
    while (m_udp->hasPendingDatagrams()) {
        QByteArray datagram(static_cast<int>(m_udp->pendingDatagramSize()), Qt::Uninitialized);
        QHostAddress sender;
        quint16 port = 0;
        const qint64 read = m_udp->readDatagram(datagram.data(), datagram.size(), &sender, &port);
        if (read < 0)
            break;
        datagram.truncate(static_cast<int>(read));
        OnDatagram(datagram, sender, port);
    }
}

C_TByteArray C_TLoopbackPeer::Frame(S_TMessage* record)
{
    // The key has to be set before ToByte builds the bytes.
    record->SetAesCrypto(&m_aes);
    return record->ToByte();
}

quint16 C_TLoopbackPeer::ClientUdpPort()
{
    QMutexLocker lock(&m_mutex);
    return m_peerUdpPort;
}

void C_TLoopbackPeer::SendToUdpPeer(const QByteArray& bytes, bool fromOtherPort)
{
    RunOnServer([this, bytes, fromOtherPort] {
        QHostAddress peer;
        quint16 port = 0;
        {
            QMutexLocker lock(&m_mutex);
            peer = m_peerUdp;
            port = m_peerUdpPort;
        }
        // Port 0 means no endpoint is known yet, and nothing is sent.
        if (port != 0)
            (fromOtherPort ? m_otherUdp : m_udp)->writeDatagram(bytes, peer, port);
    });
}

bool C_TLoopbackPeer::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The leading :: picks the free function; without it this method would call itself forever.
    return ::WaitUntil(condition, timeoutMs);
}
