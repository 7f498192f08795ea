#pragma once

#include <QRect>

#include <atomic>
#include <functional>

class QImage;

// The remote-control callbacks offered to an outside plug-in: which shared
// stream it controls, and the geometry of this machine's screen share (the
// capture rectangle and scale of bitmap source 1). Owned by the image-stream
// provider, which tells it of the pictures and the stop notices of the
// controlled stream. No plug-in is ever loaded: these are entry points only.
class C_TDllRemoteControl
{
public:
    // The screen share's geometry, installed at start-up (the bitmap sources
    // sit above the resources); empty hooks answer the null rectangle and 100.
    struct S_THooks
    {
        std::function<QRect()> hostCaptureRect;
        std::function<int()> hostScaleFactor;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TDllRemoteControl() = default;
    virtual ~C_TDllRemoteControl() = default;
    C_TDllRemoteControl(const C_TDllRemoteControl&) = delete;
    C_TDllRemoteControl& operator=(const C_TDllRemoteControl&) = delete;

    virtual void StartControl(unsigned int id);
    virtual void StopControl();
    virtual QRect GetHostCaputreRect();
    virtual int GetHostDPIScaleFactor();
    // What the controlled stream showed: nothing to do without a plug-in.
    virtual void UpdateStream(const QImage& /*picture*/) {}
    // The controlled stream's owner stopped sharing it; logged only.
    virtual void StopSharing();

    bool IsControling(unsigned int id) const { return id == m_controlled; }

private:
    std::atomic<unsigned int> m_controlled{0};
    std::atomic<unsigned int> m_state{0};
};
