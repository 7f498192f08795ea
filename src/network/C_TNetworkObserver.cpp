/*
 * Turns accounted sends and receives into bandwidth and packet-rate figures, and smooths loss,
 * jitter and round-trip samples. A record is scaled by the current loss and put at the front of
 * its direction's list; Update later copies both lists, walks them from the newest record and
 * publishes the results as atomics. Samples are smoothed as they arrive, without the list mutexes.
 * Update also feeds zero losses when reports stop and is the one place that drops old records, so
 * it has to be called regularly while packets are accounted.
 */
#include "network/C_TNetworkObserver.h"

#include "utils/C_TDatetime.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

unsigned long long Age(unsigned long long now, unsigned long long time)
{
    // A thread may add a record after Update has read the clock. Its time is then later than now,
    // and a plain unsigned subtraction would wrap to a huge age and end the walk at the newest
    // record.
    return now > time ? now - time : 0;
}

// The rate of a sum over max(duration sum, floor) milliseconds.
float PerSecond(float sum, unsigned int durationSum, unsigned int floorMs)
{
    // The floor keeps a short record from being blown up into a high rate: 3000 bytes covering 20
    // ms over a 15000 ms floor give 200 per second, not 150000.
    const float seconds = static_cast<float>(std::max(durationSum, floorMs)) / 1000.0f;
    return seconds > 0.0f ? sum / seconds : 0.0f;
}

// The observation window: the time since the first record, at most 15 s.
unsigned int Window(unsigned long long first, unsigned long long now)
{
    // Zero means nothing was recorded yet, so the full window applies.
    if (first == 0)
        return C_TNetworkObserver::WindowMs;
    return static_cast<unsigned int>(std::min<unsigned long long>(Age(now, first), C_TNetworkObserver::WindowMs));
}

// Publishes the mean of the last two samples and a slow average that takes 1/15 of each new sample
// and keeps 14/15 of the old value. From zero, a loss of 30 gives a mean of 15 and an average of
// 2; a following 0 gives 15 again and about 1.87.
void SetLoss(float loss, std::atomic<float>& mean, std::atomic<float>& last, std::atomic<unsigned long long>& time,
             std::atomic<float>& average)
{
    mean = (last + loss) * 0.5f;
    last = loss;
    time = C_TDatetime::currentTimestamp();
    float next = loss * 1000.0f / 15000.0f + average * 0.93333334f;
    // The decay alone would only creep towards zero; this cut ends it at exactly 0.
    if (next < 0.001f)
        next = 0.0f;
    average = next;
}

void StoreMax(std::atomic<float>& highest, float value)
{
    if (value > highest)
        highest = value;
}

} // namespace

void C_TNetworkObserver::Account(PacketList& list, QMutex& mutex, const s_packetInfo& info)
{
    QMutexLocker lock(&mutex);
    list.prepend(info);
}

void C_TNetworkObserver::PacketSend(unsigned int size, unsigned short count, unsigned int duration)
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    // Loss is a percentage: 1000 bytes at 25 % loss are accounted as 750.
    const auto effective = static_cast<unsigned int>((1.0f - GetLossUp() / 100.0f) * static_cast<float>(size));
    Account(m_sent, m_sentMutex, {static_cast<float>(effective), count, duration == 0 ? 1u : duration, now});
    m_totalSent += effective;
    unsigned long long unset = 0;
    // Succeeds only while the field is still 0, so the first send time stays until Reset.
    m_firstSend.compare_exchange_strong(unset, now);
}

void C_TNetworkObserver::PacketReceive(unsigned int size, unsigned short count, unsigned int duration)
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const auto effective = static_cast<unsigned int>((1.0f - GetLossDown() / 100.0f) * static_cast<float>(size));
    // A receive without a duration counts as covering one second, where a send counts as 1 ms;
    // this weighs in the divisor of the rates.
    Account(m_received, m_receivedMutex, {static_cast<float>(effective), count, duration == 0 ? 1000u : duration, now});
    m_totalReceived += effective;
    unsigned long long unset = 0;
    m_firstReceive.compare_exchange_strong(unset, now);
}

void C_TNetworkObserver::SetRoundTripTime(int rtt)
{
    // In 64 bits: an echoed send time is the peer's, and a far-off one must not overflow.
    const long long stored = m_rtt;
    // The first sample is taken whole, as a stored 0 means none yet; later ones weigh one eighth.
    // With 100 stored, a sample of 180 gives 87 + 22 = 109, each term being truncated.
    m_rtt = static_cast<int>(stored == 0 ? rtt : stored * 7 / 8 + rtt / 8);
}

void C_TNetworkObserver::RoundTripAnswered(int rtt)
{
    m_lastAnsweredRtt = rtt;
    m_lastAnswerTime = C_TDatetime::currentTimestamp();
    SetRoundTripTime(rtt);
}

void C_TNetworkObserver::SetLossUp(float loss)
{
    SetLoss(loss, m_lossUp, m_lastLossUp, m_lastLossUpTime, m_averageLossUp);
}

void C_TNetworkObserver::SetLossDown(float loss)
{
    SetLoss(loss, m_lossDown, m_lastLossDown, m_lastLossDownTime, m_averageLossDown);
}

// Publishes the mean of the last two samples: 20 followed by 40 gives 30. The previous sample
// starts at 0, so the first one shows as half its value.
void C_TNetworkObserver::SetJitterUp(int jitter)
{
    // The samples come from the peer's reports: summed in 64 bits.
    m_jitterUp = static_cast<int>((static_cast<long long>(m_lastJitterUp) + jitter) / 2);
    m_lastJitterUp = jitter;
}

void C_TNetworkObserver::SetJitterDown(int jitter)
{
    m_jitterDown = static_cast<int>((static_cast<long long>(m_lastJitterDown) + jitter) / 2);
    m_lastJitterDown = jitter;
}

void C_TNetworkObserver::SetMaxBitrate(unsigned int bitrate)
{
    m_maxBitrate = bitrate;
    // Lowering the cap pulls a higher bitrate down with it; raising the cap leaves the bitrate
    // alone.
    if (m_bitrate > bitrate)
        m_bitrate = bitrate;
}

unsigned int C_TNetworkObserver::SumRecent(const PacketList& list, unsigned long long now)
{
    unsigned int sum = 0;
    for (const s_packetInfo& info : list) {
        // The list runs from newest to oldest, so the walk can stop at the first expired record. A
        // record covering more than a second counts for as long as its duration.
        if (Age(now, info.time) > std::max(info.duration, 1000u))
            break;
        sum = static_cast<unsigned int>(static_cast<float>(sum) + info.size);
    }
    return sum;
}

unsigned int C_TNetworkObserver::GetSizeSent()
{
    PacketList copy;
    {
        QMutexLocker lock(&m_sentMutex);
        // Only the copy is made under the mutex, so threads accounting packets don't wait for the
        // walk.
        copy = m_sent;
    }
    return SumRecent(copy, C_TDatetime::currentTimestamp());
}

unsigned int C_TNetworkObserver::GetSizeReceive()
{
    PacketList copy;
    {
        QMutexLocker lock(&m_receivedMutex);
        copy = m_received;
    }
    return SumRecent(copy, C_TDatetime::currentTimestamp());
}

bool C_TNetworkObserver::HasCorrectAverageValueUp()
{
    const unsigned long long first = m_firstSend;
    return first != 0 && Age(C_TDatetime::currentTimestamp(), first) > WindowMs;
}

bool C_TNetworkObserver::HasCorrectAverageValueDown()
{
    const unsigned long long first = m_firstReceive;
    return first != 0 && Age(C_TDatetime::currentTimestamp(), first) > WindowMs;
}

float C_TNetworkObserver::CalculNbPacketPerSecond(const PacketList& list, unsigned int window, unsigned long long now)
{
    unsigned int count = 0;
    unsigned int duration = 0;
    for (const s_packetInfo& info : list) {
        if (Age(now, info.time) > std::max(window, info.duration))
            break;
        count += info.count;
        duration += info.duration;
    }
    // Three records of 10 packets and 20 ms each give 2 per second over a full window, but 60 when
    // the window is only 500 ms old.
    return PerSecond(static_cast<float>(count), duration, window);
}

float C_TNetworkObserver::CalculSize(const PacketList& list, unsigned int window, unsigned long long now)
{
    float size = 0.0f;
    unsigned int duration = 0;
    for (const s_packetInfo& info : list) {
        if (Age(now, info.time) > std::max(window, info.duration))
            break;
        size += info.size;
        duration += info.duration;
    }
    return PerSecond(size, duration, window);
}

// The walk of CalculSize with a fixed window of one second, so it follows changes much faster than
// the average.
float C_TNetworkObserver::CalculCurrent(const PacketList& list, unsigned long long now)
{
    float size = 0.0f;
    unsigned int duration = 0;
    for (const s_packetInfo& info : list) {
        if (Age(now, info.time) > std::max(1000u, info.duration))
            break;
        size += info.size;
        duration += info.duration;
    }
    return PerSecond(size, duration, 1000);
}

void C_TNetworkObserver::Prune(PacketList& list, QMutex& mutex, unsigned long long now)
{
    QMutexLocker lock(&mutex);
    // The oldest records sit at the end. Age alone decides here; a long duration does not keep a
    // record.
    while (!list.isEmpty() && Age(now, list.last().time) > WindowMs)
        list.removeLast();
}

void C_TNetworkObserver::Update()
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    // If the clock was set back, now lies before the stored time and the update runs at once
    // instead of waiting for the clock to catch up.
    if (now - m_lastUpdate < UpdatePeriodMs && now >= m_lastUpdate)
        return;
    m_lastUpdate = now;

    // Without a report for over a second the loss is taken as 0. The call stamps the time too, so
    // further zeros follow at intervals of more than a second, not on each update.
    if (Age(now, m_lastLossUpTime) > 1000)
        SetLossUp(0.0f);
    if (Age(now, m_lastLossDownTime) > 1000)
        SetLossDown(0.0f);

    PacketList sent;
    {
        QMutexLocker lock(&m_sentMutex);
        sent = m_sent;
    }
    const unsigned int windowUp = Window(m_firstSend, now);
    m_packetsPerSecondUp = CalculNbPacketPerSecond(sent, windowUp, now);
    m_currentUp = CalculCurrent(sent, now);
    const float averageUp = CalculSize(sent, windowUp, now);
    m_averageUp = averageUp;
    // Waits for a full window, since earlier averages rest on little data. The estimate rises to a
    // higher average at once but falls by a quarter of the gap: 800 with an average of 400 becomes
    // 700.
    if (HasCorrectAverageValueUp())
        m_availableUp = (std::max<float>(m_availableUp, averageUp) * 3.0f + averageUp) * 0.25f;
    StoreMax(m_maxAverageUp, averageUp);

    PacketList received;
    {
        QMutexLocker lock(&m_receivedMutex);
        received = m_received;
    }
    const unsigned int windowDown = Window(m_firstReceive, now);
    m_packetsPerSecondDown = CalculNbPacketPerSecond(received, windowDown, now);
    m_currentDown = CalculCurrent(received, now);
    const float averageDown = CalculSize(received, windowDown, now);
    m_averageDown = averageDown;
    StoreMax(m_maxAverageDown, averageDown);

    if (now > WindowMs) {
        Prune(m_sent, m_sentMutex, now);
        Prune(m_received, m_receivedMutex, now);
    }
}

void C_TNetworkObserver::Reset()
{
    m_currentUp = 0.0f;
    m_averageUp = 0.0f;
    m_maxAverageUp = 0.0f;
    m_currentDown = 0.0f;
    m_averageDown = 0.0f;
    m_maxAverageDown = 0.0f;
    m_totalSent = 0;
    m_totalReceived = 0;
    m_rtt = 0;
    m_lastAnsweredRtt = 0;
    m_lastAnswerTime = 0;
    m_lossUp = 0.0f;
    m_lossDown = 0.0f;
    m_lastLossUp = 0.0f;
    m_lastLossDown = 0.0f;
    m_lastLossUpTime = 0;
    m_lastLossDownTime = 0;
    m_averageLossUp = 0.0f;
    m_averageLossDown = 0.0f;
    m_jitterUp = 0;
    m_jitterDown = 0;
    m_lastJitterUp = 0;
    m_lastJitterDown = 0;
    m_nackUp = 0;
    m_nackDown = 0;
    // With these three times at 0 the next Update runs without waiting, and the next packet in
    // each direction starts a new 15 s before its average counts as correct.
    m_lastUpdate = 0;
    m_firstSend = 0;
    m_firstReceive = 0;
}
