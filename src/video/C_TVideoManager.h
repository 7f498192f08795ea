#pragma once

#include <atomic>

// The video manager: the capture-pace flags the bitrate
// regulator sets from the processor load: while m_cpu_slow is set the capture
// keeps at most one frame per 250 ms, while m_cpu_very_slow one per 1000 ms.
class C_TVideoManager
{
public:
    static std::atomic<bool> m_cpu_slow;
    static std::atomic<bool> m_cpu_very_slow;
};
