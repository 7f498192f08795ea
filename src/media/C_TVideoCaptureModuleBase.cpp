#include "media/C_TVideoCaptureModuleBase.h"

#include "media/C_TMediaLogSink.h"
#include "media/C_TVideoFrame.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"

#include <utility>

namespace {

S_TVideoCaptureCapability Preset(int width, int height, int fps)
{
    S_TVideoCaptureCapability preset;
    preset.width = width;
    preset.height = height;
    preset.maxFPS = fps;
    preset.videoType = S_TVideoCaptureCapability::kTypeUYVY;
    return preset;
}

bool HasRow(const std::vector<S_TVideoCaptureCapability>& rows, int width, int height)
{
    for (const S_TVideoCaptureCapability& row : rows)
        if (row.width == width && row.height == height)
            return true;
    return false;
}

// The first refusal and every hundredth after it reach the log.
bool ShouldLog(unsigned int rejected)
{
    return rejected % 100 == 1;
}

} // namespace

S_TVideoCaptureCapability C_TVideoCaptureModuleBase::PresetFor(const S_TVideoCaptureCapability& requested)
{
    const int fps = requested.maxFPS;
    if (requested.width >= 1280 || requested.height >= 720)
        return Preset(1280, 720, fps);
    if (requested.width >= 640 || requested.height >= 480)
        return Preset(640, 480, fps);
    if (requested.width >= 352 || requested.height >= 288)
        return Preset(352, 288, fps);
    return Preset(192, 144, fps);
}

C_TVideoCaptureModuleBase::C_TVideoCaptureModuleBase(QByteArray uniqueId, std::vector<S_TVideoCaptureCapability> rows)
    : m_uniqueId(std::move(uniqueId))
    , m_rows(std::move(rows))
{
    m_capability.width = 640;
    m_capability.height = 480;
    m_capability.maxFPS = 30;
}

C_TVideoCaptureModuleBase::~C_TVideoCaptureModuleBase()
{
    // A backend that forgot ShutDown still must not leave a thread running.
    if (m_changeThread.joinable())
        m_changeThread.join();
}

void C_TVideoCaptureModuleBase::ShutDown()
{
    std::unique_lock<std::mutex> lock(m_changeMutex);
    WaitForChange(lock);
    if (m_changeThread.joinable())
        m_changeThread.join();
    if (m_capturing) {
        StopInBackground();
        m_capturing = false;
    }
}

void C_TVideoCaptureModuleBase::WaitForChange(std::unique_lock<std::mutex>& lock)
{
    m_changeDone.wait(lock, [this] { return !m_changing; });
}

void C_TVideoCaptureModuleBase::RegisterCaptureDataCallback(I_TVideoCaptureDataCallback* callback)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = callback;
}

void C_TVideoCaptureModuleBase::DeRegisterCaptureDataCallback()
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_callback = nullptr;
}

int32_t C_TVideoCaptureModuleBase::StartCapture(const S_TVideoCaptureCapability& capability)
{
    std::unique_lock<std::mutex> lock(m_changeMutex);
    WaitForChange(lock);
    if (capability.maxFPS > 60 || capability.maxFPS < 0 || capability.width <= 0 || capability.height <= 0)
        return -1;
    if (HasRow(m_rows, 1280, 720)) {
        if (capability.width > 1280 || capability.height > 720)
            return -1;
    } else if (HasRow(m_rows, 640, 480)) {
        if (capability.width > 640 || capability.height > 480)
            return -1;
    } else if (HasRow(m_rows, 352, 288)) {
        if (capability.width > 352 || capability.height > 288)
            return -1;
    }
    if (m_changeThread.joinable())
        m_changeThread.join();
    m_capability = capability;
    m_preset = PresetFor(capability);
    m_changing = true;
    m_capturing = true;
    m_changeThread = std::thread(&C_TVideoCaptureModuleBase::RunChange, this, true);
    return 0;
}

int32_t C_TVideoCaptureModuleBase::StopCapture()
{
    std::unique_lock<std::mutex> lock(m_changeMutex);
    WaitForChange(lock);
    if (m_changeThread.joinable())
        m_changeThread.join();
    if (!m_capturing)
        return 0;
    m_changing = true;
    m_capturing = false;
    m_changeThread = std::thread(&C_TVideoCaptureModuleBase::RunChange, this, false);
    return 0;
}

void C_TVideoCaptureModuleBase::RunChange(bool start)
{
    S_TVideoCaptureCapability preset;
    {
        std::lock_guard<std::mutex> lock(m_changeMutex);
        preset = m_preset;
    }
    if (start) {
        if (!StartInBackground(preset)) {
            C_TMediaLogSink::Log(QStringLiteral("C_TVideoCaptureModuleBase > camera ") + QString::fromUtf8(m_uniqueId)
                                 + QStringLiteral(" could not be opened"));
            m_capturing = false;
        }
    } else {
        StopInBackground();
    }
    std::lock_guard<std::mutex> lock(m_changeMutex);
    m_changing = false;
    m_changeDone.notify_all();
}

int32_t C_TVideoCaptureModuleBase::CaptureSettings(S_TVideoCaptureCapability& settings)
{
    std::lock_guard<std::mutex> lock(m_changeMutex);
    settings = m_capability;
    settings.videoType = S_TVideoCaptureCapability::kTypeNV12;
    return 0;
}

S_TVideoCaptureCapability C_TVideoCaptureModuleBase::ActivePreset() const
{
    std::lock_guard<std::mutex> lock(m_changeMutex);
    return m_preset;
}

bool C_TVideoCaptureModuleBase::IncomingFrame(const uint8_t* uyvy, size_t length,
                                              const S_TVideoCaptureCapability& frameInfo, int64_t captureTimeMs)
{
    const int width = frameInfo.width;
    const int height = frameInfo.height;
    QString refusal;
    if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
        refusal = QStringLiteral("size %1x%2").arg(width).arg(height);
    else if (uyvy == nullptr || length < static_cast<size_t>(width) * static_cast<size_t>(height) * 2)
        refusal = QStringLiteral("%1 bytes for %2x%3").arg(length).arg(width).arg(height);
    if (!refusal.isEmpty()) {
        if (ShouldLog(++m_rejected))
            C_TMediaLogSink::Log(CORVALE_FUNC + QStringLiteral(" > picture refused, ") + refusal);
        return false;
    }
    C_TVideoFrame frame = C_TVideoFrame::FromUYVY(uyvy, length, width, height);
    frame.SetRotation(m_rotation);
    frame.SetCaptureTimeMs(captureTimeMs != 0 ? captureTimeMs : static_cast<int64_t>(C_TDatetime::currentTimestamp()));
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (m_callback != nullptr)
        m_callback->OnIncomingCapturedFrame(frame);
    return true;
}
