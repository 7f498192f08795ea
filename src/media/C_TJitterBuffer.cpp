#include "media/C_TJitterBuffer.h"

#include "media/C_TMediaLogSink.h"

#include <opus.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {
// 120 ms, the longest Opus packet.
constexpr int kMaxPacketSamples = 5760;
constexpr int kSamplesPerMs = kAudioRate / 1000;
constexpr int kMinTargetMs = 40;
constexpr int kMaxTargetMs = 1000;
// Buffer above target + this leaves out a frame of silence: nobody hears a
// pause shortened by 10 ms, and what a stalled playout or a late burst left
// in the buffer is gone before the next words instead of delaying them.
constexpr int kQuietTrimMarginMs = 10;
// A spurt whose buffer ran dry waits this many frames (100 ms) for its next
// packet, in silence, and plays on from it as soon as it comes: a packet a
// busy machine held up is heard as a gap as long as its lateness, not one
// lengthened by buffering the whole target again. Nothing after that long:
// the talker stopped.
constexpr int kMaxLateFrames = 10;
// A frame whose samples all stay within this is silence (about -54 dBFS).
constexpr int kQuietSample = 64;
// The talker sends at most this much of the silence before its words
// ahead of them, in one burst with the first words.
constexpr int kMaxPreRollMs = 100;
constexpr size_t kDelayWindow = 50;
// The share of the window's latest arrivals that the target ignores: one
// packet held up by a busy machine would otherwise set the delay of every
// spurt for a second, and a stall that long is concealed anyway.
constexpr size_t kIgnoredLatePerCent = 5;
} // namespace

C_TJitterBuffer::C_TJitterBuffer()
    : m_decodeScratch(kMaxPacketSamples)
    , m_targetMs(kMinTargetMs)
{
    int error = OPUS_OK;
    m_decoder = opus_decoder_create(kAudioRate, 1, &error);
    if (error != OPUS_OK) {
        C_TMediaLogSink::Log(QStringLiteral("C_TJitterBuffer::C_TJitterBuffer > opus_decoder_create failed: ")
                             + QString::fromLatin1(opus_strerror(error)));
        m_decoder = nullptr;
    }
    m_staged.reserve(kMaxPacketSamples + kAudioFrameSamples);
}

C_TJitterBuffer::~C_TJitterBuffer()
{
    if (m_decoder != nullptr)
        opus_decoder_destroy(m_decoder);
}

C_TJitterBuffer::e_InsertResult C_TJitterBuffer::InsertPacket(const S_TRtpHeader& header, const uint8_t* payload,
                                                              size_t length, uint32_t receiveTime)
{
    if (header.payloadType != S_TRtpHeader::kPayloadOpus)
        return e_InsertResult::WrongPayloadType;
    if (length == 0 || payload == nullptr)
        return e_InsertResult::Empty;
    if (length > kMaxPayloadBytes)
        return e_InsertResult::TooLarge;

    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t sequence = header.sequence;
    if (m_haveSequence) {
        const auto step = static_cast<int16_t>(static_cast<uint16_t>(header.sequence - m_highestSequence));
        sequence = m_highestSequence + step;
    }

    e_InsertResult result = e_InsertResult::Inserted;
    if (BreaksStreamLocked(sequence, header.timestamp)) {
        FlushLocked();
        m_havePlayed = false;
        m_relativeDelays.clear();
        m_restArrivals.clear();
        m_haveSequence = false;
        sequence = header.sequence;
        result = e_InsertResult::Resynchronised;
    } else if (m_havePlayed && sequence <= m_lastPlayedSequence) {
        return e_InsertResult::Late;
    } else if (m_packets.count(sequence) != 0) {
        return e_InsertResult::Duplicate;
    }

    if (static_cast<int>(m_packets.size()) >= kMaxPackets) {
        FlushLocked();
        result = e_InsertResult::Flushed;
    }

    S_TPacket packet;
    packet.timestamp = header.timestamp;
    const int duration = opus_packet_get_nb_samples(payload, static_cast<opus_int32>(length), kAudioRate);
    // A packet Opus cannot read still takes its place; decoding it conceals.
    packet.duration = duration > 0 ? std::min(duration, kMaxPacketSamples) : m_lastDuration;
    const int packetDuration = packet.duration;
    packet.payload.assign(payload, payload + length);
    m_packets.emplace(sequence, std::move(packet));
    if (!m_haveSequence || sequence > m_highestSequence)
        m_highestSequence = sequence;
    m_haveSequence = true;

    if (BufferedSamplesLocked() > kMaxDelayMs * kSamplesPerMs) {
        auto kept = m_packets.extract(sequence);
        FlushLocked();
        m_packets.insert(std::move(kept));
        result = e_InsertResult::Flushed;
    }
    // The packets of one burst that began reaching a buffer at rest (a talk
    // spurt's pre-roll) left the talker together: only the newest tells the
    // link's delay, the older ones' age is not jitter. That holds when the
    // playout started on the burst's first packets before the rest came.
    // A packet that arrives within half its own length of the one before
    // came faster than the talker speaks: the two left together.
    const bool together = m_haveArrival && receiveTime - m_lastArrival < static_cast<uint32_t>(packetDuration / 2)
                          && !m_relativeDelays.empty();
    if (!together)
        m_burstAtRest = !m_playing;
    const bool sameBurst = together && m_burstAtRest;
    // What reaches the buffer at rest, and the rest of a burst that began so,
    // may be a pre-roll, whose packets left the talker together, in order,
    // however they came in: an earlier one that came in order less than
    // half its timestamps' distance ahead of this one was sent ahead of its
    // time, and its age is no jitter. (The talker's first pre-roll packet
    // may come on its own, a few milliseconds before the others.) A packet
    // that came out of order was late, and that is jitter.
    const bool atRest = !m_playing || sameBurst;
    if (!atRest)
        m_restArrivals.clear();
    while (atRest && !m_restArrivals.empty() && !m_relativeDelays.empty()) {
        const S_TArrival& earlier = m_restArrivals.back();
        const auto advance = static_cast<int32_t>(header.timestamp - earlier.timestamp);
        if (!earlier.inOrder || advance <= 0 || receiveTime - earlier.receiveTime >= static_cast<uint32_t>(advance / 2))
            break;
        m_restArrivals.pop_back();
        m_relativeDelays.pop_back();
    }
    m_burstPackets = sameBurst ? m_burstPackets + 1 : 1;
    m_lastArrival = receiveTime;
    m_haveArrival = true;
    UpdateDelayLocked(header.timestamp, receiveTime);
    if (atRest) {
        m_restArrivals.push_back({receiveTime, header.timestamp, sequence == m_highestSequence});
        // The window's oldest went: so did its arrival, if it came at rest.
        while (m_restArrivals.size() > m_relativeDelays.size())
            m_restArrivals.pop_front();
    }
    return result;
}

bool C_TJitterBuffer::BreaksStreamLocked(int64_t sequence, uint32_t timestamp) const
{
    int64_t referenceSequence = 0;
    uint32_t referenceTimestamp = 0;
    int duration = m_lastDuration;
    if (m_havePlayed) {
        referenceSequence = m_lastPlayedSequence;
        referenceTimestamp = m_lastPlayedTimestamp;
    } else if (!m_packets.empty()) {
        referenceSequence = m_packets.begin()->first;
        referenceTimestamp = m_packets.begin()->second.timestamp;
        duration = m_packets.begin()->second.duration;
    } else {
        return false;
    }
    const int64_t steps = sequence - referenceSequence;
    if (steps > kMaxPackets || steps < -kMaxPackets)
        return true;
    const auto expected = static_cast<uint32_t>(referenceTimestamp + static_cast<uint32_t>(steps * duration));
    const auto offset = static_cast<int32_t>(timestamp - expected);
    return offset > kMaxDelayMs * kSamplesPerMs || offset < -kMaxDelayMs * kSamplesPerMs;
}

void C_TJitterBuffer::UpdateDelayLocked(uint32_t timestamp, uint32_t receiveTime)
{
    m_relativeDelays.push_back(static_cast<int32_t>(receiveTime - timestamp));
    if (m_relativeDelays.size() > kDelayWindow)
        m_relativeDelays.pop_front();
    m_sortedDelays.assign(m_relativeDelays.begin(), m_relativeDelays.end());
    const size_t late = m_sortedDelays.size() - 1 - m_sortedDelays.size() * kIgnoredLatePerCent / 100;
    std::nth_element(m_sortedDelays.begin(), m_sortedDelays.begin() + static_cast<std::ptrdiff_t>(late),
                     m_sortedDelays.end());
    const int32_t high = m_sortedDelays[late];
    const int32_t low =
        *std::min_element(m_sortedDelays.begin(), m_sortedDelays.begin() + static_cast<std::ptrdiff_t>(late) + 1);
    const int64_t jitterMs = (static_cast<int64_t>(high) - low) / kSamplesPerMs;
    const int64_t target = jitterMs + m_lastDuration / kSamplesPerMs;
    m_targetMs = static_cast<int>(std::clamp<int64_t>(target, kMinTargetMs, kMaxTargetMs));
}

bool C_TJitterBuffer::ResumesLocked() const
{
    if (m_lateFrames == 0 || m_packets.empty())
        return false;
    // The packet after the last one played, not one after a loss or the
    // first of the talker's next spurt, whose timestamp jumps the pause.
    const auto& next = *m_packets.begin();
    return next.first == m_lastPlayedSequence + 1
           && next.second.timestamp == m_lastPlayedTimestamp + static_cast<uint32_t>(m_lastDuration);
}

bool C_TJitterBuffer::CanStartLocked() const
{
    if (m_packets.empty())
        return false;
    const int held = BufferedSamplesLocked();
    if (held < m_targetMs * kSamplesPerMs)
        return false;
    // A burst that reached the buffer at rest is a pre-roll still coming in
    // while its newest packet is older than the link's least delay says a
    // live one would be: the talker sends the silence it kept, oldest first,
    // then the words. Started on the first of them, the playout would take
    // that silence at once into the device's queue, where no trim reaches
    // it, and the words would come later than the target.
    if (!m_burstAtRest || m_burstPackets < 2 || m_relativeDelays.size() < 2
        || held >= (m_targetMs + kMaxPreRollMs) * kSamplesPerMs)
        return true;
    const int32_t newest = m_relativeDelays.back();
    const int32_t least = *std::min_element(m_relativeDelays.begin(), std::prev(m_relativeDelays.end()));
    return newest - least <= m_packets.rbegin()->second.duration / 2;
}

int C_TJitterBuffer::BufferedSamplesLocked() const
{
    int samples = static_cast<int>(m_staged.size());
    for (const auto& entry : m_packets)
        samples += entry.second.duration;
    return samples;
}

void C_TJitterBuffer::StageLocked(const int16_t* samples, int count, uint32_t timestamp)
{
    if (m_staged.empty())
        m_stagedTimestamp = timestamp;
    m_staged.insert(m_staged.end(), samples, samples + count);
}

bool C_TJitterBuffer::ProduceLocked()
{
    if (m_packets.empty())
        return false;
    const int64_t wanted = m_lastPlayedSequence + 1;
    // Nothing older than the packet wanted may block the queue.
    while (!m_packets.empty() && m_packets.begin()->first < wanted)
        m_packets.erase(m_packets.begin());
    if (m_packets.empty())
        return false;
    auto next = m_packets.begin();
    int16_t* pcm = m_decodeScratch.data();
    int decoded = 0;
    uint32_t timestamp = 0;
    if (next->first == wanted) {
        const S_TPacket& packet = next->second;
        decoded = opus_decode(m_decoder, packet.payload.data(), static_cast<opus_int32>(packet.payload.size()), pcm,
                              kMaxPacketSamples, 0);
        if (decoded < 0)
            decoded = opus_decode(m_decoder, nullptr, 0, pcm, packet.duration, 0);
        timestamp = packet.timestamp;
        m_lastDuration = packet.duration;
        m_packets.erase(next);
    } else {
        // The packet wanted is lost: its successor may carry a copy of it.
        const int duration = m_lastDuration;
        if (next->first == wanted + 1)
            decoded = opus_decode(m_decoder, next->second.payload.data(),
                                  static_cast<opus_int32>(next->second.payload.size()), pcm, duration, 1);
        else
            decoded = opus_decode(m_decoder, nullptr, 0, pcm, duration, 0);
        timestamp = m_lastPlayedTimestamp + static_cast<uint32_t>(m_lastDuration);
    }
    if (decoded < 0) {
        std::fill_n(pcm, m_lastDuration, int16_t{0});
        decoded = m_lastDuration;
    }
    m_lastPlayedSequence = wanted;
    m_lastPlayedTimestamp = timestamp;
    StageLocked(pcm, decoded, timestamp);
    return true;
}

bool C_TJitterBuffer::GetAudio(S_TAudioFrame10ms& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_decoder == nullptr)
        return false;
    const auto silence = [&out] {
        std::memset(out.samples, 0, sizeof(out.samples));
        out.samplesPerChannel = kAudioFrameSamples;
        out.timestamp = 0;
        out.muted = true;
        return true;
    };
    if (!m_playing && ResumesLocked()) {
        m_playing = true;
        m_lateFrames = 0;
    }
    if (!m_playing) {
        if (m_lateFrames > 0 && ++m_lateFrames > kMaxLateFrames)
            m_lateFrames = 0;
        if (!CanStartLocked())
            return silence();
        m_playing = true;
        m_lateFrames = 0;
        // The spurt starts from its oldest packet: the pre-roll's silence
        // above the target goes below, frame by frame, and stops at the
        // first sound, which may be the word's onset that the talker's
        // voice detection caught late.
        const auto& first = *m_packets.begin();
        m_lastPlayedSequence = first.first - 1;
        m_lastDuration = first.second.duration;
        m_lastPlayedTimestamp = first.second.timestamp - static_cast<uint32_t>(m_lastDuration);
        m_havePlayed = true;
    }

    // Silence above the target goes at once, whatever its length: the next
    // words then come at the target's delay however the surplus arose (a
    // pre-roll that came in pieces, a stalled playout), not at a delay that
    // depends on how much of the pause was left when they arrived. Only
    // silence goes: a frame of sound left out would cut a word, and the
    // surplus held in speech goes in its next pause.
    while (BufferedSamplesLocked() > (m_targetMs + kQuietTrimMarginMs) * kSamplesPerMs) {
        while (m_staged.size() < 2u * kAudioFrameSamples && ProduceLocked()) {
        }
        const bool quiet = m_staged.size() >= 2u * kAudioFrameSamples
                           && std::all_of(m_staged.begin(), m_staged.begin() + kAudioFrameSamples, [](int16_t sample) {
                                  return sample >= -kQuietSample && sample <= kQuietSample;
                              });
        if (!quiet)
            break;
        m_staged.erase(m_staged.begin(), m_staged.begin() + kAudioFrameSamples);
        m_stagedTimestamp += kAudioFrameSamples;
        ++m_accelerated;
    }
    while (m_staged.size() < static_cast<size_t>(kAudioFrameSamples) && ProduceLocked()) {
    }
    if (m_staged.empty()) {
        // The talker stopped, or a packet is late: buffer again before
        // playing on, unless the packet the spurt waits for comes soon.
        m_playing = false;
        m_lateFrames = 1;
        return silence();
    }
    const size_t served = std::min(m_staged.size(), static_cast<size_t>(kAudioFrameSamples));
    std::copy_n(m_staged.begin(), served, out.samples);
    std::fill(out.samples + served, out.samples + kAudioFrameSamples, int16_t{0});
    out.samplesPerChannel = kAudioFrameSamples;
    out.timestamp = m_stagedTimestamp;
    out.muted = false;
    m_staged.erase(m_staged.begin(), m_staged.begin() + static_cast<std::ptrdiff_t>(served));
    m_stagedTimestamp += static_cast<uint32_t>(served);
    return true;
}

void C_TJitterBuffer::FlushLocked()
{
    m_packets.clear();
    m_staged.clear();
    m_playing = false;
    m_lateFrames = 0;
}

void C_TJitterBuffer::Flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FlushLocked();
}

int C_TJitterBuffer::CurrentBufferMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return BufferedSamplesLocked() / kSamplesPerMs;
}

int C_TJitterBuffer::TargetDelayMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targetMs;
}

int C_TJitterBuffer::PacketCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_packets.size());
}

bool C_TJitterBuffer::IsIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_playing && !CanStartLocked() && !ResumesLocked();
}

unsigned int C_TJitterBuffer::AcceleratedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accelerated;
}
