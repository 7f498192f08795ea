/*
 * Wraps one speex resampler state: Init builds it for a pair of rates and a channel count, and
 * Resample pushes each block through it. Speex counts in frames (one sample per channel) while
 * callers count samples, so Resample divides by m_channels on the way in and multiplies on the way
 * out. An Init refused for its arguments leaves an existing state as it is.
 */
#include "media/C_TPushResampler.h"

#include "media/C_TMediaLogSink.h"

#include <speex/speex_resampler.h>

#include <algorithm>

namespace {
// Speex's quality scale is 0–10; 5 is its VoIP choice.
constexpr int kQuality = 5;
} // namespace

C_TPushResampler::~C_TPushResampler()
{
    if (m_state != nullptr)
        speex_resampler_destroy(m_state);
}

bool C_TPushResampler::Init(int sourceRate, int destinationRate, int channels)
{
    const auto rateOk = [](int rate) { return rate >= 8000 && rate <= 192000; };
    if (!rateOk(sourceRate) || !rateOk(destinationRate) || channels < 1 || channels > 2) {
        C_TMediaLogSink::Log(QStringLiteral("C_TPushResampler::Init > unsupported %1 Hz -> %2 Hz, %3 channels")
                                 .arg(sourceRate)
                                 .arg(destinationRate)
                                 .arg(channels));
        return false;
    }
    // The same settings keep the state and its filter history, so Init may be called again between
    // blocks without a break in the sound.
    if (m_state != nullptr && sourceRate == m_sourceRate && destinationRate == m_destinationRate
        && channels == m_channels)
        return true;
    if (m_state != nullptr)
        speex_resampler_destroy(m_state);
    int error = RESAMPLER_ERR_SUCCESS;
    m_state = speex_resampler_init(static_cast<spx_uint32_t>(channels), static_cast<spx_uint32_t>(sourceRate),
                                   static_cast<spx_uint32_t>(destinationRate), kQuality, &error);
    if (m_state == nullptr || error != RESAMPLER_ERR_SUCCESS) {
        C_TMediaLogSink::Log(QStringLiteral("C_TPushResampler::Init > ")
                             + QString::fromLatin1(speex_resampler_strerror(error)));
        m_state = nullptr;
        return false;
    }
    // Skips the filter's leading silence, so the first block can give fewer frames than its length
    // suggests.
    speex_resampler_skip_zeros(m_state);
    m_sourceRate = sourceRate;
    m_destinationRate = destinationRate;
    m_channels = channels;
    return true;
}

int C_TPushResampler::Resample(const int16_t* source, size_t sourceCount, int16_t* destination,
                               size_t destinationCapacity)
{
    if (m_state == nullptr || source == nullptr || destination == nullptr)
        return -1;
    const size_t frames = sourceCount / static_cast<size_t>(m_channels);
    // Rounded up: 480 frames from 48000 to 11025 Hz make 110.25, so room for 111 is required, or
    // 222 samples in stereo.
    const size_t needed = (frames * static_cast<size_t>(m_destinationRate) + static_cast<size_t>(m_sourceRate) - 1)
                          / static_cast<size_t>(m_sourceRate);
    if (destinationCapacity / static_cast<size_t>(m_channels) < needed)
        return -1;
    auto inFrames = static_cast<spx_uint32_t>(frames);
    auto outFrames = static_cast<spx_uint32_t>(destinationCapacity / static_cast<size_t>(m_channels));
    if (speex_resampler_process_interleaved_int(m_state, source, &inFrames, destination, &outFrames)
        != RESAMPLER_ERR_SUCCESS)
        return -1;
    return static_cast<int>(outFrames) * m_channels;
}
