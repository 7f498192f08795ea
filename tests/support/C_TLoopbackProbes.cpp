/*
 * Keeps the server's half of the round-trip exchange for one link: Answer replies to the client's
 * pings, Sent adds up the traffic, and NextPing reports those totals and clears them. Both
 * directions take their times from one timer started in the constructor.
 */
#include "support/C_TLoopbackProbes.h"

#include "global/S_TRtt.h"

C_TLoopbackProbes::C_TLoopbackProbes()
{
    m_clock.start();
}

std::unique_ptr<S_TRtt> C_TLoopbackProbes::Answer(const S_TRtt& record)
{
    if (record.m_ack)
        return nullptr;
    const long long now = m_clock.elapsed();
    auto answer = std::make_unique<S_TRtt>();
    answer->m_sendTime = record.m_sendTime;
    answer->m_packet_size = record.m_packet_size;
    answer->m_packetCount = record.m_packetCount;
    answer->counter = record.counter;
    answer->m_ack = true;
    // 0 for the first ping: the client then takes its own ping delay.
    answer->m_timeBetweenTwoMessage = m_lastPingReceived < 0 ? 0u : static_cast<unsigned int>(now - m_lastPingReceived);
    // Stored after the interval was taken: pings received at 1000 and 3500 ms are answered with 0
    // and then 2500.
    m_lastPingReceived = now;
    return answer;
}

std::unique_ptr<S_TRtt> C_TLoopbackProbes::NextPing()
{
    auto ping = std::make_unique<S_TRtt>();
    ping->m_sendTime = static_cast<unsigned int>(m_clock.elapsed());
    ping->m_timeBetweenTwoMessage = 0;
    ping->m_packet_size = m_bytes;
    ping->m_packetCount = m_records;
    ping->counter = m_counter++;
    ping->m_ack = false;
    m_bytes = 0;
    m_records = 0;
    return ping;
}

void C_TLoopbackProbes::Sent(long long bytes)
{
    if (bytes > 0)
        m_bytes += static_cast<unsigned long long>(bytes);
    ++m_records;
}
