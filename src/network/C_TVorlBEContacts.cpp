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

// One set of hooks for the whole process, shared by all C_TVorlBE objects. Being a static inside a
// function, it is built at first use, so it can be set during start-up whatever the order in which
// other static objects are built.
C_TVorlBE::S_TContactHooks& ContactHooks()
{
    static C_TVorlBE::S_TContactHooks hooks;
    return hooks;
}

// A result without JSON gives an empty map, so callers read empty texts and need no null test of
// their own.
C_TStringHash<QString> FlattenContacts(const C_TRestResult& result)
{
    return result.GetJSONResult() != nullptr ? JsonToMap(result.GetJSONResult()) : C_TStringHash<QString>();
}

// A user id in a path or a field: 16 lowercase hexadecimal digits.
QString UserIdText(unsigned long long userId)
{
    // Width 16, base 16, filled with zeros: 255 becomes 00000000000000ff.
    return QStringLiteral("%1").arg(userId, 16, 16, QLatin1Char('0'));
}

} // namespace

// Replaces the whole set: a hook left empty in the new set is switched off, not kept from the old
// one.
void C_TVorlBE::SetContactHooks(const S_TContactHooks& hooks)
{
    ContactHooks() = hooks;
}

// The reference is to the live set, so a later SetContactHooks shows through it.
const C_TVorlBE::S_TContactHooks& C_TVorlBE::GetContactHooks()
{
    return ContactHooks();
}

// Passes the contacts found in an answer to the hooks, one call each, then reports the end of the
// list. JoinContact feeds it the answer to its own request. With no "contacts" array the method
// returns without calling contactsLoaded; an empty array does call it, so the listener can tell
// "no contacts" from "no list".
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
        // The room name is the contact's first handle for the hook; an entry without one is
        // skipped silently.
        if (name.isEmpty())
            continue;
        // The id arrives as hexadecimal text: "ff" becomes 255, and a text that cannot be read
        // becomes 0, since no success flag is asked for. The pending and blacklist marks are true
        // for the text "1" alone.
        if (hooks.appendContact)
            hooks.appendContact(name, fields.value(QStringLiteral("_user_contact_id")).toULongLong(nullptr, 16),
                                fields.value(QStringLiteral("_user_nickname")),
                                fields.value(QStringLiteral("pending")) == QLatin1String("1"),
                                fields.value(QStringLiteral("blacklist")) == QLatin1String("1"));
    }
    if (hooks.contactsLoaded)
        hooks.contactsLoaded();
}

// Unlike the calls ending in Then, this one returns its outcome directly. The two output texts are
// written only on code 0; after a failure they still hold the caller's values, and a field missing
// from a good answer leaves its text empty.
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
        const C_TStringHash<QString> answer = FlattenContacts(*result);
        ownerNickname = answer.value(QStringLiteral("_meeting_owner_nickname"));
        ownerId = answer.value(QStringLiteral("_meeting_owner_id"));
    }
    return TranslateErrorCode(code, ReqJoin);
}

// The choice is always sent as a word, "true" or "false", because FriendshipThen takes an empty
// text to mean that the field is to be left out.
void C_TVorlBE::AddContactThen(const QString& email, bool autoconfirm, ContactAnswer answered)
{
    FriendshipThen(email, QStringLiteral("friendships/add"),
                   autoconfirm ? QStringLiteral("true") : QStringLiteral("false"), std::move(answered));
}

// The empty third argument keeps the autoconfirm field out of the request.
void C_TVorlBE::ConfirmContactThen(const QString& email, ContactAnswer answered)
{
    FriendshipThen(email, QStringLiteral("friendships/confirm"), QString(), std::move(answered));
}

// Common path of the contact calls that answer later: it posts the body and hands the result, with
// its ownership, to the callback. A missing transport is reported through the same callback, as a
// result with ERR_INTERNAL_ERROR and no JSON, so callers have one place to handle failure.
void C_TVorlBE::PostThen(const QString& path, const C_TStringHash<QString>& body,
                         std::function<void(std::unique_ptr<C_TRestResult>)> answered)
{
    C_THttp* http = GetHttp();
    if (http == nullptr) {
        // Queued rather than called on the spot, so the callback does not run inside the caller's
        // own call but from the event loop of m_context's thread. Qt drops the queued call if
        // m_context is destroyed first.
        QMetaObject::invokeMethod(
            m_context.get(),
            [answered = std::move(answered)] {
                answered(std::make_unique<C_TRestResult>(ERR_INTERNAL_ERROR, nullptr));
            },
            Qt::QueuedConnection);
        return;
    }
    C_TRestRequest request(C_TRestRequest::Post, path, MapToJson(body), true);
    // The transport delivers a plain pointer; it is wrapped at once so that the result is freed
    // when the callback is done with it.
    http->ExecRequestThen(
        request, C_THttp::HTTP_DEFAULT_TIMEOUT,
        [answered = std::move(answered)](C_TRestResult* done) { answered(std::unique_ptr<C_TRestResult>(done)); });
}

// Looks up the user behind an address. The callback gets the nickname and id with code 0, or the
// untranslated code with two empty texts. The user token is sent only if there is one.
void C_TVorlBE::UserExistsThen(const QString& email, ContactAnswer answered)
{
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("email"), email);
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    PostThen(QStringLiteral("users/exists"), body,
             [answered = std::move(answered)](std::unique_ptr<C_TRestResult> result) {
                 const int code = result->GetResultCode();
                 if (code != 0) {
                     answered(code, QString(), QString());
                     return;
                 }
                 const C_TStringHash<QString> answer = FlattenContacts(*result);
                 answered(0, answer.value(QStringLiteral("_meeting_owner_nickname")),
                          answer.value(QStringLiteral("_meeting_owner_id")));
             });
}

// Runs two requests in a row: users/exists first, then the given path if the user was found. The
// caller's callback hears of the outcome once, from whichever step ended the chain. A failed
// lookup passes its code on untranslated, while the second step's code is translated as
// ReqContact. The nickname and id come from the lookup, and are reported even if the second
// request fails.
void C_TVorlBE::FriendshipThen(const QString& email, const QString& path, const QString& autoconfirm,
                               ContactAnswer answered)
{
    // The texts are captured by value because this runs after FriendshipThen has returned, when
    // references to its arguments would no longer hold. The object itself is captured as a plain
    // pointer and has to be alive when the answer comes.
    UserExistsThen(email, [this, email, path, autoconfirm,
                           answered = std::move(answered)](int code, const QString& nickname, const QString& userId) {
        if (code != 0) {
            answered(code, QString(), QString());
            return;
        }
        C_TStringHash<QString> fields;
        // Read when the lookup has answered, so the second request carries the token in force at
        // that moment.
        fields.insert(QStringLiteral("auth_token"), m_authToken);
        fields.insert(QStringLiteral("email"), email);
        if (!autoconfirm.isEmpty())
            fields.insert(QStringLiteral("autoconfirm"), autoconfirm);
        // The callback is copied here: this lambda is not mutable, so its captured copy is const
        // and cannot be moved on.
        PostThen(path, fields, [this, nickname, userId, answered](std::unique_ptr<C_TRestResult> outcome) {
            answered(TranslateErrorCode(outcome->GetResultCode(), ReqContact), nickname, userId);
        });
    });
}

// Posts to the same path as AddContactThen but without the users/exists step, so an address the
// lookup would refuse still reaches friendships/add. There is no nickname or id to report, hence a
// callback with the code alone.
void C_TVorlBE::InviteContactThen(const QString& email, const QString& message, std::function<void(int)> answered)
{
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("message"), message);
    body.insert(QStringLiteral("autoconfirm"), QStringLiteral("false"));
    PostThen(QStringLiteral("friendships/add"), body,
             [this, answered = std::move(answered)](std::unique_ptr<C_TRestResult> result) {
                 answered(TranslateErrorCode(result->GetResultCode(), ReqContact));
             });
}

// Needs no lookup either; the code is translated as ReqRemoveContact, apart from the ReqContact
// used for adding and confirming.
void C_TVorlBE::RemoveContactThen(const QString& email, std::function<void(int)> answered)
{
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("email"), email);
    PostThen(QStringLiteral("friendships/delete"), body,
             [this, answered = std::move(answered)](std::unique_ptr<C_TRestResult> result) {
                 answered(TranslateErrorCode(result->GetResultCode(), ReqRemoveContact));
             });
}

// Fetches a user's picture as raw bytes. The image is assigned only when bytes arrived, so the
// caller's former picture survives a failure. Codes are returned untranslated, and a good code
// with an empty body becomes 404.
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

// Fetches a user's avatar by one of two routes, with the same rules for the image and the codes as
// GetUserWebcam.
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
    // In a meeting the id is part of the path and roomId is not used. Outside one, the room call
    // takes over, and the id and the room travel as fields of the body.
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
