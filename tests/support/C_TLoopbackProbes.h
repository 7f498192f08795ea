#pragma once

#include <QElapsedTimer>

#include <memory>

class S_TRtt;

// What a room server does with the round-trip probes (record 130) of one
// link: it answers each ping of the client with a copy marked as an answer,
// carrying the interval it measured between the client's last two pings, and
// pings the client itself, counting what it sent in between, so a link with
// nothing else to say still hears from its server and the client's idle rule
// keeps it open. Used on the thread of the peer that owns the link.
class C_TLoopbackProbes
{
public:
    // How often the room servers of the local deployment ping their clients:
    // the client's own ping delay.
    static constexpr int kKeepAliveMs = 2500;

    C_TLoopbackProbes();

    // The answer to a record of the client; null for the client's answer to
    // one of the server's pings, which needs nothing more.
    std::unique_ptr<S_TRtt> Answer(const S_TRtt& record);
    // The server's next ping; the bytes and records sent since the last one
    // start again from zero.
    std::unique_ptr<S_TRtt> NextPing();
    // The server wrote a record of that many bytes to the client.
    void Sent(long long bytes);

private:
    QElapsedTimer m_clock;
    long long m_lastPingReceived = -1; // ms on m_clock, -1 before the first
    unsigned long long m_bytes = 0;
    unsigned short m_records = 0;
    unsigned short m_counter = 0;
};
