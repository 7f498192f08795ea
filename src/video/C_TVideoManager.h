#pragma once

#include <atomic>

// The video manager: the capture-pace flags the bitrate
// regulator sets from the processor load: while m_cpu_slow is set the capture
// keeps at most one frame per 250 ms, while m_cpu_very_slow one per 1000 ms.
// It also holds the local webcam permission the room's rights give the local
// participant; the main camera source follows it while one exists.
class C_TVideoManager
{
public:
    static std::atomic<bool> m_cpu_slow;
    static std::atomic<bool> m_cpu_very_slow;

    virtual ~C_TVideoManager() = default;

    // Allows or forbids the local webcam; without a main camera source there
    // is nothing to start or stop.
    virtual void SetAllowCam(bool allow) { m_camAllowed = allow; }
    bool IsCamAllowed() const { return m_camAllowed; }

    // The table's video life: the stream resource of the local webcam once the
    // local participant exists, every video source and bitmap stream stopped
    // when the table ends, and the sources forgotten by the reset after it.
    virtual void CreateMyWebcamResId() {}
    virtual void StopAll() {}
    virtual void Reset() {}

private:
    bool m_camAllowed = true;
};
