#include "manager/CoreWiring.h"

#include "audio/AudioDeviceChoice.h"
#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatHistory.h"
#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "contacts/C_TRoomChat.h"
#include "core_specific/C_TAppInterface.h"
#include "file/C_TDropfile.h"
#include "file/C_TFileSequencerClient.h"
#include "file/C_TPDFWritePermanentRoom.h"
#include "file/C_TPDFWriter.h"
#include "file/C_TPermaRoomExporter.h"
#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/I_TMessageReceiver.h"
#include "global/ResultCodes.h"
#include "global/S_TAllChat.h"
#include "global/S_TItemMessage.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMediaBuffer.h"
#include "global/S_TMessage.h"
#include "global/S_TVideoStream.h"
#include "items/C_TItem.h"
#include "items/C_TItemHistory.h"
#include "items/C_TItemManager.h"
#include "items/I_TItem.h"
#include "manager/C_TCorePackageHost.h"
#include "manager/C_TCoreScriptServices.h"
#include "manager/C_TCustoResMgr.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TMeeting.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSaveManager.h"
#include "manager/C_TTableChatManager.h"
#include "manager/C_TThemesManager.h"
#include "manager/I_TAdminGUI.h"
#include "media/C_TVideoFrame.h"
#include "network/C_TBESwitch.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TExternalHttp.h"
#include "network/C_TKessaCache.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TProxyManager.h"
#include "network/C_TRTPSequencerClient.h"
#include "network/C_TRestResult.h"
#include "network/C_TRtpReceiver.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetwork.h"
#include "renderer/C_TBoardEvents.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "resources/C_TDllRemoteControl.h"
#include "resources/C_TResource.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStream.h"
#include "resources/C_TResourceStreamVideoProvider.h"
#include "resources/I_TVideoStreamDecoder.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSequencerClientConnect.h"
#include "synch/C_TSynchChat.h"
#include "synch/C_TSynchItem.h"
#include "synch/I_TProperty.h"
#include "utils/C_TLogFile.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/MachineInfo.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "video/C_TWRTCVideoDecoder.h"
#include "video/C_TWRTCVideoEncoder.h"
#include "video/I_TBitmapStream.h"
#include "video/I_TVideoCaptureDevice.h"
#include "video/VideoCaptureChoice.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKResource.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSys.h"
#include "zek/C_ZEKUser.h"
#include "zek/C_ZEKUserScript.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/RegisterZEKTypes.h"
#include "zek/S_TEvent.h"
#include "zek/ZEKScenes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMimeData>
#include <QOpenGLContext>
#include <QPointF>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <map>
#include <memory>

namespace {

// The room's hooks into the server manager, the regulator and the core,
// defined with the room's group below.
void AddRoomRecordHooks(C_TProcotolServerManager::S_TManagerHooks& hooks);
void AddRoomRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks);

// The table session's hooks into the core, defined with the session's group below.
void AddSessionLinkHooks(C_TThreadedNetworkClientTCP::S_TCoreHooks& hooks);
void AddSessionRecordHooks(C_TSequencerClientConnect::S_TSessionHooks& hooks);
void AddSessionRoomHooks(C_TProcotolServerManager::S_TManagerHooks& hooks);
C_TClientSynchItem::S_THooks SessionItemHooks();
void AddWebcamRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks);
// The regulator's reach into the session, the machine, the window, the
// encoder, the scripts and the backend configuration.
void AddMediaRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks);
// The contact table, the contact link and the backend's contact list.
void AddContactTableHooks(C_TMain::S_TComponentHooks& hooks);
void InstallContactHooks();
void RemoveContactHooks();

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
    AddSessionLinkHooks(hooks);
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
    case SERVER_AUDIO: return new C_TRTPSequencerClient(link, C_TBandwitdthManager::Audio, MSG_SOUND_BUFFER);
    case SERVER_VIDEO: return new C_TRTPSequencerClient(link, C_TBandwitdthManager::Video, MSG_VIDEO_BUFFER);
    case SERVER_FILE: return new C_TFileSequencerClient(link);
    default: return nullptr;
    }
}

C_TProcotolServerManager::S_TManagerHooks ManagerHooks()
{
    C_TProcotolServerManager::S_TManagerHooks hooks;
    hooks.createSequencerClient = CreateSequencerClient;
    hooks.sessionCryptKey = [] {
        const C_TVorlBE* client = C_TVorlBE::getInstance();
        return client != nullptr ? client->m_cryptKey : QString();
    };
    AddRoomRecordHooks(hooks);
    AddSessionRoomHooks(hooks);
    return hooks;
}

// The projector's size reaches the table's script (the projector's screen
// scales by 100 %); the on-board editor's text and its close reach the
// input state.
void AddProjectorAndEditorHooks(C_TMain::S_TComponentHooks& hooks)
{
    hooks.projectorUpdate = [](int width, int height, bool on) {
        if (I_TScriptBridge* bridge = I_TPackageManager::CurrentScriptBridge())
            bridge->ProjectorUpdate(width, height, on);
    };
    hooks.editTextChanged = [](const QString& text) {
        if (C_TInput* input = C_TInput::getInstance())
            input->OnEditTextChanged(text);
    };
    hooks.endVirtualKeyboard = [] {
        if (C_TInput* input = C_TInput::getInstance())
            input->endEditingWithVirtualKeyboard();
    };
}

C_TMain::S_TComponentHooks ComponentHooks()
{
    C_TMain::S_TComponentHooks hooks;
    // The log and crash reports: the user's error report and the answer to
    // the crash question.
    hooks.sendLog = [](const QString& comment, bool automatic) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SendLog(comment, automatic);
    };
    hooks.testCrash = [](bool sendNow, bool discard) {
        if (C_TMain* core = C_TMain::getInstance())
            core->TestCrash(sendNow, discard);
    };
    // The backend's meeting calls: the user's private meetings, and a new one
    // for a package that has none, private and open as long as the backend allows.
    hooks.privateMeetings = [] {
        const C_TVorlBE* backend = C_TVorlBE::getInstance();
        return backend != nullptr ? backend->m_privateMeetings : QList<S_TRooms>();
    };
    hooks.createMeeting = [](const QString& package) {
        constexpr int kLongestMeetingSeconds = 1 << 30;
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        return backend != nullptr ? backend->CreateMeeting(QString(), package, QDateTime::currentDateTime(),
                                                           kLongestMeetingSeconds, true, QString(), QString())
                                  : ERR_INTERNAL_ERROR;
    };
    AddContactTableHooks(hooks);
    // While the regulator holds the microphone, the person's choice waits
    // under its own setting and is applied when the hold ends.
    hooks.microphoneHeld = [] {
        const C_TBandwitdthManager* regulator = C_TBandwitdthManager::getInstance();
        return regulator != nullptr && regulator->MicrophoneHeld();
    };
    AddProjectorAndEditorHooks(hooks);
    // The core's records (identity, updates, versions) reach the backend's remote log.
    hooks.backendLogInfo = [](const QString& key, const QString& value, bool asynchronous, bool writeLocalLog,
                              bool thirdFlag) {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogInfo(key, value, asynchronous, writeLocalLog, thirdFlag);
    };
    // The video sources the settings restore.
    hooks.getVideoSourceType = [](unsigned int n) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_videoManager != nullptr ? core->m_videoManager->GetVideoSourceType(n) : 5;
    };
    hooks.setVideoSourceDevice = [](unsigned int n, QString& deviceId) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_videoManager != nullptr)
            core->m_videoManager->SetVideoSourceDevice(n, deviceId);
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
    AddSessionRecordHooks(hooks);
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
    AddRoomRegulationHooks(hooks);
    AddWebcamRegulationHooks(hooks);
    AddMediaRegulationHooks(hooks);
    return hooks;
}

// The board widgets' calls into the core: its render pass, its messages to
// the main window, the script events and the drop handler.
C_TBoardEvents::S_THooks BoardHooks()
{
    C_TBoardEvents::S_THooks hooks;
    hooks.render = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->Render();
    };
    hooks.coreCallToGUI = [](int id, long long value, const QString& text) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(id, value, text);
    };
    hooks.addEvent = AddCoreEvent;
    hooks.dragEnter = [](QDragEnterEvent* event) {
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_dropManager != nullptr)
            core->m_dropManager->dragEnterEvent(event);
    };
    hooks.drop = [](QDropEvent* event) {
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_dropManager != nullptr)
            core->m_dropManager->dropEvent(event);
    };
    return hooks;
}

// The board widget's size: the renderer widget in use.
QSize BoardWidgetSize()
{
    const C_TMain* core = C_TMain::getInstance();
    QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr;
    return board != nullptr ? board->size() : QSize(0, 0);
}

// The script event manager's reach into the item table and the board widget.
C_TEventManager::S_THooks EventHooks()
{
    C_TEventManager::S_THooks hooks;
    hooks.createSceneObject = [](I_TItem* item) { item->CreateSceneObject(true, false); };
    hooks.clearDepth = [](I_TItem* item) { item->SetPropertyValue(1, 2, 0.0f, false); };
    hooks.endChange = [](I_TItem* item) {
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_itemManager != nullptr && core->m_itemManager->GetHistory() != nullptr)
            core->m_itemManager->GetHistory()->EndChangeItem(item);
    };
    hooks.mapFromGlobal = [](const QPoint& point) {
        C_TMain* core = C_TMain::getInstance();
        QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr;
        return board != nullptr ? board->mapFromGlobal(point) : point;
    };
    return hooks;
}

C_TInput::S_THooks InputHooks()
{
    C_TInput::S_THooks hooks;
    hooks.boardSize = BoardWidgetSize;
    // Raw board input for the script events' pointer translation.
    hooks.systemEvent = [](std::unique_ptr<QEvent> event) {
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_eventManager != nullptr)
            core->m_eventManager->SystemEvent(event.release());
    };
    hooks.addEvent = [](const S_TInputScriptEvent& input) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(static_cast<S_TEvent::eventsType>(input.m_type));
        event.m_x = input.m_x;
        event.m_y = input.m_y;
        event.m_ID32 = input.m_ID32;
        event.m_text = input.m_text;
        event.m_bValue = input.m_bValue;
        event.m_floats = input.m_floats;
        core->m_eventManager->AddEvent(event);
    };
    // A paste offers the clipboard to the drop handler first.
    hooks.dropData = [](const QMimeData* data) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_dropManager != nullptr && core->m_dropManager->NewData(data, QPointF(0, 0));
    };
    // The inactivity levels go to the current package's script; the call
    // counts as made whatever the script answers.
    hooks.platformCallBack = [](const QString& name, const QVariantList& parameters) {
        I_TPackageManager* packages = I_TPackageManager::getInstance();
        I_TPackage* current = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
        I_TScriptBridge* bridge = current != nullptr ? current->GetScriptBridge() : nullptr;
        if (bridge == nullptr)
            return false;
        bridge->PlateformCallBack(name, parameters);
        return true;
    };
    hooks.inactivityLimitMs = []() -> unsigned long long {
        const C_TMain* core = C_TMain::getInstance();
        const int limit = core != nullptr && core->m_room != nullptr ? core->m_room->GetInactivityBeforeEndSession()
                                                                     : C_TRoom::kDefaultInactivityMs;
        return static_cast<unsigned long long>(std::max(0, limit));
    };
    hooks.inAMeeting = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_inAMeeting;
    };
    hooks.unplugged = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->IsBOUnplugged();
    };
    hooks.endTable = [](int reason) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetEndTable(static_cast<C_TMain::e_TEndTableReason>(reason), false);
    };
    hooks.coreCallToGUI = [](int id, long long value, const QString& text, bool asynch) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr)
            return;
        if (asynch)
            core->CoreCallToGUIForceAsynch(id, value, text);
        else
            core->CoreCallToGUI(id, value, text);
    };
    hooks.forceNewRender = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->ForceNewrender();
    };
    return hooks;
}

// The board's size for the scenes: the board widget's while it is visible,
// else the main window's.
QSize SceneBoardSize()
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_adminGUI == nullptr)
        return QSize(0, 0);
    if (QWidget* board = core->GetTableWidget(); board != nullptr && board->isVisible())
        return board->size();
    QWidget* window = core->m_adminGUI->GetMainWidget();
    return window != nullptr ? window->size() : QSize(0, 0);
}

C_TScene::S_THooks SceneHooks()
{
    C_TScene::S_THooks hooks;
    hooks.boardSize = SceneBoardSize;
    // The geometry the renderer in use last computed.
    hooks.rendererGeometry = [] {
        if (C_TMain::openGLOK) {
            const C_TRenderer2DQt* gl = C_TRenderer2DQt::getInstance();
            return gl != nullptr ? gl->GetCurrentGeometry() : QRect();
        }
        const C_TRenderer2DQtSoft* soft = C_TRenderer2DQtSoft::getInstance();
        return soft != nullptr ? soft->GetCurrentGeometry() : QRect();
    };
    hooks.forceNewRender = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->ForceNewrender();
    };
    return hooks;
}

C_TItemManager* ItemTable()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_itemManager : nullptr;
}

// The camera's published state goes into the position property (id 1).
C_TCamera::S_THooks CameraHooks()
{
    constexpr unsigned short kPosition = 1;
    C_TCamera::S_THooks hooks;
    hooks.setSceneItemValue = [](unsigned int id, int index, float value) {
        if (C_TItemManager* items = ItemTable())
            items->SetItemPropertyValue(id, kPosition, index, value, true);
    };
    hooks.setSynchItemValue = [](I_TItem* item, int index, float value) {
        item->SetPropertyValue(kPosition, index, value, true);
    };
    hooks.resizeSynchItem = [](I_TItem* item) {
        if (I_TProperty* property = item->GetIProperty(kPosition))
            property->ResizeProperty(C_TCamera::kSynchValueCount);
    };
    hooks.followedView = [](unsigned int id, C_TCamera::FollowedView& view) {
        C_TItemManager* items = ItemTable();
        I_TItem* item = items != nullptr ? items->GetClientItem(id) : nullptr;
        if (item == nullptr || item->GetSceneObject() == nullptr)
            return false;
        for (int i = 0; i < C_TCamera::kSynchValueCount; ++i) {
            float value = 0;
            item->GetPropertyValue(kPosition, i, &value);
            view[static_cast<size_t>(i)] = value;
        }
        return true;
    };
    return hooks;
}

// One pass of the contact link, for the long reads of a save on the GUI thread.
void PumpContactServer()
{
    C_TContactServer::UpdateReadAll();
    C_TContactServer::UpdateSendAll();
}

// The resource table's calls into the core, the save manager, the contact
// link and the participant records. No logo cache exists yet: avatar and
// webcam-still names stay empty, so no participant picture is made.
C_TResourceManager::S_THooks ResourceTableHooks()
{
    C_TResourceManager::S_THooks hooks;
    hooks.coreStatus = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->GetStatus() : 2;
    };
    hooks.coreMessage = [](int id, long long value, const QString& text) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(id, value, text);
    };
    hooks.saveFileWritten = [](const QString& path) {
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_saveManager != nullptr)
            core->m_saveManager->AddFileHashToCurrentSave(path);
    };
    hooks.pumpContactServer = PumpContactServer;
    hooks.customResourcePath = [](const QString& name) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_custoManager != nullptr ? core->m_custoManager->GetResPath(name) : QString();
    };
    hooks.themePath = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetThemePath() : QString();
    };
    // The participants' pictures the cache holds, by their full paths.
    hooks.avatarFile = [](unsigned long long userId) {
        const C_TKessaCache* cache = C_TKessaCache::getInstance();
        return cache != nullptr ? cache->GetUserAvatarFile(userId) : QString();
    };
    hooks.webcamFile = [](unsigned long long userId) {
        const C_TKessaCache* cache = C_TKessaCache::getInstance();
        return cache != nullptr ? cache->GetUserWebcamFile(userId) : QString();
    };
    hooks.describeUser = [](const C_ZEKUser* user, int& slot, unsigned long long& id) {
        if (user == nullptr)
            return false;
        slot = user->GetSlot();
        id = user->GetUserId();
        return true;
    };
    return hooks;
}

// The OpenGL board's context, made current around the deletion of textures
// that carry OpenGL objects: deleted without it, their GPU memory stays.
// True only when this call made it current (a context already current, as
// inside a frame, is left as it is); false without an OpenGL board.
bool MakeBoardContextCurrent()
{
    C_TRenderer2DQt* board = C_TRenderer2DQt::getInstance();
    QOpenGLContext* context = board != nullptr ? board->context() : nullptr;
    if (context == nullptr || QOpenGLContext::currentContext() == context)
        return false;
    board->makeCurrent();
    return QOpenGLContext::currentContext() == context;
}

void DoneBoardContext()
{
    if (C_TRenderer2DQt* board = C_TRenderer2DQt::getInstance())
        board->doneCurrent();
}

// Hands a content provider the room messages of the ids it listens to; the
// providers sit below the message emitter and cannot register themselves.
class ProviderReceiver : public I_TMessageReceiver
{
public:
    explicit ProviderReceiver(I_ResourceContentProvider* provider)
        : m_provider(provider)
    {
    }
    void ReceiveMessage(S_TMessage* message) override { m_provider->ReceiveMessage(message); }

private:
    I_ResourceContentProvider* m_provider;
};

std::map<I_ResourceContentProvider*, std::unique_ptr<ProviderReceiver>>& ProviderReceivers()
{
    static std::map<I_ResourceContentProvider*, std::unique_ptr<ProviderReceiver>> receivers;
    return receivers;
}

// The image provider's calls into the core, the bandwidth manager, the
// message emitter, the script events and the export folder.
C_TResourceImageProvider::S_THooks ImageProviderHooks()
{
    C_TResourceImageProvider::S_THooks hooks;
    hooks.listen = [](I_ResourceContentProvider* provider, const QList<int>& ids) {
        I_TMessageEmitter* bus = I_TMessageEmitter::getInstance();
        if (bus == nullptr)
            return;
        auto& receiver = ProviderReceivers()[provider];
        if (!receiver)
            receiver = std::make_unique<ProviderReceiver>(provider);
        for (int id : ids)
            bus->RegisterReceiver(receiver.get(), id);
    };
    hooks.stopListening = [](I_ResourceContentProvider* provider) {
        const auto it = ProviderReceivers().find(provider);
        if (it == ProviderReceivers().end())
            return;
        if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
            bus->RemoveReceiver(it->second.get());
        ProviderReceivers().erase(it);
    };
    hooks.highMemoryMode = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->IsMemoryHighMode();
    };
    hooks.setHighMemoryMode = [](bool on) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetMemoryHighMode(on);
    };
    hooks.memoryLimit = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->GetMemoryLimit() : 536870912ULL;
    };
    hooks.inAMeeting = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->IsInAMeeting();
    };
    hooks.fileBitrate = []() -> unsigned long long {
        C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
        return bandwidth != nullptr ? bandwidth->GetBitrate(C_TBandwitdthManager::File) : 0;
    };
    hooks.imageQuality = [] {
        const C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
        return bandwidth != nullptr ? bandwidth->GetImageQuality() : 80;
    };
    hooks.postEvent = [](int type, unsigned int resourceId, unsigned int id32, int value) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(static_cast<S_TEvent::eventsType>(type));
        event.m_resourceID = resourceId;
        event.m_ID32 = id32;
        event.m_iValue = value;
        core->m_eventManager->AddEvent(event);
    };
    hooks.exportFolder = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetExportDocumentPath() : QString();
    };
    hooks.maxDownloadSize = [] {
        const C_TMain* core = C_TMain::getInstance();
        bool ok = false;
        const unsigned long long bytes =
            core != nullptr ? core->GetConf(QStringLiteral("MaxDownloadSize")).toULongLong(&ok) : 0;
        return ok && bytes > 0 ? bytes : C_TResourceImageProvider::kDefaultMaxDownloadSize;
    };
    return hooks;
}

// The script classes and "Sys" functions whose services sit above the binder.
void InstallScriptHooks()
{
    S_TZEKRegistrationHooks registrations;
    registrations.room = &C_TRoom::RegisterZEKClass;
    // The GUI classes wrap the main window's panels: the window registers them.
    registrations.gui = [] {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_adminGUI != nullptr)
            core->m_adminGUI->RegisterScriptClasses();
    };
    SetZEKRegistrationHooks(registrations);

    ZEKSys::S_THooks sys;
    sys.resourceFolder = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_resourceManager != nullptr ? core->m_resourceManager->GetPackagePath()
                                                                     : QString();
    };
    sys.callGUI = [](int id, long long value, const QString& text) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(id, value, text);
    };
    sys.deleteItem = [](C_ZEKSynchObject* object) {
        C_TMain* core = C_TMain::getInstance();
        I_TItem* item = object->GetItem();
        if (core != nullptr && core->m_itemManager != nullptr && item != nullptr)
            core->m_itemManager->DeleteItem(item->GetID());
    };
    sys.packageName = [] {
        I_TPackageManager* packages = I_TPackageManager::getInstance();
        I_TPackage* current = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
        return current != nullptr ? current->GetName() : QString();
    };
    sys.setDebug = [](const QString& group, const QString& name, const QString& value) {
        if (C_TMain* core = C_TMain::getInstance())
            core->TSetDebug(group, name, value);
    };
    sys.deployFile = [](const QString& path, int x, int y, int width, int height) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_dropManager != nullptr)
            core->m_dropManager->DeployFile(path, x, y, width, height);
    };
    sys.request = [](const QString& url, const QString& verb, const QStringList& names, const QStringList& values,
                     const QString& body) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_externalHttp == nullptr)
            return 0;
        return static_cast<int>(core->m_externalHttp->Request(url, verb, names, values, body));
    };
    ZEKSys::SetHooks(sys);
    // The answers of the scripts' requests, for the next tick of the event queue.
    C_TExternalHttp::SetResultHook([](unsigned int id, int status, const QString& body) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(S_TEvent::RequestResult);
        event.m_ID32 = id;
        event.m_iValue = status;
        event.m_text = body;
        core->m_eventManager->AddEvent(event);
    });

    C_ZEKResource::S_TServices resources;
    resources.resourceManager = []() -> I_TResourceManager* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    resources.exportFolder = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetExportDocumentPath() : QString();
    };
    C_ZEKResource::SetServices(resources);
    C_TResource::SetScriptObjectDeleter(&C_ZEKResource::ResourceUnlinked);
}

// The sprites' calls into the core: the renderer in use, the resource table
// that takes textures back, and the item table's export state.
C_TItemSprite::S_TSpriteHooks SpriteHooks()
{
    C_TItemSprite::S_TSpriteHooks hooks;
    hooks.openGL = [] { return C_TMain::openGLOK; };
    hooks.resourceTable = []() -> I_TResourceManager* {
        C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    hooks.exporting = [] {
        C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_itemManager != nullptr && core->m_itemManager->IsExporting();
    };
    return hooks;
}

C_TSceneObject::S_THooks SceneObjectHooks()
{
    C_TSceneObject::S_THooks hooks;
    hooks.findItem = [](unsigned int id) -> I_TItem* {
        C_TItemManager* items = ItemTable();
        return items != nullptr && items->ItemExists(id) ? items->GetClientItem(id) : nullptr;
    };
    hooks.postEvent = [](int type, unsigned int itemId, unsigned int id32, double x, double y, bool queued) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(static_cast<S_TEvent::eventsType>(type));
        event.m_itemID = itemId;
        event.m_ID32 = id32;
        event.m_x = x;
        event.m_y = y;
        if (queued)
            core->m_eventManager->AddEvent(event);
        else
            core->m_eventManager->SendEvent(event);
    };
    hooks.actionZone = [] { return C_TRoom::MyActionZone; };
    hooks.magnetOn = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr && core->m_room->GetMagnet();
    };
    return hooks;
}

// An image object's shared picture is its board item's image resource, when
// the resource table counts it as a user-global local image.
C_TSceneObjectImage::S_TImageHooks ImageObjectHooks()
{
    C_TSceneObjectImage::S_TImageHooks hooks;
    hooks.sharedImage = [](I_TItem* item) -> C_TResourceImage* {
        const C_TMain* core = C_TMain::getInstance();
        auto* board = dynamic_cast<C_TItem*>(item);
        if (core == nullptr || core->m_resourceManager == nullptr || board == nullptr
            || board->GetIProperty(PROPERTY_RESSOURCE_VALUE) == nullptr)
            return nullptr;
        I_TResource* resource = board->GetResource();
        if (resource == nullptr || !core->m_resourceManager->IsAGlobalLocalImage(resource->GetID()))
            return nullptr;
        return dynamic_cast<C_TResourceImage*>(resource);
    };
    hooks.refreshObject = [](I_TItem* item) { item->UpdateSceneObject(); };
    hooks.memoryHigh = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->IsMemoryHighMode();
    };
    return hooks;
}

// The render display's calls into the item table, the owner's rights and the
// custom resources. Without a table package's own background tile the images
// use the custom one; the kill and unlock modes act only for the room's owner
// and masters.
C_TRendererDisplay::S_THooks DisplayHooks()
{
    C_TRendererDisplay::S_THooks hooks;
    hooks.boardSize = SceneBoardSize;
    hooks.mayForceItems = [] {
        const C_TMain* core = C_TMain::getInstance();
        const C_TRoom* room = core != nullptr ? core->m_room : nullptr;
        return room != nullptr && (room->IsMeOwner() || room->IsMeMaster());
    };
    hooks.setItemIntValue = [](unsigned int id, unsigned short property, int index, int value) {
        if (C_TItemManager* items = ItemTable())
            items->SetItemPropertyValue(id, property, index, value, true);
    };
    hooks.sceneObjectOf = [](I_TItem* item) { return item != nullptr ? item->GetSceneObject() : nullptr; };
    hooks.parentOf = [](unsigned int id) -> unsigned int {
        C_TItemManager* items = ItemTable();
        I_TItem* item = items != nullptr && items->ItemExists(id) ? items->GetClientItem(id) : nullptr;
        const auto* board = dynamic_cast<C_TItem*>(item);
        const I_TSynchItem* parent = board != nullptr ? board->GetMemberOf() : nullptr;
        return parent != nullptr ? parent->GetID() : 0;
    };
    hooks.deleteItem = [](unsigned int id) {
        if (C_TItemManager* items = ItemTable())
            items->DeleteItem(id);
    };
    hooks.forceAcquire = [](unsigned int id) {
        if (C_TClientSynchItem* synch = C_TClientSynchItem::getInstance())
            synch->ForceAcquire(id);
    };
    // A theme need not carry the tiles drawn under table pictures: without
    // one the picture has no background, and nothing is amiss.
    hooks.customResource = [](const QString& name) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_custoManager != nullptr && core->m_custoManager->ResExists(name)
                   ? core->m_custoManager->GetResPath(name)
                   : QString();
    };
    // The tile a package chose for its table images.
    hooks.backgroundTile = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_backgroundTile : QString();
    };
    return hooks;
}

C_TRendererView2DM::S_THooks ViewHooks()
{
    C_TRendererView2DM::S_THooks hooks;
    hooks.sceneObjectOf = [](I_TItem* item) { return item != nullptr ? item->GetSceneObject() : nullptr; };
    hooks.sceneObjectDeleted = [](I_TItem* item) {
        if (item != nullptr)
            item->SceneObjectDeleted();
    };
    hooks.setBoardGeometry = [](int width, int height) {
        const C_TMain* core = C_TMain::getInstance();
        QWidget* board = core != nullptr ? core->GetTableWidget() : nullptr;
        if (board != nullptr)
            board->setGeometry(0, 0, width, height);
    };
    hooks.addFileToSave = [](const QString& path) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_saveManager != nullptr)
            core->m_saveManager->AddFileHashToCurrentSave(path);
    };
    // A room of several named zones frames its preview around all of them.
    hooks.zoneNameCount = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr ? core->m_room->GetZoneCount() : 0;
    };
    return hooks;
}

// The script scenes are alive while the render view's display lists them.
ZEKScenes::S_THooks ScriptSceneHooks()
{
    ZEKScenes::S_THooks hooks;
    hooks.liveScenes = []() -> std::vector<C_TScene*> {
        const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
        const C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
        return display != nullptr ? display->getScenes() : std::vector<C_TScene*>();
    };
    return hooks;
}

// An eraser stroke's own item goes for good; what it erases can be restored.
C_TSceneObjectAnnotation::S_THooks AnnotationHooks()
{
    C_TSceneObjectAnnotation::S_THooks hooks;
    hooks.deleteItem = [](unsigned int id) {
        if (C_TItemManager* items = ItemTable())
            items->DeleteItem(id);
    };
    hooks.eraseItem = [](unsigned int id) {
        C_TItemManager* items = ItemTable();
        if (items != nullptr && items->GetHistory() != nullptr && items->ItemExists(id))
            items->GetHistory()->DeleteItem(items->GetClientItem(id));
    };
    return hooks;
}

// --- The room and its participants ----------------------------------------

C_TRoom* Room()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_room : nullptr;
}

C_ZEKUser* LocalParticipant()
{
    C_TRoom* room = Room();
    return room != nullptr ? room->GetMe() : nullptr;
}

// The participant records' calls into the media managers, the core and the room.
C_ZEKUser::S_TServices ParticipantServices()
{
    C_ZEKUser::S_TServices services;
    services.allowMic = [](bool allow) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_audioManager != nullptr)
            core->m_audioManager->SetAllowMic(allow);
    };
    services.allowSpeaker = [](bool allow) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_audioManager != nullptr)
            core->m_audioManager->SetAllowSpeaker(allow);
    };
    services.allowCam = [](bool allow) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_videoManager != nullptr)
            core->m_videoManager->SetAllowCam(allow);
    };
    services.resourceManager = []() -> I_TResourceManager* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    services.usageRecord = [](const QString& key, const QString& value) {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogInfo(key, value, true, true, false);
    };
    services.postEvent = [](const S_TEvent& event) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_eventManager != nullptr)
            core->m_eventManager->AddEvent(event);
    };
    services.coreCallToGUI = [](int id, long long value, const QString& text) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(id, value, text);
    };
    // The window opens the chat as it does for the core's own request.
    services.chatWithContact = [](unsigned long long userId) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(CORE_MSG_OPEN_CHAT, 1, QString::number(userId, 16));
    };
    services.sendSystemMessage = [](unsigned long long userId, const QString& text) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_tableChatManager != nullptr)
            core->m_tableChatManager->TSendUserSystemMessage(userId, text);
    };
    services.mediaFollow = [] {
        const C_TRoom* room = Room();
        return room != nullptr ? room->GetUserIDMediaFollow() : 0ULL;
    };
    services.mediaFollowGiven = [] {
        const C_TRoom* room = Room();
        return room != nullptr ? room->GetUserIDMediaFollowGiven() : 0ULL;
    };
    services.me = LocalParticipant;
    services.forceMediaFollow = [](unsigned long long userId) {
        if (C_TRoom* room = Room())
            room->ForceMediaFollow(userId);
    };
    services.giveMediaFollow = [](unsigned long long userId) {
        if (C_TRoom* room = Room())
            room->GiveMediaFollow(userId);
    };
    return services;
}

// The room's backend calls.
C_TRoom::S_THooks RoomBackendHooks()
{
    C_TRoom::S_THooks hooks;
    hooks.backendLog = [](const QString& key, const QString& value) {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogInfo(key, value, true, true, false);
    };
    hooks.roomInfo = [](const QString& roomId, S_TRooms& room) {
        C_TVorlBE* client = C_TVorlBE::getInstance();
        return client != nullptr ? client->RoomInfo(roomId, room) : ERR_INTERNAL_ERROR;
    };
    hooks.createLink = [](const QString& roomId, const QString& name, const QDateTime& begin, const QDateTime& end,
                          QString& link) {
        C_TVorlBE* client = C_TVorlBE::getInstance();
        return client != nullptr ? client->RoomCreateLink(roomId, name, begin, false, end, link) : ERR_INTERNAL_ERROR;
    };
    // A deployment setting with no built-in host.
    hooks.linkHost = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->GetConf(QStringLiteral("WebLinkHost")) : QString();
    };
    return hooks;
}

// The server manager hands the session records to the room.
void AddRoomRecordHooks(C_TProcotolServerManager::S_TManagerHooks& hooks)
{
    hooks.roomSessionDescription = [](S_TSessionDescription* record) {
        if (C_TRoom* room = Room())
            room->SessionDescription(record);
    };
    hooks.roomNewUserDescription = [](S_TNewUserDescription* record) {
        if (C_TRoom* room = Room())
            room->NewUserDescription(record);
    };
    hooks.roomUserInformations = [](S_TUserInformations* record) {
        if (C_TRoom* room = Room())
            room->UserInformations(record);
    };
    hooks.roomUserRights = [](S_TUserRights* record) {
        if (C_TRoom* room = Room())
            room->UserRights(record);
    };
    hooks.roomRemainingSeconds = [](int seconds) {
        if (C_TRoom* room = Room())
            room->SetRemainingSec(static_cast<unsigned int>(seconds));
    };
    // The session item and the slot items live in the core's item table,
    // under the root, owned by the table.
    hooks.createSystemItem = [](unsigned int id) -> I_TItem* {
        const C_TMain* core = C_TMain::getInstance();
        C_TItemManager* table = core != nullptr ? core->m_itemManager : nullptr;
        if (table == nullptr)
            return nullptr;
        auto* item = new C_TItem(table, id);
        if (!table->AddItem(static_cast<I_TSynchItem*>(item)))
            return nullptr; // the table already holds that id and dropped the new one
        item->SetParentID(C_TItemManager::kRoot);
        return item;
    };
    hooks.notification = [](int id, const QString& text) {
        if (C_TMain* core = C_TMain::getInstance())
            core->Notification(id, text);
    };
    hooks.contactNick = [](unsigned long long id) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_contactManager != nullptr ? core->m_contactManager->GetContactNick(id, false)
                                                                    : QString();
    };
}

void AddRoomRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks)
{
    hooks.setVideoReceive = [](bool receive) {
        if (C_TRoom* room = Room())
            room->SetVideoReceive(receive);
    };
}

// --- Table session: the links, the session records and the item client
// report the table's start and end to the core.
void AddSessionLinkHooks(C_TThreadedNetworkClientTCP::S_TCoreHooks& hooks)
{
    hooks.setEndTable = [](int reason) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetEndTable(static_cast<C_TMain::e_TEndTableReason>(reason), false);
    };
    // Without a backend nobody else builds the table: it is built here as
    // a session's creator builds it, its package takes its items as a
    // table created by the room server does, then the table starts.
    hooks.startTableLocally = [] {
        if (C_TMain* core = C_TMain::getInstance()) {
            core->CreateTableAsCreator();
            if (I_TPackageManager* packages = I_TPackageManager::getInstance())
                if (I_TPackage* package = packages->GetCurrentPackage())
                    package->Start();
            core->TableStarted();
        }
    };
}

void AddSessionRecordHooks(C_TSequencerClientConnect::S_TSessionHooks& hooks)
{
    hooks.setEndTable = [](int reason) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetEndTable(static_cast<C_TMain::e_TEndTableReason>(reason), false);
    };
    hooks.connectToRoomProgress = [](int percent) {
        if (C_TMain* core = C_TMain::getInstance())
            core->ConnectToRoomProgress(percent);
    };
    // A session cannot start a table without its script package.
    hooks.hasPackage = [] {
        I_TPackageManager* packages = I_TPackageManager::getInstance();
        return packages != nullptr && packages->GetCurrentPackage() != nullptr;
    };
    hooks.testAllServerConnected = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->TableStarted_TestForallServerConnected();
    };
    // A table restored from a save hands its room chat to the others.
    hooks.createTable = []() -> S_TMessage* {
        C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->CreateTableAsCreator().release() : nullptr;
    };
    // Each session opens the backend's day of log entries anew and records
    // its id there; the package's script runs in its global phase from then on.
    hooks.sessionStarted = [](unsigned long long sessionId) {
        if (C_TVorlBE* backend = C_TVorlBE::getInstance()) {
            backend->m_logCount = 0;
            backend->LogInfo(QStringLiteral("SESSION"), QString::number(sessionId, 16), true, true, false);
        }
        I_TPackageManager* packages = I_TPackageManager::getInstance();
        I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
        if (I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr)
            bridge->SetGlobalPhase();
    };
    // Somebody the table does not know is shown by id, not as "Inconnu".
    hooks.contactNickByToken = [](const QString& token) {
        const C_TMain* core = C_TMain::getInstance();
        const C_TContactManager* table = core != nullptr ? core->m_contactManager : nullptr;
        return table != nullptr && table->Exists(token) ? table->GetContactNick(token) : QString();
    };
}

// --- The local webcam: the settings' switch shares it, the regulator's holds
// keep it stopped, and the participant's webcam right starts it again only in
// a started room with the webcam switched on.
I_TVideoCaptureDevice* Webcam()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_videoManager != nullptr
               ? core->m_videoManager->GetVideoSourceDevice(C_TVideoManager::kWebcamSource)
               : nullptr;
}

void AddWebcamRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks)
{
    hooks.stopWebcamCapture = [] {
        if (I_TVideoCaptureDevice* webcam = Webcam())
            webcam->StopCapture();
    };
}

void AddMediaRegulationHooks(C_TBandwitdthManager::S_TRegulationHooks& hooks)
{
    // A rise needs somebody to send to: the last session description's count.
    hooks.connectedUsers = [] {
        const I_TServersManager* servers = I_TServersManager::getInstance();
        return servers != nullptr ? static_cast<int>(servers->GetConnectedUsers()) : 0;
    };
    hooks.cpuLoad = [] { return GetCpuAvalaible(); };
    hooks.isWebcamsVisible = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_adminGUI != nullptr && core->m_adminGUI->IsWebcamsVisible();
    };
    hooks.setAudioTargetBitrate = [](unsigned int bytesPerSecond) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_audioManager != nullptr)
            core->m_audioManager->SetTargetBitrate(static_cast<int>(bytesPerSecond));
    };
    // Event 64: excluded (true) or admitted again, 1 for audio, 10 for video.
    hooks.unsufficientBandwidthEvent = [](bool excluded, int medium) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(S_TEvent::SetUnsufficientBandwidth);
        event.m_bValue = excluded;
        event.m_iValue = medium;
        core->m_eventManager->AddEvent(event);
    };
    hooks.webcamsDisabled = [] {
        const C_TVorlBE* backend = C_TVorlBE::getInstance();
        return backend != nullptr && backend->GetConf().m_disableWebcams;
    };
}

C_TVideoManager::S_THooks VideoHooks()
{
    C_TVideoManager::S_THooks hooks;
    hooks.webcamWanted = [] {
        const C_TMain* core = C_TMain::getInstance();
        C_TRoom* room = Room();
        return core != nullptr && core->GetConf(C_TMain::WEBCAM_ENABLE) != 0 && room != nullptr && room->IsStarted();
    };
    hooks.localUser = []() -> C_ZEKUser* {
        C_TRoom* room = Room();
        return room != nullptr ? room->GetMe() : nullptr;
    };
    hooks.resources = []() -> I_TResourceManager* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    hooks.webcamRenderers = [](I_TVideoRender*& first, I_TVideoRender*& second) {
        const C_TMain* core = C_TMain::getInstance();
        first = core != nullptr ? core->m_myWebcamRenderer : nullptr;
        second = core != nullptr ? core->m_my2ndWebcamRenderer : nullptr;
    };
    hooks.readSetting = [](const QString& key, QString& value) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || !core->ConfExists(key))
            return false;
        value = core->GetConf(key);
        return true;
    };
    hooks.writeSetting = [](const QString& key, const QString& value, bool save) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetConf(key, value, save);
    };
    hooks.shareWebcam = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->ShareWebcam(true, 0, 0, 0);
    };
    hooks.webcamStopped = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(CORE_MSG_WEBCAM_STOPPED, 0, QString());
    };
    return hooks;
}

// The video kit: the camera backend media.conf chooses, the webcam frame
// rate for the coders, and the room and resources for the decoders.
bool RendererFps(int& fps)
{
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || !core->ConfExists(C_TMain::WEBCAM_RENDERER_FPS))
        return false;
    fps = core->GetConf(C_TMain::WEBCAM_RENDERER_FPS);
    return true;
}

void InstallVideoHooks()
{
    const C_TPathManager* paths = C_TPathManager::getInstance();
    C_TVideoCaptureFactory::Install(
        ChooseVideoCaptureBackend(paths != nullptr ? paths->GetUserPath() + QStringLiteral("CustomConf/") : QString()));
    C_TWRTCVideoEncoder::SetHooks({RendererFps});
    C_TWRTCVideoDecoder::S_THooks decoder;
    decoder.rendererFps = RendererFps;
    decoder.tableRunning = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_tableStarted.load();
    };
    decoder.framesWanted = [] {
        C_TRoom* room = Room();
        if (room == nullptr)
            return false;
        const C_ZEKUser* me = room->GetMe();
        return (me != nullptr && me->GetVideoReceiveZone() != 0) || room->GetUserIDMediaFollow() != 0;
    };
    // The webcam view of the slot whose participant sends the stream.
    decoder.renderers = [](unsigned int streamId, I_TVideoRender*& first, I_TVideoRender*& second) {
        first = nullptr;
        second = nullptr;
        const C_TRoom* room = Room();
        const C_TMain* core = C_TMain::getInstance();
        if (room == nullptr || core == nullptr)
            return false;
        const int slot = room->GetSlotForWebCam(static_cast<long long>(streamId));
        if (slot < 0 || slot >= 255)
            return false;
        first = core->GetUserWebCamRender(static_cast<unsigned char>(slot));
        second = core->GetUserWebCamRender2(static_cast<unsigned char>(slot));
        return true;
    };
    decoder.updateResFromFrame = [](unsigned int streamId, const C_TVideoFrame& frame, I_TVideoRender* first,
                                    I_TVideoRender* second) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_resourceManager == nullptr)
            return;
        auto* provider = dynamic_cast<C_TResourceStreamVideoProvider*>(
            core->m_resourceManager->GetResourceContentProvider(I_TResource::TVideoStream));
        if (provider != nullptr)
            provider->UpdateResFromFrame(streamId, frame, first, second);
    };
    C_TWRTCVideoDecoder::SetHooks(decoder);
    C_TResourceStreamVideoProvider::S_THooks streams;
    streams.createDecoder = [](unsigned int streamId) -> std::unique_ptr<I_TVideoStreamDecoder> {
        return std::make_unique<C_TWRTCVideoDecoder>(streamId);
    };
    C_TResourceStreamVideoProvider::SetHooks(streams);
    // The bitmap sources: the screen share grabs the main window's projector.
    C_TBitmapStreamManager::S_THooks bitmaps;
    bitmaps.projector = []() -> QWidget* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_adminGUI != nullptr ? core->m_adminGUI->GetProjectorWidget() : nullptr;
    };
    bitmaps.resources = []() -> I_TResourceManager* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    C_TBitmapStreamManager::SetHooks(bitmaps);
    // A plug-in's remote control reads the screen share (made on demand).
    C_TDllRemoteControl::S_THooks control;
    control.hostCaptureRect = [] {
        const C_TMain* core = C_TMain::getInstance();
        I_TBitmapStream* share =
            core != nullptr && core->m_bitmapStreamManager != nullptr
                ? core->m_bitmapStreamManager->GetBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE)
                : nullptr;
        return share != nullptr ? share->GetCaptureRect() : QRect();
    };
    control.hostScaleFactor = [] {
        const C_TMain* core = C_TMain::getInstance();
        I_TBitmapStream* share =
            core != nullptr && core->m_bitmapStreamManager != nullptr
                ? core->m_bitmapStreamManager->GetBitmapSource(C_TBitmapStreamManager::SOURCE_SCREEN_SHARE)
                : nullptr;
        return share != nullptr ? share->GetScaleFactor() : 100;
    };
    C_TDllRemoteControl::SetHooks(control);
}

void RemoveVideoHooks()
{
    C_TDllRemoteControl::SetHooks({});
    C_TBitmapStreamManager::SetHooks({});
    C_TResourceStreamVideoProvider::SetHooks({});
    C_TWRTCVideoDecoder::SetHooks({});
    C_TWRTCVideoEncoder::SetHooks({});
    C_TVideoCaptureFactory::Install({});
}

// Once the room holds the local participant's description, the own user is created.
void AddSessionRoomHooks(C_TProcotolServerManager::S_TManagerHooks& hooks)
{
    const auto describe = hooks.roomNewUserDescription;
    hooks.roomNewUserDescription = [describe](S_TNewUserDescription* record) {
        if (describe)
            describe(record);
        C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_room != nullptr && core->m_room->GetMe() != nullptr)
            core->TableStarted_MeCreated();
    };
}

C_TClientSynchItem::S_THooks SessionItemHooks()
{
    C_TClientSynchItem::S_THooks hooks;
    hooks.tableStarted = [] {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr)
            return;
        // The room's table came from the room: a save opened for this
        // meeting did not give the board, and the person hears so.
        if (core->m_saveManager != nullptr)
            core->m_saveManager->OpenedBoardSettled(false);
        core->TableStarted_TableCreated();
    };
    hooks.loadRoomChat = [](const C_TSynchChat& chat) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_chatManager != nullptr && core->m_chatManager->LoadRoomChatFromServer(&chat);
    };
    return hooks;
}

// --- The chats: their month files under the save root, the room they show,
// and the room chat's texts through the table chat.
void InstallChatHooks()
{
    C_TChatHistory::S_THooks history;
    history.saveRoot = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetSavePath() : QString();
    };
    history.isHiddenUser = [](unsigned long long uid) {
        const C_TRoom* room = Room();
        const C_ZEKUser* user = room != nullptr ? room->GetUserByID(uid) : nullptr;
        return user != nullptr && (user->IsBot() || (user->IsDevice() && !user->IsAnimator()));
    };
    C_TChatHistory::SetHooks(history);

    C_TChatInstance::S_THooks chat;
    chat.myActionZone = [] { return C_TRoom::MyActionZone; };
    chat.inOwnMeeting = [] {
        C_TMeeting* meeting = C_TMeeting::GetCurrentMeeting();
        return meeting != nullptr && meeting->IsCurrentUserOwner();
    };
    chat.roomId = []() -> unsigned long long {
        const C_TRoom* room = Room();
        return room != nullptr ? room->GetRoomID() : 0;
    };
    C_TChatInstance::SetHooks(chat);

    C_TRoomChat::S_THooks roomChat;
    roomChat.sendRoomText = [](unsigned char zone, const QString& text) {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_tableChatManager != nullptr)
            core->m_tableChatManager->SendRecordedText(static_cast<signed char>(zone), text);
    };
    roomChat.myRoomUserID = []() -> unsigned long long {
        const C_ZEKUser* me = LocalParticipant();
        return me != nullptr ? me->GetUserId() : 0;
    };
    C_TRoomChat::SetHooks(roomChat);

    // The names of the participants met at the table.
    C_TChatManager::S_THooks manager;
    manager.userNick = [](unsigned long long uid) {
        // A contact's own name first, then the name met at the table.
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_contactManager != nullptr) {
            // The table answers its translated "unknown" for a stranger.
            const QString nick = core->m_contactManager->GetContactNick(uid, false);
            if (!nick.isEmpty() && nick != QCoreApplication::translate("ChatClass", "Inconnu"))
                return nick;
        }
        const C_TRoom* room = Room();
        const C_ZEKUser* user = room != nullptr ? room->GetUserByID(uid) : nullptr;
        return user != nullptr ? user->GetName() : QString();
    };
    C_TChatManager::SetHooks(manager);
}

void RemoveChatHooks()
{
    C_TChatManager::SetHooks({});
    C_TRoomChat::SetHooks({});
    C_TChatInstance::SetHooks({});
    C_TChatHistory::SetHooks({});
}

void InstallRoomHooks()
{
    C_TRoom::SetHooks(RoomBackendHooks());
    C_ZEKUser::SetServices(ParticipantServices());
    C_ZEKUserScript::S_THooks userScript;
    userScript.localParticipant = []() -> const C_ZEKUser* { return LocalParticipant(); };
    userScript.isRoomRecord = [](const C_ZEKUser* user) {
        C_TRoom* room = Room();
        if (room == nullptr)
            return false;
        if (room->GetMe() == user)
            return true;
        for (int slot = 0; slot < 120; ++slot)
            if (room->GetUserBySlot(slot) == user)
                return true;
        return false;
    };
    C_ZEKUserScript::SetHooks(userScript);
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_audioManager != nullptr) {
        C_TAudioManager::S_THooks audio;
        audio.markLocalSpeaking = [] {
            if (C_TRoom* room = Room())
                room->MarkLocalSpeaking();
        };
        audio.createDevice = [] {
            return CreateAudioDevice(C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("CustomConf/"));
        };
        audio.agcEnabled = [] {
            const C_TMain* main = C_TMain::getInstance();
            return main != nullptr && main->GetConf(C_TMain::ENABLE_AGC) != 0;
        };
        audio.cachePath = [] {
            const C_TPathManager* paths = C_TPathManager::getInstance();
            return paths != nullptr ? paths->GetCachePath() : QString();
        };
        audio.postScriptEvent = [](int type) {
            const C_TMain* main = C_TMain::getInstance();
            if (main != nullptr && main->m_eventManager != nullptr)
                main->m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(type)));
        };
        core->m_audioManager->SetHooks(audio);
    }
    C_TVideoManager::SetHooks(VideoHooks());
}

void RemoveRoomHooks()
{
    C_TRoom::SetHooks({});
    C_ZEKUser::SetServices({});
    C_ZEKUserScript::SetHooks({});
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_audioManager != nullptr) {
        // The engine's threads call these hooks: they end before the hooks go.
        core->m_audioManager->Shut();
        core->m_audioManager->SetHooks({});
    }
    C_TVideoManager::SetHooks({});
}

// The module-library interface's services: the core's folders, customised
// resources, script events, resource table and the table's drop rules.
C_TAppInterface::S_THooks ModuleInterfaceHooks()
{
    C_TAppInterface::S_THooks hooks;
    hooks.resPath = [](const QString& name) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_custoManager != nullptr ? core->m_custoManager->GetResPath(name) : QString();
    };
    hooks.userPath = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetUserPath() : QString();
    };
    hooks.exportDocumentPath = [] {
        const C_TPathManager* paths = C_TPathManager::getInstance();
        return paths != nullptr ? paths->GetExportDocumentPath() : QString();
    };
    hooks.addEvent = [](const S_TEvent& event) {
        if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_eventManager != nullptr)
            core->m_eventManager->AddEvent(event);
    };
    hooks.resources = []() -> I_TResourceManager* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_resourceManager : nullptr;
    };
    // A module's drop obeys the rules of a user's drop: only at the table,
    // not while the view follows someone (26), not outside the user's zones (27).
    hooks.dropDocument = [](const QString& url) {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_dropManager == nullptr || core->GetStatus() != I_TNetwork::eTabbled)
            return;
        int refusal = 0;
        const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
        if (view != nullptr && view->FollowInProgress())
            refusal = 26;
        else if (C_TRoom::MyActionZone <= 1 && core->m_room != nullptr && core->m_room->GetZoneCount() > 0)
            refusal = 27;
        if (refusal != 0) {
            I_TPackageManager* packages = I_TPackageManager::getInstance();
            I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
            if (I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr)
                bridge->Error(refusal);
            return;
        }
        const QUrl link(url);
        if (link.isLocalFile())
            core->m_dropManager->Newfile(link.toLocalFile(), true, QPointF(0, 0));
        else
            core->m_dropManager->NewFileToDownload(link);
    };
    return hooks;
}

// The drop handler's ways up: the room's zones, the board's items, the
// item table, the paths and the main window.
C_TPDFWritePermanentRoom::S_THooks PermanentRoomWriterHooks()
{
    C_TPDFWritePermanentRoom::S_THooks hooks;
    hooks.roomIsPermanent = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr && core->m_room->IsPermanent();
    };
    hooks.participants = [](unsigned char zone) {
        const C_TMain* core = C_TMain::getInstance();
        // The whole room's report names everyone the room seated; a zone's,
        // those met in the zone.
        constexpr unsigned char kWholeRoom = 255;
        QStringList names;
        if (core != nullptr && core->m_room != nullptr)
            names = zone == kWholeRoom ? core->m_room->GetAllUsersMet() : core->m_room->GetAllUsersFromZone(zone);
        if (names.isEmpty() && zone == kWholeRoom && core != nullptr && core->m_saveManager != nullptr
            && core->m_saveManager->GetCurrentSave() != nullptr)
            names = core->m_saveManager->GetCurrentSave()->GetMembersNames();
        return names;
    };
    hooks.reportFrontPage = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_meetingReportFrontPage : QString();
    };
    hooks.reportHeader = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->m_meetingReportHeader : QString();
    };
    hooks.meetingMs = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->MeetingLengthMs() : 0LL;
    };
    return hooks;
}

C_TPermaRoomExporter::S_THooks PermaRoomExporterHooks()
{
    C_TPermaRoomExporter::S_THooks hooks;
    hooks.zones = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr ? core->m_room->GetZoneNames()
                                                          : QMap<unsigned char, QString>();
    };
    hooks.roomDescription = [](S_TRooms& room) {
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_room == nullptr)
            return false;
        room = core->m_room->GetRoomInfo().m_room;
        return true;
    };
    hooks.exportItems = [](I_TPDFExporter* exporter, int index) {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_itemManager != nullptr
               && core->m_itemManager->Export(QString(), exporter, index);
    };
    hooks.exportChat = [](const QString& prefix, unsigned char table) {
        const C_TMain* core = C_TMain::getInstance();
        C_TRoomChat* chat =
            core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetRoomChat() : nullptr;
        return chat != nullptr && chat->Export(prefix, table);
    };
    hooks.chatFile = [](const QString& prefix) { return prefix + C_TRoomChat::ExportFileName(); };
    return hooks;
}

C_TDropfile::S_THooks DropHooks()
{
    C_TDropfile::S_THooks hooks;
    hooks.zoneRefusesObjects = [] {
        const C_TMain* core = C_TMain::getInstance();
        const C_TRoom* room = core != nullptr ? core->m_room : nullptr;
        return room != nullptr && C_TRoom::MyActionZone < 2 && room->GetZoneCount() > 0;
    };
    hooks.itemAt = [](int x, int y) -> unsigned int {
        const C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
        const C_TRendererDisplay* display = view != nullptr ? view->GetDisplay() : nullptr;
        const I_TItem* item = display != nullptr ? display->FindItem(x, y, 0, nullptr, -1, 0) : nullptr;
        return item != nullptr ? item->GetID() : 0;
    };
    hooks.deleteItem = [](unsigned int id) {
        if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_itemManager != nullptr)
            core->m_itemManager->DeleteItem(id);
    };
    hooks.changeOpenFilePath = [](const QString& folder) {
        if (C_TPathManager* paths = C_TPathManager::getInstance())
            paths->ChangeOpenFilePath(folder);
    };
    hooks.hideMainWindow = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->HideVorlequinUI();
    };
    hooks.showMainWindow = [] {
        if (C_TMain* core = C_TMain::getInstance())
            core->ShowVorlequinUI();
    };
    hooks.tableWidget = []() -> QWidget* {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr ? core->GetTableWidget() : nullptr;
    };
    hooks.showScreenShot = [](const QPixmap& capture) {
        if (C_TMain* core = C_TMain::getInstance())
            core->CoreCallToGUI(53, capture);
    };
    hooks.userChoseExcelFile = [](const QString& path) {
        if (C_TMain* core = C_TMain::getInstance())
            core->SetUserChosenExcelFile(path);
    };
    return hooks;
}

void InstallModuleInterface()
{
    C_TAppInterface::SetHooks(ModuleInterfaceHooks());
    // Called on the connectivity checker's thread; the interface lives
    // until the components go, after the checker has stopped.
    C_TProxyManager::SetDllProxyHook(
        [](const QString& host, unsigned short port, const QString& user, const QString& password) {
            if (C_TMain* core = C_TMain::getInstance(); core != nullptr && core->m_appInterface != nullptr)
                core->m_appInterface->DllSetProxyConf(host, port, user, password);
        });
}

void RemoveModuleInterface()
{
    C_TProxyManager::SetDllProxyHook({});
    C_TAppInterface::SetHooks({});
}

} // namespace

void InstallRecordFactories()
{
    S_TItemMessage::SetItemFactory([]() -> I_TSerialize* { return new C_TSynchItem(0, 0, QString()); });
    S_TLogicalFrameServer::SetFrameFactory([]() -> I_TLogicalFrame* { return new C_TFrame(0); });
}

C_TResourceStreamVideoProvider* VideoStreamProvider()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_resourceManager != nullptr ? dynamic_cast<C_TResourceStreamVideoProvider*>(
               core->m_resourceManager->GetResourceContentProvider(I_TResource::TVideoStream))
                                                                 : nullptr;
}

// A video stream's SSRC is its resource id: the sender's webcam as the room
// knows it, or a video-stream resource the sender owns. Nobody shows as
// another participant.
bool SendersVideoStream(unsigned long long sender, uint32_t streamId)
{
    if (streamId == 0)
        return false;
    if (C_TRoom* room = Room())
        if (room->ShowsWebcam(sender, static_cast<int>(streamId)))
            return true;
    const C_TMain* core = C_TMain::getInstance();
    if (core == nullptr || core->m_resourceManager == nullptr)
        return false;
    I_TResourceManager* resources = core->m_resourceManager;
    resources->Lock();
    const auto* stream = dynamic_cast<C_TResourceStream*>(resources->GetResource(streamId));
    const bool owned =
        stream != nullptr && stream->GetType() == I_TResource::TVideoStream && stream->GetOwner() == sender;
    resources->Unlock();
    return owned;
}

// The media links' receive side: sound to the room's mixer, video to the
// video-stream provider, the talkers' speaking latches. Called on the links'
// threads.
C_TRTPSequencerClient::S_TMediaHooks MediaHooks()
{
    C_TRTPSequencerClient::S_TMediaHooks hooks;
    hooks.receiveRtpPacket = [](S_TMediaBuffer* record, C_TRtpReceiver& receiver) {
        const C_TMain* core = C_TMain::getInstance();
        if (record->m_id == MSG_SOUND_BUFFER) {
            if (core != nullptr && core->m_audioManager != nullptr)
                receiver.ReceiveRtpPacket(record, core->m_audioManager->GetAudioAdd());
            return;
        }
        if (record->m_id == MSG_VIDEO_BUFFER)
            receiver.ReceiveRtpPacket(record, VideoStreamProvider(), SendersVideoStream);
    };
    hooks.videoStream = [](S_TVideoStream* record) {
        C_TResourceStreamVideoProvider* provider = VideoStreamProvider();
        if (provider == nullptr)
            return;
        if (!SendersVideoStream(record->m_sender, record->resID)) {
            LOG_WARNING(CORVALE_FUNC
                        + QStringLiteral(" > user %1 announced stream %2, not one of its own: dropped")
                              .arg(record->m_sender)
                              .arg(record->resID));
            return;
        }
        provider->VideoStream(record);
    };
    hooks.setSpeaking = [](unsigned long long userId) {
        if (C_TRoom* room = Room())
            room->MarkSpeaking(userId);
    };
    hooks.clearSpeaking = [] {
        if (C_TRoom* room = Room())
            room->ClearQuietSpeakers();
    };
    return hooks;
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
    hooks.audioRunning = [] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_audioManager != nullptr && core->m_audioManager->IsStarted();
    };
    // Called on the dying media thread: the restart runs on the GUI thread.
    hooks.restartAudio = [] {
        C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_audioManager == nullptr)
            return;
        QMetaObject::invokeMethod(core->m_audioManager, [] {
            const C_TMain* main = C_TMain::getInstance();
            if (main != nullptr && main->m_audioManager != nullptr)
                main->m_audioManager->ReInitConf(false);
        });
    };
    log->SetHooks(hooks);
}

// --- Contacts: the UI actions on the contact table, the contact link's
// questions about the room and the chats, and the backend's contact list.
namespace {

C_TContactManager* ContactTable()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_contactManager : nullptr;
}

void AddContactTableHooks(C_TMain::S_TComponentHooks& hooks)
{
    hooks.contactAdd = [](const QString& name) {
        if (C_TContactManager* table = ContactTable())
            table->Add(name);
    };
    hooks.contactConfirm = [](const QString& name) {
        if (C_TContactManager* table = ContactTable())
            table->Confirm(name);
    };
    hooks.contactRefuse = [](const QString& name) {
        if (C_TContactManager* table = ContactTable())
            table->Refuse(name);
    };
    hooks.contactSetNick = [](const QString& name, const QString& nick) {
        if (C_TContactManager* table = ContactTable())
            table->SetContactNick(name, nick);
    };
    hooks.contactDelete = [](const QString& name) {
        if (C_TContactManager* table = ContactTable())
            table->Delete(name);
    };
    hooks.contactInvite = [](const QString& email, const QString& message) {
        if (C_TContactManager* table = ContactTable())
            table->AddInvite(email, message);
    };
}

void InstallContactHooks()
{
    C_TContactServer::S_THooks link;
    link.roomOwnerId = []() -> unsigned long long {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr ? core->m_room->GetOwnerID() : 0;
    };
    link.leaveMeetingChat = [] {
        const C_TMain* core = C_TMain::getInstance();
        if (core != nullptr && core->m_chatManager != nullptr)
            core->m_chatManager->LeaveAMeeting();
    };
    C_TContactServer::SetHooks(link);

    C_TVorlBE::S_TContactHooks list;
    list.appendContact = [](const QString& name, unsigned long long uid, const QString& nick, bool pending,
                            bool blacklist) {
        C_TContactManager* table = ContactTable();
        if (table == nullptr)
            return;
        s_TContactInfo info;
        info.uid = uid;
        info.nick = nick;
        info.pending = pending;
        info.blacklist = blacklist;
        table->Append(name, info);
    };
    list.contactsLoaded = [] {
        if (C_TContactManager* table = ContactTable())
            table->ContactsLoaded();
    };
    C_TVorlBE::SetContactHooks(list);
}

void RemoveContactHooks()
{
    C_TContactServer::SetHooks({});
    C_TVorlBE::SetContactHooks({});
}

// The C library compares strings in plain byte order, whatever the language
// the environment names (the framework's application object took the whole
// locale from it). The table scripts' `<` on strings goes to strcoll: in a
// locale such as en_US.UTF-8 its cost is hundreds of times a byte compare's,
// and the script's instruction count cannot stop it inside one call, so a
// package's comparison of long strings would hold the window for as long as
// it likes. Byte order also makes every participant's copy of a synchronised
// table sort strings alike: participants whose machines sorted by their own
// language would see their tables diverge. Nothing else of the client sorts
// through the C library's collation; the framework's locale-aware comparisons
// go through ICU, which this does not touch.
void UseByteOrderCollation()
{
    std::setlocale(LC_COLLATE, "C");
}

} // namespace

void InstallCoreWiring()
{
    UseByteOrderCollation();
    InstallRecordFactories();
    InstallLogHooks(dynamic_cast<C_TLogFile*>(GetLogInterface()));
    InstallScriptHooks();
    InstallPackageHost();
    InstallScriptServices();
    InstallRoomHooks();
    InstallModuleInterface();
    InstallVideoHooks();
    InstallContactHooks();
    InstallChatHooks();

    C_TThreadedNetworkClientTCP::SetCoreHooks(LinkHooks());
    C_TThreadedNetworkClientTCP::SetCoreQueries(LinkQueries());
    C_TProcotolServerManager::SetManagerHooks(ManagerHooks());
    C_TRTPSequencerClient::SetMediaHooks(MediaHooks());

    C_TNetworkManager::SetBackendHooks(BackendHooks());
    C_TSequencerClientConnect::SetSessionHooks(SessionHooks());
    C_TClientSynchItem::SetHooks(SessionItemHooks());
    C_TInput::SetHooks(InputHooks());
    C_TEventManager::SetHooks(EventHooks());
    C_TScene::SetHooks(SceneHooks());
    C_TCamera::SetHooks(CameraHooks());
    C_TSceneObject::SetHooks(SceneObjectHooks());
    C_TSceneObjectImage::SetImageHooks(ImageObjectHooks());
    C_TSceneObjectAnnotation::SetHooks(AnnotationHooks());
    C_TBoardEvents::SetHooks(BoardHooks());
    C_TItemSprite::SetHooks(SpriteHooks());
    C_TResourceManager::SetHooks(ResourceTableHooks());
    C_TItemManager::SetHooks({PumpContactServer});
    C_TResourceImageProvider::SetHooks(ImageProviderHooks());
    C_TRendererDisplay::SetHooks(DisplayHooks());
    C_TRendererView2DM::SetHooks(ViewHooks());
    ZEKScenes::SetHooks(ScriptSceneHooks());
    C_TDropfile::SetHooks(DropHooks());
    // The one-document PDF marks its pages with the room's secrecy label.
    C_TPDFWriter::SetHooks({[] {
        const C_TMain* core = C_TMain::getInstance();
        return core != nullptr && core->m_room != nullptr ? static_cast<int>(core->m_room->GetSecrecy()) : 0;
    }});
    // The room's summary PDFs: the room, its zones and participants, the
    // script's report cover and the board's documents.
    C_TPDFWritePermanentRoom::SetHooks(PermanentRoomWriterHooks());
    C_TPermaRoomExporter::SetHooks(PermaRoomExporterHooks());

    if (C_TMain* core = C_TMain::getInstance()) {
        core->SetComponentHooks(ComponentHooks());
        // The other participants' resource items (what they share: dropped
        // pictures and pages, files) go to the core's resource table.
        C_TClientSynchItem* synch = C_TClientSynchItem::getInstance();
        if (synch != nullptr && core->m_resourceManager != nullptr)
            synch->SetResourceTable(core->m_resourceManager);
        if (core->m_resourceManager != nullptr)
            core->m_resourceManager->SetRenderContextHooks(MakeBoardContextCurrent, DoneBoardContext);
    }
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->SetRegulationHooks(RegulationHooks());
}

void RemoveCoreWiring()
{
    C_TResource::SetScriptObjectDeleter({});
    C_ZEKResource::SetServices({});
    C_TExternalHttp::SetResultHook({});
    ZEKSys::SetHooks({});
    SetZEKRegistrationHooks({});
    RemovePackageHost();
    RemoveScriptServices();
    RemoveRoomHooks();
    RemoveModuleInterface();
    RemoveVideoHooks();
    RemoveContactHooks();
    RemoveChatHooks();
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        bandwidth->SetRegulationHooks({});
    if (C_TMain* core = C_TMain::getInstance()) {
        core->SetComponentHooks({});
        // The resource table is deleted after the wiring goes.
        C_TClientSynchItem* synch = C_TClientSynchItem::getInstance();
        if (synch != nullptr && core->m_resourceManager != nullptr)
            synch->SetResourceTable(nullptr);
        if (core->m_resourceManager != nullptr)
            core->m_resourceManager->SetRenderContextHooks({}, {});
    }

    ZEKScenes::SetHooks({});
    C_TDropfile::SetHooks({});
    C_TPDFWriter::SetHooks({});
    C_TPDFWritePermanentRoom::SetHooks({});
    C_TPermaRoomExporter::SetHooks({});
    C_TRendererView2DM::SetHooks({});
    C_TRendererDisplay::SetHooks({});
    C_TSceneObject::SetHooks({});
    C_TSceneObjectImage::SetImageHooks({});
    C_TSceneObjectAnnotation::SetHooks({});
    C_TCamera::SetHooks({});
    C_TScene::SetHooks({});
    C_TInput::SetHooks({});
    C_TEventManager::SetHooks({});
    C_TBoardEvents::SetHooks({});
    C_TItemSprite::SetHooks({});
    C_TNetworkManager::SetBackendHooks({});
    C_TResourceManager::SetHooks({});
    C_TItemManager::SetHooks({});
    C_TResourceImageProvider::SetHooks({});
    // Providers that outlive the wiring must not stay reachable from the emitter.
    if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance()) {
        for (const auto& entry : ProviderReceivers())
            bus->RemoveReceiver(entry.second.get());
    }
    ProviderReceivers().clear();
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
