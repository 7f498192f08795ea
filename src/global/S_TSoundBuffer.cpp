#include "global/S_TSoundBuffer.h"

S_TSoundBuffer::S_TSoundBuffer()
    : S_TMediaBuffer(MSG_SOUND_BUFFER, RtpHeaderSize, "SOUND_BUFFER", "m_samplesSize")
{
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
