#pragma once

#include "support/C_TLoopbackPeer.h"
#include "utils/C_TByteArray.h"

#include <QByteArray>
#include <QList>

class S_TMessage;

// A small audio or video server for the media client tests: TCP and UDP on
// one port of 127.0.0.1, records through the real framing, on a thread of its
// own. It answers every UDP keep-alive (200) with a UDP ack (201) unless told
// otherwise, and records what arrived on each path. One client at a time;
// the calls run on the server's thread and return once done.
class C_TLoopbackMediaServer : public C_TLoopbackPeer
{
    Q_OBJECT

public:
    // One record as the server decoded it.
    struct S_TSeen
    {
        unsigned short id = 0;
        unsigned long long sender = 0;
        unsigned int counter = 0;       // media records only
        unsigned long long session = 0; // keep-alives only
        unsigned char ackCount = 0;     // keep-alives only
    };

    C_TLoopbackMediaServer();
    ~C_TLoopbackMediaServer() override;

    void SetAnswerKeepAlives(bool answer);
    // Frames the record and sends it over TCP, or as a datagram to the
    // client's UDP endpoint (learnt from its datagrams), from the server's
    // port or from another one.
    void SendTcp(S_TMessage* record);
    void SendUdp(S_TMessage* record, bool fromOtherPort = false);
    void SendRawDatagram(const QByteArray& bytes, bool fromOtherPort = false);
    // The framed bytes of a record as this server writes them.
    using C_TLoopbackPeer::Frame;

    QList<S_TSeen> TcpRecords();
    QList<S_TSeen> UdpRecords();
    int TcpCount(unsigned short id);
    int UdpCount(unsigned short id);
    bool HasUdpPeer();

private:
    void OnTcpRecord(S_TMessage* record) override;
    void OnDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 port) override;
    static S_TSeen Seen(S_TMessage* record);

    // Under m_mutex.
    bool m_answerKeepAlives = true;
    QList<S_TSeen> m_tcp;
    QList<S_TSeen> m_udpSeen;
};
