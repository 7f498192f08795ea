/*
 * Counts received RTP packets per SSRC and turns the counts into loss and jitter reports.
 * UpdateRTP feeds a packet into its stream's counters; ComputeRtcpStats reads the streams whose
 * interval has passed, sends a report over the link and shows the same figures to the observer as
 * the download side, while ReceiveStat shows a peer's report as the upload side. InitStream and
 * EndOfStream keep the three maps on the same keys, so walking m_lastReport reaches each stream.
 */
#include "network/C_TRtcpStat.h"

#include "global/S_TRtcpStat.h"
#include "network/I_TNetworkMessaging.h"
#include "network/I_TNetworkObserver.h"
#include "utils/C_TDatetime.h"

#include <algorithm>
#include <vector>

void S_TRtpStreamStats::Init(unsigned short start)
{
    *this = S_TRtpStreamStats();
    maxSeq = start;
    baseSeq = start;
}

void S_TRtpStreamStats::Add(unsigned short sequence, unsigned int rtpTimestamp, unsigned int arrival)
{
    ++received;
    // The signed 16-bit difference orders numbers across the wrap: from maxSeq 65535 to sequence 0
    // it is 1, so the packet is newer and, being the smaller number, adds a cycle. A late packet
    // gives a negative difference and leaves the maximum alone.
    const auto delta = static_cast<short>(static_cast<unsigned short>(sequence - maxSeq));
    if (delta >= 0) {
        if (sequence < maxSeq)
            ++cycles;
        maxSeq = sequence;
    }
    if (received > 1) {
        // The change in transit time since the previous packet. With arrivals 100 and 130 and
        // timestamps 1000 and 1020, the stored transit is 900 and the difference 130 - (1020 -
        // 900) = 10.
        const int difference = static_cast<int>(arrival - (rtpTimestamp - static_cast<unsigned int>(transit)));
        const long long magnitude = difference < 0 ? -static_cast<long long>(difference) : difference;
        jitter += (magnitude * 16 - jitter + 8) >> 4;
    }
    transit = static_cast<int>(rtpTimestamp - arrival);
}

void S_TRtpStreamStats::Read(unsigned char& fractionLost, unsigned int& cumulativeLost, unsigned int& jitterOut)
{
    const unsigned int expected = ExtendedMax() - baseSeq + 1;
    if (received == 0 || expected <= received)
        cumulativeLost = 0;
    else
        cumulativeLost = std::min(expected - received, 0xFFFFFFu);
    const unsigned int expectedSince = expected - expectedPrior;
    const unsigned int receivedSince = received - receivedPrior;
    expectedPrior = expected;
    receivedPrior = received;
    const int lostSince = static_cast<int>(expectedSince - receivedSince);
    // Duplicates can make lostSince zero or negative, which counts as no loss. 25 lost of 100 give
    // 25 * 256 / 100 = 64; a whole interval lost would give 256, hence the cap at 255.
    if (expectedSince == 0 || lostSince <= 0 || received == 0)
        fractionLost = 0;
    else
        fractionLost =
            static_cast<unsigned char>(std::min(255u, static_cast<unsigned int>(lostSince) * 256u / expectedSince));
    jitterOut = static_cast<unsigned int>(jitter >> 4);
}

C_TRtcpStat::C_TRtcpStat(I_TNetworkMessaging* link, I_TNetworkObserver* observer)
    : m_link(link)
    , m_observer(observer)
{
}

C_TRtcpStat::~C_TRtcpStat()
{
    // The keys are copied first because EndOfStream erases from the map being walked.
    std::vector<int> keys;
    for (const auto& entry : m_lastReport)
        keys.push_back(entry.first);
    for (int key : keys)
        EndOfStream(key);
}

void C_TRtcpStat::InitStream(int key)
{
    auto stats = std::make_unique<S_TRtpStreamStats>();
    stats->Init(0);
    m_streams[key] = std::move(stats);
    m_started[key] = false;
    // 0: the stream's first report goes out at the first pass after its first packet.
    m_lastReport[key] = 0;
}

void C_TRtcpStat::UpdateRTP(const S_TRtpHeaderInfo& header, unsigned int arrival, unsigned int counter)
{
    const int key = header.ssrc;
    if (m_streams.count(key) == 0)
        InitStream(key);
    S_TRtpStreamStats& stats = *m_streams[key];
    // Counting starts at the first packet's own number, so a stream that begins at 40000 does not
    // show 40000 packets lost.
    if (!m_started[key]) {
        m_started[key] = true;
        stats.Init(header.sequenceNumber);
    }
    stats.Add(header.sequenceNumber, header.timestamp, arrival);
    m_highestCounter = std::max(m_highestCounter, counter);
}

void C_TRtcpStat::ComputeRtcpStats(unsigned long long nowMs)
{
    const unsigned long long now = nowMs != 0 ? nowMs : C_TDatetime::currentTimestamp();
    for (auto& entry : m_lastReport) {
        // The first test also keeps the unsigned subtraction from wrapping when the clock is
        // behind the last report.
        if (now <= entry.second || now - entry.second <= ReportIntervalMs)
            continue;
        entry.second = now;
        auto stream = m_streams.find(entry.first);
        if (stream == m_streams.end() || !stream->second)
            continue;
        S_TRtcpStat report;
        report.m_sender = static_cast<unsigned long long>(static_cast<long long>(entry.first));
        stream->second->Read(report.m_fractionLost, report.m_cumulative_lost, report.m_jitter);
        report.m_maxCounter = m_highestCounter;
        if (m_link != nullptr)
            m_link->TSendMessage(&report);
        if (m_observer != nullptr) {
            m_observer->SetLossDown(static_cast<float>(report.m_fractionLost) * 100.0f / 255.0f);
            m_observer->SetJitterDown(static_cast<int>(report.m_jitter));
        }
    }
}

void C_TRtcpStat::ReceiveStat(S_TRtcpStat* report)
{
    if (report == nullptr || m_observer == nullptr)
        return;
    m_observer->SetLossUp(static_cast<float>(report->m_fractionLost) * 100.0f / 255.0f);
    m_observer->SetJitterUp(static_cast<int>(report->m_jitter));
}

void C_TRtcpStat::EndOfStream(int key)
{
    m_streams.erase(key);
    m_started.erase(key);
    m_lastReport.erase(key);
}

const S_TRtpStreamStats* C_TRtcpStat::GetStream(int key) const
{
    const auto it = m_streams.find(key);
    return it == m_streams.end() ? nullptr : it->second.get();
}
