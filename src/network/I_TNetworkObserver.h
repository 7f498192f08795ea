/*
 * Contract between the code that reports a source's traffic and the code that reads the resulting
 * figures. Packets, round trips, losses, jitter and nacks go in through the reporting calls;
 * rates, averages and sizes come out through the getters. The class stores nothing, so keeping and
 * computing the figures is the implementer's work. The getters are not const, so a reader needs a
 * mutable observer.
 */
#pragma once

// The traffic figures of one traffic source as the regulator, the statistics
// and the media clients see them. Sizes are bytes, bandwidths bytes per
// second, times milliseconds, losses percent.
class I_TNetworkObserver
{
public:
    virtual ~I_TNetworkObserver() = default;

    // The count is 16 bits wide: a batch of 65536 packets would arrive as 0, so larger batches
    // have to be split.
    virtual void PacketSend(unsigned int size, unsigned short count, unsigned int duration) = 0;
    virtual void PacketReceive(unsigned int size, unsigned short count, unsigned int duration) = 0;
    // Also receives measured answers through the default RoundTripAnswered; an override of that
    // one must pass the value on itself if it is to land here.
    virtual void SetRoundTripTime(int rtt) = 0;
    virtual int GetRoundTripTime() = 0;
    // A measured answer to a round-trip probe; SetRoundTripTime also takes
    // corrections that no answer measured.
    virtual void RoundTripAnswered(int rtt) { SetRoundTripTime(rtt); }
    // Percent, not a fraction: 3 packets lost out of 200 is 1.5.
    virtual void SetLossUp(float loss) = 0;
    virtual float GetLossUp() = 0;
    virtual float GetAverageLossUp() = 0;
    virtual void SetLossDown(float loss) = 0;
    virtual float GetLossDown() = 0;
    virtual float GetAverageLossDown() = 0;
    virtual void SetJitterUp(int jitter) = 0;
    virtual int GetJitterUp() = 0;
    virtual void SetJitterDown(int jitter) = 0;
    virtual int GetJitterDown() = 0;
    // Unsigned, so a -1 standing for "not set" would convert to 4294967295.
    virtual void SetMinBitrate(unsigned int bitrate) = 0;
    virtual unsigned int GetMinBitrate() = 0;
    virtual void SetBitrate(unsigned int bitrate) = 0;
    virtual unsigned int GetBitrate() = 0;
    virtual void SetMaxBitrate(unsigned int bitrate) = 0;
    virtual unsigned int GetMaxBitrate() = 0;
    virtual float GetTotalBandwithCurrentUp() = 0;
    virtual float GetTotalBandwithAverrageUp() = 0;
    virtual float GetTotalBandwithMaxUp() = 0;
    virtual float GetAvailableBandwithUp() = 0;
    virtual float GetTotalBandwithCurrentDown() = 0;
    virtual float GetTotalBandwithAverrageDown() = 0;
    virtual float GetTotalBandwithMaxDown() = 0;
    // The return type ends at 4294967295 bytes, which a steady 1000000 bytes per second passes
    // after about 72 minutes.
    virtual unsigned int GetTotalSizeSent() = 0;
    virtual unsigned int GetTotalSizeReceive() = 0;
    virtual float GetBandwithCurrentUp() = 0;
    virtual float GetBandwithAverrageUp() = 0;
    virtual float GetBandwithMaxUp() = 0;
    virtual float GetPacketPerSecondUp() = 0;
    virtual float GetBandwithCurrentDown() = 0;
    virtual float GetBandwithAverrageDown() = 0;
    virtual float GetBandwithMaxDown() = 0;
    virtual float GetPacketPerSecondDown() = 0;
    virtual unsigned int GetSizeSent() = 0;
    virtual unsigned int GetSizeReceive() = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;
    virtual bool HasCorrectAverageValueUp() = 0;
    virtual bool HasCorrectAverageValueDown() = 0;
    virtual void SetNackUp(int nack) = 0;
    virtual int GetNackUp() = 0;
    virtual void SetNackDown(int nack) = 0;
    virtual int GetNackDown() = 0;
};
