/*
 * Stands in for the cameras, the video server and the resource table around the video code, so
 * tests need no hardware or network. FakeCameras installs a backend in C_TVideoCaptureFactory
 * whose device list and modules share one state block, through which a test sees the starts and
 * pushes frames to the registered callback. VideoServers becomes the servers manager instance and
 * records under a mutex what is sent to SERVER_VIDEO. StreamTable owns the stream resources and
 * hands itself to the provider that it returns for the TVideoStream type.
 */
#pragma once

#include "global/S_TVideoBuffer.h"
#include "global/S_TVideoStream.h"
#include "media/C_TVideoCaptureFactory.h"
#include "media/C_TVideoDeviceInfoBase.h"
#include "media/C_TVideoFrame.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/C_TResourceVideoStream.h"
#include "resources/I_TResourceManager.h"

#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// The cameras a test plugs in: listed by id (with the preset rows asked for,
// none by default), opened into modules that record their starts and let
// the test hand frames to whoever registered; an id in refused cannot open.
class FakeCameras
{
public:
    // Shared by the backend functions and the modules through a shared_ptr, so a module that
    // outlives its FakeCameras still writes to live memory. It has no lock of its own.
    struct S_TState
    {
        std::vector<QByteArray> ids;
        bool presets = false;
        std::set<QByteArray> refused;
        // One entry for each StartCapture call of any module, in call order; stops leave no trace
        // here.
        std::vector<S_TVideoCaptureCapability> starts;
        QStringList opened;
        // A single slot for all modules: a later registration replaces an earlier one, and a
        // deregistration by any module empties it. The callback is not owned.
        I_TVideoCaptureDataCallback* callback = nullptr;
    };

    // The backend functions hold the state block and not this object. They read ids, presets and
    // refused when called, so changes made through State() count for the next device list or
    // module.
    explicit FakeCameras(std::vector<QByteArray> ids, bool presets = false)
        : m_state(std::make_shared<S_TState>())
    {
        m_state->ids = std::move(ids);
        m_state->presets = presets;
        std::shared_ptr<S_TState> state = m_state;
        C_TVideoCaptureFactory::S_TBackend backend;
        backend.createDeviceInfo = [state]() -> std::unique_ptr<I_TVideoDeviceInfo> {
            return std::make_unique<Info>(*state);
        };
        backend.createModule = [state](const QByteArray& id) -> std::unique_ptr<I_TVideoCaptureModule> {
            // A refused id yields a null module and is not added to opened, so opened lists just
            // the ids that got a module.
            if (state->refused.count(id) != 0)
                return nullptr;
            state->opened << QString::fromUtf8(id);
            return std::make_unique<Module>(state);
        };
        C_TVideoCaptureFactory::Install(backend);
    }
    // Installs an empty backend, which also replaces one that another FakeCameras may have
    // installed meanwhile; keep one alive at a time.
    ~FakeCameras() { C_TVideoCaptureFactory::Install({}); }
    FakeCameras(const FakeCameras&) = delete;
    FakeCameras& operator=(const FakeCameras&) = delete;

    S_TState& State() { return *m_state; }
    // Runs the callback directly on the calling thread. It does not look at whether a module was
    // started, so frames get through after StopCapture too, until the callback is deregistered.
    void Deliver(const C_TVideoFrame& frame)
    {
        if (m_state->callback != nullptr)
            m_state->callback->OnIncomingCapturedFrame(frame);
    }

private:
    class Info : public C_TVideoDeviceInfoBase
    {
    public:
        // Reads the state during construction and keeps no reference to it. Id "a" is listed as
        // "Camera a", with an empty capability list unless presets was asked for.
        explicit Info(const S_TState& state)
        {
            for (const QByteArray& id : state.ids)
                AddDevice({"Camera " + id, id,
                           state.presets ? PresetRows(true, true, true) : std::vector<S_TVideoCaptureCapability>()});
        }
    };
    class Module : public I_TVideoCaptureModule
    {
    public:
        explicit Module(std::shared_ptr<S_TState> state)
            : m_state(std::move(state))
        {
        }
        void RegisterCaptureDataCallback(I_TVideoCaptureDataCallback* callback) override
        {
            m_state->callback = callback;
        }
        void DeRegisterCaptureDataCallback() override { m_state->callback = nullptr; }
        int32_t StartCapture(const S_TVideoCaptureCapability& capability) override
        {
            m_state->starts.push_back(capability);
            m_capability = capability;
            m_started = true;
            return 0;
        }
        int32_t StopCapture() override
        {
            m_started = false;
            return 0;
        }
        bool CaptureStarted() override { return m_started; }
        // Gives back the capability of this module's last start, or a default one before the
        // first; StopCapture does not clear it.
        int32_t CaptureSettings(S_TVideoCaptureCapability& settings) override
        {
            settings = m_capability;
            return 0;
        }
        const char* CurrentDeviceName() const override { return "fake"; }
        void SetCaptureRotation(int /*degrees*/) override {}

    private:
        std::shared_ptr<S_TState> m_state;
        S_TVideoCaptureCapability m_capability;
        bool m_started = false;
    };

    std::shared_ptr<S_TState> m_state;
};

// The video server's side of the servers manager: keeps the stream
// announcements and counts the video packets.
class VideoServers : public I_TServersManager
{
public:
    struct S_TAnnouncement
    {
        unsigned int resID = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned char codec = 0;
        bool start = false;
    };

    // The returned pointer is for looking at the records and does not make the test the owner; it
    // must not be used once the instance is gone.
    static VideoServers* Install()
    {
        auto* servers = new VideoServers;
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    unsigned long long GetSessionIDValue() const override { return 4242; }
    // Copies the fields it needs while the call lasts and keeps no pointer to the message. Other
    // message ids for the video server are accepted with true but leave no record; other server
    // kinds get false.
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        if (kind != SERVER_VIDEO)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (message->m_id == MSG_VIDEO_STREAM) {
            const auto* stream = static_cast<S_TVideoStream*>(message);
            m_streams.push_back({stream->resID, stream->width, stream->height, stream->codec, stream->start});
        } else if (message->m_id == MSG_VIDEO_BUFFER) {
            ++m_packets;
        }
        return true;
    }
    // Returns a copy made under the lock, so a test can walk it while another thread is still
    // sending.
    std::vector<S_TAnnouncement> Streams()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_streams;
    }
    unsigned int Packets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets;
    }

private:
    std::mutex m_mutex;
    std::vector<S_TAnnouncement> m_streams;
    unsigned int m_packets = 0;
};

// A resource table holding video-stream resources by id, with the real
// video-stream provider; CreateResource makes the next id from 500.
class StreamTable : public I_TResourceManager
{
public:
    // The provider gets the table's address while the table is still being built. Being declared
    // after m_streams, it is destroyed before the streams are.
    StreamTable()
        : m_provider(this)
    {
    }
    unsigned int CreateResource(I_TResource::eResourceType type, I_TResource::eResourceLocation, const QString&,
                                const QString&, bool, bool, int, int) override
    {
        // Zero means no resource was made. For video streams the ids run 500, 501 and so on,
        // without a check for an id that AddStream was given by hand.
        if (type != I_TResource::TVideoStream)
            return 0;
        const unsigned int id = m_nextId++;
        AddStream(id);
        return id;
    }
    // Adding an id that is already held destroys the earlier stream, and pointers to it dangle.
    // The table keeps ownership; the returned pointer lasts as long as the entry.
    C_TResourceVideoStream* AddStream(unsigned int id)
    {
        auto stream = std::make_unique<C_TResourceVideoStream>(this);
        stream->SetID(id);
        C_TResourceVideoStream* raw = stream.get();
        m_streams[id] = std::move(stream);
        return raw;
    }
    I_TResource* GetResource(unsigned int id) override
    {
        const auto found = m_streams.find(id);
        return found != m_streams.end() ? found->second.get() : nullptr;
    }
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override
    {
        return type == I_TResource::TVideoStream ? &m_provider : nullptr;
    }
    // GetResource does not take this lock, so callers hold it around a lookup and their use of the
    // result. The mutex is not recursive: a thread must not lock it twice.
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }
    C_TResourceStreamVideoProvider& Provider() { return m_provider; }

private:
    std::map<unsigned int, std::unique_ptr<C_TResourceVideoStream>> m_streams;
    C_TResourceStreamVideoProvider m_provider;
    std::mutex m_lock;
    unsigned int m_nextId = 500;
};
