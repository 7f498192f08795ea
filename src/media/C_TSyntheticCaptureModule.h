#pragma once

#include "media/C_TVideoCaptureModuleBase.h"
#include "media/S_TSyntheticCameraConfig.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The synthetic camera opened: a thread of its own paints packed UYVY
// pictures of the preset's size and hands them to the capture base.
class C_TSyntheticCaptureModule : public C_TVideoCaptureModuleBase
{
public:
    explicit C_TSyntheticCaptureModule(const S_TSyntheticCameraConfig& config);
    ~C_TSyntheticCaptureModule() override;

    // Pictures delivered since the module was made.
    unsigned int DeliveredFrames() const { return m_delivered; }
    // Starts that have finished (the background part included).
    unsigned int FinishedStarts() const { return m_finishedStarts; }

    // Paints picture number index of the pattern (exposed for tests and benchmarks).
    static void Paint(std::vector<uint8_t>& uyvy, int width, int height, const QColor& colour, unsigned int index);

protected:
    bool StartInBackground(const S_TVideoCaptureCapability& preset) override;
    void StopInBackground() override;

private:
    void Deliver(S_TVideoCaptureCapability preset);

    const S_TSyntheticCameraConfig m_config;
    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stop = false;
    std::atomic<unsigned int> m_delivered{0};
    std::atomic<unsigned int> m_finishedStarts{0};
};
