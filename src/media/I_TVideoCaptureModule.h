#pragma once

#include "media/S_TVideoCaptureCapability.h"

#include <cstdint>

class C_TVideoFrame;

// Receives each captured picture, converted to I420, on the capture thread.
class I_TVideoCaptureDataCallback
{
public:
    virtual ~I_TVideoCaptureDataCallback() = default;
    virtual void OnIncomingCapturedFrame(const C_TVideoFrame& frame) = 0;
};

// One opened camera. Start, stop and the settings are called from one thread
// (the camera source's); pictures arrive on the backend's own thread.
class I_TVideoCaptureModule
{
public:
    virtual ~I_TVideoCaptureModule() = default;

    // The callback stays the caller's; deregister it before it goes.
    virtual void RegisterCaptureDataCallback(I_TVideoCaptureDataCallback* callback) = 0;
    virtual void DeRegisterCaptureDataCallback() = 0;
    // 0 when the start was accepted (it may finish in the background), -1 when refused.
    virtual int32_t StartCapture(const S_TVideoCaptureCapability& capability) = 0;
    // Waits for a start still running, then stops; 0, or -1 when it cannot.
    virtual int32_t StopCapture() = 0;
    virtual bool CaptureStarted() = 0;
    // The capability of the running capture, with the type the camera reports (NV12).
    virtual int32_t CaptureSettings(S_TVideoCaptureCapability& settings) = 0;
    virtual const char* CurrentDeviceName() const = 0;
    // Rotation (degrees) stamped on the frames that follow.
    virtual void SetCaptureRotation(int degrees) = 0;
};
