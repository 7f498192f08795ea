#pragma once

#include "media/S_TRtpHeader.h"

// The decoder of one remote video stream as the video-stream provider keeps
// it: fed with depacketised payloads on the GUI thread, decoding and showing
// on a thread of its own.
class I_TVideoStreamDecoder
{
public:
    virtual ~I_TVideoStreamDecoder() = default;

    // Codec types: 0 VP8, 1 VP9, 2 H.264; any other decodes nothing. Starts decoding.
    virtual void Init(int codecType, int width, int height) = 0;
    // One payload (descriptor included) and its header: 0 when taken.
    virtual int IncommingPacket(const unsigned char* payload, unsigned long length, const S_TRtpHeader& header) = 0;
    // Binds the webcam views of the sender's slot again.
    virtual void refreshRenderer() = 0;
    // Ends decoding; frames already decoded may still arrive.
    virtual void Stop() = 0;
};
