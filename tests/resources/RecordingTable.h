#pragma once

#include "global/S_TMessage.h"
#include "global/S_TTextureBuffer.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "synch/C_TClientSynchItem.h"
#include "utils/InstanceCounters.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <memory>

// What the providers of a recording table were asked, in order, one text per
// call ("image free 7", "stream ask 9"…), shared by the three providers.
using ProviderCalls = std::shared_ptr<QStringList>;

class RecordingImageProvider : public C_TResourceImageProvider
{
public:
    explicit RecordingImageProvider(ProviderCalls calls)
        : m_calls(std::move(calls))
    {
    }

    void Start() override { Note("image start"); }
    void Update() override { ++m_updates; }
    bool HaveResource(unsigned int id) override { return m_low.contains(id); }
    bool HaveResource(C_TResourceImage* image, bool full) override
    {
        return image && (full ? m_full : m_low).contains(image->GetID());
    }
    void FreeResource(unsigned int id) override { Note("image free", id); }
    bool GenerateTextureFromfiles(unsigned int id, const QString& low, const QString& path, int& width, int& height,
                                  bool full) override
    {
        Note("image files", id, low + "|" + path + (full ? "|full" : ""));
        width = 64;
        height = 48;
        if (m_generate)
            m_low.insert(id);
        return m_generate;
    }
    bool GenerateTextureFromImage(unsigned int id, const QImage& /*image*/, int& width, int& height, bool full) override
    {
        Note("image pixels", id, full ? "full" : "");
        width = 64;
        height = 48;
        m_low.insert(id);
        return true;
    }
    bool GiveResource(unsigned int id, bool full) override
    {
        Note("image give", id, full ? "full" : "low");
        return true;
    }
    bool AskResource(unsigned int id, bool full) override
    {
        Note("image ask", id, full ? "full" : "low");
        return true;
    }
    void AwaitLowResolution(unsigned int id) override { Note("image await low", id); }
    void LoadLowResTexture(unsigned int id) override { Note("image load low", id); }
    void LoadFullResTexture(unsigned int id) override { Note("image load full", id); }
    bool GenerateResourceFromFile(unsigned int id, const QString& path) override
    {
        Note("image file", id, path);
        return m_acceptFiles;
    }
    void addToHistoryFile(unsigned int id) override { Note("image history", id); }

    QSet<unsigned int> m_low;
    QSet<unsigned int> m_full;
    bool m_generate = true;
    bool m_acceptFiles = true;
    int m_updates = 0;

private:
    void Note(const char* what, unsigned int id = 0, const QString& detail = QString())
    {
        QString text = QString::fromLatin1(what);
        if (id != 0)
            text += " " + QString::number(id);
        if (!detail.isEmpty())
            text += " " + detail;
        m_calls->append(text);
    }
    ProviderCalls m_calls;
};

class RecordingStreamProvider : public C_TResourceStreamImageProvider
{
public:
    explicit RecordingStreamProvider(ProviderCalls calls)
        : m_calls(std::move(calls))
    {
    }
    void Start() override { m_calls->append(QStringLiteral("stream start")); }
    bool HaveResource(unsigned int id) override { return m_held.contains(id); }
    void FreeResource(unsigned int id) override { m_calls->append("stream free " + QString::number(id)); }
    bool AskResource(unsigned int id) override
    {
        m_calls->append("stream ask " + QString::number(id));
        return true;
    }
    QSet<unsigned int> m_held;

private:
    ProviderCalls m_calls;
};

class RecordingVideoProvider : public C_TResourceStreamVideoProvider
{
public:
    explicit RecordingVideoProvider(ProviderCalls calls)
        : m_calls(std::move(calls))
    {
    }
    void Start() override { m_calls->append(QStringLiteral("video start")); }
    void FreeResource(unsigned int id) override { m_calls->append("video free " + QString::number(id)); }

private:
    ProviderCalls m_calls;
};

// The resource table with recording providers (made by Init).
class RecordingTable : public C_TResourceManager
{
public:
    RecordingImageProvider* Images() const { return m_images; }
    RecordingStreamProvider* Streams() const { return m_streams; }
    ProviderCalls m_calls = std::make_shared<QStringList>();

protected:
    std::unique_ptr<C_TResourceImageProvider> NewImageProvider() override
    {
        auto provider = std::make_unique<RecordingImageProvider>(m_calls);
        m_images = provider.get();
        return provider;
    }
    std::unique_ptr<C_TResourceStreamImageProvider> NewImageStreamProvider() override
    {
        auto provider = std::make_unique<RecordingStreamProvider>(m_calls);
        m_streams = provider.get();
        return provider;
    }
    std::unique_ptr<C_TResourceStreamVideoProvider> NewVideoStreamProvider() override
    {
        return std::make_unique<RecordingVideoProvider>(m_calls);
    }

private:
    RecordingImageProvider* m_images = nullptr;
    RecordingStreamProvider* m_streams = nullptr;
};

// The local participant: its user id and slot, and the records it would send
// to the file server.
class RecordingServers : public I_TServersManager
{
public:
    static constexpr unsigned long long kUser = 0xA11CE;
    static constexpr signed char kSlot = 2;

    static RecordingServers* Install()
    {
        auto* servers = new RecordingServers();
        SetInstance(servers);
        return servers;
    }
    unsigned long long GetUserID() const override { return kUser; }
    signed char GetSlotID() const override { return kSlot; }
    bool SendThroughSequencer(e_serverType kind, S_TMessage* message) override
    {
        if (auto* texture = dynamic_cast<S_TTextureBuffer*>(message))
            textures.append({kind, texture->m_resID, texture->m_fullRes, texture->m_buff.size()});
        return true;
    }
    static unsigned int FirstUserGlobalId() { return C_TSynchCommonManager::kUserGlobalBlock * (kSlot + 1); }

    struct S_TSentTexture
    {
        int kind;
        unsigned int id;
        bool full;
        int bytes;
    };
    QList<S_TSentTexture> textures;
};

// The item-protocol client with its link replaced by a recorder of the
// resource items announced and removed.
class AnnouncingClient : public C_TClientSynchItem
{
public:
    static AnnouncingClient* Install()
    {
        auto* client = new AnnouncingClient();
        SetInstance(client);
        return client;
    }
    bool AddItem(I_TSynchItem* item, bool resource) override
    {
        if (item && resource)
            added.append(item->GetID());
        return true;
    }
    bool RemoveItem(unsigned int id, bool resource) override
    {
        if (resource)
            removed.append(id);
        return true;
    }
    QList<unsigned int> added;
    QList<unsigned int> removed;
};

// The table's hooks pointed at recorders for the life of a test.
class TableHooks
{
public:
    TableHooks()
    {
        m_saved = C_TResourceManager::Hooks();
        C_TResourceManager::S_THooks hooks;
        hooks.coreStatus = [this] { return status; };
        hooks.coreMessage = [this](int id, long long value, const QString& text) {
            if (id == 74 && value == 1)
                progress.append(text);
        };
        hooks.saveFileWritten = [this](const QString& path) { savedFiles.append(path); };
        hooks.pumpContactServer = [this] { ++pumps; };
        hooks.avatarFile = [this](unsigned long long user) { return avatars.value(user); };
        hooks.webcamFile = [this](unsigned long long user) { return webcams.value(user); };
        C_TResourceManager::SetHooks(hooks);
    }
    ~TableHooks() { C_TResourceManager::SetHooks(m_saved); }
    TableHooks(const TableHooks&) = delete;
    TableHooks& operator=(const TableHooks&) = delete;

    int status = 2;
    QStringList progress;
    QStringList savedFiles;
    int pumps = 0;
    QMap<unsigned long long, QString> avatars;
    QMap<unsigned long long, QString> webcams;

private:
    C_TResourceManager::S_THooks m_saved;
};

inline int Balance(const char* name)
{
    return NewCounts().value(QString::fromLatin1(name)) - DeleteCounts().value(QString::fromLatin1(name));
}
