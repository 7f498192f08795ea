#pragma once

#include "utils/C_TByteArray.h"
#include "utils/C_TCryptoAES.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class S_TMessage;

// A small audio or video server for the media client tests: TCP and UDP on
// one port of 127.0.0.1, records through the real framing, on a thread of its
// own. It answers every UDP keep-alive (200) with a UDP ack (201) unless told
// otherwise, and records what arrived on each path. One client at a time;
// the calls run on the server's thread and return once done.
class C_TLoopbackMediaServer : public QObject
{
    Q_OBJECT

public:
    // One record as the server decoded it.
    struct S_TSeen
    {
        unsigned short id = 0;
        unsigned long long sender = 0;
        unsigned int counter = 0;         // media records only
        unsigned long long session = 0;   // keep-alives only
        unsigned char ackCount = 0;       // keep-alives only
    };

    C_TLoopbackMediaServer();
    ~C_TLoopbackMediaServer() override;

    // Listens; false when no port pair could be taken.
    bool Start();
    unsigned short Port() const { return m_port; }
    static unsigned int Address() { return QHostAddress(QHostAddress::LocalHost).toIPv4Address(); }

    void SetAnswerKeepAlives(bool answer);
    // Frames the record and sends it over TCP, or as a datagram to the
    // client's UDP endpoint (learnt from its datagrams), from the server's
    // port or from another one.
    void SendTcp(S_TMessage* record);
    void SendUdp(S_TMessage* record, bool fromOtherPort = false);
    void SendRawDatagram(const QByteArray& bytes, bool fromOtherPort = false);
    // The framed bytes of a record as this server writes them.
    C_TByteArray Frame(S_TMessage* record);

    QList<S_TSeen> TcpRecords();
    QList<S_TSeen> UdpRecords();
    int TcpCount(unsigned short id);
    int UdpCount(unsigned short id);
    bool HasUdpPeer();

    // Processes the calling thread's events until the condition holds or
    // timeoutMs passed; answers the condition.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

private:
    void RunOnServer(const std::function<void()>& work);
    void OnNewConnection();
    void OnTcpData();
    void OnUdpData();
    static S_TSeen Seen(S_TMessage* record);

    QThread m_thread;
    QObject* m_context = nullptr;  // lives on m_thread; owns the sockets
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_udp = nullptr;
    QUdpSocket* m_otherUdp = nullptr;
    QTcpSocket* m_client = nullptr;
    C_TByteArray m_buffer;
    C_TCryptoAES m_aes;
    unsigned short m_port = 0;

    QMutex m_mutex;  // guards what follows
    bool m_answerKeepAlives = true;
    QList<S_TSeen> m_tcp;
    QList<S_TSeen> m_udpSeen;
    QHostAddress m_peerUdp;
    quint16 m_peerUdpPort = 0;
};
