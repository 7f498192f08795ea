#pragma once

#include "global/S_TMediaBuffer.h"

// One audio packet (RTP header of 16 bytes); see S_TMediaBuffer.
class S_TSoundBuffer : public S_TMediaBuffer
{
public:
    static constexpr unsigned int RtpHeaderSize = 16;

    S_TSoundBuffer();

    // Attaches plain samples the caller keeps alive until the record is sent.
    void SetSamples(unsigned char* samples, unsigned short size);
    unsigned char* GetSamples();
    unsigned short GetSampleSize();
};
