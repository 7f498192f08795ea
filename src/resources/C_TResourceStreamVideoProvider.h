#pragma once

#include "media/I_TRtpDataRenderer.h"
#include "resources/I_ResourceContentProvider.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class C_TVideoFrame;
class I_TResourceManager;
class I_TVideoRender;
class I_TVideoStreamDecoder;
class S_TVideoStream;

// The content provider of video streams (webcams): one decoder per remote
// stream, made when the stream is announced (183) or when its packets keep
// coming without one, fed with the packets of the video link; and the shown
// frames, local and remote, turned into the stream resource's picture and
// handed to the webcam views. It also records which local capture source
// feeds which stream resource.
//
// Threads: registration and freeing run on the GUI thread, announcements and
// packets on the video link's thread; UpdateResFromFrame on the decoders'
// threads and the camera's capture thread, under the resource table's lock,
// which also serialises the use of the frame buffers. m_mutex guards the
// decoders and the packet counters.
class C_TResourceStreamVideoProvider : public I_ResourceContentProvider, public I_TRtpDataRenderer
{
public:
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;
    // Packets of a stream without decoder dropped before one is made from their header.
    static constexpr int kPacketsBeforeDecoder = 50;
    static constexpr unsigned int kNoSource = 0xFFFFFFFFU;

    // Installed at start-up.
    struct S_THooks
    {
        // The decoder of a remote stream; without it no remote stream is decoded.
        std::function<std::unique_ptr<I_TVideoStreamDecoder>(unsigned int streamId)> createDecoder;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    explicit C_TResourceStreamVideoProvider(I_TResourceManager* resources = nullptr);
    ~C_TResourceStreamVideoProvider() override;
    C_TResourceStreamVideoProvider(const C_TResourceStreamVideoProvider&) = delete;
    C_TResourceStreamVideoProvider& operator=(const C_TResourceStreamVideoProvider&) = delete;

    I_TResource::eResourceType GetResourceType() const override { return I_TResource::TVideoStream; }
    bool HaveResource(unsigned int resId) override;
    // Ends the stream: the local record goes, the decoder is stopped (and kept).
    void FreeResource(unsigned int resId) override;
    unsigned int GetNbResource() override { return static_cast<unsigned int>(m_localStreams.size()); }

    // One received packet of a remote stream, its SSRC the stream's resource id.
    void RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header, int arrival) override;
    // A stream announcement: start makes the decoder, stop ends the stream.
    void VideoStream(const S_TVideoStream* message);
    // Makes the decoder of resId unless it has one; codec in the RTP video numbering (2 VP8, 3 VP9, 4 H.264).
    void RemoteStream(unsigned char codec, unsigned int resId, int width, int height);

    void RegisterStream(unsigned int sourceId, unsigned int resId);
    // The capture source recorded for resId, or kNoSource.
    unsigned int GetResStreamID(unsigned int resId) const;
    // The first resource (ascending) the source feeds, or 0.
    unsigned int GetStreamResID(unsigned int sourceId) const;

    // Shows one frame of resId: its resource's picture and the views given.
    // False for an empty frame, one over 1920 x 1080, or no video-stream
    // resource of that id. Any thread.
    virtual bool UpdateResFromFrame(unsigned int resId, const C_TVideoFrame& frame, I_TVideoRender* first,
                                    I_TVideoRender* second);
    // Every decoder binds its views again.
    void refreshRenderer();

    bool HasDecoder(unsigned int resId) const;
    size_t StoppedDecoders() const;

private:
    I_TResourceManager* const m_resources;
    std::map<unsigned int, unsigned int> m_localStreams;
    std::map<unsigned int, std::unique_ptr<I_TVideoStreamDecoder>> m_decoders;
    std::map<unsigned int, int> m_packetCounters;
    // The pictures of each stream, made at its first frame and reused: the
    // newest one may still be waiting for the GUI thread (or held by a view),
    // the other is written. A view keeping both makes the stream allocate.
    struct S_TFrameImages
    {
        QImage images[2];
        // The stream resource took the size of its first frame.
        bool sized = false;
    };
    std::map<unsigned int, S_TFrameImages> m_frameImages;
    std::vector<std::unique_ptr<I_TVideoStreamDecoder>> m_stoppedDecoders;
    mutable std::mutex m_mutex;
};
