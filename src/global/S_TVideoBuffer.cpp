#include "global/S_TVideoBuffer.h"

S_TVideoBuffer::S_TVideoBuffer(unsigned short id)
    : S_TMediaBuffer(id, RtpHeaderSize)
{
}

QString S_TVideoBuffer::ToString()
{
    return QStringLiteral("VIDEO_BUFFER m_sessionId(") + QString::number(m_sessionId) + QStringLiteral(") m_counter(") +
           QString::number(m_counter) + QStringLiteral(") m_videoSize(") + QString::number(KnownPlainSize()) +
           QStringLiteral(") ");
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
