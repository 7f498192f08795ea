// The room directory calls of the backend client and the reading of room records.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_THttp.h"
#include "network/C_TKessaCache.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/LogMacros.h"

#include <cjson/cJSON.h>

namespace {

int Decimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

bool Flag(const C_TStringHash<QString>& map, const QString& key)
{
    return map.value(key) == QLatin1String("1");
}

} // namespace

int C_TVorlBE::RoomsList()
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("product"), QStringLiteral("corvale")
                                               .replace(QLatin1Char('_'), QLatin1Char('-'))
                                               .replace(QLatin1Char(' '), QLatin1Char('-')));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("rooms/list"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0)
        GetRoomList(result->GetJSONResult());
    return TranslateErrorCode(code, ReqList);
}

void C_TVorlBE::GetRoomList(const cJSON* answer)
{
    const cJSON* rooms = answer != nullptr ? cJSON_GetObjectItemCaseSensitive(answer, "rooms") : nullptr;
    if (!cJSON_IsArray(rooms))
        return;
    m_roomsList.clear();
    for (const cJSON* room = rooms->child; room != nullptr; room = room->next) {
        S_TRooms record;
        ParseARoom(room, record);
        m_roomsList.append(record);
    }
}

void C_TVorlBE::ParseARoom(const cJSON* room, S_TRooms& record)
{
    const C_TStringHash<QString> map = JsonToMap(room);
    const auto text = [&map](const char* key) { return map.value(QLatin1String(key)); };
    record.m_id = text("id");
    record.m_name = text("name");
    record.m_kind = Decimal(text("kind"));
    record.m_needPassword = Flag(map, QStringLiteral("password"));
    record.m_description = text("description");
    record.m_description2 = text("description2");
    record.m_description3 = text("description3");
    record.m_url = text("url");
    record.m_email = text("email");
    record.m_phone = text("phone");
    record.m_logoSha = text("logo_sha");
    record.m_pdfLogoSha = text("pdf_logo_sha");
    record.m_posx = text("posx");
    record.m_posy = text("posy");
    record.m_posz = text("posz");
    record.m_city = text("city");
    record.m_country = text("country");
    record.m_language = text("language");
    record.m_meetingCode = text("meeting_code");
    record.m_packageKey = text("package_key");
    record.m_active = Flag(map, QStringLiteral("active"));
    record.m_sessionId = text("_session_key");
    record.m_sessionPackage = text("_session_package_key");
    if (record.m_sessionPackage.isEmpty())
        record.m_sessionPackage = record.m_packageKey;
    record.m_userCount = Decimal(text("room_user_count"));
    record.m_opener = Flag(map, QStringLiteral("_user_rights_opener"));
    record.m_enterer = Flag(map, QStringLiteral("_user_rights_enterer"));
    record.m_owner = Flag(map, QStringLiteral("_user_rights_room_owner"));
    record.m_admin = Flag(map, QStringLiteral("_user_rights_admin"));
    record.m_linkCreator = Flag(map, QStringLiteral("_user_rights_create_link"));
    record.m_animator = Flag(map, QStringLiteral("_user_rights_animator"));

    record.m_sessionUsers.clear();
    if (text("room_user_list") == QLatin1String("[]")) {
        for (int i = 1;; ++i) {
            const QString element = QStringLiteral("_room_user_list#%1_").arg(i);
            const auto found = map.constFind(element);
            if (found == map.constEnd())
                break;
            if (*found != QLatin1String("{}"))
                continue;
            s_TRoomUser user;
            user.m_userKey = map.value(element + QStringLiteral("user_key"));
            user.m_nickname = map.value(element + QStringLiteral("nickname"));
            user.m_avatarSha = map.value(element + QStringLiteral("avatar_sha"));
            user.m_webcamSha = map.value(element + QStringLiteral("webcam_sha"));
            bool ok = false;
            unsigned long long userId = user.m_userKey.toULongLong(&ok, 16);
            if (!ok)
                userId = 0;
            GetUserResources(userId, record.m_id, user.m_avatarSha, user.m_webcamSha);
            if (const C_TKessaCache* cache = C_TKessaCache::getInstance()) {
                const QString file = cache->GetUserAvatarFile(userId);
                if (!file.isEmpty())
                    user.m_avatarFile = file;
            }
            record.m_sessionUsers.append(user);
        }
    }

    record.m_catalogs.clear();
    const cJSON* catalogs = room != nullptr ? cJSON_GetObjectItemCaseSensitive(room, "catalog") : nullptr;
    if (cJSON_IsArray(catalogs))
        for (const cJSON* name = catalogs->child; name != nullptr; name = name->next)
            if (cJSON_IsString(name) && name->valuestring != nullptr)
                record.m_catalogs.append(QString::fromUtf8(name->valuestring));
}

int C_TVorlBE::RoomInfo(const QString& roomId, S_TRooms& record)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    else
        body.insert(QStringLiteral("device_token"), m_deviceToken);
    body.insert(QStringLiteral("id"), roomId);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("rooms/get"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code != 0) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::RoomInfo() Invalid Room Info"));
        return TranslateErrorCode(code, ReqRoomInfo);
    }
    if (result->GetJSONResult() == nullptr)
        return ERR_INTERNAL_ERROR;
    ParseARoom(result->GetJSONResult(), record);
    return TranslateErrorCode(0, ReqRoomInfo);
}

int C_TVorlBE::GetPicture(const QString& api, const QString& roomId, QByteArray& image)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("id"), roomId);
    C_TRestRequest request(C_TRestRequest::Post, api, MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request, true);
    const int code = result->GetResultCode();
    if (code != 0)
        return code;
    image = result->GetBinaryResult();
    return image.isEmpty() ? 404 : 0;
}

int C_TVorlBE::RoomLogo(const QString& roomId, QByteArray& image)
{
    return GetPicture(QStringLiteral("rooms/getroomlogo"), roomId, image);
}

int C_TVorlBE::RoomLogoPDF(const QString& roomId, QByteArray& image)
{
    return GetPicture(QStringLiteral("rooms/getroompdflogo"), roomId, image);
}

void C_TVorlBE::GetUserResources(unsigned long long userId, const QString& roomId, const QString& avatarHash,
                                 const QString& webcamHash)
{
    C_TVorlBE* client = getInstance();
    C_TKessaCache* cache = C_TKessaCache::getInstance();
    if (client == nullptr || cache == nullptr)
        return;
    if (CoreInAMeeting() && !webcamHash.isEmpty() && cache->GetUserWebcamHash(userId) != webcamHash) {
        QByteArray image;
        if (client->GetUserWebcam(userId, image) == 0)
            cache->AddUserWebcam(userId, image, webcamHash);
    }
    if (!avatarHash.isEmpty() && cache->GetUserAvatarHash(userId) != avatarHash) {
        QByteArray image;
        if (client->GetUserAvatar(userId, roomId, image) == 0)
            cache->AddUserAvatar(userId, image, avatarHash);
    }
}
