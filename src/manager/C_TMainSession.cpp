// The table session: join progress, the start of a table once the table and
// the user's own description have both arrived, the two scripts between which
// the application switches, the two-phase end of a table and the return to
// the home script.
#include "manager/C_TMain.h"

#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/S_TAllChat.h"
#include "items/C_TItemManager.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "manager/I_TAdminGUI.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "network/I_TNetworkServer.h"
#include "network/I_TServersManager.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TProperty.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TVideoManager.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/S_TEvent.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// How long after leaving a room its freed memory goes back to the system.
constexpr int kReturnFreeMemoryMs = 1000;

const QString kHomePackage = QStringLiteral("Main");

// The logical server's session clock; 0 without a link to that server.
long long SessionClockMs()
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* logical = servers != nullptr ? servers->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    return logical != nullptr ? std::max(0LL, logical->GetEllapsedMsec()) : 0;
}
const QString kRateVersion = QStringLiteral("1.6.8.5680");
constexpr int kAutoSaveSeconds = 180;

I_TScriptBridge* CurrentBridge()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetScriptBridge() : nullptr;
}

// The network state reports the latest samples while a table runs.
void SetInTableMarker(const C_TMain& core, bool inTable)
{
    if (core.m_networkState != nullptr)
        core.m_networkState->m_inTable = inTable;
}

void LeaveMeetingChat(const C_TMain& core)
{
    if (core.m_chatManager != nullptr)
        core.m_chatManager->LeaveAMeeting();
}

} // namespace

QString C_TMain::EndTableReportText(int reason)
{
    switch (reason) {
    case ENDTABLE_END_BY_OWNER: return QStringLiteral("EndByOwner");
    case ENDTABLE_KICK_BY_OWNER: return QStringLiteral("KickByOwner");
    case ENDTABLE_DISCONNECT: return QStringLiteral("Disconnect");
    case ENDTABLE_TIMEOUT: return QStringLiteral("Timeout");
    case ENDTABLE_SESSION_TIME_OVER: return QStringLiteral("SessionTimeOver");
    case ENDTABLE_ROOM_FULL: return QStringLiteral("RoomFull");
    case ENDTABLE_ROOM_CLOSE: return QStringLiteral("RoomClose");
    case ENDTABLE_CANNOT_CONNECT: return QStringLiteral("CannotConnect");
    case ENDTABLE_CANNOT_CONNECT_MAX_SESSION: return QStringLiteral("CannotConnectMaxSession");
    default: return QString();
    }
}

QString C_TMain::EndTableLogText(int reason)
{
    switch (reason) {
    case ENDTABLE_SELF_QUIT: return QStringLiteral("SelfQuit");
    case ENDTABLE_SESSION_TIME_OVER: return QStringLiteral("Max_Time_Reached");
    default: {
        const QString report = EndTableReportText(reason);
        return report.isEmpty() ? QStringLiteral("error") : report;
    }
    }
}

// ---------------------------------------------------------------------------
// Join progress and table start

void C_TMain::ConnectToRoomProgress(int target)
{
    if (target <= 0) {
        m_lastJoinProgress = 0;
        return;
    }
    for (int step = m_lastJoinProgress; step < target; ++step) {
        if (m_adminGUI != nullptr)
            CoreCallToGUI(CORE_MSG_JOIN_PROGRESS, step, QStringLiteral(""));
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    m_lastJoinProgress = target;
}

void C_TMain::PackageLoadProgress(int permille)
{
    if (!m_joinRunning)
        return;
    const int share = kJoinPackageFilesTo - kJoinPackageFilesFrom;
    const int target = kJoinPackageFilesFrom + share * std::clamp(permille, 0, 1000) / 1000;
    // The bar never goes back: the package's files come after the steps
    // before them. It is heard at each look at the files being written, the
    // window's events running meanwhile, so the bar moves to the share
    // without stepping through the values before it.
    if (target <= m_lastJoinProgress)
        return;
    m_lastJoinProgress = target;
    if (m_adminGUI != nullptr)
        CoreCallToGUI(CORE_MSG_JOIN_PROGRESS, target, QStringLiteral(""));
}

void C_TMain::TableStarted_TableCreated()
{
    m_tableCreated = true;
    if (m_tableCreatedHandled)
        return;
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (servers != nullptr && !servers->AllServerTabled())
        return;
    m_tableCreatedHandled = true;
    ConnectToRoomProgress(90);
    if (m_eventManager != nullptr)
        m_eventManager->Update();
    if (servers != nullptr) {
        if (I_TNetworkServer* logical = servers->GetServer(SERVER_LOGICAL))
            logical->SetStatus(I_TNetwork::eTabbled);
    }
    if (I_TPackageManager* packages = I_TPackageManager::getInstance())
        if (I_TPackage* package = packages->GetCurrentPackage())
            package->Start();
    if (servers != nullptr)
        servers->Start();
    if (m_meCreated && !m_tableStarted)
        TableStarted();
}

void C_TMain::TableStarted_TestForallServerConnected()
{
    if (m_tableCreated)
        TableStarted_TableCreated();
}

void C_TMain::TableStarted_MeCreated()
{
    if (!m_meCreated) {
        m_meCreated = true;
        ConnectToRoomProgress(95);
        EnableAudioStream(true);
        if (m_videoManager != nullptr)
            m_videoManager->CreateMyWebcamResId();
    }
    if (m_tableCreatedHandled && !m_tableStarted)
        TableStarted();
}

std::unique_ptr<S_TAllChat> C_TMain::CreateTableAsCreator()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    // Without a table package there is no table to build.
    if (package == nullptr)
        return nullptr;
    C_TSave* save = m_saveManager != nullptr ? m_saveManager->GetCurrentSave() : nullptr;
    const bool loaded = save != nullptr && save->HasBeenLoad();
    if (m_saveManager != nullptr)
        m_saveManager->OpenedBoardSettled(true);
    // A save restored from a backup is read from that backup.
    const QString files = loaded ? save->GetPathForFiles() : QString();
    // The room chat of a restored save, for the others.
    std::unique_ptr<S_TAllChat> chat;
    ConnectToRoomProgress(60);
    package->InitGlobalRes(loaded);
    if (m_resourceManager != nullptr)
        m_resourceManager->Update(true);
    ConnectToRoomProgress(65);
    if (loaded) {
        // The backend learns which saved meeting this table continues.
        LogInfo(QStringLiteral("LOAD_TABLE"), QString::number(save->GetParentID(), 16));
        // Resources first: the saved items name them.
        if (m_resourceManager != nullptr)
            m_resourceManager->Load(files);
        ConnectToRoomProgress(70);
        // The cameras are in place before the items that follow them arrive.
        if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
            view->Load(files);
        if (m_itemManager != nullptr)
            m_itemManager->Load(files);
        if (m_chatManager != nullptr)
            chat.reset(m_chatManager->LoadRoomChatFromSave(files));
        ConnectToRoomProgress(75);
    } else if (m_chatManager != nullptr) {
        m_chatManager->LoadRoomChatFromServer(static_cast<S_TAllChat*>(nullptr));
    }
    if (m_eventManager != nullptr)
        m_eventManager->Update();
    if (m_room != nullptr)
        m_room->CreateMe();
    package->InitGlobal(loaded);
    ConnectToRoomProgress(80);
    if (m_itemManager != nullptr)
        m_itemManager->Update(true);
    if (C_TClientSynchItem* items = C_TClientSynchItem::getInstance()) {
        items->EndCreateTable(SERVER_LOGICAL);
        items->EndCreateTable(SERVER_FILE);
    }
    TableStarted_TableCreated();
    return chat;
}

void C_TMain::TableStarted()
{
    if (m_tableStarted)
        return;
    ConnectToRoomProgress(100);
    m_tableStarted = true;
    SetInTableMarker(*this, true);
    m_roomStartDone = false;
    C_TSave* save = m_saveManager != nullptr ? m_saveManager->GetCurrentSave() : nullptr;
    if (save != nullptr && save->IsProject())
        StartAutoSave();
}

long long C_TMain::MeetingLengthMs() const
{
    const long long sinceStart =
        m_roomStartedAtMs != 0
            ? m_sessionMsAtRoomStart + static_cast<long long>(C_TDatetime::currentTimestamp() - m_roomStartedAtMs)
            : 0;
    // A clock started again by a reconnection reads less than the meeting ran.
    return std::max(SessionClockMs(), sinceStart);
}

void C_TMain::StartTheRoomWhenReady()
{
    if (!m_tableStarted || m_roomStartDone)
        return;
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    if (bridge == nullptr || !package->AreItemForAllLocked())
        return;
    m_roomStartDone = true;
    m_roomStartedAtMs = C_TDatetime::currentTimestamp();
    m_sessionMsAtRoomStart = SessionClockMs();
    bridge->Start();
    if (m_room != nullptr)
        m_room->_RoomStart();
    if (QWidget* board = GetTableWidget())
        board->setVisible(true);
    if (m_autoSave != nullptr)
        m_autoSave->Start();
    const I_TServersManager* servers = I_TServersManager::getInstance();
    CoreCallToGUI(CORE_MSG_TABLE_ENTERED, 0, servers != nullptr ? servers->GetSessionName() : QString());
    PauseScript(false);
}

void C_TMain::StartAutoSave()
{
    if (m_autoSave != nullptr) {
        LOG_ERROR(QStringLiteral("AUTOSAVE NOT DELETE !!!"));
        delete m_autoSave;
    }
    m_autoSave = new C_TAutoSave(kAutoSaveSeconds);
}

// ---------------------------------------------------------------------------
// Scripts

void C_TMain::RunMainLua()
{
    if (m_stopAsked)
        return;
    C_TSave* save = m_saveManager != nullptr ? m_saveManager->GetCurrentSave() : nullptr;
    if (save != nullptr && save->HasBeenLoad()) {
        PackageChoosen(save->GetPackageID(), QString());
        return;
    }
    if (!IsInMainLua()) {
        TestUpgradeCusto();
        m_homeScriptStarted = StartScript(kHomePackage);
        UnloadPackageRessources();
        if (m_adminGUI != nullptr)
            m_adminGUI->StartFirstHome();
    }
    CoreCallToGUI(CORE_MSG_SHOW_PAGE, 6, QStringLiteral(""));
    m_exportMeetingAllowed = false;
}

bool C_TMain::IsInMainLua() const
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    return package != nullptr && package->GetName() == kHomePackage;
}

bool C_TMain::StartScript(const QString& name)
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    if (packages != nullptr && packages->IsPackageLoaded())
        return true;
    bool ok = m_resourceManager == nullptr || m_resourceManager->Init();
    ok = ok && packages != nullptr && packages->Init();
    C_TContactServer::UpdateReadAll();
    C_TContactServer::UpdateSendAll();
    // The load writes the package's files while the window's events run,
    // and the window may ask for it outside any tick (the home, from its
    // pages): a tick among those events must start no join and run no UI
    // action, which would reset the core and unload the package under it.
    const C_TTickDepth loading(m_tickDepth);
    const bool result = ok && packages->Load(name);
    m_scriptRunning = true;
    m_tableScriptStarted = true;
    return result;
}

void C_TMain::PackageChoosen(const QString& name, const QString& parameter)
{
    m_packageToOpen = name;
    m_scriptInitArgument = parameter;
    CoreCallToGUI(CORE_MSG_SHOW_PAGE, 5, QStringLiteral(""));
}

void C_TMain::SetInAMeeting()
{
    m_lastEndTableReason = 0;
    m_exportMeetingAllowed = false;
    m_homeScriptStarted = false;
    if (IsInMainLua()) {
        LOG1(QStringLiteral(" C_TMain::SetInAMeeting() reset main.lua"));
        Reset();
    }
    m_inAMeeting = true;
}

void C_TMain::PauseScript(bool pause)
{
    if (m_scriptPaused && !pause) {
        LOG1(QStringLiteral("Script unpaused"));
        if (m_videoManager != nullptr)
            m_videoManager->SetAllowCam(true);
    }
    m_scriptPaused = pause;
    if (pause) {
        LOG1(QStringLiteral("Script paused"));
        if (m_videoManager != nullptr)
            m_videoManager->SetAllowCam(false);
        return;
    }
    if (m_eventManager != nullptr)
        m_eventManager->AddEvent(S_TEvent(static_cast<S_TEvent::eventsType>(S_TEvent::AppActivated)));
    if (C_TInput* input = C_TInput::getInstance())
        input->setModifiers(0);
}

void C_TMain::EnableAudioStream(bool on)
{
    if (m_audioManager == nullptr)
        return;
    // Only 1 switches a stream on: the other values are pauses of their own.
    m_audioManager->StartPauseRecorder(on && GetConf(MICRO_ENABLE) == 1);
    m_audioManager->StartPausePlayer(on && GetConf(SOUND_ENABLE) == 1);
}

// ---------------------------------------------------------------------------
// End of table

void C_TMain::SetEndTable(e_TEndTableReason reason, bool immediate)
{
    if (m_endTableArmed) {
        m_endTableArmed = false;
        const QString report = EndTableReportText(reason);
        if (!report.isEmpty())
            if (C_TVorlBE* backend = C_TVorlBE::getInstance())
                backend->LogDisconnect(report);
    }
    if (immediate) {
        m_endTableReason = reason;
        return;
    }
    if (reason == ENDTABLE_DISCONNECT) {
        if (m_endTableReason == ENDTABLE_NONE)
            m_endTableAskedMs = m_tick.lastSlowStepMs;
        return;
    }
    m_endTableReason = reason;
    m_endTableAskedMs = 0;
}

// Pauses microphone and speaker, stops every video source and bitmap stream
// and clears the in-table marker.
void C_TMain::StopTableMedia()
{
    if (m_audioManager != nullptr) {
        m_audioManager->StartPauseRecorder(false);
        m_audioManager->StartPausePlayer(false);
    }
    if (m_videoManager != nullptr)
        m_videoManager->StopAll();
    if (m_bitmapStreamManager != nullptr)
        m_bitmapStreamManager->StopAll();
    SetInTableMarker(*this, false);
}

void C_TMain::EndTable(bool ask)
{
    if (I_TScriptBridge* bridge = CurrentBridge())
        bridge->Error(100 + m_endTableReason);
    const int reason = m_endTableReason;
    if (m_tableStarted) {
        const QString text = EndTableLogText(reason);
        if (reason == ENDTABLE_KICK_BY_OWNER) {
            if (C_TVorlBE* backend = C_TVorlBE::getInstance())
                backend->Banned(m_room != nullptr ? m_room->GetRoomID() : 0);
            CoreCallToGUI(CORE_MSG_END_TABLE, 3, QString());
            ask = false;
        }
        LOG1(QStringLiteral("C_TMain::EndTable() > endTable : ") + text
             + (ask ? QStringLiteral(" ask true") : QStringLiteral(" ask false")));
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        if (backend != nullptr)
            backend->m_logCount = 0;
        if (!m_endTableInProgress) {
            const I_TServersManager* servers = I_TServersManager::getInstance();
            BackendLog(QStringLiteral("END_TABLE"),
                       (servers != nullptr ? servers->GetSessionName() : QString()) + QStringLiteral(" ") + text, true,
                       true, false);
        }
        m_lastEndTableReason = reason;
    }
    m_endTableInProgress = true;
    m_tableScriptStarted = false;
    m_endTableAskedMs = 0;
    if (ask) {
        // A disconnection pauses the media until the user decides; the table
        // stays. The user's own quit keeps chat and media until confirmed.
        if (reason == ENDTABLE_DISCONNECT) {
            StopTableMedia();
            if (!m_scriptHeldByEnd)
                LOG1(QStringLiteral("C_TMain::EndTable() > the table is disconnected: its script stops"));
            m_scriptHeldByEnd = true;
        } else
            SetInTableMarker(*this, false);
        if (reason != ENDTABLE_SELF_QUIT)
            LeaveMeetingChat(*this);
        CoreCallToGUI(CORE_MSG_END_TABLE, reason, QString());
    } else {
        m_tableStarted = false;
        m_meCreated = false;
        m_tableCreated = false;
        m_tableCreatedHandled = false;
        StopTableMedia();
        if (reason == ENDTABLE_SELF_QUIT || reason == ENDTABLE_TIMEOUT)
            if (I_TServersManager* servers = I_TServersManager::getInstance())
                servers->DestroySession();
        LeaveMeetingChat(*this);
        ExportRoomAtEnd();
        const C_TVorlBE* backend = C_TVorlBE::getInstance();
        if (backend != nullptr && backend->m_sendLog && m_hooks.sendLog)
            m_hooks.sendLog(QStringLiteral("Automatic sendlog"), true);
    }
    m_endTableReason = ENDTABLE_NONE;
}

void C_TMain::CancelEndTable()
{
    m_loggedOut = false;
    m_endTableInProgress = false;
    m_tableScriptStarted = true;
    m_scriptHeldByEnd = false;
    m_endTableReason = ENDTABLE_NONE;
    if (I_TScriptBridge* bridge = CurrentBridge())
        bridge->CancelQuit();
    if (m_adminGUI != nullptr)
        m_adminGUI->CancelQuit();
}

void C_TMain::Reset()
{
    LOG_MAJOR(QStringLiteral("C_TMain::Reset()"));
    // The window calls it outside any tick once a meeting ends, and its
    // backend waits and the home package's load run the window's events:
    // the ticks among them leave the queued actions and joins (the join
    // panel is shown before the home loads) to the tick after it.
    const C_TTickDepth resetting(m_tickDepth);
    if (m_inAMeeting) {
        if (m_lastEndTableReason == ENDTABLE_DISCONNECT) {
            m_endReason4Count = m_endReason4Count <= 9 ? m_endReason4Count + 1 : 0;
        } else {
            m_endReason4Count = 0;
            if (m_lastEndTableReason == ENDTABLE_SELF_QUIT || m_lastEndTableReason == ENDTABLE_END_BY_OWNER)
                ComputeNewMeetingRating();
        }
        if (m_autoSave != nullptr)
            m_autoSave->Stop();
        if (m_audioManager != nullptr)
            m_audioManager->Stop();
        LeaveMeetingChat(*this);
        if (m_saveManager != nullptr)
            m_saveManager->ClearCurrent();
        if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
            bandwidth->Reset();
    }
    // The input keeps no touch state of its own: "Touch_Enabled" stays as stored.
    SaveConf();
    Disconnect();
    // The participant records go once the sound has been told to stop and the
    // links are gone; a captured frame still on its way finds them through the
    // room's records lock, never freed under it.
    if (m_inAMeeting && m_room != nullptr)
        m_room->Reset();
    m_endTableAskedMs = 0;

    // The event manager forgets the table when the package shuts down below,
    // once the script's own shut-down has run.
    if (m_videoManager != nullptr)
        m_videoManager->Reset();
    if (m_audioManager != nullptr)
        m_audioManager->Reset();
    C_TProperty::Reset();
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->Reset();
    if (I_TPackageManager* packages = I_TPackageManager::getInstance())
        packages->Shut();
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance()) {
        view->CloseRenderer();
        view->OpenRenderer();
    }
    if (I_TServersManager* servers = I_TServersManager::getInstance())
        servers->Reset();

    m_scriptRunning = false;
    m_endTableInProgress = false;
    m_scriptHeldByEnd = false;
    m_tableStarted = false;
    m_meCreated = false;
    m_tableCreated = false;
    m_tableCreatedHandled = false;
    m_roomStartDone = false;
    m_endTableArmed = true;
    m_quitPopupEnabled = true;
    SetInTableMarker(*this, false);
    m_meetingReportFrontPage.clear();
    m_meetingReportHeader.clear();
    m_endTableReason = ENDTABLE_NONE;

    if (C_TContactServer* contact = C_TContactServer::m_myContactInstance)
        contact->SendContactStatus(1);
    if (m_inAMeeting) {
        m_inAMeeting = false;
        CoreCallToGUI(CORE_MSG_LEAVE_MEETING, 0, QString());
        if (m_endReason4Count == 0)
            RunMainLua();
    }
    m_exportRoomFolder.clear();
    m_joinDeviceQRText.clear();
    m_exportRoomName.clear();
    delete m_autoSave;
    m_autoSave = nullptr;
    if (m_loggedOut) {
        Logout(m_logoutFlag);
        m_loggedOut = false;
    }
    // The table's objects are gone, and the interface lets go of its own
    // as it shows the join panel: a second later their pages return to the
    // system, so that every room entered again starts from the memory the
    // first one did.
    QTimer::singleShot(kReturnFreeMemoryMs, qApp, [] {
        OsReturnFreeMemory();
        LOG1(QStringLiteral("C_TMain::Reset() > free memory returned"));
    });
}

void C_TMain::ComputeNewMeetingRating()
{
    if (!ConfExists(QStringLiteral("RateVersion")) || GetConf(QStringLiteral("RateVersion")) != kRateVersion) {
        SetConf(QStringLiteral("RateVersion"), kRateVersion, false);
        SetConf(NB_MEETINGS, 0, false);
    }
    const int count = GetConf(NB_MEETINGS);
    SetConf(NB_MEETINGS, count + 1, false);
    bool due = count == 0 || count == 4;
    if (ConfExists(QStringLiteral("RateDate"))) {
        const QDate rated = QDate::fromString(GetConf(QStringLiteral("RateDate")), Qt::TextDate);
        due = due || (rated.isValid() && rated.daysTo(QDate::currentDate()) >= 30);
    }
    if (due) {
        SetConf(QStringLiteral("RateMeeting"), QStringLiteral("true"), false);
        SetConf(QStringLiteral("RateDate"), QDate::currentDate().toString(Qt::TextDate), true);
    } else {
        SetConf(QStringLiteral("RateMeeting"), QStringLiteral("false"), false);
    }
    SaveConf();
}
