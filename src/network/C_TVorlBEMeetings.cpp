// The meeting calls of the backend client (creating, updating and preparing
// a meeting) and the lists the user picks a place from: the meetings of a
// package, the private rooms, the public rooms and the domain's rooms.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QUrl>

#include <cjson/cJSON.h>

namespace {

constexpr int kMaxCodeLength = 254;
const QString kContactPackage = QStringLiteral("CONTACT");

C_TStringHash<QString> FlattenMeetings(const C_TRestResult& result)
{
    return result.GetJSONResult() != nullptr ? JsonToMap(result.GetJSONResult()) : C_TStringHash<QString>();
}

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A query or path value stays one value, whatever characters it holds.
QByteArray Encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// The strings of an array member of object, in order; other values are skipped.
QStringList Texts(const cJSON* object, const char* member)
{
    QStringList texts;
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(object, member);
    if (!cJSON_IsArray(array))
        return texts;
    for (const cJSON* item = array->child; item != nullptr; item = item->next)
        if (cJSON_IsString(item) && item->valuestring != nullptr)
            texts.append(QString::fromUtf8(item->valuestring));
    return texts;
}

} // namespace

int C_TVorlBE::CreateMeeting(const QString& code, const QString& packageKey, const C_TDatetime& start, int duration,
                             bool isPrivate, const QString& confirmation, const QString& confirmationRepeated)
{
    if (confirmation != confirmationRepeated)
        return ERR_PASSSWORDS_MISMATCH;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    if (code.size() > kMaxCodeLength)
        return ERR_ROOM_SYNTAX_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("meeting"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_meeting_package_key"), packageKey);
    if (!code.isEmpty())
        body.insert(QStringLiteral("_meeting_code"), code);
    body.insert(QStringLiteral("_meeting_start_on"), start.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    body.insert(QStringLiteral("_meeting_duration"), QString::number(duration));
    body.insert(QStringLiteral("_meeting_is_private"), TrueFalse(isPrivate));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("meetings"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status == 0) {
        const C_TStringHash<QString> answer = FlattenMeetings(*result);
        m_currentMeetingCode = answer.value(QStringLiteral("_meeting_code"));
        if (m_contactRoom.isEmpty() && packageKey == kContactPackage)
            m_contactRoom = m_currentMeetingCode;
        if (isPrivate) {
            S_TRooms meeting;
            meeting.m_name = answer.value(QStringLiteral("_meeting_id"));
            meeting.m_meetingCode = m_currentMeetingCode;
            meeting.m_packageKey = packageKey;
            m_privateMeetings.append(meeting);
        }
        LogInfo(QStringLiteral("CREATE_MEETING_PACKAGE"), packageKey, true, true, false);
    } else {
        LogInfo(QStringLiteral("CREATE_MEETING_FAILED"), packageKey, true, true, false);
    }
    return TranslateErrorCode(status, ReqMeeting);
}

int C_TVorlBE::UpdateMeeting(const QString& meetingId, const QString& code, const QString& packageKey, bool isPrivate)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    if (code.size() > kMaxCodeLength)
        return ERR_ROOM_SYNTAX_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("meeting"), QStringLiteral("{}"));
    if (!code.isEmpty())
        body.insert(QStringLiteral("_meeting_code"), code);
    body.insert(QStringLiteral("_meeting_package_key"), packageKey);
    body.insert(QStringLiteral("_meeting_is_private"), TrueFalse(isPrivate));
    C_TRestRequest request(C_TRestRequest::Put, QStringLiteral("meetings/") + QString::fromLatin1(Encoded(meetingId)),
                           MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status == 0) {
        m_currentMeetingCode = FlattenMeetings(*result).value(QStringLiteral("_meeting_code"));
        if (m_contactRoom.isEmpty() && packageKey == kContactPackage)
            m_contactRoom = m_currentMeetingCode;
        if (!packageKey.isEmpty())
            LogInfo(QStringLiteral("UPDATE_MEETING_PACKAGE"), packageKey, true, true, false);
    }
    return TranslateErrorCode(status, ReqMeeting);
}

int C_TVorlBE::GetMeetingInfo(const QString& meetingId)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    m_meetingPackageKey.clear();
    m_sessionGuests = 0;
    const QString api =
        QStringLiteral("meetings/") + QString::fromLatin1(Encoded(meetingId)) + QStringLiteral("/prepare");
    C_TRestRequest request(C_TRestRequest::Get, api, "?auth_token=" + Encoded(m_authToken), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status == 0) {
        const C_TStringHash<QString> answer = FlattenMeetings(*result);
        m_meetingPackageKey = answer.value(QStringLiteral("_meeting_package_key"));
        bool ok = false;
        const long long guests = answer.value(QStringLiteral("_meeting_guests")).toLongLong(&ok, 10);
        m_sessionGuests = ok ? static_cast<int>(static_cast<unsigned int>(guests)) : 0;
    }
    return TranslateErrorCode(status, ReqMeetingInfo);
}

int C_TVorlBE::ListMeetings(const QString& packageKey)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    m_meetingsList.clear();
    const QByteArray query = "?package_key=" + Encoded(packageKey) + "&auth_token=" + Encoded(m_authToken);
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("meetings/list"), query, true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status != 0)
        return TranslateErrorCode(status, ReqList);
    const cJSON* answer = result->GetJSONResult();
    if (!cJSON_IsObject(answer)) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::ListMeetings : invalid json object"));
        return CoreUnplugged() ? 0 : ERR_INTERNAL_ERROR;
    }
    // The array is the answer's first member, whatever its name.
    const cJSON* meetings = answer->child;
    if (!cJSON_IsArray(meetings)) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::ListMeetings : invalid json array"));
        return CoreUnplugged() ? 0 : ERR_INTERNAL_ERROR;
    }
    for (const cJSON* element = meetings->child; element != nullptr; element = element->next) {
        const C_TStringHash<QString> map = JsonToMap(element);
        S_TRooms meeting;
        meeting.m_meetingCode = map.value(QStringLiteral("code"));
        meeting.m_packageKey = map.value(QStringLiteral("package_key"));
        if (!meeting.m_meetingCode.isEmpty())
            m_meetingsList.append(meeting);
    }
    return TranslateErrorCode(0, ReqList);
}

int C_TVorlBE::ListRarezizIdars()
{
    if (CoreUnplugged())
        return 0;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("meetings/privaterooms"),
                           "?auth_token=" + Encoded(m_authToken), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status != 0)
        return TranslateErrorCode(status, ReqList);
    if (!cJSON_IsArray(result->GetJSONResult())) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" : invalid json array"));
        return ERR_INTERNAL_ERROR;
    }
    GetRarezizIdarList(result->GetJSONResult());
    return TranslateErrorCode(0, ReqList);
}

void C_TVorlBE::GetRarezizIdarList(const cJSON* array)
{
    m_privateMeetings.clear();
    if (!cJSON_IsArray(array))
        return;
    for (const cJSON* element = array->child; element != nullptr; element = element->next) {
        const C_TStringHash<QString> map = JsonToMap(element);
        S_TRooms meeting;
        meeting.m_name = map.value(QStringLiteral("_meeting_id"));
        meeting.m_meetingCode = map.value(QStringLiteral("_meeting_code"));
        meeting.m_packageKey = map.value(QStringLiteral("_meeting_package_key"));
        m_privateMeetings.append(meeting);
    }
}

int C_TVorlBE::ListPublicRooms()
{
    if (CoreUnplugged())
        return 0;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    m_publicRooms.clear();
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("rooms/publics"), "?auth_token=" + Encoded(m_authToken),
                           true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status != 0)
        return TranslateErrorCode(status, ReqList);
    const cJSON* answer = result->GetJSONResult();
    if (!cJSON_IsArray(answer)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" : invalid json array"));
        return ERR_INTERNAL_ERROR;
    }
    char* printed = cJSON_Print(answer);
    m_publicRoomsJson = QString::fromUtf8(printed != nullptr ? printed : "");
    cJSON_free(printed);
    GetRoomList(answer, true);
    return TranslateErrorCode(0, ReqList);
}

int C_TVorlBE::ListDomainRooms()
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    m_domainRooms.clear();
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("rooms/"), "?auth_token=" + Encoded(m_authToken), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int status = result->GetResultCode();
    if (status != 0)
        return TranslateErrorCode(status, ReqList);
    const cJSON* answer = result->GetJSONResult();
    if (!cJSON_IsArray(answer)) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::ListDomainRooms : invalid json array"));
        return CoreUnplugged() ? 0 : ERR_INTERNAL_ERROR;
    }
    GetRoomList(answer, false);
    return TranslateErrorCode(0, ReqList);
}

void C_TVorlBE::GetRoomList(const cJSON* array, bool isPublic)
{
    QList<S_TRooms>& rooms = isPublic ? m_publicRooms : m_domainRooms;
    if (!cJSON_IsArray(array))
        return;
    for (const cJSON* element = array->child; element != nullptr; element = element->next) {
        const C_TStringHash<QString> map = JsonToMap(element);
        const auto text = [&map](const char* member) { return map.value(QStringLiteral("_room_") + member); };
        S_TRooms record;
        record.m_name = text("name");
        record.m_description = text("description");
        record.m_description2 = text("description2");
        record.m_description3 = text("description3");
        record.m_url = text("url");
        record.m_email = text("email");
        record.m_phone = text("phone");
        record.m_logoSha = text("logo_sha");
        record.m_posx = text("posx");
        record.m_posy = text("posy");
        record.m_posz = text("posz");
        record.m_city = text("city");
        record.m_country = text("country");
        record.m_language = text("language");
        record.m_meetingCode = text("meeting_code");
        record.m_packageKey = text("package_key");
        const cJSON* room = cJSON_IsObject(element) ? cJSON_GetObjectItemCaseSensitive(element, "room") : nullptr;
        if (cJSON_IsObject(room)) {
            record.m_tags = Texts(room, "tags");
            record.m_catalogs = Texts(room, "catalog");
        }
        rooms.append(record);
    }
}
