#pragma once

#include <map>
#include <memory>

class I_TNetworkMessaging;
class I_TNetworkObserver;
class S_TRtcpStat;

// The fields of a received RTP header the receive statistics need.
struct S_TRtpHeaderInfo
{
    int ssrc = 0;
    unsigned short sequenceNumber = 0;
    unsigned int timestamp = 0;
};

// Receiver statistics of RFC 3550 (appendix A.3 and A.8) for one stream.
struct S_TRtpStreamStats
{
    unsigned short cycles = 0;
    unsigned short maxSeq = 0;
    unsigned short baseSeq = 0;
    unsigned int received = 0;
    unsigned int receivedPrior = 0;
    unsigned int expectedPrior = 0;
    long long jitter = 0; // 16 times the interarrival jitter
    int transit = 0;

    void Init(unsigned short start);
    void Add(unsigned short sequence, unsigned int rtpTimestamp, unsigned int arrival);
    // Fraction lost since the previous report, cumulative lost, jitter; resets
    // the "previous report" counters.
    void Read(unsigned char& fractionLost, unsigned int& cumulativeLost, unsigned int& jitterOut);
    unsigned int ExtendedMax() const { return static_cast<unsigned int>(cycles) * 65536u + maxSeq; }
};

// The RTCP statistics of one media client: per received stream, a report to
// the server every 2000 ms; reports about the own stream from the others go
// to the observer. No lock: the media client calls it under its own mutex.
class C_TRtcpStat
{
public:
    static constexpr unsigned long long ReportIntervalMs = 2000;

    C_TRtcpStat(I_TNetworkMessaging* link, I_TNetworkObserver* observer);
    ~C_TRtcpStat();
    C_TRtcpStat(const C_TRtcpStat&) = delete;
    C_TRtcpStat& operator=(const C_TRtcpStat&) = delete;

    void InitStream(int key);
    void UpdateRTP(const S_TRtpHeaderInfo& header, unsigned int arrival, unsigned int counter);
    // Sends the due reports; nowMs: the media clock, current time when 0.
    void ComputeRtcpStats(unsigned long long nowMs = 0);
    void ReceiveStat(S_TRtcpStat* report);
    void EndOfStream(int key);

    // For inspection: null for an unknown stream.
    const S_TRtpStreamStats* GetStream(int key) const;
    unsigned int GetHighestCounter() const { return m_highestCounter; }
    void SetLink(I_TNetworkMessaging* link) { m_link = link; }

private:
    I_TNetworkMessaging* m_link;
    I_TNetworkObserver* m_observer;
    std::map<int, std::unique_ptr<S_TRtpStreamStats>> m_streams;
    std::map<int, bool> m_started;
    std::map<int, unsigned long long> m_lastReport;
    unsigned int m_highestCounter = 0;
};
