#include "manager/C_TRoomConnector.h"

#include "audio/C_TAudioManager.h"
#include "contacts/C_TChatManager.h"
#include "contacts/C_TContactServer.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "resources/C_TResourceImageProvider.h"
#include "resources/C_TResourceManager.h"
#include "utils/C_TList.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/I_TPackageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>

namespace {

// The room's audio mixer has a slot for every participant a room can seat.
constexpr int kRoomParticipants = 120;

C_TRoomConnector::PasswordPrompt& Prompt()
{
    static C_TRoomConnector::PasswordPrompt prompt;
    return prompt;
}

QString AskWithDialog()
{
    C_TMain* core = C_TMain::getInstance();
    bool ok = false;
    const QString text = QInputDialog::getText(core != nullptr ? core->GetTableWidget() : nullptr,
                                               QCoreApplication::translate("VorlCore", "Mot de passe pour la salle"),
                                               QCoreApplication::translate("VorlCore", "Mot de passe :"),
                                               QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
}

void SendCore(int id, long long value, const QString& text)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->CoreCallToGUI(id, value, text);
}

// The rate pair of a media: both bounds when both are set, else the single
// rate for both; nothing when neither is above 0.
template <class Configure>
void ConfigureRates(int min, int max, int single, Configure configure)
{
    if (min > 0 && max > 0)
        configure(min, max);
    else if (single > 0)
        configure(single, single);
}

} // namespace

void C_TRoomConnector::SetPasswordPrompt(PasswordPrompt prompt)
{
    Prompt() = std::move(prompt);
}

QString C_TRoomConnector::RefusalKey(C_TBoundedExtractor::e_TCause cause)
{
    switch (cause) {
    case C_TBoundedExtractor::e_TCause::TooManyEntries: return QStringLiteral("too-many-files");
    case C_TBoundedExtractor::e_TCause::TooLarge: return QStringLiteral("too-large");
    case C_TBoundedExtractor::e_TCause::Damaged: return QStringLiteral("damaged");
    case C_TBoundedExtractor::e_TCause::DiskFull: return QStringLiteral("disk-full");
    case C_TBoundedExtractor::e_TCause::Unwritable: return QStringLiteral("unwritable");
    case C_TBoundedExtractor::e_TCause::None: break;
    }
    return QString();
}

C_TRoomConnector::C_TRoomConnector(const S_TRooms& room, const QString& link, const QString& code,
                                   const QString& packageKey)
    : m_packageKey(packageKey)
    , m_room(room)
    , m_code(code)
{
    m_room.m_text = link;
}

C_TRoomConnector* C_TRoomConnector::ConnectByRoom(const S_TRooms& room, const QString& packageKey)
{
    return new C_TRoomConnector(room, QString(), QString(), packageKey);
}

C_TRoomConnector* C_TRoomConnector::ConnectByLink(const QString& link)
{
    return new C_TRoomConnector(S_TRooms(), link, QString(), QString());
}

C_TRoomConnector* C_TRoomConnector::ConnectByCode(const QString& code)
{
    return new C_TRoomConnector(S_TRooms(), QString(), code, QString());
}

void C_TRoomConnector::Progress(int percent)
{
    if (C_TMain* core = C_TMain::getInstance())
        core->ConnectToRoomProgress(percent);
}

bool C_TRoomConnector::JoinTheRoom(const QString& password)
{
    LOG1(QStringLiteral("C_TRoomConnector::JoinTheRoom()"));
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr) {
        core->ShowVorlequinUI();
        if (core->m_networkManager != nullptr && !core->m_networkManager->IsNetworkConnected())
            m_errorCode = 1;
    }
    m_password = password;
    m_refusal = C_TBoundedExtractor::e_TCause::None;
    SendCore(CORE_MSG_SHOW_PAGE, 5, QString());
    Progress(0);
    if (core != nullptr)
        core->TestUpgrade(true);

    const bool ok = [this] {
        if (!Step1_UpdateRoomInfo())
            return false;
        Progress(10);
        if (!Step2_MakeJoinRequest())
            return false;
        Progress(20);
        Progress(25);
        if (!Step4_UpdateThePackage())
            return false;
        Progress(30);
        if (!Step5_SetupBeforeStartSession() || !Step6_ConnectToSession() || !Step7_AuthenticateToSession())
            return false;
        Step8_EndOK();
        return true;
    }();
    return ok || ProcessFailed();
}

bool C_TRoomConnector::Rejoin()
{
    m_rejoin = true;
    m_errorCode = 0;
    return JoinTheRoom(m_password);
}

bool C_TRoomConnector::Disconnect()
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers == nullptr || servers->DisconnectAll();
}

bool C_TRoomConnector::IsCurrentUserOwner() const
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    return servers == nullptr || servers->GetUserID() == servers->GetSessionOwnerID();
}

// ---------------------------------------------------------------------------
// Steps

bool C_TRoomConnector::Step1_UpdateRoomInfo()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    if (!m_room.m_text.isEmpty() || !m_code.isEmpty())
        return _Step1_LinkOrCodeInfoRequest();
    return _Step1_RoomInfoRequest();
}

bool C_TRoomConnector::AskPassword()
{
    m_password = Prompt() ? Prompt()() : AskWithDialog();
    if (m_password.isEmpty()) {
        m_errorCode = 5;
        return false;
    }
    return true;
}

bool C_TRoomConnector::_Step1_RoomInfoRequest()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    m_errorCode = backend != nullptr ? backend->RoomInfo(m_room.m_room.m_id, m_room.m_room) : ERR_INTERNAL_ERROR;
    if (m_packageKey.isEmpty())
        m_packageKey = m_room.m_room.m_packageKey;
    if (m_errorCode == 0 && m_room.m_room.m_needPassword && m_password.isEmpty())
        AskPassword();
    return m_errorCode == 0;
}

void C_TRoomConnector::JoinByLinkOrCode()
{
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    if (backend == nullptr) {
        m_errorCode = ERR_INTERNAL_ERROR;
        return;
    }
    QString roomName;
    int kind = m_room.m_room.m_kind;
    if (!m_room.m_text.isEmpty())
        m_errorCode = backend->RoomJoinByLink(m_room.m_text, m_password, m_packageKey, roomName, kind, m_sessionKey);
    if (!m_code.isEmpty())
        m_errorCode = backend->RoomJoinByCode(m_code, m_password, m_packageKey, roomName, kind, m_sessionKey);
    m_room.m_room.m_kind = kind;
    m_room.m_room.m_name = roomName;
    m_room.m_room.m_opener = false;
    m_room.m_room.m_enterer = false;
    m_room.m_room.m_owner = false;
    m_room.m_room.m_admin = false;
    m_room.m_room.m_linkCreator = false;
    m_room.m_room.m_animator = false;
    // The directory's record of that room, when the user has one, carries
    // the user's rights in it.
    for (const S_TRooms& listed : backend->m_roomsList)
        if (listed.m_name == roomName)
            m_room.m_room = listed;
}

bool C_TRoomConnector::_Step1_LinkOrCodeInfoRequest()
{
    JoinByLinkOrCode();
    m_joinAnswered = m_errorCode == 0;
    if (m_errorCode == 103 && AskPassword())
        m_errorCode = 0;
    CopyServers();
    return m_errorCode == 0;
}

void C_TRoomConnector::CopyServers()
{
    if (const C_TVorlBE* backend = C_TVorlBE::getInstance()) {
        m_servers = backend->m_sessionServers;
        m_sessionToken = backend->m_sessionToken;
    }
}

bool C_TRoomConnector::Step2_MakeJoinRequest()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    if (!m_room.m_text.isEmpty() || !m_code.isEmpty()) {
        if (m_joinAnswered)
            return true;
        JoinByLinkOrCode();
    } else {
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        QString roomName;
        int kind = m_room.m_room.m_kind;
        m_errorCode = backend != nullptr ? backend->RoomJoin(m_room.m_room.m_id, m_password, m_packageKey, roomName,
                                                             kind, m_sessionKey)
                                         : ERR_INTERNAL_ERROR;
        if (m_errorCode == 0) {
            m_room.m_room.m_kind = kind;
            m_room.m_room.m_name = roomName;
        }
    }
    LOG_MAJOR(QStringLiteral("Joining room ") + m_room.m_room.m_name);
    CopyServers();
    return m_errorCode == 0;
}

bool C_TRoomConnector::Step4_UpdateThePackage()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    C_TMain* core = C_TMain::getInstance();
    if (core == nullptr)
        return true;
    bool updated = false;
    if (!core->TestUpgradePackage(m_packageKey, updated, &m_refusal)) {
        m_errorCode = 214;
        return false;
    }
    updated = updated || core->TestUpgradeCusto();
    if (!updated) {
        core->ExtractCusto(true);
        return true;
    }
    const QString before = m_packageKey;
    if (!Step1_UpdateRoomInfo())
        return false;
    if (m_packageKey == before) {
        core->ExtractCusto(true);
        return true;
    }
    m_errorCode = 215;
    return false;
}

bool C_TRoomConnector::Step5_SetupBeforeStartSession()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    C_TMain* core = C_TMain::getInstance();
    const bool permanent = m_room.m_room.m_kind == ROOM_KIND_PERMANENT;
    // The session key and the room id come from the backend and name folders.
    const QString folderName = permanent ? m_room.m_room.m_id : m_sessionKey;
    if (!C_TMain::IsSafeFolderName(folderName)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the session names no usable folder"));
        m_errorCode = 1;
        return false;
    }
    if (core == nullptr)
        return true;

    if (core->m_networkState != nullptr) {
        core->m_networkState->Reset();
        // The report starts again from the hosts in use: the contact server's first.
        if (C_TContactServer* contacts = C_TContactServer::m_myContactInstance)
            contacts->RefreshNetworkState();
    }
    if (core->m_audioManager != nullptr)
        core->m_audioManager->ReInitConf(false);
    core->EnableAudioStream(false);
    if (core->m_audioManager != nullptr)
        core->m_audioManager->CreateRoomAdditioner(kRoomParticipants);

    C_TSaveManager* saves = core->m_saveManager;
    C_TSave* save = saves != nullptr ? saves->GetCurrentSave() : nullptr;
    if ((save == nullptr || !save->IsValid()) && m_room.m_room.m_kind == ROOM_KIND_ORDINARY && saves != nullptr) {
        saves->CreateNewSave(QString());
        save = saves->GetCurrentSave();
    }
    if (save != nullptr)
        save->SetPackageID(m_packageKey);

    if (core->m_room != nullptr) {
        core->m_room->SetRoomInfo(C_ZEKRoomItem(m_room.m_room));
        core->m_room->SetKey(m_room.m_room.m_name);
    }
    m_room.m_room.m_sessionId = m_sessionKey;
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (servers != nullptr)
        servers->SetSessionName(m_sessionKey);
    if (m_room.m_room.m_kind == ROOM_KIND_ORDINARY && servers != nullptr)
        servers->SetAuthorization(core->GetConf(QStringLiteral("EmailFilter")));

    ApplyBackendConf();

    if (!m_rejoin && (save == nullptr || !save->IsValid() || !save->HasBeenLoad()))
        core->Reset();
    core->SetInAMeeting();

    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    core->SetJoinDeviceLink(QStringLiteral("corvale") + QStringLiteral("://?") + QStringLiteral("deviceowner=")
                            + (backend != nullptr ? backend->m_deviceOwnerKey : QString())
                            + QStringLiteral("&sessionkey=") + m_sessionKey);

    // A package this machine does not hold cannot start: the person is told
    // it is missing, not that its files are unreadable or its update failed.
    // (A package already loaded is kept, and no name is no package to look for.)
    if (I_TPackageManager* packages = I_TPackageManager::getInstance();
        packages != nullptr && !packages->IsPackageLoaded() && !m_packageKey.isEmpty()
        && !packages->Holds(m_packageKey)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the room's package is missing: ") + m_packageKey);
        m_errorCode = kPackageMissing;
        return false;
    }
    if (!core->StartScript(m_packageKey)) {
        if (I_TPackageManager* packages = I_TPackageManager::getInstance())
            m_refusal = packages->LoadRefusal();
        m_errorCode = 214;
        return false;
    }

    C_TPathManager* paths = C_TPathManager::getInstance();
    if (paths != nullptr) {
        const QString cache = (permanent ? paths->GetCacheForPermanentRoomPath() : paths->GetCacheForSessionPath())
                              + folderName + QStringLiteral("/");
        QDir().mkpath(cache);
        if (core->m_resourceManager != nullptr)
            if (auto* images = dynamic_cast<C_TResourceImageProvider*>(
                    core->m_resourceManager->GetResourceContentProvider(I_TResource::TBitmap)))
                images->SetCache(cache);
    }
    Progress(45);
    return m_errorCode == 0;
}

bool C_TRoomConnector::Step6_ConnectToSession()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    I_TServersManager* servers = I_TServersManager::getInstance();
    const C_TMain* core = C_TMain::getInstance();
    if (servers != nullptr) {
        const struct
        {
            e_serverType kind;
            const s_TServerEntry* entry;
        } kinds[] = {
            {SERVER_LOGICAL, &m_servers.logical},
            {SERVER_AUDIO, &m_servers.audio},
            {SERVER_VIDEO, &m_servers.video},
            {SERVER_FILE, &m_servers.file},
        };
        for (const auto& kind : kinds)
            servers->SetServerConfiguration(kind.kind, kind.entry->address, C_TList<unsigned short>(kind.entry->ports));
    }
    const bool connected = servers != nullptr && servers->ConnectAll(core != nullptr && core->m_boUnplugged);
    if (!connected) {
        LOG_ERROR(QStringLiteral("Can't connect to Orbanique server, please check your internet access."));
        m_errorCode = 1;
        return false;
    }
    C_TContactServer::UpdateReadAll();
    C_TContactServer::UpdateSendAll();
    return m_errorCode == 0;
}

bool C_TRoomConnector::Step7_AuthenticateToSession()
{
    if (m_errorCode != 0)
        return false;
    LOG1(CORVALE_FUNC);
    I_TServersManager* servers = I_TServersManager::getInstance();
    if (servers == nullptr || !servers->LogAllToServer(m_sessionToken)) {
        LOG_ERROR(QStringLiteral("C_TMain::LogToRoom() Connection refused"));
        if (C_TMain* core = C_TMain::getInstance())
            core->EnableAudioStream(false);
        m_errorCode = 1;
        return false;
    }
    if (C_TContactServer* contact = C_TContactServer::m_myContactInstance) {
        contact->SetContactStatus(3);
        contact->SendContactStatus(3);
    }
    C_TContactServer::UpdateReadAll();
    C_TContactServer::UpdateSendAll();
    return true;
}

void C_TRoomConnector::Step8_EndOK()
{
    SendCore(CORE_MSG_JOIN_END, m_errorCode, QString());
    const C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && !core->IsBOUnplugged() && core->m_audioManager != nullptr)
        core->m_audioManager->Start();
}

bool C_TRoomConnector::ProcessFailed()
{
    if (m_errorCode == 215 && !m_retried) {
        m_retried = true;
        LOG1(QStringLiteral("C_TRoomConnector::ProcessFailed() > Session has chaned, retry the process."));
        m_errorCode = 0;
        return JoinTheRoom(m_password);
    }
    SendCore(CORE_MSG_SHOW_PAGE, 6, QStringLiteral(""));
    const QString refusal = m_errorCode == 214 ? RefusalKey(m_refusal) : QString();
    if (!refusal.isEmpty())
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the room's package ") + m_packageKey
                  + QStringLiteral(" is refused: ") + refusal);
    SendCore(CORE_MSG_JOIN_END, m_errorCode, refusal);
    SendCore(CORE_MSG_LEAVE_MEETING, 0, QString());
    C_TMain* core = C_TMain::getInstance();
    if (core != nullptr && core->m_chatManager != nullptr)
        core->m_chatManager->LeaveAMeeting();
    if (core != nullptr && core->IsInAMeeting())
        core->Reset();
    return false;
}

void C_TRoomConnector::ApplyBackendConf()
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    C_TMain* core = C_TMain::getInstance();
    if (backend == nullptr || core == nullptr)
        return;
    // The configuration of this join's answer, whether or not the core
    // already counts itself in the meeting.
    const s_TBackendConf& conf = backend->m_roomConf;
    core->SetConf(QStringLiteral("max_video_widget"),
                  conf.m_maxVideoWidget > 0 ? QString::number(conf.m_maxVideoWidget) : QStringLiteral("4"), false);
    if (conf.m_disableVad)
        core->SetConf(C_TMain::TCONF_ENABLE_VAD, 0, true);
    core->SetConf(QStringLiteral("ROTATE_WEBCAM_180"),
                  conf.m_flipWebcamDedock180 ? QStringLiteral("true") : QStringLiteral("false"), false);
    core->SetConf(C_TMain::WEBCAM_RENDERER_FPS, conf.m_webcamFps > 0 ? conf.m_webcamFps : 30, false);

    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    if (bandwidth == nullptr)
        return;
    bandwidth->ConfigureDocumentFormat(conf.m_documentFormat);
    if (conf.m_imageQuality >= -1)
        bandwidth->ConfigureImageCompression(conf.m_imageQuality);
    if (conf.m_screenSharingQuality >= -1)
        bandwidth->ConfigureScreenSharingCompression(conf.m_screenSharingQuality);
    if (conf.m_webcamWidth > 0 && conf.m_webcamHeight > 0)
        bandwidth->ConfigureWebcamResolution(conf.m_webcamWidth, conf.m_webcamHeight);
    ConfigureRates(conf.m_audioMinBitrate, conf.m_audioMaxBitrate, conf.m_audioBitrate,
                   [bandwidth](int min, int max) { bandwidth->ConfigureAudioKbps(min, max); });
    ConfigureRates(conf.m_webcamMinBitrate, conf.m_webcamMaxBitrate, conf.m_webcamBitrate,
                   [bandwidth](int min, int max) { bandwidth->ConfigureWebcamKbps(min, max); });
    ConfigureRates(conf.m_videoHdMinBitrate, conf.m_videoHdMaxBitrate, conf.m_videoHdBitrate,
                   [bandwidth](int min, int max) { bandwidth->ConfigureHDVideoKbps(min, max); });
    if (conf.m_fileMinBitrate > 0 && conf.m_fileMaxBitrate > 0)
        bandwidth->ConfigureFileKbps(conf.m_fileMinBitrate, conf.m_fileMaxBitrate);
    bandwidth->ConfigreUDPMaxLossUp(conf.m_udpMaxLossUp);
    bandwidth->ConfigureWebcamShutdown(conf.m_webcamRttStop, conf.m_webcamRttRestart);
    bandwidth->ConfigureTCPDrop(conf.m_tcpRttStartDrop, conf.m_tcpRttStop, conf.m_tcpStopDurationMs,
                                conf.m_tcpResetPeriodMs);
    bandwidth->ConfigureFileRttChanges(conf.m_rttFileVeryGood, conf.m_rttFileLow, conf.m_rttFileMax);
    bandwidth->InitRates();
}
