#pragma once

// What the screen share and the plug-in stream meet around them in the
// tests: a resource table holding image streams with a recording image-stream
// provider, the logical server's client taking the stop notices, and a core
// whose event manager writes down the script events.
#include "global/RecordIds.h"
#include "global/S_TDispatchMessage.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceImageStream.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResourceManager.h"
#include "support/QuietSequencerClient.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

#include <QImage>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The provider's side: each picture handed over, with the thread it came on.
class RecordingStreamProvider : public C_TResourceStreamImageProvider
{
public:
    struct S_TPicture
    {
        unsigned int resId = 0;
        QSize size;
        QRgb centre = 0;
        bool force = false;
        std::thread::id thread;
    };

    bool UpdateStreamFromImage(unsigned int resId, const QImage& picture, unsigned int& width, unsigned int& height,
                               bool force) override
    {
        const QImage used = picture.width() > kMaxSide || picture.height() > kMaxSide
                                ? picture.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio)
                                : picture;
        width = static_cast<unsigned int>(used.width());
        height = static_cast<unsigned int>(used.height());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pictures.push_back(
            {resId, used.size(), used.pixel(used.width() / 2, used.height() / 2), force, std::this_thread::get_id()});
        return true;
    }
    std::vector<S_TPicture> Pictures()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pictures;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pictures.size();
    }

private:
    std::mutex m_mutex;
    std::vector<S_TPicture> m_pictures;
};

// A table holding image streams by id, with the recording provider.
class ImageStreamTable : public I_TResourceManager
{
public:
    void AddStream(unsigned int id) { m_streams[id] = std::make_unique<C_TResourceImageStream>(id); }
    void RemoveStream(unsigned int id) { m_streams.erase(id); }
    I_TResource* GetResource(unsigned int id) override
    {
        const auto found = m_streams.find(id);
        return found != m_streams.end() ? found->second.get() : nullptr;
    }
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType type) override
    {
        return type == I_TResource::TImageStream ? &m_provider : nullptr;
    }
    void Lock() override { m_lock.lock(); }
    void Unlock() override { m_lock.unlock(); }
    RecordingStreamProvider& Provider() { return m_provider; }

private:
    std::map<unsigned int, std::unique_ptr<C_TResourceImageStream>> m_streams;
    RecordingStreamProvider m_provider;
    std::mutex m_lock;
};

// The logical server's client: the dispatch records sent, as "kind:text".
class NoticeClient : public QuietSequencerClient
{
public:
    NoticeClient()
        : QuietSequencerClient(QStringLiteral("NoticeClient"), true, false)
    {
    }
    bool TSendMessage(S_TMessage* message) override
    {
        if (message->m_id == MSG_DISPATCH_MESSAGE) {
            const auto* dispatch = static_cast<S_TDispatchMessage*>(message);
            m_sent << QStringLiteral("%1:%2").arg(dispatch->m_messageID).arg(QString::fromLatin1(dispatch->m_buff));
        }
        return true;
    }
    QStringList m_sent;
};

// The session with a logical server (or without one).
class NoticeServers : public I_TServersManager
{
public:
    static NoticeServers* Install()
    {
        auto* servers = new NoticeServers;
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return 1; }
    signed char GetSlotID() const override { return 0; }
    I_TSequencerClient* GetSequencerClient(e_serverType kind) override
    {
        return kind == SERVER_LOGICAL && hasLogical ? &client : nullptr;
    }
    bool hasLogical = true;
    NoticeClient client;
};

// The script events posted, as "type:flag:x:y:id32".
class RecordingEvents : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events << QStringLiteral("%1:%2:%3:%4:%5")
                        .arg(event.m_type)
                        .arg(event.m_bValue ? 1 : 0)
                        .arg(event.m_x)
                        .arg(event.m_y)
                        .arg(event.m_ID32);
    }
    QStringList Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList events;
        events.swap(m_events);
        return events;
    }

private:
    std::mutex m_mutex;
    QStringList m_events;
};
