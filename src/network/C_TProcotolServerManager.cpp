#include "network/C_TProcotolServerManager.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/S_TAckAllTable.h"
#include "global/S_TMessage.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionAskDestroy.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "items/I_TItem.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "synch/C_TLogicalSequencerClient.h"
#include "synch/C_TSequencerClientConnect.h"
#include "utils/C_TDatetime.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMutexLocker>

#include <algorithm>

namespace {

QMutex g_hooksMutex;
C_TProcotolServerManager::S_TManagerHooks g_hooks;

const QString kLinkClass = QStringLiteral("C_TThreadedNetworkClientTCP");
const QString kClientClass = QStringLiteral("C_TSequencerClient");

// Property 38 has no built-in name: more than two clients may join.
constexpr unsigned short PROPERTY_ROOM_MULTI_USER = 38;

unsigned int HostToIp(const QString& host)
{
    QHostAddress address;
    if (address.setAddress(host) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return address.toIPv4Address();
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& found : info.addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol)
            return found.toIPv4Address();
    }
    return 0;
}

void AddProperty(I_TItem* item, unsigned short id, I_TProperty::ePropertyType type, unsigned int count, bool local)
{
    if (item != nullptr)
        item->CreateProperty(id, type, count, local);
}

} // namespace

void C_TProcotolServerManager::SetManagerHooks(const S_TManagerHooks& hooks)
{
    QMutexLocker lock(&g_hooksMutex);
    g_hooks = hooks;
}

C_TProcotolServerManager::S_TManagerHooks C_TProcotolServerManager::GetManagerHooks()
{
    QMutexLocker lock(&g_hooksMutex);
    return g_hooks;
}

C_TProcotolServerManager::C_TProcotolServerManager()
{
    for (int slot = 0; slot < SlotCount; ++slot)
        m_slotItems.append(nullptr);
}

C_TProcotolServerManager::~C_TProcotolServerManager()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        m_serverPorts[kind].clear();
        if (m_clients[kind] != nullptr)
            m_clients[kind]->Stop();
        // The link first: deleting it ends its thread, which may still be
        // pumping the stopped client.
        DeleteLink(kind);
        DeleteClient(kind);
    }
}

void C_TProcotolServerManager::DeleteClient(int kind)
{
    I_TSequencerClient* client = nullptr;
    {
        QMutexLocker lock(&m_clientMutex);
        client = m_clients[kind];
        m_clients[kind] = nullptr;
    }
    if (client != nullptr) {
        delete client;
        CountDelete(kClientClass);
    }
}

void C_TProcotolServerManager::DeleteLink(int kind)
{
    C_TThreadedNetworkClientTCP* link = nullptr;
    {
        QMutexLocker lock(&m_linkMutex);
        link = m_network[kind];
        m_network[kind] = nullptr;
    }
    if (link != nullptr) {
        delete link;
        CountDelete(kLinkClass);
    }
}

// --- Message receiver ------------------------------------------------------------

void C_TProcotolServerManager::ReceiveMessage(S_TMessage* message)
{
    if (message == nullptr)
        return;
    if (message->m_id == MSG_SESSION_DESCRIPTION)
        SessionDescription(static_cast<S_TSessionDescription*>(message));
    if (message->m_id == MSG_NEW_USER_DESCRIPTION)
        NewUserDescription(static_cast<S_TNewUserDescription*>(message));
}

// --- Configuration and connection ----------------------------------------------

void C_TProcotolServerManager::SetServerConfiguration(e_serverType kind, const QString& host,
                                                      const C_TList<unsigned short>& ports)
{
    if (!ValidKind(kind))
        return;
    m_serverIP[kind] = HostToIp(host);
    m_serverPorts[kind] = ports;
    if (C_TThreadedNetworkClientTCP* link = Link(kind))
        link->Configure(m_serverIP[kind], ports, kind);
}

bool C_TProcotolServerManager::ConnectAll(bool unplugged)
{
    if (m_resetting)
        return true;
    m_connecting = true;
    // A fresh connection: the reconnection below may act again.
    m_disconnected = false;
    const S_TManagerHooks hooks = GetManagerHooks();
    const QByteArray key = hooks.sessionCryptKey ? hooks.sessionCryptKey().toUtf8() : QByteArray();
    if (!key.isEmpty())
        LOG1(CORVALE_FUNC + QStringLiteral(" session encrypted in AES ") + QString::number(key.size() * 4));
    else
        LOG1(CORVALE_FUNC + QStringLiteral(" session Vorl-encrypted"));

    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_serverPorts[kind].isEmpty())
            continue;
        const auto type = static_cast<e_serverType>(kind);
        C_TThreadedNetworkClientTCP* link = nullptr;
        bool created = false;
        {
            QMutexLocker lock(&m_linkMutex);
            link = m_network[kind];
            if (link == nullptr) {
                link = new C_TThreadedNetworkClientTCP();
                m_network[kind] = link;
                created = true;
            }
        }
        if (created) {
            link->SetCryptKey(key);
            link->Configure(m_serverIP[kind], m_serverPorts[kind], type);
            CountNew(kLinkClass);
            link->Start();
            LOG1(QStringLiteral("<NETWORK> C_TProcotolServerManager::ConnectAll m_network[%1])->Start()").arg(kind));
        } else {
            LOG1(QStringLiteral("<NETWORK> Connect::C_TProcotolServerManager() > server %1 already created").arg(kind));
            const bool unchanged =
                link->GetServerIP() == m_serverIP[kind] && link->GetServerPorts() == m_serverPorts[kind];
            if (link->GetStatus() == I_TNetwork::eConnected) {
                if (unchanged) {
                    LOG1(QStringLiteral("<NETWORK> Network %1 Already Connected").arg(kind));
                    continue;
                }
                LOG1(QStringLiteral("<NETWORK> Server %1 Configuration has changed. disconnect").arg(kind));
                link->Disconnect();
            }
        }
        link->Configure(m_serverIP[kind], m_serverPorts[kind], type);
        if (link->GetStatus() == I_TNetwork::eConnected) {
            LOG_ERROR(QStringLiteral("<NETWORK> C_TProcotolServerManager::Connect() > network is already connected"));
            m_connecting = false;
            return false;
        }
        LOG1(QStringLiteral("<NETWORK> C_TProcotolServerManager::Connect() > try to connect ..."));
        bool connected = link->Connect(unplugged);
        while (!connected) {
            link->SetPortError();
            if (!link->ChooseAPort())
                break;
            connected = link->Connect(false);
        }
        CreateSequencer(kind);
        if (unplugged) {
            QMutexLocker lock(&m_clientMutex);
            if (m_clients[kind] != nullptr)
                m_clients[kind]->SetOffline();
        }
    }
    if (!unplugged)
        m_connectionState = 3;
    m_connecting = false;
    return true;
}

I_TSequencerClient* C_TProcotolServerManager::NewSequencerClient(int kind, I_TNetworkServer* link)
{
    if (kind == SERVER_LOGICAL)
        return new C_TLogicalSequencerClient(link);
    if (kind == SERVER_APPLICATION)
        return nullptr;
    const S_TManagerHooks hooks = GetManagerHooks();
    return hooks.createSequencerClient ? hooks.createSequencerClient(kind, link) : nullptr;
}

void C_TProcotolServerManager::CreateSequencer(int kind)
{
    if (!ValidKind(kind) || m_clients[kind] != nullptr)
        return;
    I_TSequencerClient* client = NewSequencerClient(kind, m_network[kind]);
    if (client == nullptr)
        return;
    QMutexLocker lock(&m_clientMutex);
    m_clients[kind] = client;
    CountNew(kClientClass);
}

bool C_TProcotolServerManager::LogAllToServer(const QString& token)
{
    bool result = true;
    for (int kind = 0; kind < KindCount && result; ++kind) {
        C_TThreadedNetworkClientTCP* link = Link(kind);
        if (link == nullptr)
            continue;
        result = link->LogToSession(token, m_authorization);
        while (!result) {
            link->SetPortError();
            if (!link->ChooseAPort())
                break;
            if (link->Connect(false)) {
                QThread::msleep(100);
                result = link->LogToSession(token, m_authorization);
            }
        }
    }
    return result;
}

void C_TProcotolServerManager::Start()
{
    S_TAckAllTable ack;
    QMutexLocker lock(&m_linkMutex);
    for (C_TThreadedNetworkClientTCP* link : m_network) {
        if (link == nullptr)
            continue;
        link->TSendMessage(&ack);
        link->StartCheckingIdle(60000);
    }
}

bool C_TProcotolServerManager::TSendMessage(S_TMessage* message)
{
    if (message == nullptr)
        return false;
    if (message->m_id == MSG_ALLOW_USER_ENTER) {
        QMutexLocker lock(&m_linkMutex);
        for (C_TThreadedNetworkClientTCP* link : m_network) {
            if (link != nullptr)
                link->TSendMessage(message);
        }
        return true;
    }
    const int kind = message->m_id == MSG_SOUND_BUFFER   ? SERVER_AUDIO
                     : message->m_id == MSG_VIDEO_BUFFER ? SERVER_VIDEO
                                                         : SERVER_LOGICAL;
    bool linked = false;
    {
        // Media threads route through here while the core may delete links.
        QMutexLocker lock(&m_linkMutex);
        linked = m_network[kind] != nullptr;
    }
    if (!linked) {
        LOG_ERROR(QStringLiteral("Connect::TSendMessage() > no network created"));
        return false;
    }
    QMutexLocker lock(&m_clientMutex);
    if (m_clients[kind] == nullptr) {
        lock.unlock();
        LOG_ERROR(QStringLiteral("Connect::TSendMessage() > no network created"));
        return false;
    }
    return m_clients[kind]->TSendMessage(message);
}

bool C_TProcotolServerManager::SendThroughSequencer(e_serverType kind, S_TMessage* message)
{
    if (!ValidKind(kind) || message == nullptr)
        return false;
    QMutexLocker lock(&m_clientMutex);
    return m_clients[kind] != nullptr && m_clients[kind]->TSendMessage(message);
}

bool C_TProcotolServerManager::UpdateRead(bool frame)
{
    UpdateSessionDescription();
    bool result = true;
    for (I_TSequencerClient* client : m_clients) {
        if (client == nullptr || client->IsUpdatedByLink())
            continue;
        result = client->UpdateFrame(frame);
    }
    return result;
}

bool C_TProcotolServerManager::UpdateSend(bool /*frame*/)
{
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const bool due = m_lastSend == 0 || now - m_lastSend >= SendPeriodMs;
    if (!due)
        return true;
    m_lastSend = now;
    bool result = true;
    QMutexLocker lock(&m_linkMutex);
    for (C_TThreadedNetworkClientTCP* link : m_network) {
        if (link != nullptr)
            result = link->SendAll() && result;
    }
    return result;
}

bool C_TProcotolServerManager::AllServerTabled()
{
    QMutexLocker lock(&m_linkMutex);
    for (C_TThreadedNetworkClientTCP* link : m_network) {
        if (link != nullptr && link->GetStatusValue() != I_TNetwork::eTabbled)
            return false;
    }
    return true;
}

void C_TProcotolServerManager::ClearMessages()
{
    for (int kind : {SERVER_LOGICAL, SERVER_APPLICATION, SERVER_FILE}) {
        if (C_TThreadedNetworkClientTCP* link = Link(kind))
            link->ClearMessage();
    }
}

bool C_TProcotolServerManager::DisconnectAll()
{
    m_disconnected = true;
    m_logOnce = true;
    if (m_connectionState == 1)
        return true;
    LOG1(QStringLiteral("<NETWORK> C_TProcotolServerManager::DisconnectAll() > try to disconnect ..."));
    m_connectionState = 1;
    // Clients first: they leave their link before the link goes.
    for (int kind = 0; kind < KindCount; ++kind) {
        {
            QMutexLocker lock(&m_clientMutex);
            if (m_clients[kind] != nullptr)
                m_clients[kind]->Stop();
        }
        if (C_TThreadedNetworkClientTCP* link = Link(kind))
            link->Disconnect();
    }
    // Links before clients: a link's thread may still be inside its stopped
    // client's UpdateFrame until the link is deleted.
    for (int kind = 0; kind < KindCount; ++kind) {
        if (Link(kind) != nullptr) {
            LOG1(QStringLiteral(
                     "<NETWORK> C_TProcotolServerManager::DisconnectAll delete m_network[%1] thread stopped ?")
                     .arg(kind));
            DeleteLink(kind);
        }
        DeleteClient(kind);
    }
    return true;
}

bool C_TProcotolServerManager::ReconnectAll()
{
    // Acts once per lost connection, never while a connect, reset or
    // destruction runs: the table ends and the join sequence reconnects.
    if (m_connecting || m_resetting || m_disconnected || m_reconnecting)
        return true;
    m_reconnecting = true;
    m_disconnected = true;
    const I_TCore* core = I_TCore::getInstance();
    if (core == nullptr || !core->IsEndTableInProgress())
        C_TSequencerClientConnect::EndTable(C_TSequencerClientConnect::DISCONNECT);
    m_reconnecting = false;
    return true;
}

bool C_TProcotolServerManager::DestroySession()
{
    LOG_MAJOR(CORVALE_FUNC);
    m_resetting = true;
    m_reconnecting = false;
    const I_TCore* core = I_TCore::getInstance();
    const int roomKind = core != nullptr ? core->CurrentRoomKind() : 0;
    if (GetUserID() == m_ownerID && roomKind != 2) {
        S_TSessionAskDestroy destroy;
        destroy.session_id = GetSessionIDValue();
        QMutexLocker lock(&m_linkMutex);
        for (C_TThreadedNetworkClientTCP* link : m_network) {
            if (link == nullptr)
                continue;
            LOG1(CORVALE_FUNC + QStringLiteral(" Send Destruction Message !"));
            link->TSendMessage(&destroy);
        }
    }
    {
        QMutexLocker lock(&m_clientMutex);
        for (I_TSequencerClient* client : m_clients) {
            if (client != nullptr)
                client->Stop();
        }
    }
    bool result = true;
    QMutexLocker lock(&m_linkMutex);
    for (C_TThreadedNetworkClientTCP* link : m_network) {
        if (link == nullptr)
            continue;
        const bool done = link->DisconnectFromSession();
        link->SendAll();
        link->WaitForSend();
        result = done && result;
    }
    return result;
}

void C_TProcotolServerManager::Reset()
{
    m_resetting = true;
    ClearItems();
    for (int kind = 0; kind < KindCount; ++kind) {
        m_serverPorts[kind].clear();
        {
            QMutexLocker lock(&m_clientMutex);
            if (m_clients[kind] != nullptr)
                m_clients[kind]->Stop();
        }
        DeleteLink(kind);
        DeleteClient(kind);
    }
    m_disconnected = true;
    m_resetting = false;
}

I_TNetworkServer* C_TProcotolServerManager::GetServer(e_serverType kind)
{
    return Link(kind);
}

I_TSequencerClient* C_TProcotolServerManager::GetSequencerClient(e_serverType kind)
{
    return ValidKind(kind) ? m_clients[kind] : nullptr;
}

// --- I_TClient: the logical link -------------------------------------------------

#define LOGICAL_SET(call)                                                                                              \
    do {                                                                                                               \
        if (C_TThreadedNetworkClientTCP* link = Link(SERVER_LOGICAL))                                                  \
            link->call;                                                                                                \
    } while (0)

void C_TProcotolServerManager::SetClientID(int id)
{
    LOGICAL_SET(SetClientID(id));
}
int C_TProcotolServerManager::GetClientID() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetClientID() : 0;
}
void C_TProcotolServerManager::SetUserID(unsigned long long id)
{
    LOGICAL_SET(SetUserID(id));
}
unsigned long long C_TProcotolServerManager::GetUserID() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetUserID() : 0;
}
signed char C_TProcotolServerManager::GetSlotID() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetSlotID() : 0;
}
void C_TProcotolServerManager::SetServerIP(unsigned int ip)
{
    LOGICAL_SET(SetServerIP(ip));
}
unsigned int C_TProcotolServerManager::GetServerIP() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetServerIP() : 0;
}
void C_TProcotolServerManager::SetServerPort(unsigned short port)
{
    LOGICAL_SET(SetServerPort(port));
}
unsigned short C_TProcotolServerManager::GetServerPort() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetServerPort() : 0;
}
void C_TProcotolServerManager::SetServerPorts(const C_TList<unsigned short>& ports)
{
    LOGICAL_SET(SetServerPorts(ports));
}
C_TList<unsigned short> C_TProcotolServerManager::GetServerPorts() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetServerPorts() : C_TList<unsigned short>();
}
void C_TProcotolServerManager::SetStatusValue(int status)
{
    LOGICAL_SET(SetStatusValue(status));
}
int C_TProcotolServerManager::GetStatusValue() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetStatusValue() : 2;
}
void C_TProcotolServerManager::SetLogin(const QString& token)
{
    LOGICAL_SET(SetLogin(token));
}
QString C_TProcotolServerManager::GetLogin() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetLogin() : QString();
}
void C_TProcotolServerManager::SetListenZone(int zone, unsigned char value)
{
    LOGICAL_SET(SetListenZone(zone, value));
    if (C_TThreadedNetworkClientTCP* audio = Link(SERVER_AUDIO))
        audio->SetListenZone(zone, value);
}
unsigned int C_TProcotolServerManager::GetListenZones() const
{
    const auto* audio = Link(SERVER_AUDIO);
    return audio != nullptr ? audio->GetListenZones() : 0xFFFFFFFFu;
}
void C_TProcotolServerManager::SetTalkZone(int zone, unsigned char value)
{
    LOGICAL_SET(SetTalkZone(zone, value));
    if (C_TThreadedNetworkClientTCP* audio = Link(SERVER_AUDIO))
        audio->SetTalkZone(zone, value);
}
unsigned int C_TProcotolServerManager::GetTalkZones() const
{
    const auto* audio = Link(SERVER_AUDIO);
    return audio != nullptr ? audio->GetTalkZones() : 0xFFFFFFFFu;
}
void C_TProcotolServerManager::SetHandUp(unsigned char raised)
{
    LOGICAL_SET(SetHandUp(raised));
}
void C_TProcotolServerManager::SetWebcamID(unsigned int id)
{
    LOGICAL_SET(SetWebcamID(id));
}
void C_TProcotolServerManager::SetVideoZone(unsigned char zone)
{
    LOGICAL_SET(SetVideoZone(zone));
    if (C_TThreadedNetworkClientTCP* video = Link(SERVER_VIDEO))
        video->SetVideoZone(zone);
}
unsigned char C_TProcotolServerManager::GetVideoZone() const
{
    const auto* video = Link(SERVER_VIDEO);
    return video != nullptr ? video->GetVideoZone() : 1;
}
void C_TProcotolServerManager::SetVideoShowZone(unsigned char zone)
{
    LOGICAL_SET(SetVideoShowZone(zone));
    if (C_TThreadedNetworkClientTCP* video = Link(SERVER_VIDEO))
        video->SetVideoShowZone(zone);
}
unsigned char C_TProcotolServerManager::GetVideoShowZone() const
{
    const auto* video = Link(SERVER_VIDEO);
    return video != nullptr ? video->GetVideoShowZone() : 1;
}
void C_TProcotolServerManager::SetVideoReceiveZone(unsigned char zone)
{
    LOGICAL_SET(SetVideoReceiveZone(zone));
    if (C_TThreadedNetworkClientTCP* video = Link(SERVER_VIDEO))
        video->SetVideoReceiveZone(zone);
}
unsigned char C_TProcotolServerManager::GetVideoReceiveZone() const
{
    const auto* video = Link(SERVER_VIDEO);
    return video != nullptr ? video->GetVideoReceiveZone() : 1;
}

#undef LOGICAL_SET

unsigned long long C_TProcotolServerManager::GetSessionIDValue() const
{
    const auto* link = Link(SERVER_LOGICAL);
    return link != nullptr ? link->GetSessionID() : 0;
}

void C_TProcotolServerManager::SetSessionIDValue(unsigned long long id)
{
    if (C_TThreadedNetworkClientTCP* link = Link(SERVER_LOGICAL))
        link->SetSessionID(id);
}

unsigned long long C_TProcotolServerManager::GetSessionConnectedClientID(unsigned int /*index*/)
{
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" UNUSED"));
    return 0;
}

unsigned long long C_TProcotolServerManager::GetSessionConnectedUserID(unsigned int /*index*/)
{
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" UNUSED"));
    return 0;
}

bool C_TProcotolServerManager::GetSessionConnectedClient(unsigned int /*index*/, I_TClient* /*client*/)
{
    LOG_ERROR(QStringLiteral("C_TProcotolServerManager::GetSessionConnectedClient(I_TClient*) UNUSED"));
    return false;
}

// --- Session record and user slots -------------------------------------------------

I_TItem* C_TProcotolServerManager::GetSlotItem(int slot) const
{
    return slot >= 0 && slot < m_slotItems.size() ? m_slotItems[slot] : nullptr;
}

void C_TProcotolServerManager::Mark(I_TItem* item)
{
    if (item != nullptr)
        item->SetPropertyValue(PROPERTY_HAS_CHANGED, 0, true, true);
}

long long C_TProcotolServerManager::LogicalElapsedMs()
{
    I_TSequencerClient* logical = m_clients[SERVER_LOGICAL];
    return logical != nullptr ? logical->GetEllapsedMsec() : 0;
}

void C_TProcotolServerManager::CreateItems()
{
    const S_TManagerHooks hooks = GetManagerHooks();
    if (!hooks.createSystemItem)
        return;
    using T = I_TProperty::ePropertyType;
    m_sessionItem = hooks.createSystemItem(SessionItemId);
    if (I_TItem* room = m_sessionItem) {
        AddProperty(room, PROPERTY_ROOM_KEY, T::TString, 1, true);
        room->SetPropertyValue(PROPERTY_ROOM_KEY, 0, m_sessionName, true);
        AddProperty(room, PROPERTY_ROOM_NAME, T::TString, 1, true);
        AddProperty(room, PROPERTY_ROOM_MAX_USER, T::TLong, 1, true);
        room->SetPropertyValue(PROPERTY_ROOM_MAX_USER, 0, SlotCount, true);
        AddProperty(room, PROPERTY_ROOM_NB_USER, T::TLong, 1, true);
        AddProperty(room, PROPERTY_NETWORK_STATUS, T::TLong, 1, true);
        AddProperty(room, PROPERTY_ROOM_CURRENT_USER_ID, T::TLong, 1, true);
        room->SetPropertyValue(PROPERTY_ROOM_CURRENT_USER_ID, 0, 99, true);
        AddProperty(room, PROPERTY_ROOM_REMAINING_TIME, T::TLong, 1, true);
        room->SetPropertyValue(PROPERTY_ROOM_REMAINING_TIME, 0, 900, true);
        AddProperty(room, PROPERTY_ROOM_MULTI_USER, T::TBool, 1, true);
        AddProperty(room, PROPERTY_HAS_CHANGED, T::TBool, 1, true);
        room->SetPropertyValue(PROPERTY_HAS_CHANGED, 0, true, true);
    }
    m_slotItems.clear();
    for (int slot = 0; slot < SlotCount; ++slot) {
        I_TItem* item = hooks.createSystemItem(FirstSlotItemId + static_cast<unsigned int>(slot));
        if (item != nullptr) {
            AddProperty(item, PROPERTY_USER_NAME, T::TString, 1, true);
            AddProperty(item, PROPERTY_USER_ID, T::TString, 1, true);
            AddProperty(item, PROPERTY_USER_IS_OWNER, T::TBool, 1, true);
            AddProperty(item, PROPERTY_USER_IS_MASTER, T::TBool, 1, true);
            AddProperty(item, PROPERTY_SLOT_STATUS, T::TLong, 1, true);
            item->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, 1, true);
            AddProperty(item, PROPERTY_USER_COLOR, T::TLong, 1, true);
            item->SetPropertyValue(PROPERTY_USER_COLOR, 0, 1, true);
            AddProperty(item, PROPERTY_HAS_CHANGED, T::TBool, 1, true);
            item->SetPropertyValue(PROPERTY_HAS_CHANGED, 0, true, true);
            AddProperty(item, PROPERTY_USER_LISTEN_ZONE, T::TLong, 4, false);
            item->SetPropertyValue(PROPERTY_USER_LISTEN_ZONE, 0, 1, true);
            AddProperty(item, PROPERTY_USER_TALK_ZONE, T::TLong, 4, false);
            item->SetPropertyValue(PROPERTY_USER_TALK_ZONE, 0, 1, true);
            AddProperty(item, PROPERTY_USER_WEBCAMID, T::TLong, 1, false);
            AddProperty(item, PROPERTY_USER_HANDUP, T::TBool, 1, false);
            item->SetItemChanged(false);
        }
        m_slotItems.append(item);
    }
    const I_TCore* core = I_TCore::getInstance();
    if (core != nullptr && core->IsBOUnplugged()) {
        SetSlotID(0);
        SetSessionOwnerID(1);
        if (m_slotItems[0] != nullptr)
            m_slotItems[0]->SetPropertyValue(PROPERTY_USER_ID, 0, QStringLiteral("1"), true);
    }
    if (m_sessionItem != nullptr)
        m_sessionItem->SetItemChanged(false);
}

void C_TProcotolServerManager::ClearItems()
{
    m_sessionItem = nullptr;
    m_slotItems.clear();
    for (int slot = 0; slot < SlotCount; ++slot)
        m_slotItems.append(nullptr);
}

void C_TProcotolServerManager::SetSessionName(const QString& name)
{
    m_sessionName = name;
    if (m_sessionItem != nullptr) {
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_KEY, 0, name, true);
        Mark(m_sessionItem);
    }
}

void C_TProcotolServerManager::SetSessionMaxClient(unsigned int count)
{
    m_maxClients = count;
    if (m_sessionItem != nullptr) {
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_MAX_USER, 0, static_cast<int>(count), true);
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_MULTI_USER, 0, count > 2, true);
        Mark(m_sessionItem);
    }
}

void C_TProcotolServerManager::SetSessionOwnerID(unsigned long long id)
{
    m_ownerID = id;
    if (m_sessionItem != nullptr) {
        const S_TManagerHooks hooks = GetManagerHooks();
        const QString nick = hooks.contactNick ? hooks.contactNick(id) : QString();
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_NAME, 0, nick, true);
    }
}

void C_TProcotolServerManager::SetSessionDuration(unsigned int seconds)
{
    m_duration = seconds;
    if (m_sessionItem != nullptr) {
        const long long remaining = static_cast<long long>(seconds) - LogicalElapsedMs() / 1000;
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_REMAINING_TIME, 0, static_cast<int>(remaining), true);
        Mark(m_sessionItem);
    }
}

void C_TProcotolServerManager::SetSlotID(signed char slot)
{
    if (m_sessionItem != nullptr) {
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_CURRENT_USER_ID, 0, static_cast<int>(slot) + 100, true);
        Mark(m_sessionItem);
    }
}

int C_TProcotolServerManager::GetSlot(unsigned long long userId) const
{
    const auto it = m_userSlots.constFind(userId);
    return it == m_userSlots.constEnd() ? -1 : static_cast<int>(it.value());
}

void C_TProcotolServerManager::UpdateSessionDescription()
{
    if (m_sessionItem == nullptr || m_clients[SERVER_LOGICAL] == nullptr)
        return;
    const int remaining = static_cast<int>(static_cast<long long>(m_duration) - LogicalElapsedMs() / 1000);
    m_sessionItem->SetPropertyValue(PROPERTY_ROOM_REMAINING_TIME, 0, remaining, true);
    if (remaining <= 0)
        m_sessionState = SessionEndedState;
    const S_TManagerHooks hooks = GetManagerHooks();
    if (hooks.roomRemainingSeconds)
        hooks.roomRemainingSeconds(remaining);
}

void C_TProcotolServerManager::SessionDescription(S_TSessionDescription* record)
{
    if (record == nullptr)
        return;
    SetSessionMaxClient(record->max_user);
    SetSessionCreatedTime(record->created_time);
    SetSessionOwnerID(record->owner_id);
    SetSessionDuration(record->duration);
    m_viewFollow = record->m_uidToViewFollow;
    m_mediaFollow = record->m_uidToMediaFollow;
    m_sessionOpen = record->open;
    m_sessionFlag1 = record->m_roomConfidential;
    m_sessionFlag2 = record->m_roomPwdLock;
    m_sessionByte = record->m_roomSecrecy;
    m_sessionPermanent = record->m_permanent;
    m_connectedUsers = std::min<unsigned int>(record->nb_user, SlotCount);
    if (m_sessionItem != nullptr) {
        m_sessionItem->SetPropertyValue(PROPERTY_ROOM_NB_USER, 0, static_cast<int>(m_connectedUsers), true);
        Mark(m_sessionItem);
    }
    m_occupiedSlots = static_cast<unsigned int>(record->taken_slots.size());
    QString text;
    const int limit = std::min<int>(record->max_user, SlotCount);
    for (int slot = 0; slot < limit; ++slot) {
        I_TItem* item = GetSlotItem(slot);
        QString name;
        if (item != nullptr)
            item->GetPropertyValue(PROPERTY_USER_NAME, 0, &name);
        if (!record->taken_slots.contains(static_cast<unsigned char>(slot))) {
            name.clear();
            int status = 1;
            if (item != nullptr && item->GetPropertyValue(PROPERTY_SLOT_STATUS, 0, &status)) {
                if (status == 0) {
                    item->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, 1, true);
                    Mark(item);
                } else if (status == 3) {
                    const bool held = record->reserved_slots.contains(static_cast<unsigned char>(slot));
                    item->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, held ? 2 : 1, true);
                    Mark(item);
                }
            }
        }
        text += name + QStringLiteral("#|:|~");
    }
    const S_TManagerHooks hooks = GetManagerHooks();
    if (hooks.notification)
        hooks.notification(CORE_MSG_SESSION_DESCRIPTION, text);
    if (m_logOnce) {
        m_logOnce = false;
        if (I_TCore* core = I_TCore::getInstance())
            core->LogInfo(QStringLiteral("NB_CONNECTED_USER"), QString::number(record->nb_user));
    }
    if (hooks.roomSessionDescription)
        hooks.roomSessionDescription(record);
}

void C_TProcotolServerManager::NewUserDescription(S_TNewUserDescription* record)
{
    if (record == nullptr)
        return;
    const auto slot = static_cast<signed char>(record->slot);
    m_userSlots.insert(record->m_user_ids, slot);
    if (I_TItem* item = GetSlotItem(slot)) {
        const bool owner = record->m_user_ids == m_ownerID;
        item->SetPropertyValue(PROPERTY_USER_ID, 0, QString::number(record->m_user_ids, 16), true);
        item->SetPropertyValue(PROPERTY_USER_NAME, 0, record->name, true);
        item->SetPropertyValue(PROPERTY_USER_IS_OWNER, 0, owner, true);
        item->SetPropertyValue(PROPERTY_USER_IS_MASTER, 0, owner, true);
        item->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, 3, true);
        Mark(item);
    }
    const S_TManagerHooks hooks = GetManagerHooks();
    if (hooks.roomNewUserDescription)
        hooks.roomNewUserDescription(record);
}

void C_TProcotolServerManager::UserInformation(S_TUserInformations* record)
{
    if (record == nullptr)
        return;
    const auto slot = static_cast<signed char>(record->slot);
    if (I_TItem* item = GetSlotItem(slot)) {
        item->SetPropertyValue(PROPERTY_SLOT_STATUS, 0, 3, true);
        Mark(item);
        const bool local = slot == GetSlotID();
        for (int zone = 0; zone < 4; ++zone) {
            const auto listen = static_cast<unsigned char>((record->listenZone >> (zone * 8)) & 0xFFu);
            const auto talk = static_cast<unsigned char>((record->talkZone >> (zone * 8)) & 0xFFu);
            item->SetPropertyValue(PROPERTY_USER_LISTEN_ZONE, zone, static_cast<int>(listen), true);
            item->SetPropertyValue(PROPERTY_USER_TALK_ZONE, zone, static_cast<int>(talk), true);
            if (local) {
                SetListenZone(zone, listen);
                SetTalkZone(zone, talk);
            }
        }
        item->SetPropertyValue(PROPERTY_USER_WEBCAMID, 0, static_cast<int>(record->m_user_webcamId), true);
        item->SetPropertyValue(PROPERTY_USER_HANDUP, 0, record->m_user_handUp, true);
    }
    const S_TManagerHooks hooks = GetManagerHooks();
    if (hooks.roomUserInformations)
        hooks.roomUserInformations(record);
}

void C_TProcotolServerManager::UserRights(S_TUserRights* record)
{
    const S_TManagerHooks hooks = GetManagerHooks();
    if (record != nullptr && hooks.roomUserRights)
        hooks.roomUserRights(record);
}
