#pragma once

#include "media/S_TRtpHeader.h"

#include <cstdint>
#include <vector>

// A talker's stream for the tests: 20 ms Opus packets of a tone, made by the
// kit's encoder with FEC, and what plain libopus decodes from them in order.
struct S_TOpusPacket
{
    S_TRtpHeader header;
    std::vector<uint8_t> payload;
};

std::vector<S_TOpusPacket> MakeOpusStream(int packets, uint32_t ssrc, double hz = 440.0, int lossPercent = 0,
                                          double amplitude = 6000.0, uint16_t firstSequence = 0,
                                          uint32_t firstTimestamp = 0);
// libopus's own decode of the packets, in order, 960 samples each.
std::vector<int16_t> DecodeDirectly(const std::vector<S_TOpusPacket>& packets);
double Rms(const int16_t* samples, size_t count);
