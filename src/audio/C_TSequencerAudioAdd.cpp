#include "audio/C_TSequencerAudioAdd.h"

#include "audio/AudioMath.h"
#include "media/AudioFormat.h"
#include "media/C_TJitterBuffer.h"
#include "media/C_TNtpClock.h"
#include "utils/LogMacros.h"

#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <mutex>

namespace {

QString Hex(int id)
{
    return QString::number(static_cast<unsigned int>(id), 16);
}

// t in ms to the nearest count of 10 ms frames.
int Frames(unsigned long long t)
{
    return static_cast<int>(t * kAudioFrameSamples / 10 + 241) / kAudioFrameSamples;
}

} // namespace

C_TSequencerAudioAdd::C_TSequencerAudioAdd() = default;

C_TSequencerAudioAdd::~C_TSequencerAudioAdd()
{
    LOG1(QStringLiteral("C_TSequencerAudioAdd::~C_TSequencerAudioAdd()"));
    Delete();
}

void C_TSequencerAudioAdd::CreateLocked(int max)
{
    LOG1(QStringLiteral("C_TSequencerAudioAdd::~Create() for ") + QString::number(max));
    m_maxClients = std::max(max, 0);
    m_ids.reset(new std::atomic<int>[static_cast<size_t>(m_maxClients)]);
    m_buffers.reset(new std::atomic<C_TJitterBuffer*>[static_cast<size_t>(m_maxClients)]);
    for (int i = 0; i < m_maxClients; ++i) {
        m_ids[i].store(-1);
        m_buffers[i].store(nullptr);
    }
    m_active.store(0);
    m_startTime = 0;
    m_lastTime = 0;
    m_framesCounted = 0;
    m_lastStep = 0;
}

void C_TSequencerAudioAdd::DeleteLocked()
{
    m_ids.reset();
    m_buffers.reset();
    m_owned.clear();
    m_maxClients = 0;
}

void C_TSequencerAudioAdd::Create(int max)
{
    std::unique_lock<std::shared_mutex> lock(m_tableMutex);
    CreateLocked(max);
}

void C_TSequencerAudioAdd::Delete()
{
    std::unique_lock<std::shared_mutex> lock(m_tableMutex);
    DeleteLocked();
}

void C_TSequencerAudioAdd::Reset(int max)
{
    std::unique_lock<std::shared_mutex> lock(m_tableMutex);
    DeleteLocked();
    CreateLocked(max);
}

int C_TSequencerAudioAdd::MaxClients() const
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    return m_maxClients;
}

void C_TSequencerAudioAdd::AddClient(int id)
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() == id) {
            LOG_ERROR(QStringLiteral("C_TSequencerAudioAdd::AddClient() > client already added ID=0x") + Hex(id));
            return;
        }
    }
    if (m_maxClients == 0) {
        LOG_ERROR(QStringLiteral("C_TSequencerAudioAdd::AddClient() > max client is 0"));
        return;
    }
    int slot = -1;
    for (int i = 0; i < m_maxClients && slot < 0; ++i) {
        if (m_ids[i].load() == -1)
            slot = i;
    }
    if (slot < 0)
        return;
    LOG1(QStringLiteral("C_TSequencerAudioAdd::AddClient() > AUDIO ADD client ID=0x") + Hex(id));
    // AddClient and Reset share the core thread, so m_owned changes under the
    // shared lock only here; the playout thread never touches it.
    m_owned.push_back(std::make_unique<C_TJitterBuffer>());
    m_buffers[slot].store(m_owned.back().get());
    m_ids[slot].store(id);
    ++m_active;
}

void C_TSequencerAudioAdd::RemoveClient(int id)
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() != id)
            continue;
        LOG1(QStringLiteral("C_TSequencerAudioAdd::AddClient() > AUDIO REMOVE client ID=0x") + Hex(id));
        m_ids[i].store(-1);
        --m_active;
        if (C_TJitterBuffer* buffer = m_buffers[i].load())
            buffer->Flush();
        return;
    }
    LOG_ERROR(QStringLiteral("C_TSequencerAudioAdd::RemoveClient() > client unknow client ID=0x") + Hex(id));
}

int C_TSequencerAudioAdd::GetClientIdx(int id) const
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() == id)
            return i;
    }
    return -1;
}

int C_TSequencerAudioAdd::GetAnotherClientIdx(int id) const
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        const int other = m_ids[i].load();
        if (other >= 0 && other != id)
            return i;
    }
    return -1;
}

C_TJitterBuffer* C_TSequencerAudioAdd::JitterBuffer(int slot) const
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    return slot >= 0 && slot < m_maxClients ? m_buffers[slot].load() : nullptr;
}

void C_TSequencerAudioAdd::SetComplexity(int complexity)
{
    m_complexity.store(std::clamp(complexity, 1, 10));
}

int C_TSequencerAudioAdd::GetTimeInNbSample(unsigned long long ms)
{
    if (m_startTime == 0) {
        m_startTime = ms;
        m_lastTime = ms;
        m_framesCounted = 0;
        m_lastStep = 0;
        return 0;
    }
    if (ms == m_lastTime)
        return m_lastStep * kAudioFrameSamples;
    m_lastStep = static_cast<uint16_t>(Frames(ms - m_startTime) - m_framesCounted);
    m_framesCounted += m_lastStep;
    m_lastTime = ms;
    return m_lastStep * kAudioFrameSamples;
}

int C_TSequencerAudioAdd::GetNbSampleToSend(unsigned long long ms, int slot)
{
    const int samples = std::min(GetTimeInNbSample(ms), kMaxSamplesToSend);
    return GetAnotherClientIdx(slot) >= 0 ? samples : 0;
}

void C_TSequencerAudioAdd::LogEnque()
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() < 0)
            continue;
        const C_TJitterBuffer* buffer = m_buffers[i].load();
        LOG1(QStringLiteral("C_TSequencerAudioAdd::EnqueBuff Buffer %1 size(ms) is %2")
                 .arg(i)
                 .arg(buffer != nullptr ? buffer->CurrentBufferMs() : 0));
    }
}

int C_TSequencerAudioAdd::GetAudio(webrtc::AudioFrame* out)
{
    if (out == nullptr)
        return -1;
    int32_t sums[kAudioFrameSamples] = {};
    uint32_t timestamp = 0;
    S_TAudioFrame10ms frame;
    {
        std::shared_lock<std::shared_mutex> lock(m_tableMutex);
        for (int i = 0; i < m_maxClients; ++i) {
            if (m_ids[i].load() < 0)
                continue;
            C_TJitterBuffer* buffer = m_buffers[i].load();
            if (buffer == nullptr || !buffer->GetAudio(frame))
                continue;
            if (!frame.muted) {
                const size_t count = std::min<size_t>(frame.samplesPerChannel, kAudioFrameSamples);
                for (size_t s = 0; s < count; ++s)
                    sums[s] += frame.samples[s];
            }
            if (timestamp == 0)
                timestamp = frame.timestamp;
        }
    }
    int16_t mixed[kAudioFrameSamples];
    for (int s = 0; s < kAudioFrameSamples; ++s)
        mixed[s] = Add16(sums[s], 0);
    out->UpdateFrame(out->id_, timestamp, mixed, kAudioFrameSamples, kAudioRate, webrtc::AudioFrame::kNormalSpeech,
                     webrtc::AudioFrame::kVadActive, 1);
    return 0;
}

bool C_TSequencerAudioAdd::HasAudio() const
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() < 0)
            continue;
        const C_TJitterBuffer* buffer = m_buffers[i].load();
        if (buffer != nullptr && !buffer->IsIdle())
            return true;
    }
    return false;
}

void C_TSequencerAudioAdd::SetPacketListener(std::function<void()> listener)
{
    std::unique_lock<std::shared_mutex> lock(m_tableMutex);
    m_packetListener = std::move(listener);
}

void C_TSequencerAudioAdd::RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header, int /*arrival*/)
{
    std::shared_lock<std::shared_mutex> lock(m_tableMutex);
    for (int i = 0; i < m_maxClients; ++i) {
        if (m_ids[i].load() != static_cast<int>(header.ssrc) || header.ssrc > 0x7FFFFFFFu)
            continue;
        C_TJitterBuffer* buffer = m_buffers[i].load();
        if (buffer == nullptr)
            return;
        const uint32_t receiveTime = C_TNtpClock::ToSampleUnits(C_TNtpClock::CurrentNtpTime(), kAudioRate);
        buffer->InsertPacket(header, length > 0 ? payload : nullptr, length > 0 ? static_cast<size_t>(length) : 0,
                             receiveTime);
        if (m_packetListener)
            m_packetListener();
        return;
    }
}
