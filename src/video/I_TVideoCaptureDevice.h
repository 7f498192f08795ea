#pragma once

#include <QString>

// One video source as the video manager drives it: a camera, or any device
// that feeds a local video-stream resource. Source 10 is the user's webcam.
// Every operation runs on the GUI thread.
class I_TVideoCaptureDevice
{
public:
    virtual ~I_TVideoCaptureDevice() = default;

    virtual void SetSourceID(unsigned int sourceId) = 0;
    // Starts capturing into a stream resource at a wanted size; a resource id
    // of 0 and a size of 0 x 0 leave both to the device (its own resource, the
    // configured resolution).
    virtual void StartCapture(unsigned int resourceId, int width, int height) = 0;
    virtual void StopCapture() = 0;
    virtual bool IsCapturing() const = 0;
    // The size the stream is sent at; 0 x 0 before any start.
    virtual int GetCaptureWidth() const { return 0; }
    virtual int GetCaptureHeight() const { return 0; }
    // The next picture sent is a key frame: 0, or negative when no encoder runs.
    virtual int RequestKeyframeOnNextCapture() { return -2; }
    // Binds the local renderers again after a webcam view came or went.
    virtual void refreshRenderer() = 0;
    // The next key frame follows after that many ticks, so that a newcomer
    // gets a whole picture soon.
    virtual void SetNextKeyFrameCpt(int count) = 0;
    // Once per core tick.
    virtual void Update() = 0;
    virtual QString GetDeviceUniqueID() const = 0;
};
