#pragma once

#include "global/S_TAskResourceData.h"
#include "global/S_TAskTexture.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TNewResourceData.h"
#include "global/S_TResourceData.h"
#include "global/S_TTextureBuffer.h"
#include "global/S_TUpdateTransfertResourceStatus.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceLocalFile.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include "RecordingTable.h"
#include "ResourceTable.h"

#include <QCryptographicHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// One message a provider sent, with the fields the tests read.
struct S_TSent
{
    unsigned short id = 0;
    unsigned int resID = 0;
    unsigned int index = 0;
    unsigned int size = 0;
    int value = 0;    // the full flag, cause, status or type
    QByteArray bytes; // the payload or the digest
};

// A provider whose messages are recorded instead of going to a file server.
class WiredProvider : public C_TResourceImageProvider
{
public:
    using C_TResourceImageProvider::C_TResourceImageProvider;
    std::vector<S_TSent> sent;
    bool connected = true;

    QList<unsigned short> Ids() const
    {
        QList<unsigned short> ids;
        for (const S_TSent& s : sent)
            ids << s.id;
        return ids;
    }
    int Count(unsigned short id) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [id](const S_TSent& s) { return s.id == id; }));
    }

protected:
    bool Send(S_TMessage* message) override
    {
        S_TSent s;
        s.id = message->m_id;
        if (auto* m = dynamic_cast<S_TTextureBuffer*>(message)) {
            s = {s.id, m->m_resID, 0, 0, m->m_fullRes, m->m_buff};
        } else if (auto* m = dynamic_cast<S_TAskTexture*>(message)) {
            s = {s.id, m->m_resID, 0, 0, m->m_fullRes, {}};
        } else if (auto* m = dynamic_cast<S_TNewResourceData*>(message)) {
            s = {s.id, m->m_resID, 0, m->m_dataSize, m->m_type, m->m_md5};
        } else if (auto* m = dynamic_cast<S_TResourceData*>(message)) {
            s = {s.id, m->m_resID, m->m_packetIndex, 0, 0, m->m_buff};
        } else if (auto* m = dynamic_cast<S_TDeleteResourceData*>(message)) {
            s = {s.id, m->m_resID, 0, 0, m->m_cause, {}};
        } else if (auto* m = dynamic_cast<S_TUpdateTransfertResourceStatus*>(message)) {
            s = {s.id, m->m_resID, 0, 0, m->m_status, {}};
        } else if (auto* m = dynamic_cast<S_TAskResourceData*>(message)) {
            s = {s.id, m->m_resID, 0, 0, 0, {}};
        }
        sent.push_back(s);
        return connected;
    }
};

// A resource table whose images unload through the provider under test.
class ProviderTable : public ResourceTable
{
public:
    C_TResourceImageProvider* provider = nullptr;
    I_ResourceContentProvider* GetResourceContentProvider(I_TResource::eResourceType /*type*/) override
    {
        return provider;
    }
    bool IsAGlobalLocalImage(unsigned int id) override
    {
        I_TResource* resource = GetResource(id);
        return resource != nullptr && resource->GetType() == I_TResource::TBitmap;
    }
};

// What the provider's hooks saw and answer.
struct S_TCoreState
{
    bool highMemory = false;
    int highMemoryOn = 0;
    bool inMeeting = true;
    unsigned long long limit = 536870912ULL;
    unsigned long long bitrate = 0;
    unsigned long long maxDownload = C_TResourceImageProvider::kDefaultMaxDownloadSize;
    QString exportFolder;
    struct S_TEventSeen
    {
        int type;
        unsigned int id;
        unsigned int id32;
        int value;
    };
    std::vector<S_TEventSeen> events;

    void Install()
    {
        C_TResourceImageProvider::S_THooks hooks;
        hooks.highMemoryMode = [this] { return highMemory; };
        hooks.setHighMemoryMode = [this](bool on) {
            highMemoryOn += on && !highMemory ? 1 : 0;
            highMemory = on;
        };
        hooks.memoryLimit = [this] { return limit; };
        hooks.inAMeeting = [this] { return inMeeting; };
        hooks.fileBitrate = [this] { return bitrate; };
        hooks.postEvent = [this](int type, unsigned int id, unsigned int id32, int value) {
            events.push_back({type, id, id32, value});
        };
        hooks.exportFolder = [this] { return exportFolder; };
        hooks.maxDownloadSize = [this] { return maxDownload; };
        C_TResourceImageProvider::SetHooks(hooks);
    }
    QList<int> EventTypes() const
    {
        QList<int> types;
        for (const S_TEventSeen& e : events)
            types << e.type;
        return types;
    }
};

// An announcement as the file server hands it over.
inline void Announce(S_TNewResourceData& m, unsigned int id, const QByteArray& content, s_TResType type,
                     unsigned long long sender)
{
    m.m_resID = id;
    m.m_dataSize = static_cast<unsigned int>(content.size());
    m.m_type = static_cast<unsigned char>(type);
    m.m_md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5);
    m.m_sender = sender;
}

// Hands every message of one kind from a sender's record to a receiver, as
// the file server relays them; answers how many.
inline int Relay(WiredProvider& from, C_TResourceImageProvider& to, unsigned long long sender, unsigned short id)
{
    int count = 0;
    for (const S_TSent& s : from.sent) {
        if (s.id != id)
            continue;
        ++count;
        if (id == MSG_NEW_RESOURCE_DATA) {
            S_TNewResourceData m;
            m.m_resID = s.resID;
            m.m_dataSize = s.size;
            m.m_type = static_cast<unsigned char>(s.value);
            m.m_md5 = s.bytes;
            m.m_sender = sender;
            to.ReceiveMessage(&m);
        } else if (id == MSG_RESOURCE_DATA) {
            S_TResourceData m;
            m.m_resID = s.resID;
            m.m_packetIndex = s.index;
            m.m_buff = s.bytes;
            m.m_sender = sender;
            to.ReceiveMessage(&m);
        } else if (id == MSG_TEXTURE_BUFFER) {
            S_TTextureBuffer m;
            m.m_resID = s.resID;
            m.m_fullRes = s.value != 0;
            m.m_buff = s.bytes;
            m.m_sender = sender;
            to.ReceiveMessage(&m);
        }
    }
    return count;
}
