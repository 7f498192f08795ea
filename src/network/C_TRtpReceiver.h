#pragma once

#include "network/C_TWarningLimiter.h"

#include <cstdint>
#include <functional>
#include <set>

class C_TRtcpStat;
class I_TRtpDataRenderer;
class S_TMediaBuffer;
class S_TMessage;
struct S_TRtpHeader;

// The RTP header of a received sound (170) or video (180) record and its
// arrival value: 0 for sound, the current time in milliseconds (modulo 2^32)
// for video. False for any other record or a header of the wrong length.
bool GetRtpHeader(const S_TMessage* record, S_TRtpHeader& header, unsigned int& arrival);

// The receive road of one media link: each received packet's header is read
// back, checked against its sender, counted in the link's statistics and
// handed to the sink that plays or decodes it. A packet whose SSRC is not
// the sender's slot in the session (or, for a stream whose SSRC is a
// resource, not one of the sender's own) is dropped: nobody speaks or shows
// as another participant. Runs on the link's thread under the media
// client's mutex.
class C_TRtpReceiver
{
public:
    enum class e_Result
    {
        Accepted,
        // Not a media record, or its header could not be read.
        BadHeader,
        // The SSRC is not the sender's slot (or stream).
        WrongSender,
        NoSink,
    };

    // Whether the SSRC names a stream of that sender.
    using SenderCheck = std::function<bool(unsigned long long sender, uint32_t ssrc)>;

    explicit C_TRtpReceiver(C_TRtcpStat* stats);
    // senderOwns, when given, replaces the check against the sender's slot.
    e_Result ReceiveRtpPacket(S_TMediaBuffer* record, I_TRtpDataRenderer* sink, const SenderCheck& senderOwns = {});

private:
    C_TRtcpStat* const m_stats;
    C_TWarningLimiter m_badHeaders;
    // Senders already logged for a foreign SSRC: one line each.
    std::set<unsigned long long> m_wrongSenders;
};
