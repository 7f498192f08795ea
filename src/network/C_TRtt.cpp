/*
 * Measures a link's round trip by exchanging S_TRtt records with the server. Send empties the
 * traffic counters that addPacketSize fills into a ping; receive either turns an answer into a
 * round-trip time for the observer or sends the server's ping back marked as an answer. The link
 * and the observer are called with m_mutex released, so they may call back into the meter.
 */
#include "network/C_TRtt.h"

#include "global/S_TRtt.h"
#include "network/I_TNetworkMessaging.h"
#include "network/I_TNetworkObserver.h"
#include "utils/C_TDatetime.h"

#include <QMutexLocker>

#include <memory>

C_TRtt::C_TRtt(I_TNetworkMessaging* link, I_TNetworkObserver* observer, unsigned long long pingDelay)
    : m_link(link)
    , m_observer(observer)
    , m_pingDelay(pingDelay)
{
}

unsigned int C_TRtt::ProcessTime()
{
    return C_TDatetime::elapsedSinceStart();
}

void C_TRtt::Send(unsigned int senderId)
{
    if (m_link == nullptr)
        return;
    // Most calls find the ping not yet due: the record is built only for one that goes.
    unsigned long long now = 0;
    unsigned long long bytes = 0;
    unsigned short packets = 0;
    unsigned short counter = 0;
    {
        QMutexLocker lock(&m_mutex);
        now = ProcessTime();
        if (now - m_lastPingSent <= m_pingDelay)
            return;
        // exchange reads and clears in one step: bytes added by another thread meanwhile stay for
        // the next ping instead of being lost between a read and a reset.
        bytes = static_cast<unsigned long long>(static_cast<long long>(m_bytesSincePing.exchange(0)));
        packets = static_cast<unsigned short>(m_packetsSincePing.exchange(0) & 0xFFFFu);
        counter = m_counter++;
        // Taken before the send: a concurrent Send must not ping twice.
        m_lastPingSent = now;
    }
    S_TRtt ping;
    ping.m_sendTime = static_cast<unsigned int>(now);
    ping.m_timeBetweenTwoMessage = 0;
    ping.m_packet_size = bytes;
    ping.m_packetCount = packets;
    ping.counter = counter;
    ping.m_ack = false;
    ping.m_sender = senderId;
    m_link->TSendMessage(&ping);
    // The delay is counted again from the end of the send, so a slow send does not bring the next
    // ping closer.
    QMutexLocker lock(&m_mutex);
    m_lastPingSent = ProcessTime();
}

void C_TRtt::receive(S_TRtt* record)
{
    if (record == nullptr)
        return;
    const unsigned int now = ProcessTime();
    I_TNetworkObserver* observer = m_observer;
    const unsigned int delay = static_cast<unsigned int>(m_pingDelay.load());
    if (record->m_ack) {
        if (observer == nullptr)
            return;
        // The answer carries our own send time back, so both times come from this process's clock;
        // the unsigned difference stays right when the 32-bit value wraps.
        observer->RoundTripAnswered(static_cast<int>(now - record->m_sendTime));
        const unsigned int interval = record->m_timeBetweenTwoMessage != 0 ? record->m_timeBetweenTwoMessage : delay;
        observer->PacketSend(static_cast<unsigned int>(record->m_packet_size & 0xFFFFFFFFu), record->m_packetCount,
                             interval);
        return;
    }
    unsigned int interval = 0;
    {
        QMutexLocker lock(&m_mutex);
        // 0 marks the first ping, which has no predecessor; the observer then gets the ping delay
        // as the interval instead.
        interval = m_lastPingReceived != 0 ? now - m_lastPingReceived : 0;
        m_lastPingReceived = now;
    }
    // The answer is a copy, so the received record keeps its values for the observer call below
    // and for the caller.
    std::unique_ptr<S_TMessage> answer(record->Clone());
    auto* rtt = static_cast<S_TRtt*>(answer.get());
    rtt->m_ack = true;
    rtt->m_timeBetweenTwoMessage = interval;
    if (observer != nullptr)
        observer->PacketReceive(static_cast<unsigned int>(record->m_packet_size & 0xFFFFFFFFu), record->m_packetCount,
                                interval != 0 ? interval : delay);
    if (m_link != nullptr)
        m_link->TSendMessage(rtt);
}

void C_TRtt::addPacketSize(int bytes)
{
    m_bytesSincePing += bytes;
    ++m_packetsSincePing;
}
