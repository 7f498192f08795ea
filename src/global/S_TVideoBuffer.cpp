#include "global/S_TVideoBuffer.h"

S_TVideoBuffer::S_TVideoBuffer(unsigned short id)
    : S_TMediaBuffer(id, RtpHeaderSize, "VIDEO_BUFFER", "m_videoSize")
{
}

void S_TVideoBuffer::SetVideo(unsigned char* video, unsigned short size)
{
    AttachPlain(video, size);
}

unsigned char* S_TVideoBuffer::GetVideo()
{
    return Plain();
}

unsigned short S_TVideoBuffer::GetVideoSize()
{
    return PlainSize();
}
