#include "global/S_TSoundBuffer.h"

S_TSoundBuffer::S_TSoundBuffer()
    : S_TMediaBuffer(MSG_SOUND_BUFFER, RtpHeaderSize)
{
}

QString S_TSoundBuffer::ToString()
{
    return QStringLiteral("SOUND_BUFFER m_sessionId(") + QString::number(m_sessionId) + QStringLiteral(") m_counter(") +
           QString::number(m_counter) + QStringLiteral(") m_samplesSize(") + QString::number(KnownPlainSize()) +
           QStringLiteral(") ");
}

void S_TSoundBuffer::SetSamples(unsigned char* samples, unsigned short size)
{
    AttachPlain(samples, size);
}

unsigned char* S_TSoundBuffer::GetSamples()
{
    return Plain();
}

unsigned short S_TSoundBuffer::GetSampleSize()
{
    return PlainSize();
}
