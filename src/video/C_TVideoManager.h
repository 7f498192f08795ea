#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class I_TVideoCaptureDevice;

// The video manager: the numbered video sources (source 10 is the user's
// webcam, others are further devices shared on the table), each an owned
// capture device; and the capture-pace flags the bitrate regulator sets from
// the processor load: while m_cpu_slow is set the capture keeps at most one
// frame per 250 ms, while m_cpu_very_slow one per 1000 ms. It also holds the
// local webcam permission the room's rights give the local participant.
// Everything but the two flags is used on the GUI thread only.
class C_TVideoManager
{
public:
    static constexpr unsigned int kWebcamSource = 10;

    static std::atomic<bool> m_cpu_slow;
    static std::atomic<bool> m_cpu_very_slow;

    C_TVideoManager();
    // Stops every source, then deletes them.
    virtual ~C_TVideoManager();
    C_TVideoManager(const C_TVideoManager&) = delete;
    C_TVideoManager& operator=(const C_TVideoManager&) = delete;

    // Calls into the core and the room, installed at start-up for every
    // video manager; an empty hook answers false.
    struct S_THooks
    {
        // The user's webcam switch is on and the room has started.
        std::function<bool()> webcamWanted;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    // Allows or forbids the local webcam: an allowed webcam that is wanted
    // starts with its own resource and size, any other stops; without a
    // webcam source there is nothing to start or stop.
    virtual void SetAllowCam(bool allow);
    bool IsCamAllowed() const { return m_camAllowed; }

    // A new list of the cameras present, unique id -> name, from the capture
    // backend the start-up unit installed; empty (and logged) without one.
    QHash<QString, QString> GetVideoDevices() const;

    // Source n takes that device (the one it had is stopped and deleted) and
    // learns its number; a null device only removes the source.
    void SetSource(unsigned int n, std::unique_ptr<I_TVideoCaptureDevice> device);
    // Stops source n and deletes it; nothing without one.
    void RemoveSource(unsigned int n);
    // The device of source n, or null; the manager keeps it.
    I_TVideoCaptureDevice* GetVideoSourceDevice(unsigned int n) const;
    bool IsVideoSourceDeviceRunning(unsigned int n) const;

    // The table's video life: the stream resource of the local webcam once the
    // local participant exists, every source stopped (and kept) when the table
    // ends, and the webcam resource forgotten by the reset after it.
    virtual void CreateMyWebcamResId() {}
    unsigned int GetMyWebcamResId() const { return m_myWebcamResId; }
    virtual void StopAll();
    virtual void Reset();
    // Every source binds its local renderers again.
    void refreshRenderers();
    // Once per core tick: every source's own work.
    void Update();

private:
    std::map<unsigned int, std::unique_ptr<I_TVideoCaptureDevice>> m_sources;
    unsigned int m_myWebcamResId = 0;
    bool m_camAllowed = true;
};
