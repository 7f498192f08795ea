#pragma once

// The network and mixing format of the room's audio: 48 kHz, one channel,
// 10 ms frames of 480 samples.
constexpr int kAudioRate = 48000;
constexpr int kAudioFrameSamples = 480;
constexpr int kAudioFrameMs = 10;
