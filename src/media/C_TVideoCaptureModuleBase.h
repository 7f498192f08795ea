#pragma once

#include "media/I_TVideoCaptureModule.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// What every camera backend shares: the start rules and the preset choice,
// the serialisation of starts and stops (each runs in the background, and
// every later start or stop waits until no change is in progress), and the
// entry point that checks a packed UYVY picture, converts it to I420 and
// hands it to the registered callback under the module's lock.
class C_TVideoCaptureModuleBase : public I_TVideoCaptureModule
{
public:
    // The capture presets, smallest first: low (192x144), 352x288, 640x480, 1280x720.
    static S_TVideoCaptureCapability PresetFor(const S_TVideoCaptureCapability& requested);

    // rows are the camera's capability rows (which presets it can take).
    C_TVideoCaptureModuleBase(QByteArray uniqueId, std::vector<S_TVideoCaptureCapability> rows);
    ~C_TVideoCaptureModuleBase() override;

    void RegisterCaptureDataCallback(I_TVideoCaptureDataCallback* callback) override;
    void DeRegisterCaptureDataCallback() override;
    // Refused: maxFPS above 60 or negative, a width or height not above 0, a
    // size beyond the largest preset the camera takes.
    int32_t StartCapture(const S_TVideoCaptureCapability& capability) override;
    int32_t StopCapture() override;
    bool CaptureStarted() override { return m_capturing; }
    int32_t CaptureSettings(S_TVideoCaptureCapability& settings) override;
    const char* CurrentDeviceName() const override { return m_uniqueId.constData(); }
    void SetCaptureRotation(int degrees) override { m_rotation = degrees; }

    // The preset the running capture was opened with.
    S_TVideoCaptureCapability ActivePreset() const;
    // The backend's entry point for one picture of frameInfo.width x
    // frameInfo.height x 2 bytes; a capture time of 0 stamps the current time.
    // False (logged) for a size not above 0, odd, or bytes too few.
    bool IncomingFrame(const uint8_t* uyvy, size_t length, const S_TVideoCaptureCapability& frameInfo,
                       int64_t captureTimeMs);
    unsigned int RejectedFrames() const { return m_rejected; }

protected:
    // Run on the change thread: open the camera and deliver pictures of
    // preset's size through IncomingFrame until StopInBackground; false when
    // the camera cannot be opened.
    virtual bool StartInBackground(const S_TVideoCaptureCapability& preset) = 0;
    virtual void StopInBackground() = 0;
    // A backend's destructor calls it first: waits for a change and stops
    // a running capture while the backend still exists.
    void ShutDown();

private:
    void WaitForChange(std::unique_lock<std::mutex>& lock);
    void RunChange(bool start);

    const QByteArray m_uniqueId;
    const std::vector<S_TVideoCaptureCapability> m_rows;

    // Guards the change flag, the change thread and the capabilities.
    mutable std::mutex m_changeMutex;
    std::condition_variable m_changeDone;
    bool m_changing = false;
    std::thread m_changeThread;
    S_TVideoCaptureCapability m_capability;
    S_TVideoCaptureCapability m_preset;
    std::atomic<bool> m_capturing{false};

    // Held while a picture is converted and delivered, and while the callback changes.
    std::mutex m_callbackMutex;
    I_TVideoCaptureDataCallback* m_callback = nullptr;
    std::atomic<int> m_rotation{0};
    std::atomic<unsigned int> m_rejected{0};
};
