// The video half of the media links as the start-up unit wires it: packets
// and stream announcements reach the video-stream provider only from the
// participant whose stream they name.
#include "global/S_TVideoBuffer.h"
#include "global/S_TVideoStream.h"
#include "manager/C_TMain.h"
#include "manager/RoomFixture.h"
#include "media/VideoRtpHeader.h"
#include "network/C_TRTPSequencerClient.h"
#include "network/C_TRtpReceiver.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "support/LogCapture.h"
#include "utils/C_TByteArray.h"
#include "zek/C_ZEKUser.h"

#include <memory>

namespace {

// Bob (0x68, slot 6) shows his webcam as stream 700; Cleo (0x69) has none.
class VideoWiring : public RoomFixture
{
protected:
    void SetUp() override
    {
        // People are seated only once the base fixture is up, and the core's own room is saved
        // before it is replaced, so that TearDown can put it back.
        RoomFixture::SetUp();
        SeatMe(false);
        Seat(6, 0x68, QStringLiteral("Bob"))->SetWebcamID(kBobsStream);
        Seat(7, 0x69, QStringLiteral("Cleo"));
        m_coreRoom = m_core->m_room;
        m_core->m_room = m_room.get();
        m_resources.Init();
        // The core borrows this pointer: the manager is a member of the fixture and is initialised
        // before the core can reach it.
        m_core->m_resourceManager = &m_resources;
        m_hooks = C_TRTPSequencerClient::GetMediaHooks();
        // If this fails, googletest skips the test body but still runs TearDown, so the core's
        // pointers are restored either way.
        ASSERT_TRUE(m_hooks.receiveRtpPacket && m_hooks.videoStream) << "installed by the start-up unit";
    }
    void TearDown() override
    {
        // The core lets go of the fixture's manager and room before the base is torn down and the
        // members are destroyed.
        m_core->m_resourceManager = nullptr;
        m_core->m_room = m_coreRoom;
        RoomFixture::TearDown();
    }
    C_TResourceStreamVideoProvider* Provider()
    {
        return dynamic_cast<C_TResourceStreamVideoProvider*>(
            m_resources.GetResourceContentProvider(I_TResource::TVideoStream));
    }
    // The sender is set on the record and the SSRC in the RTP header, independently, so a test can
    // let one participant send under another's stream.
    void Packets(unsigned long long sender, unsigned int ssrc, int count)
    {
        S_TRtpHeader header;
        header.payloadType = S_TRtpHeader::kPayloadVideoBase;
        header.ssrc = ssrc;
        header.video.codec = S_TRtpVideoHeader::kCodecVp8;
        header.video.width = 320;
        header.video.height = 240;
        unsigned char payload[] = {0x10, 0x9d};
        for (int packet = 0; packet < count; ++packet) {
            // Numbering restarts at 0 on each call, so a call with count 3 sends 0, 1 and 2.
            header.sequence = static_cast<uint16_t>(packet);
            S_TVideoBuffer record;
            record.m_sender = sender;
            CreateVideoRTPHeaderBuff(header, record.m_rtpHeader);
            record.SetVideo(payload, sizeof(payload));
            m_hooks.receiveRtpPacket(&record, m_receiver);
        }
    }
    void Announce(unsigned long long sender, unsigned int stream)
    {
        S_TVideoStream record;
        record.m_sender = sender;
        record.resID = stream;
        record.width = 320;
        record.height = 240;
        record.codec = S_TRtpVideoHeader::kCodecVp8;
        record.start = true;
        m_hooks.videoStream(&record);
    }

    static constexpr unsigned int kBobsStream = 700;
    C_TRoom* m_coreRoom = nullptr;
    C_TResourceManager m_resources;
    C_TRTPSequencerClient::S_TMediaHooks m_hooks;
    C_TRtpReceiver m_receiver{nullptr};
};

// Covers both mismatches: Cleo names Bob's stream 700, then Bob names 701, which is not his
// webcam. Each is dropped with one log line, hence the count of 2. Bob's announcement of 700 then
// makes a decoder without a single packet.
TEST_F(VideoWiring, OnlyTheOwnerOfAStreamAnnouncesIt)
{
    LogCapture log;
    Announce(0x69, kBobsStream);
    Announce(0x68, 701);
    EXPECT_FALSE(Provider()->HasDecoder(kBobsStream));
    EXPECT_FALSE(Provider()->HasDecoder(701));
    EXPECT_EQ(log.Count(QStringLiteral("not one of its own: dropped")), 2);

    Announce(0x68, kBobsStream);
    EXPECT_TRUE(Provider()->HasDecoder(kBobsStream));
}

TEST_F(VideoWiring, PacketsReachTheProviderOnlyUnderTheirSendersStream)
{
    LogCapture log;
    // One packet more than the provider's threshold, so a missing decoder below comes from the
    // sender check and not from too few packets.
    const int enough = C_TResourceStreamVideoProvider::kPacketsBeforeDecoder + 1;
    Packets(0x69, kBobsStream, enough);
    Packets(0x68, 701, enough);
    EXPECT_FALSE(Provider()->HasDecoder(kBobsStream));
    EXPECT_FALSE(Provider()->HasDecoder(701));
    EXPECT_EQ(log.Count(QStringLiteral("claim SSRC")), 2) << "one line per sender";

    // The same number of packets from the stream's owner does make the decoder, which proves that
    // the count used for the refused senders was sufficient.
    Packets(0x68, kBobsStream, enough);
    EXPECT_TRUE(Provider()->HasDecoder(kBobsStream));
}

} // namespace
