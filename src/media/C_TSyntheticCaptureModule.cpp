#include "media/C_TSyntheticCaptureModule.h"

#include "media/C_TVideoDeviceInfoBase.h"

#include <algorithm>
#include <chrono>

namespace {

// Studio-range BT.601, as cameras deliver.
void ToYuv(const QColor& colour, uint8_t& y, uint8_t& u, uint8_t& v)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    y = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    u = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    v = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

} // namespace

C_TSyntheticCaptureModule::C_TSyntheticCaptureModule(const S_TSyntheticCameraConfig& config)
    : C_TVideoCaptureModuleBase(
        config.uniqueId, C_TVideoDeviceInfoBase::PresetRows(config.has352x288, config.has640x480, config.has1280x720))
    , m_config(config)
{
}

C_TSyntheticCaptureModule::~C_TSyntheticCaptureModule()
{
    ShutDown();
    StopInBackground();
}

void C_TSyntheticCaptureModule::Paint(std::vector<uint8_t>& uyvy, int width, int height, const QColor& colour,
                                      unsigned int index)
{
    uyvy.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
    uint8_t y = 0;
    uint8_t u = 0;
    uint8_t v = 0;
    ToYuv(colour, y, u, v);
    const int barWidth = std::max(2, width / 8) & ~1;
    const int barStart = static_cast<int>((index * 8u) % static_cast<unsigned int>(width)) & ~1;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = uyvy.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 2;
        for (int x = 0; x < width; x += 2) {
            const bool bar = x >= barStart && x < barStart + barWidth;
            uint8_t* pair = line + x * 2;
            pair[0] = bar ? 128 : u;
            pair[1] = bar ? 235 : y;
            pair[2] = bar ? 128 : v;
            pair[3] = bar ? 235 : y;
        }
    }
}

bool C_TSyntheticCaptureModule::StartInBackground(const S_TVideoCaptureCapability& preset)
{
    if (m_config.startDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_config.startDelayMs));
    if (m_config.refuseOpen)
        return false;
    StopInBackground();
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stop = false;
    }
    m_thread = std::thread(&C_TSyntheticCaptureModule::Deliver, this, preset);
    ++m_finishedStarts;
    return true;
}

void C_TSyntheticCaptureModule::StopInBackground()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stop = true;
    }
    m_stopWake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void C_TSyntheticCaptureModule::Deliver(S_TVideoCaptureCapability preset)
{
    const int fps = std::max(1, std::min(60, m_config.fps));
    const auto period = std::chrono::microseconds(1000000 / fps);
    std::vector<uint8_t> picture;
    S_TVideoCaptureCapability info = preset;
    info.videoType = S_TVideoCaptureCapability::kTypeUYVY;
    auto next = std::chrono::steady_clock::now();
    for (unsigned int index = 0;; ++index) {
        const bool stalled =
            m_config.stallAfterFrames >= 0 && index >= static_cast<unsigned int>(m_config.stallAfterFrames);
        if (!stalled) {
            Paint(picture, preset.width, preset.height, m_config.colour, index);
            if (IncomingFrame(picture.data(), picture.size(), info, 0))
                ++m_delivered;
        }
        next += period;
        std::unique_lock<std::mutex> lock(m_stopMutex);
        if (m_stopWake.wait_until(lock, next, [this] { return m_stop; }))
            return;
    }
}
