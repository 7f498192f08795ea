#pragma once

#include "network/I_TNetworkObserver.h"
#include "utils/C_TList.h"

#include <QList>
#include <QMutex>

#include <atomic>

// The traffic figures of one traffic source. Link and media threads account
// packets (each list under its own mutex); Update works on copies at most
// every 500 ms over a 15 s window. The single figures are atomics: one party
// writes each, readers on other threads may see a value one update old.
class C_TNetworkObserver : public I_TNetworkObserver
{
public:
    // One accounted send or receive; lists keep the newest first.
    struct s_packetInfo
    {
        float size = 0.0f;           // effective bytes (after the loss share)
        unsigned short count = 0;    // packets
        unsigned int duration = 0;   // milliseconds the record covers
        unsigned long long time = 0; // when it was recorded
    };
    using PacketList = C_TList<s_packetInfo>;

    static constexpr unsigned long long UpdatePeriodMs = 500;
    static constexpr unsigned int WindowMs = 15000;

    C_TNetworkObserver() = default;
    ~C_TNetworkObserver() override = default;
    C_TNetworkObserver(const C_TNetworkObserver&) = delete;
    C_TNetworkObserver& operator=(const C_TNetworkObserver&) = delete;

    void PacketSend(unsigned int size, unsigned short count, unsigned int duration) override;
    void PacketReceive(unsigned int size, unsigned short count, unsigned int duration) override;
    void SetRoundTripTime(int rtt) override;
    int GetRoundTripTime() override { return m_rtt; }
    void RoundTripAnswered(int rtt) override;
    // The last answered probe as measured, not smoothed, and when it came
    // (C_TDatetime::currentTimestamp; 0 before the first answer).
    int GetLastAnsweredRoundTrip() const { return m_lastAnsweredRtt; }
    unsigned long long GetLastAnswerTime() const { return m_lastAnswerTime; }
    void SetLossUp(float loss) override;
    float GetLossUp() override { return m_lossUp; }
    float GetAverageLossUp() override { return m_averageLossUp; }
    void SetLossDown(float loss) override;
    float GetLossDown() override { return m_lossDown; }
    float GetAverageLossDown() override { return m_averageLossDown; }
    void SetJitterUp(int jitter) override;
    int GetJitterUp() override { return m_jitterUp; }
    void SetJitterDown(int jitter) override;
    int GetJitterDown() override { return m_jitterDown; }
    void SetMinBitrate(unsigned int bitrate) override { m_minBitrate = bitrate; }
    unsigned int GetMinBitrate() override { return m_minBitrate; }
    void SetBitrate(unsigned int bitrate) override { m_bitrate = bitrate; }
    unsigned int GetBitrate() override { return m_bitrate; }
    void SetMaxBitrate(unsigned int bitrate) override;
    unsigned int GetMaxBitrate() override { return m_maxBitrate; }
    float GetTotalBandwithCurrentUp() override { return m_currentUp; }
    float GetTotalBandwithAverrageUp() override { return m_averageUp; }
    float GetTotalBandwithMaxUp() override { return m_maxAverageUp; }
    float GetAvailableBandwithUp() override { return m_availableUp; }
    float GetTotalBandwithCurrentDown() override { return m_currentDown; }
    float GetTotalBandwithAverrageDown() override { return m_averageDown; }
    float GetTotalBandwithMaxDown() override { return m_maxAverageDown; }
    unsigned int GetTotalSizeSent() override { return static_cast<unsigned int>(m_totalSent.load()); }
    unsigned int GetTotalSizeReceive() override { return static_cast<unsigned int>(m_totalReceived.load()); }
    float GetBandwithCurrentUp() override { return m_currentUp; }
    float GetBandwithAverrageUp() override { return m_averageUp; }
    float GetBandwithMaxUp() override { return m_maxAverageUp; }
    float GetPacketPerSecondUp() override { return m_packetsPerSecondUp; }
    float GetBandwithCurrentDown() override { return m_currentDown; }
    float GetBandwithAverrageDown() override { return m_averageDown; }
    float GetBandwithMaxDown() override { return m_maxAverageDown; }
    float GetPacketPerSecondDown() override { return m_packetsPerSecondDown; }
    unsigned int GetSizeSent() override;
    unsigned int GetSizeReceive() override;
    void Update() override;
    void Reset() override;
    bool HasCorrectAverageValueUp() override;
    bool HasCorrectAverageValueDown() override;
    void SetNackUp(int nack) override { m_nackUp = nack; }
    int GetNackUp() override { return m_nackUp; }
    void SetNackDown(int nack) override { m_nackDown = nack; }
    int GetNackDown() override { return m_nackDown; }

    // Packets per second over the window: counts of the records not older
    // than max(window, their duration), over max(their durations, window).
    static float CalculNbPacketPerSecond(const PacketList& list, unsigned int window, unsigned long long now);
    // Bytes per second over the window, the same walk with sizes.
    static float CalculSize(const PacketList& list, unsigned int window, unsigned long long now);

private:
    static float CalculCurrent(const PacketList& list, unsigned long long now);
    static unsigned int SumRecent(const PacketList& list, unsigned long long now);
    static void Account(PacketList& list, QMutex& mutex, const s_packetInfo& info);
    static void Prune(PacketList& list, QMutex& mutex, unsigned long long now);

    PacketList m_sent;
    PacketList m_received;

    std::atomic<float> m_maxAverageUp{0.0f};
    std::atomic<float> m_currentUp{0.0f};
    std::atomic<float> m_averageUp{0.0f};
    std::atomic<float> m_packetsPerSecondUp{0.0f};
    std::atomic<unsigned long long> m_totalSent{0};

    std::atomic<float> m_maxAverageDown{0.0f};
    std::atomic<float> m_currentDown{0.0f};
    std::atomic<float> m_averageDown{0.0f};
    std::atomic<float> m_packetsPerSecondDown{0.0f};
    std::atomic<unsigned long long> m_totalReceived{0};

    std::atomic<float> m_availableUp{0.0f};
    std::atomic<int> m_rtt{0};
    std::atomic<int> m_lastAnsweredRtt{0};
    std::atomic<unsigned long long> m_lastAnswerTime{0};
    std::atomic<float> m_lossUp{0.0f};
    std::atomic<float> m_lossDown{0.0f};
    std::atomic<int> m_jitterUp{0};
    std::atomic<int> m_jitterDown{0};
    std::atomic<int> m_nackUp{0};
    std::atomic<int> m_nackDown{0};
    std::atomic<float> m_lastLossUp{0.0f};
    std::atomic<float> m_lastLossDown{0.0f};
    std::atomic<int> m_lastJitterUp{0};
    std::atomic<int> m_lastJitterDown{0};
    std::atomic<unsigned int> m_minBitrate{0};
    std::atomic<unsigned int> m_bitrate{0};
    std::atomic<unsigned int> m_maxBitrate{0};
    std::atomic<unsigned long long> m_lastUpdate{0};
    std::atomic<unsigned long long> m_lastLossUpTime{0};
    std::atomic<unsigned long long> m_lastLossDownTime{0};
    std::atomic<float> m_averageLossUp{0.0f};
    std::atomic<float> m_averageLossDown{0.0f};

    QMutex m_sentMutex;
    QMutex m_receivedMutex;

    std::atomic<unsigned long long> m_firstReceive{0};
    std::atomic<unsigned long long> m_firstSend{0};
};
