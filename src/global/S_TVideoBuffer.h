#pragma once

#include "global/S_TMediaBuffer.h"

// One video packet (RTP header of 20 bytes); see S_TMediaBuffer. The video
// encoder marks the buffers it sends for every receiver but the sender.
class S_TVideoBuffer : public S_TMediaBuffer
{
public:
    static constexpr unsigned int RtpHeaderSize = 20;

    explicit S_TVideoBuffer(unsigned short id = MSG_VIDEO_BUFFER);

    // Attaches plain video bytes the caller keeps alive until the record is sent.
    void SetVideo(unsigned char* video, unsigned short size);
    unsigned char* GetVideo();
    unsigned short GetVideoSize();
};
