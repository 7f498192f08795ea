#pragma once

#include <QMutex>

#include <atomic>

class I_TNetworkMessaging;
class I_TNetworkObserver;
class S_TRtt;

// The round-trip meter of one server link: pings the server at most once per
// ping delay, carrying the bytes and packets queued since the previous ping,
// answers the server's pings, and feeds the link's traffic observer.
//
// Threads: addPacketSize comes from the sending side (core and media threads),
// Send and receive from whichever thread reads the link; the counters are
// atomics and the ping times sit under one small lock, so concurrent calls
// may shift a packet into the next ping but never corrupt the counts.
class C_TRtt
{
public:
    static constexpr unsigned long long DefaultPingDelayMs = 2500;

    C_TRtt(I_TNetworkMessaging* link, I_TNetworkObserver* observer, unsigned long long pingDelay);
    virtual ~C_TRtt() = default;
    C_TRtt(const C_TRtt&) = delete;
    C_TRtt& operator=(const C_TRtt&) = delete;

    // Sends a ping when more than the ping delay passed since the previous one.
    void Send(unsigned int senderId);
    // An answer to our ping, or a ping of the server to answer.
    void receive(S_TRtt* record);
    void addPacketSize(int bytes);

    void setPingDelay(unsigned long long delayMs) { m_pingDelay = delayMs; }
    unsigned long long getPingDelay() const { return m_pingDelay; }
    unsigned int getNbPaquet() const { return m_packetsSincePing; }
    void resetNbPaquet() { m_packetsSincePing = 0; }
    int getBytesSincePing() const { return m_bytesSincePing; }
    unsigned short getCounter() const { return m_counter; }
    void SetObserver(I_TNetworkObserver* observer) { m_observer = observer; }

    // Milliseconds since the process time origin (C_TDatetime::m_startMs),
    // truncated to 32 bits; the first use sets the origin.
    static unsigned int ProcessTime();

private:
    I_TNetworkMessaging* m_link;
    std::atomic<I_TNetworkObserver*> m_observer;
    std::atomic<int> m_bytesSincePing{0};
    std::atomic<unsigned int> m_packetsSincePing{0};
    unsigned int m_lastPingReceived = 0;
    std::atomic<unsigned long long> m_pingDelay;
    unsigned long long m_lastPingSent = 0;
    unsigned short m_counter = 0;
    QMutex m_mutex; // guards the ping times and the counter
};
