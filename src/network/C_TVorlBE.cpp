#include "network/C_TVorlBE.h"

#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "network/C_TBESwitch.h"
#include "network/C_THttp.h"
#include "network/C_TLoginManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "utils/C_TStringHash.h"
#include "utils/C_Utils.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <cjson/cJSON.h>

C_TVorlBE* C_TVorlBE::_instance = nullptr;

namespace {

// The first 255 characters, never splitting a surrogate pair.
QString CutValue(const QString& value)
{
    if (value.size() <= C_TVorlBE::LogValueMaxLength)
        return value;
    int length = C_TVorlBE::LogValueMaxLength;
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length);
}

// The refusals of a join, by HTTP status; anything else is 208.
int JoinCode(int code)
{
    switch (code) {
    case 404: return 202;
    case 405: return 103;
    case 406: return 216;
    case 407: return 209;
    case 410: return 206;
    case 504: return 203;
    case 505: return 204;
    case 506: return 205;
    default: return 208;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Singleton and wiring

void C_TVorlBE::Create()
{
    if (_instance == nullptr)
        _instance = new C_TVorlBE();
}

void C_TVorlBE::SetInstance(C_TVorlBE* instance)
{
    if (_instance != instance)
        delete _instance;
    _instance = instance;
}

void C_TVorlBE::Destroy()
{
    C_TVorlBE* client = _instance;
    _instance = nullptr;
    delete client;
}

C_TVorlBE::C_TVorlBE()
    : m_context(std::make_unique<QObject>())
{
}

C_TVorlBE::~C_TVorlBE()
{
    QMutexLocker lock(&m_httpMutex);
    while (!m_retiredHttp.isEmpty())
        delete m_retiredHttp.takeFirst();
    delete m_http;
    m_http = nullptr;
}

void C_TVorlBE::Reset()
{
    m_sessionToken.clear();
    m_currentMeetingCode.clear();
    m_meetingPackageKey.clear();
    m_sessionGuests = 0;
    m_sessionServers = s_TSessionServers();
}

std::unique_ptr<C_TRestResult> C_TVorlBE::Send(C_THttp& http, C_TRestRequest& request, bool binaryResult)
{
    return std::unique_ptr<C_TRestResult>(
        http.ExecRequest(request, false, C_THttp::HTTP_DEFAULT_TIMEOUT, binaryResult));
}

// ---------------------------------------------------------------------------
// The core's side

QString C_TVorlBE::CoreText(const QString& name)
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr ? core->GetConf(name) : QString();
}

int C_TVorlBE::CoreInt(int key)
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr ? core->GetConf(key) : 0;
}

void C_TVorlBE::CoreStore(const QString& name, const QString& value, bool save)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->SetConf(name, value, save);
}

bool C_TVorlBE::CoreUnplugged()
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsBOUnplugged();
}

bool C_TVorlBE::CoreInAMeeting()
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsInAMeeting();
}

void C_TVorlBE::CoreLeaveMaintenance()
{
    if (I_TCore* core = I_TCore::getInstance())
        core->SetMaintenanceMode(false);
}

bool C_TVorlBE::OnOwnThread(std::function<void()> work) const
{
    if (QThread::currentThread() == m_context->thread())
        return true;
    QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
    return false;
}

// ---------------------------------------------------------------------------
// Transport

C_THttp* C_TVorlBE::GetHttp()
{
    QMutexLocker lock(&m_httpMutex);
    if (m_quitting)
        return nullptr;
    if (m_http == nullptr)
        m_http = new C_THttp();
    return m_http;
}

void C_TVorlBE::RenewHttp()
{
    QMutexLocker lock(&m_httpMutex);
    if (m_http != nullptr) {
        m_http->Abort();
        m_retiredHttp.append(m_http);
        m_http = nullptr;
    }
    // A call may still wait inside the oldest: it goes once that call ended.
    while (m_retiredHttp.size() > MaxRetiredHttp)
        m_retiredHttp.takeFirst()->ReleaseWhenIdle();
}

void C_TVorlBE::PrepareToQuit()
{
    m_quitting = true;
    QMutexLocker lock(&m_httpMutex);
    if (m_http != nullptr) {
        m_http->Abort();
        m_retiredHttp.append(m_http);
        m_http = nullptr;
    }
}

int C_TVorlBE::RetiredHttpCount() const
{
    QMutexLocker lock(&m_httpMutex);
    return m_retiredHttp.size();
}

// ---------------------------------------------------------------------------
// Result codes

int C_TVorlBE::TranslateErrorCode(int code, e_TAPIRequest kind)
{
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr && core->IsBOUnplugged())
        return HTTP_SUCCESS;
    if (code == 401 && kind == ReqLogin)
        return ERR_AUTHENTICAION_ERROR;
    if (code == 0 || code == 200 || code == 201)
        return HTTP_SUCCESS;
    if (code == 403)
        return ERR_ACCESS_FORBIDEN;
    if (code == 502 || code == 503) {
        if (core != nullptr)
            core->SetMaintenanceMode(true);
        return ERR_MAINTENANCE;
    }
    if (code == 401) {
        if (C_TLoginManager* login = C_TLoginManager::getInstance())
            login->ConnectSomewhereElse();
        return ERR_AUTHENTICAION_REQUIRED;
    }
    if (code == 402) {
        if (kind == ReqLogin)
            return ERR_AUTHENTICAION_ERROR;
        // The renewal is a login itself: its own 401 or 402 ends in 100, never in a second renewal.
        return RenewLogin() == 0 ? 6 : ERR_AUTHENTICAION_ERROR;
    }
    switch (kind) {
    case ReqStats:
    case ReqList:
    case ReqSendLog: return code;
    case ReqLogin:
    case ReqResendConfirm: return ERR_AUTHENTICAION_ERROR;
    case ReqCreateAccount: return ERR_ACCOUNT_CREATION_FAILED;
    case ReqMeeting: return ERR_ROOM_ERROR;
    case ReqPackageVersion: return code == 204 ? HTTP_SUCCESS : 404;
    case ReqMeetingInfo:
    case ReqRoomInfo:
    case ReqContact:
    case ReqRemoveContact: return code == 404 ? ERR_ROOM_NOT_FOUND : ERR_INTERNAL_ERROR;
    case ReqRoomLink: return code == 422 ? 108 : code;
    case ReqJoinByLink:
    case ReqJoin: return JoinCode(code);
    case ReqResetPassword:
    case ReqUpdateAccount:
    case ReqReadAccount:
    case ReqCatalog:
    case ReqWatchDog:
    case ReqLog:
    case ReqSendEmail: return ERR_INTERNAL_ERROR;
    }
    return code;
}

// ---------------------------------------------------------------------------
// Backend configuration

void C_TVorlBE::ApplyBEConf(const QString& text, bool room)
{
    LOG1(QStringLiteral("C_TVorlBE::ApplyBEConf() > Conf ")
         + (room ? QStringLiteral("room > ") : QStringLiteral("user > ")) + text);
    cJSON* document = cJSON_Parse(text.toUtf8().constData());
    if (document == nullptr)
        return;
    if (room)
        m_roomConf = m_userConf;
    (room ? m_roomConf : m_userConf).Apply(JsonToMap(document));
    cJSON_Delete(document);
}

s_TBackendConf C_TVorlBE::GetConf() const
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsInAMeeting() ? m_roomConf : m_userConf;
}

// ---------------------------------------------------------------------------
// Remote log

int C_TVorlBE::LogInfo(const QString& key, const QString& value, bool asynchronous, bool writeLocalLog, bool thirdFlag)
{
    const auto queued = [=] {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogInfo(key, value, asynchronous, writeLocalLog, thirdFlag);
    };
    if (!OnOwnThread(queued))
        return 0;
    if (asynchronous && (!m_userConf.m_logInfo || !m_roomConf.m_logInfo))
        return 0;

    // The window start of -1 makes the first window open with the process.
    const unsigned int elapsed = C_TDatetime::elapsedSinceStart();
    if (elapsed - static_cast<unsigned int>(m_logWindowStart) >= LogWindowMs) {
        m_logWindowStart = elapsed;
        m_logCount = 0;
    }
    int n = m_logCount;
    bool admitted = false;
    if (n == LogLinesPerWindow && !m_logLimitReached) {
        m_logLimitReached = true;
        LogInfo(QStringLiteral("LOG_LIMIT"), QStringLiteral("reached, stop logging"), true, true, false);
        n = m_logCount;
    } else if (n == LogLinesPerWindow) {
        // The notice itself.
        m_logCount = LogLinesPerWindow + 1;
        admitted = true;
    } else if (n == 0) {
        if (!m_logLimitReached) {
            m_logCount = 1;
            admitted = true;
        } else {
            m_logLimitReached = false;
            LogInfo(QStringLiteral("LOG_LIMIT"), QStringLiteral("reset, start logging"), true, true, false);
            n = m_logCount;
        }
    }
    if (!admitted) {
        m_logCount = n + 1;
        if (n >= LogLinesPerWindow + 1)
            return 0;
    }

    GenerateDeviceID();
    if (m_logId.isEmpty())
        m_logId = GetAnUniqueID();
    if (writeLocalLog)
        LOG1(QStringLiteral("C_TVorlBE::LogInfo() > DEVICE_ID : ") + m_deviceUid + QStringLiteral(" > ") + key
             + QStringLiteral(" = ") + C_TRestRequest::MaskTokens(value));
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("did"), m_deviceUid);
    body.insert(QStringLiteral("uid"), CoreText(QStringLiteral("uid")));
    body.insert(QStringLiteral("log"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_log_log_id"), m_logId);
    body.insert(QStringLiteral("_log_key"), key);
    body.insert(QStringLiteral("_log_value"), CutValue(value));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("logs"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, asynchronous, LogTimeoutMs));
    return TranslateErrorCode(result->GetResultCode(), ReqLog);
}

int C_TVorlBE::LogDisconnect(const QString& value)
{
    const auto queued = [value] {
        if (C_TVorlBE* client = C_TVorlBE::getInstance())
            client->LogDisconnect(value);
    };
    if (!OnOwnThread(queued))
        return 0;
    if (!m_userConf.m_logInfo || !m_roomConf.m_logInfo)
        return 0;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("uid"), CoreText(QStringLiteral("uid")));
    body.insert(QStringLiteral("emitter"), QStringLiteral("corvale"));
    body.insert(QStringLiteral("emitted"),
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    body.insert(QStringLiteral("value"), CutValue(value));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("logs/disconnectlog"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, true, LogTimeoutMs));
    return TranslateErrorCode(result->GetResultCode(), ReqLog);
}

int C_TVorlBE::UploadCrashReport(bool isCrashDump, const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(CORVALE_FUNC + " > cannot open " + filePath);
        return ERR_WRITE_ERROR;
    }
    const qint64 size = file.size();
    file.close();
    const QString folder = isCrashDump ? QStringLiteral("SentData/CrashDump/prod/corvale")
                                       : QStringLiteral("SentData/SendLog/prod/_TRANSIT_");
    if (size >= UploadLimitBytes) {
        LOG_ERROR(CORVALE_FUNC + " > file too big  (more than 50Mo");
        return ERR_WRITE_ERROR;
    }
    LOG1(QStringLiteral("Send by HTTP API"));
    return SendLogByHTTPAPI(filePath, folder, isCrashDump);
}

int C_TVorlBE::SendLogByHTTPAPI(const QString& filePath, const QString& remoteFolder, bool isCrashDump)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    QByteArray content;
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly)) {
        content = file.readAll();
        file.close();
    } else {
        LOG_ERROR(QStringLiteral("Failed to open file"));
    }
    C_TStringHash<QString> body;
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    else
        body.insert(QStringLiteral("device_token"), m_deviceToken);
    body.insert(QStringLiteral("file"), QString::fromLatin1(content.toBase64()));
    content.clear();
    body.insert(QStringLiteral("filename"), ExtractName(filePath));
    body.insert(QStringLiteral("ftppath"), remoteFolder);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("sendlog/"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> answer(http->ExecRequest(request, false, UploadTimeoutMs));
    const int result = TranslateErrorCode(answer->GetResultCode(), ReqSendLog);
    LogInfo(isCrashDump ? QStringLiteral("SEND_CRASHDUMP") : QStringLiteral("SEND_LOG"),
            result == 0 ? QStringLiteral("OK") : QStringLiteral("FAILED"), true, true, false);
    return result;
}

namespace {

C_TStringHash<QString> SeatBody(const QString& tableKey, const QString& roomId, const QString& packageKey,
                                const QString& setupName, const QString& tableName)
{
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("room_id"), roomId);
    body.insert(QStringLiteral("table_key"), tableKey);
    body.insert(QStringLiteral("package_key"), packageKey);
    body.insert(QStringLiteral("setup_name"), setupName);
    body.insert(QStringLiteral("table_name"), tableName);
    return body;
}

} // namespace

int C_TVorlBE::SendSeatStatistic(const QString& path, C_TStringHash<QString> body)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    C_TRestRequest request(C_TRestRequest::Post, path, MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, true, 35000));
    return TranslateErrorCode(result->GetResultCode(), ReqStats);
}

int C_TVorlBE::SitDown(const QString& tableKey, const QString& roomId, const QString& packageKey,
                       const QString& setupName, const QString& tableName, bool animator)
{
    C_TStringHash<QString> body = SeatBody(tableKey, roomId, packageKey, setupName, tableName);
    body.insert(QStringLiteral("animator"), animator ? QStringLiteral("1") : QStringLiteral("0"));
    return SendSeatStatistic(QStringLiteral("stats/activity/sit_down"), body);
}

int C_TVorlBE::GetUp(const QString& tableKey, const QString& roomId, const QString& packageKey,
                     const QString& setupName, const QString& tableName)
{
    return SendSeatStatistic(QStringLiteral("stats/activity/get_up"),
                             SeatBody(tableKey, roomId, packageKey, setupName, tableName));
}

int C_TVorlBE::TableDeploy(const QString& tableKey, const QString& roomId, const QString& packageKey,
                           const QString& setupName, const QString& tableName)
{
    return SendSeatStatistic(QStringLiteral("stats/activity/create"),
                             SeatBody(tableKey, roomId, packageKey, setupName, tableName));
}
