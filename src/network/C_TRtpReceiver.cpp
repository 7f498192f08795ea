/*
 * Decides whether a received media record may reach its sink. GetRtpHeader reads the header by the
 * record's kind, ReceiveRtpPacket then compares the SSRC with the sender, and what passes goes to
 * the statistics and on to the sink. The order matters: a packet refused at one step leaves no
 * trace in the later ones, so foreign or unplayed packets do not distort the loss figures.
 */
#include "network/C_TRtpReceiver.h"

#include "global/S_TSoundBuffer.h"
#include "global/S_TVideoBuffer.h"
#include "media/AudioRtpHeader.h"
#include "media/I_TRtpDataRenderer.h"
#include "media/VideoRtpHeader.h"
#include "network/C_TRtcpStat.h"
#include "network/I_TServersManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

bool GetRtpHeader(const S_TMessage* record, S_TRtpHeader& header, unsigned int& arrival)
{
    if (record == nullptr)
        return false;
    const auto* media = static_cast<const S_TMediaBuffer*>(record);
    if (record->m_id == MSG_VIDEO_BUFFER) {
        arrival = static_cast<unsigned int>(C_TDatetime::currentTimestamp());
        return ReadVideoRTPHeaderBuff(media->m_rtpHeader, header);
    }
    if (record->m_id == MSG_SOUND_BUFFER) {
        arrival = 0;
        // The header's length is fixed: a shorter or longer one is not this kind's.
        return media->m_rtpHeader.size() == kAudioRtpHeaderSize && ReadAudioRTPHeaderBuff(media->m_rtpHeader, header);
    }
    return false;
}

C_TRtpReceiver::C_TRtpReceiver(C_TRtcpStat* stats)
    : m_stats(stats)
{
}

C_TRtpReceiver::e_Result C_TRtpReceiver::ReceiveRtpPacket(S_TMediaBuffer* record, I_TRtpDataRenderer* sink,
                                                          const SenderCheck& senderOwns)
{
    S_TRtpHeader header;
    unsigned int arrival = 0;
    if (!GetRtpHeader(record, header, arrival)) {
        // The limiter decides when a line is due and fills in the number it reports, so a stream
        // of bad records does not flood the log.
        int unlogged = 0;
        if (m_badHeaders.Count(unlogged))
            LOG_WARNING(CORVALE_FUNC
                        + QStringLiteral(" > %1 media record(s) with an unreadable RTP header dropped").arg(unlogged));
        return e_Result::BadHeader;
    }
    const I_TServersManager* servers = I_TServersManager::getInstance();
    // Without a servers manager the slot is -1 and, unless senderOwns is given, the packet is
    // refused. The sign is tested before the cast, which would turn -1 into 4294967295, a possible
    // SSRC.
    const int slot = servers != nullptr ? servers->GetSlot(record->m_sender) : -1;
    const bool owned = senderOwns ? senderOwns(record->m_sender, header.ssrc)
                                  : slot >= 0 && static_cast<uint32_t>(slot) == header.ssrc;
    if (!owned) {
        if (m_wrongSenders.insert(record->m_sender).second)
            LOG_WARNING(CORVALE_FUNC
                        + QStringLiteral(" > packets of user %1 claim SSRC %2, not its slot %3: dropped")
                              .arg(record->m_sender)
                              .arg(header.ssrc)
                              .arg(slot));
        return e_Result::WrongSender;
    }
    if (sink == nullptr)
        return e_Result::NoSink;
    if (m_stats != nullptr)
        m_stats->UpdateRTP({static_cast<int>(header.ssrc), header.sequence, header.timestamp}, arrival,
                           record->m_counter);
    // GetRtpHeader lets through sound and video records alone, so the other branch can only be
    // video.
    if (record->m_id == MSG_SOUND_BUFFER) {
        auto* sound = static_cast<S_TSoundBuffer*>(record);
        sink->RtpData(sound->GetSamples(), sound->GetSampleSize(), header, static_cast<int>(arrival));
    } else {
        auto* video = static_cast<S_TVideoBuffer*>(record);
        sink->RtpData(video->GetVideo(), video->GetVideoSize(), header, static_cast<int>(arrival));
    }
    return e_Result::Accepted;
}
