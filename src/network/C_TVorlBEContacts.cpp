// The backend calls of the contact table and of the users' pictures.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <cjson/cJSON.h>

namespace {

const QString kProtocol = QStringLiteral("5.2");

C_TVorlBE::S_TContactHooks& ContactHooks()
{
    static C_TVorlBE::S_TContactHooks hooks;
    return hooks;
}

C_TStringHash<QString> Flatten(const C_TRestResult& result)
{
    return result.GetJSONResult() != nullptr ? JsonToMap(result.GetJSONResult()) : C_TStringHash<QString>();
}

// A user id in a path or a field: 16 lowercase hexadecimal digits.
QString UserIdText(unsigned long long userId)
{
    return QStringLiteral("%1").arg(userId, 16, 16, QLatin1Char('0'));
}

} // namespace

void C_TVorlBE::SetContactHooks(const S_TContactHooks& hooks)
{
    ContactHooks() = hooks;
}

const C_TVorlBE::S_TContactHooks& C_TVorlBE::GetContactHooks()
{
    return ContactHooks();
}

void C_TVorlBE::GetContactsList(const cJSON* answer)
{
    const cJSON* contacts = answer != nullptr ? cJSON_GetObjectItemCaseSensitive(answer, "contacts") : nullptr;
    if (contacts == nullptr)
        return;
    if (!cJSON_IsArray(contacts)) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::GetContactsList : invalid json array"));
        return;
    }
    const S_TContactHooks& hooks = ContactHooks();
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, contacts)
    {
        const C_TStringHash<QString> fields = JsonToMap(element);
        const QString name = fields.value(QStringLiteral("_user_contact_room"));
        if (name.isEmpty())
            continue;
        if (hooks.appendContact)
            hooks.appendContact(name, fields.value(QStringLiteral("_user_contact_id")).toULongLong(nullptr, 16),
                                fields.value(QStringLiteral("_user_nickname")),
                                fields.value(QStringLiteral("pending")) == QLatin1String("1"),
                                fields.value(QStringLiteral("blacklist")) == QLatin1String("1"));
    }
    if (hooks.contactsLoaded)
        hooks.contactsLoaded();
}

int C_TVorlBE::GetContactInfo(const QString& meetingId, QString& ownerNickname, QString& ownerId)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("protocol"), kProtocol);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("meetings/") + meetingId + QStringLiteral("/contact"),
                           MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> answer = Flatten(*result);
        ownerNickname = answer.value(QStringLiteral("_meeting_owner_nickname"));
        ownerId = answer.value(QStringLiteral("_meeting_owner_id"));
    }
    return TranslateErrorCode(code, ReqJoin);
}

void C_TVorlBE::AddContactThen(const QString& email, bool autoconfirm, ContactAnswer answered)
{
    FriendshipThen(email, QStringLiteral("friendships/add"),
                   autoconfirm ? QStringLiteral("true") : QStringLiteral("false"), std::move(answered));
}

void C_TVorlBE::ConfirmContactThen(const QString& email, ContactAnswer answered)
{
    FriendshipThen(email, QStringLiteral("friendships/confirm"), QString(), std::move(answered));
}

void C_TVorlBE::FriendshipThen(const QString& email, const QString& path, const QString& autoconfirm,
                               ContactAnswer answered)
{
    C_THttp* http = GetHttp();
    if (http == nullptr) {
        QMetaObject::invokeMethod(
            m_context.get(), [answered = std::move(answered)] { answered(ERR_INTERNAL_ERROR, QString(), QString()); },
            Qt::QueuedConnection);
        return;
    }
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("email"), email);
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    C_TRestRequest exists(C_TRestRequest::Post, QStringLiteral("users/exists"), MapToJson(body), true);
    http->ExecRequestThen(
        exists, C_THttp::HTTP_DEFAULT_TIMEOUT,
        [this, email, path, autoconfirm, answered = std::move(answered)](C_TRestResult* done) {
            const std::unique_ptr<C_TRestResult> result(done);
            const int code = result->GetResultCode();
            if (code != 0) {
                answered(code, QString(), QString());
                return;
            }
            const C_TStringHash<QString> answer = Flatten(*result);
            const QString nickname = answer.value(QStringLiteral("_meeting_owner_nickname"));
            const QString userId = answer.value(QStringLiteral("_meeting_owner_id"));
            C_THttp* next = GetHttp();
            if (next == nullptr) {
                answered(ERR_INTERNAL_ERROR, nickname, userId);
                return;
            }
            C_TStringHash<QString> fields;
            fields.insert(QStringLiteral("auth_token"), m_authToken);
            fields.insert(QStringLiteral("email"), email);
            if (!autoconfirm.isEmpty())
                fields.insert(QStringLiteral("autoconfirm"), autoconfirm);
            C_TRestRequest request(C_TRestRequest::Post, path, MapToJson(fields), true);
            next->ExecRequestThen(
                request, C_THttp::HTTP_DEFAULT_TIMEOUT, [this, nickname, userId, answered](C_TRestResult* added) {
                    const std::unique_ptr<C_TRestResult> outcome(added);
                    answered(TranslateErrorCode(outcome->GetResultCode(), ReqContact), nickname, userId);
                });
        });
}

int C_TVorlBE::InviteContact(const QString& email, const QString& message)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("message"), message);
    body.insert(QStringLiteral("autoconfirm"), QStringLiteral("false"));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("friendships/add"), MapToJson(body), true);
    return TranslateErrorCode(Send(*http, request)->GetResultCode(), ReqContact);
}

int C_TVorlBE::RemoveContact(const QString& email)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("email"), email);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("friendships/delete"), MapToJson(body), true);
    return TranslateErrorCode(Send(*http, request)->GetResultCode(), ReqRemoveContact);
}

int C_TVorlBE::GetUserWebcam(unsigned long long userId, QByteArray& image)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    else
        body.insert(QStringLiteral("device_token"), m_deviceToken);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("users/webcam/") + UserIdText(userId), MapToJson(body),
                           true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request, true);
    const int code = result->GetResultCode();
    if (code != 0)
        return code;
    const QByteArray bytes = result->GetBinaryResult();
    if (bytes.isEmpty())
        return 404;
    image = bytes;
    return 0;
}

int C_TVorlBE::GetUserAvatar(unsigned long long userId, const QString& roomId, QByteArray& image)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    else
        body.insert(QStringLiteral("device_token"), m_deviceToken);
    QString path = QStringLiteral("users/avatar/") + UserIdText(userId);
    if (!CoreInAMeeting()) {
        path = QStringLiteral("rooms/getuseravatar");
        body.insert(QStringLiteral("user_code"), UserIdText(userId));
        body.insert(QStringLiteral("room_id"), roomId);
    }
    C_TRestRequest request(C_TRestRequest::Post, path, MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request, true);
    const int code = result->GetResultCode();
    if (code != 0)
        return code;
    const QByteArray bytes = result->GetBinaryResult();
    if (bytes.isEmpty())
        return 404;
    image = bytes;
    return 0;
}
