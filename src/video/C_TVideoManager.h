#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class C_ZEKUser;
class I_TResourceManager;
class I_TVideoCaptureDevice;
class I_TVideoRender;

// The video manager: the numbered video sources (source 10 is the user's
// webcam, others are further devices shared on the table), each an owned
// capture device whose camera the settings remember ("Video_Type" n: "1" a
// camera, "0" disabled; "Video_DID" n: the camera's unique id); a webcam
// whose camera cannot be opened is moved to another camera not tried yet;
// and the capture-pace flags the bitrate regulator sets from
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
        // The room's local participant, null outside a room.
        std::function<C_ZEKUser*()> localUser;
        // The resource table of the table, null without one.
        std::function<I_TResourceManager*()> resources;
        // The core's own webcam views (first, second), null when none registered.
        std::function<void(I_TVideoRender*& first, I_TVideoRender*& second)> webcamRenderers;
        // A string setting: true and its value when it exists.
        std::function<bool(const QString& key, QString& value)> readSetting;
        std::function<void(const QString& key, const QString& value, bool save)> writeSetting;
        // The core shares the webcam (its holds may keep it stopped).
        std::function<void()> shareWebcam;
        // The main window learns the webcam was stopped (core message 86).
        std::function<void()> webcamStopped;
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
    // Whether a camera is present, asked without a log line: the window asks
    // it on every refresh of its webcam switches.
    bool HasVideoDevice() const;

    // The settings of source n: its type (5 when never configured) and camera.
    int GetVideoSourceType(unsigned int n) const;
    QString GetVideoSourceDeviceID(unsigned int n) const;
    // Source n takes the camera deviceId (a camera no longer present gives
    // way to the first one listed, and deviceId becomes that one); another
    // source that had it is disabled; an empty id disables source n.
    void SetVideoSourceDevice(unsigned int n, QString& deviceId);
    // Removes source n and stores it as disabled (without saving).
    void DisableVideoSource(unsigned int n);
    // Source n takes that device (the one it had is stopped and deleted) and
    // learns its number; a null device only removes the source.
    void SetSource(unsigned int n, std::unique_ptr<I_TVideoCaptureDevice> device);
    // Stops source n and deletes it; nothing without one.
    void RemoveSource(unsigned int n);
    // Stops the webcam when its configured camera is deviceId (the main
    // window hears of it when a webcam source existed); false otherwise.
    bool StopWebcam(const QString& deviceId);
    // The webcam's camera could not be opened: the next Update tries another.
    void SetDeviceFailed() { m_deviceFailed = true; }
    // The device of source n, or null; the manager keeps it.
    I_TVideoCaptureDevice* GetVideoSourceDevice(unsigned int n) const;
    bool IsVideoSourceDeviceRunning(unsigned int n) const;

    // The table's video life: the stream resource of the local webcam once the
    // local participant exists, every source stopped (and kept) when the table
    // ends, and the webcam resource forgotten by the reset after it.
    virtual unsigned int CreateMyWebcamResId();
    unsigned int GetMyWebcamResId() const { return m_myWebcamResId; }
    virtual void StopAll();
    virtual void Reset();
    // Every source binds its local renderers again.
    void refreshRenderers();
    // Once per core tick: every source's own work.
    void Update();

private:
    // The device assignments: camera unique id -> source using it.
    QHash<QString, unsigned int> m_deviceSources;
    std::map<unsigned int, std::unique_ptr<I_TVideoCaptureDevice>> m_sources;
    unsigned int m_myWebcamResId = 0;
    bool m_deviceFailed = false;
    QStringList m_triedDevices;
    bool m_camAllowed = true;
};
