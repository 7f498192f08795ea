#include "audio/C_TMixPlayout.h"

#include "audio/C_TSequencerAudioAdd.h"
#include "media/AudioFormat.h"

#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cstring>

C_TMixPlayout::C_TMixPlayout(C_TSequencerAudioAdd& mixer)
    : m_mixer(mixer)
    , m_frame(new webrtc::AudioFrame)
{
}

C_TMixPlayout::~C_TMixPlayout() = default;

int32_t C_TMixPlayout::RecordedDataIsAvailable(const void*, size_t, size_t, size_t, uint32_t, uint32_t, int32_t,
                                               uint32_t, bool, uint32_t&)
{
    return 0;
}

int32_t C_TMixPlayout::NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels,
                                        uint32_t sampleRate, void* audioSamples, size_t& samplesOut,
                                        int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
{
    samplesOut = 0;
    if (elapsedTimeMs != nullptr)
        *elapsedTimeMs = -1;
    if (ntpTimeMs != nullptr)
        *ntpTimeMs = -1;
    if (audioSamples == nullptr || channels == 0 || bytesPerSample != channels * sizeof(int16_t)
        || sampleRate != static_cast<uint32_t>(kAudioRate))
        return 0;
    auto* out = static_cast<int16_t*>(audioSamples);
    const size_t count = std::min(samplesPerChannel, static_cast<size_t>(kAudioFrameSamples));
    if (m_mixer.GetAudio(m_frame.get()) != 0)
        return 0;
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c)
            out[i * channels + c] = m_frame->data_[i];
    samplesOut = count;
    return 0;
}
