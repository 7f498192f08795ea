#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class S_TMessage;

// The plumbing of a loopback test peer: TCP and UDP on one port of
// 127.0.0.1 (plus a second UDP socket to answer from another port), records
// through the real framing with the peer's own AES object, all sockets on a
// thread of its own. One TCP client at a time: a newcomer replaces it, or is
// refused while it is connected (SetKeepConnectedClient). A subclass handles what
// arrives and must call StopPeer() first in its destructor, so no handler
// runs on a half-destroyed object.
class C_TLoopbackPeer : public QObject
{
public:
    ~C_TLoopbackPeer() override;

    // Listens; false when no port pair could be taken.
    bool Start();
    unsigned short Port() const { return m_port; }
    static unsigned int Address() { return QHostAddress(QHostAddress::LocalHost).toIPv4Address(); }

    // Processes the calling thread's events until the condition holds or
    // timeoutMs passed; answers the condition.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
    // How many TCP clients the peer accepted so far. A client's connect can
    // return before the peer took the connection, and what the peer sends
    // before that reaches nobody, so tests wait for this first.
    int AcceptedCount() const { return m_accepted.load(); }
    // A newcomer replaces the TCP client by default; with keep set it is
    // closed at once while the client it would replace is still connected,
    // so a server that serves one participant is not taken from it.
    void SetKeepConnectedClient(bool keep) { m_keepConnected = keep; }
    // The client's UDP port learnt from its datagrams; 0 before one came.
    quint16 ClientUdpPort();

protected:
    C_TLoopbackPeer();

    // Deletes the sockets on the peer's thread and ends it; idempotent.
    void StopPeer();
    // Runs work on the peer's thread and returns once it is done.
    void RunOnServer(const std::function<void()>& work);
    // The framed bytes of a record as this peer writes them.
    C_TByteArray Frame(S_TMessage* record);
    // A datagram to the client's UDP endpoint learnt from its datagrams,
    // from the peer's port or from another one; nothing before one came.
    void SendToUdpPeer(const QByteArray& bytes, bool fromOtherPort);

    // On the peer's thread: a client connected (after it replaced the last),
    // the current client went away, a record was decoded from the TCP stream (the caller deletes it), a
    // bad record was dropped from it, a datagram arrived (the subclass
    // decides whether its sender becomes the UDP endpoint).
    virtual void OnConnected() {}
    // The current client closed its connection: nothing more reaches it.
    virtual void OnDisconnected() {}
    virtual void OnTcpRecord(S_TMessage* record) = 0;
    virtual void OnTcpReadError() {}
    virtual void OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port) = 0;

    QObject* m_context = nullptr; // lives on m_thread; owns the sockets
    QTcpSocket* m_client = nullptr;
    QUdpSocket* m_udp = nullptr;
    C_TCryptoAES m_aes;

    QMutex m_mutex; // guards the UDP endpoint and the subclass's recorded state
    QHostAddress m_peerUdp;
    quint16 m_peerUdpPort = 0;

private:
    std::atomic<int> m_accepted{0};
    std::atomic<bool> m_keepConnected{false};

    void OnNewConnection();
    void OnTcpData();
    void OnUdpData();

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_otherUdp = nullptr;
    C_TByteArray m_buffer;
    unsigned short m_port = 0;
};
