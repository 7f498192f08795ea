#include "manager/CoreWiring.h"

#include "file/C_TFileSequencerClient.h"
#include "global/S_TItemMessage.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "manager/C_TCorePackageHost.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "network/C_TBESwitch.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TRTPSequencerClient.h"
#include "network/C_TRestResult.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetwork.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/C_TSynchItem.h"
#include "utils/C_TLogFile.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

namespace {

// A queued script event of a type with its 32-bit id (and an integer after it).
void AddCoreEvent(int type, unsigned int id32, int value)
{
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_eventManager == nullptr)
        return;
    S_TEvent event(static_cast<S_TEvent::eventsType>(type));
    event.m_ID32 = id32;
    event.m_iValue = value;
    core->m_eventManager->AddEvent(event);
}

// An entry of the backend's remote log: queued by the core, forwarded by its tick.
void CoreLogInfo(const QString& key, const QString& value)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->LogInfo(key, value);
}

void NetworkRecheck()
{
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_networkManager != nullptr)
        core->m_networkManager->ErrorHappen_DoReCheck();
}

C_TThreadedNetworkClientTCP::S_TCoreHooks LinkHooks()
{
    C_TThreadedNetworkClientTCP::S_TCoreHooks hooks;
    hooks.addEvent = AddCoreEvent;
    hooks.networkRecheck = NetworkRecheck;
    hooks.remoteLog = CoreLogInfo;
    return hooks;
}

// The link reads these on its own threads: atomics and the locked store only.
C_TThreadedNetworkClientTCP::S_TCoreQueries LinkQueries()
{
    C_TThreadedNetworkClientTCP::S_TCoreQueries queries;
    queries.unplugged = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->IsBOUnplugged();
    };
    queries.endTableInProgress = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_endTableInProgress;
    };
    queries.inAMeeting = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_inAMeeting;
    };
    queries.networkState = []() -> C_TNetworkState* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_networkState : nullptr;
    };
    queries.roomLock = [](bool& open, bool& passwordLock, QString& password) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr)
            return;
        open = core->GetConf(C_TMain::LOCK_ROOM) == 0;
        passwordLock = core->GetConf(C_TMain::LOCK_ROOM_PWD) != 0;
        password = core->GetConf(QStringLiteral("RoomPswd"));
    };
    return queries;
}

// The sequencer clients of the media and file links; the logical link's
// client is the server manager's own.
I_TSequencerClient* CreateSequencerClient(int kind, I_TNetworkMessaging* link)
{
    switch (kind) {
    case SERVER_AUDIO:
        return new C_TRTPSequencerClient(link, C_TBandwitdthManager::Audio, MSG_SOUND_BUFFER);
    case SERVER_VIDEO:
        return new C_TRTPSequencerClient(link, C_TBandwitdthManager::Video, MSG_VIDEO_BUFFER);
    case SERVER_FILE:
        return new C_TFileSequencerClient(link);
    default:
        return nullptr;
    }
}

C_TProcotolServerManager::S_TManagerHooks ManagerHooks()
{
    C_TProcotolServerManager::S_TManagerHooks hooks;
    hooks.createSequencerClient = CreateSequencerClient;
    return hooks;
}

C_TMain::S_TComponentHooks ComponentHooks()
{
    C_TMain::S_TComponentHooks hooks;
    hooks.addEvent = [](int type, unsigned int id32) { AddCoreEvent(type, id32, 0); };
    hooks.initBackendHosts = [](const QStringList& api, const QStringList& em) {
        return C_TBESwitch::InitHosts(api, em);
    };
    return hooks;
}

// The connectivity checker probes the backend hosts and renews the backend
// client's transport after a network change.
C_TNetworkManager::S_TBackendHooks BackendHooks()
{
    C_TNetworkManager::S_TBackendHooks hooks;
    hooks.pingUrl = [] { return C_TBESwitch::GetPingUrl(); };
    hooks.pingFailed = [] { C_TBESwitch::LastCallFail(); };
    hooks.tcpPingHost = [] { return C_TBESwitch::GetTCPPingUrl(); };
    hooks.tcpPingFailed = [] { C_TBESwitch::LastTCPPingFail(); };
    hooks.renewHttp = [] {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->RenewHttp();
    };
    return hooks;
}

C_TSequencerClientConnect::S_TSessionHooks SessionHooks()
{
    C_TSequencerClientConnect::S_TSessionHooks hooks = C_TSequencerClientConnect::GetSessionHooks();
    hooks.resultCodeText = [](int code) { return C_TRestResult::ServerRTResCodetoString(code); };
    return hooks;
}

C_TBandwitdthManager::S_TRegulationHooks RegulationHooks()
{
    C_TBandwitdthManager::S_TRegulationHooks hooks;
    hooks.remoteLog = CoreLogInfo;
    hooks.framesPerSecond = [] {
        const C_TDataHolder* frames = C_TDataHolder::getInstance();
        return frames != nullptr ? frames->m_framesPerSecond : 0.0;
    };
    return hooks;
}

} // namespace

void InstallRecordFactories()
{
    S_TItemMessage::SetItemFactory([]() -> I_TSerialize* { return new C_TSynchItem(0, 0, QString()); });
    S_TLogicalFrameServer::SetFrameFactory([]() -> I_TLogicalFrame* { return new C_TFrame(0); });
}

void InstallLogHooks(C_TLogFile* log)
{
    if (log == nullptr)
        return;
    S_TLogHooks hooks;
    hooks.coreLogInfo = CoreLogInfo;
    hooks.backendLogInfo = [](const QString& key, const QString& value) {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogInfo(key, value, true, true, false);
    };
    // The log dump takes its session number from setting 51 and stores the next one.
    hooks.storedLogSessionId = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->GetConf(C_TMain::TCONF_LOG_SESSION_ID) : 0;
    };
    hooks.storeLogSessionId = [](int id) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetConf(C_TMain::TCONF_LOG_SESSION_ID, id, true);
    };
    log->SetHooks(hooks);
}

void InstallCoreWiring()
{
    InstallRecordFactories();
    InstallLogHooks(dynamic_cast<C_TLogFile*>(GetLogInterface()));
    InstallPackageHost();

    C_TThreadedNetworkClientTCP::SetCoreHooks(LinkHooks());
    C_TThreadedNetworkClientTCP::SetCoreQueries(LinkQueries());
    C_TProcotolServerManager::SetManagerHooks(ManagerHooks());

    C_TNetworkManager::SetBackendHooks(BackendHooks());
    C_TSequencerClientConnect::SetSessionHooks(SessionHooks());

    if (C_TMain* core = C_TMain::getInstance())
        core->SetComponentHooks(ComponentHooks());
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->SetRegulationHooks(RegulationHooks());
}

void RemoveCoreWiring()
{
    RemovePackageHost();
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->SetRegulationHooks({});
    if (C_TMain* core = C_TMain::getInstance())
        core->SetComponentHooks({});

    C_TNetworkManager::SetBackendHooks({});
    C_TRTPSequencerClient::SetMediaHooks({});
    C_TClientSynchItem::SetHooks({});
    C_TSequencerClientConnect::SetSessionHooks({});
    C_TProcotolServerManager::SetManagerHooks({});
    C_TThreadedNetworkClientTCP::SetCoreQueries({});
    C_TThreadedNetworkClientTCP::SetCoreHooks({});
    if (C_TLogFile* log = dynamic_cast<C_TLogFile*>(GetLogInterface()))
        log->SetHooks({});
    S_TLogicalFrameServer::SetFrameFactory({});
    S_TItemMessage::SetItemFactory({});
}
