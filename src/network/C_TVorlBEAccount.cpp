// The account calls of the backend client: sign-in, renewal, account
// creation, reading and update, and the small account services.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TStringHash.h"
#include "utils/C_Utils.h"

#include <QPair>
#include <QRegularExpression>
#include <QUrl>

#include <cjson/cJSON.h>

namespace {

// Passed to CoreInt by Login, which writes the typed password to "Pswd" only when the value read
// is exactly 1.
constexpr int kRememberPasswordKey = 8; // REMEMBER_PASSWD
// Five characters long, so a name or company that holds a lone "#" or "|" is still one field for a
// reader that splits on the whole separator.
const QString kFieldSeparator = QStringLiteral("#|:|~");

// An answer without a JSON document becomes an empty map, so the readers below get empty strings
// for each key instead of having to test for null.
C_TStringHash<QString> Flatten(const C_TRestResult& result)
{
    return result.GetJSONResult() != nullptr ? JsonToMap(result.GetJSONResult()) : C_TStringHash<QString>();
}

// Missing, non-numeric and overflowing text all count as 0: "12" gives 12, while "" and "12a" give
// 0. The flags and rights read through it are therefore off unless the answer states them clearly.
int Decimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The whole text matches the phone pattern.
bool PhoneAccepted(const QString& phone)
{
    // The anchors \A and \z make the whole text count; "$" in place of \z would let a trailing
    // line break through. The length includes spaces and signs: "0123 456 789" has 12 characters
    // and passes, "12345678" has 8 and is refused. The hyphen stands last in the brackets, so it
    // is a plain character and not a range.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9. ()+,-]{9,30}\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    // An empty phone passes because the field is optional at creation and means "no change" in
    // UpdateAccount.
    return phone.isEmpty() || pattern.match(phone).hasMatch();
}

// The subtraction moves the time stamp from its own epoch to that of 1970, which
// fromMSecsSinceEpoch counts from.
QDateTime NowUtc()
{
    return QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(C_TDatetime::currentTimestamp() - C_TDatetime::kNtpToUnixMs), Qt::UTC);
}

// Bodies are built as flat maps: an entry with the value "{}" declares an object, and the keys
// prefixed with its name are the members, as "user" and "_user_email" in Login.
C_TRestRequest PostRequest(const QString& api, const C_TStringHash<QString>& body)
{
    return C_TRestRequest(C_TRestRequest::Post, api, MapToJson(body), true);
}

} // namespace

// Shared by Login, ReadAccount and CreateAccount. Both values are overwritten even when the answer
// lacks them, so call it only for a successful answer.
void C_TVorlBE::ReadAccountFields(const C_TStringHash<QString>& answer)
{
    m_userId = answer.value(QStringLiteral("_user_id"));
    m_userKeyText = answer.value(QStringLiteral("_user_key"));
    bool ok = false;
    // The key is hexadecimal: "1F" becomes 31. Text that is no hexadecimal number or exceeds 64
    // bits leaves 0, while m_userKeyText keeps what was received.
    m_userKey = m_userKeyText.toULongLong(&ok, 16);
    if (!ok)
        m_userKey = 0;
}

// Replaces the whole profile: a key absent from the answer empties its member or sets it to 0.
// CreateAccount does not call this and takes the nickname from its own argument instead.
void C_TVorlBE::ReadUserProfile(const C_TStringHash<QString>& answer)
{
    m_nickname = answer.value(QStringLiteral("_user_nickname"));
    m_firstName = answer.value(QStringLiteral("_user_firstname"));
    m_lastName = answer.value(QStringLiteral("_user_lastname"));
    m_company = answer.value(QStringLiteral("_user_society"));
    m_phone = answer.value(QStringLiteral("_user_phone"));
    m_contactRoom = answer.value(QStringLiteral("_user_contact_room"));
    m_sendLog = Decimal(answer.value(QStringLiteral("_user_sendlog"))) != 0;
    m_devMode = Decimal(answer.value(QStringLiteral("_user_dev_mode")));
    m_userRights = Decimal(answer.value(QStringLiteral("_user_user_rights")));
    m_publicKey = answer.value(QStringLiteral("_user_public_key")).toUtf8();
}

// Sets -1 for a confirmed account, 0 when no usable sending date is given, and otherwise the
// calendar days left until three days after the confirmation mail. For a mail sent on the 10th the
// limit is the 13th: read on the 11th the result is 2, on the 13th it is 0.
void C_TVorlBE::ReadDaysToConfirm(const C_TStringHash<QString>& answer)
{
    const QString confirmed = answer.value(QStringLiteral("_user_confirmed_at"));
    // A JSON null can arrive as the text "null"; without the second test such an account would
    // pass for confirmed.
    if (!confirmed.isEmpty() && confirmed != QLatin1String("null")) {
        m_daysToConfirm = -1;
        return;
    }
    // A missing or malformed date parses to an invalid QDateTime, which the next test catches
    // before any date arithmetic.
    const QDateTime sent =
        QDateTime::fromString(answer.value(QStringLiteral("_user_confirmation_sent_at")), Qt::ISODate);
    if (!sent.isValid()) {
        m_daysToConfirm = 0;
        return;
    }
    // Calendar dates of the user's clock.
    m_daysToConfirm = static_cast<int>(NowUtc().toLocalTime().date().daysTo(sent.addDays(3).toLocalTime().date()));
}

void C_TVorlBE::ReadUpdaterKeys(const C_TStringHash<QString>& answer)
{
    // Without the array marker the keys of an earlier answer stay. An array that is present but
    // has no elements empties the list.
    if (answer.value(QStringLiteral("_user_updater")) != QLatin1String("[]"))
        return;
    m_updaterKeys.clear();
    // Elements are numbered from 1, and the first number without an object marker ends the loop.
    // For the second element, "_updater#2_" must hold "{}" and the key is read from
    // "_updater#2_key".
    for (int i = 1;; ++i) {
        const QString element = QStringLiteral("_updater#%1_").arg(i);
        if (answer.value(element) != QLatin1String("{}"))
            break;
        m_updaterKeys << answer.value(element + QStringLiteral("key"));
    }
}

int C_TVorlBE::Login(const QString& login, const QString& password)
{
    // A lower limit than the 8 characters CreateAccount asks for; a shorter password is refused
    // without a request.
    if (password.size() < 6)
        return 103;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("user"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_user_email"), login);
    body.insert(QStringLiteral("_user_password"), password);
    // Cleared before sending, so a failed sign-in leaves developer mode at 0 instead of the
    // previous account's value.
    m_devMode = 0;
    C_TRestRequest request = PostRequest(QStringLiteral("users/login"), body);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    int code = result->GetResultCode();
    if (code == 0) {
        // A list fetched before this sign-in must not outlive it; RoomsList fills it anew.
        m_roomsList.clear();
        const C_TStringHash<QString> answer = Flatten(*result);
        ReadAccountFields(answer);
        ReadUserProfile(answer);
        m_deviceOwnerKey = answer.value(QStringLiteral("_user_device_owner_key"));
        m_authToken = result->GetText(QStringLiteral("_user_auth_token"));
        // Looked up with constFind to tell an absent configuration from an empty one: when absent,
        // the configuration in force is left alone.
        const auto userConf = answer.constFind(QStringLiteral("_user_u_conf"));
        if (userConf != answer.constEnd())
            ApplyBEConf(*userConf, false);
        ReadDaysToConfirm(answer);
        ReadUpdaterKeys(answer);
        // RenewLogin sends these two again, so they must hold what was just accepted.
        m_login = login;
        m_password = password;
        // Success without a token is useless to the calls that send it, so it becomes 422. The
        // code then takes the failure branch below: no setting is written and LOGIN_FAILED is
        // logged, although the account members are already filled.
        if (m_authToken.isEmpty())
            code = 422;
        else
            CoreLeaveMaintenance();
    }
    // Tested a second time because the missing token may have changed the code since the first
    // test.
    if (code == 0) {
        CoreStore(QStringLiteral("uid"), m_userId, true);
        LogInfo(QStringLiteral("LOGIN"), m_userId, true, true, false);
        CoreStore(QStringLiteral("Pseudo"), m_nickname, true);
        CoreStore(QStringLiteral("Login"), login, true);
        CoreStore(QStringLiteral("FirstName"), m_firstName, true);
        CoreStore(QStringLiteral("LastName"), m_lastName, true);
        CoreStore(QStringLiteral("Company"), m_company, true);
        CoreStore(QStringLiteral("Phone"), m_phone, true);
        // When the password is not to be remembered, an empty text is written, which replaces one
        // kept from an earlier sign-in.
        CoreStore(QStringLiteral("Pswd"), CoreInt(kRememberPasswordKey) == 1 ? password : QString(), true);
    } else {
        LogInfo(QStringLiteral("LOGIN_FAILED"), login, true, true, false);
    }
    return TranslateErrorCode(code, ReqLogin);
}

// Uses the same endpoint as Login but takes only the token and the confirmation days from the
// answer. The profile, room list, configuration and stored settings stay as they are, so it can
// run in the middle of other work.
int C_TVorlBE::RenewLogin()
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("user"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_user_email"), m_login);
    body.insert(QStringLiteral("_user_password"), m_password);
    C_TRestRequest request = PostRequest(QStringLiteral("users/login"), body);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> answer = Flatten(*result);
        // The old token is overwritten even when the new one is empty; that case is reported as
        // 422, as in Login.
        m_authToken = result->GetText(QStringLiteral("_user_auth_token"));
        if (m_authToken.isEmpty())
            code = 422;
        else
            CoreLeaveMaintenance();
        ReadDaysToConfirm(answer);
    }
    return TranslateErrorCode(code, ReqLogin);
}

int C_TVorlBE::ReadAccount()
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    // The token is a query value: encoded, so no character of it changes the query.
    const QByteArray query = "?auth_token=" + QUrl::toPercentEncoding(m_authToken);
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("users/readaccount"), query, true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> answer = Flatten(*result);
        ReadAccountFields(answer);
        ReadUserProfile(answer);
        // The address comes from the backend and replaces the one typed at sign-in, so RenewLogin
        // and the stored "Login" follow a change made elsewhere.
        m_login = answer.value(QStringLiteral("_user_email"));
        CoreStore(QStringLiteral("Login"), m_login, true);
        ReadDaysToConfirm(answer);
        ReadUpdaterKeys(answer);
    }
    return TranslateErrorCode(code, ReqReadAccount);
}

int C_TVorlBE::CreateAccount(const QString& email, const QString& nickname, const QString& firstName,
                             const QString& lastName, const QString& company, const QString& phone,
                             const QString& password, const QString& passwordConfirmation)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression letter(QStringLiteral("[a-zA-Z]"));
    // Lengths 2 and 16 are both accepted. QString counts UTF-16 units, so a character outside the
    // basic plane, such as an emoji, counts as two.
    if (nickname.size() < 2 || nickname.size() > 16)
        return 102;
    // Needs 8 characters with at least one digit and one unaccented letter: "abcdefg1" passes,
    // "abcdefgh" and "12345678" do not.
    if (password.size() < 8 || !digit.match(password).hasMatch() || !letter.match(password).hasMatch())
        return 103;
    if (password != passwordConfirmation)
        return 104;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    // Checked after the transport, unlike the other form checks: with no transport a bad phone
    // gives ERR_INTERNAL_ERROR, not 107.
    if (!PhoneAccepted(phone))
        return 107;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("nickname"), nickname);
    body.insert(QStringLiteral("firstname"), firstName);
    body.insert(QStringLiteral("lastname"), lastName);
    body.insert(QStringLiteral("society"), company);
    body.insert(QStringLiteral("phone"), phone);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("password_confirmation"), passwordConfirmation);
    body.insert(QStringLiteral("preferred_language"), CoreText(QStringLiteral("Language")));
    body.insert(QStringLiteral("dealer"), QStringLiteral("Orbanique"));
    C_TRestRequest request = PostRequest(QStringLiteral("users"), body);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> answer = Flatten(*result);
        ReadAccountFields(answer);
        // Taken from the arguments, not from the answer, so that RenewLogin has a login and
        // password to send for the new account.
        m_login = email;
        m_nickname = nickname;
        m_password = password;
        m_authToken = result->GetText(QStringLiteral("_user_auth_token"));
        LogInfo(QStringLiteral("CREATE_ACCOUNT"), email, true, true, false);
    } else {
        LogInfo(QStringLiteral("CREATE_ACCOUNT_FAILED"), email, true, true, false);
    }
    return TranslateErrorCode(code, ReqCreateAccount);
}

int C_TVorlBE::UpdateAccount(const QString& email, const QString& nickname, const QString& language,
                             const QString& phone, const QString& firstName, const QString& lastName,
                             const QString& company)
{
    if (!PhoneAccepted(phone))
        return 107;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    // Pairs each JSON name with the address of its argument; the pointers are used only within
    // this call, while the arguments are alive.
    const QPair<const char*, const QString*> fields[] = {
        {"email", &email},     {"nickname", &nickname}, {"firstname", &firstName},         {"lastname", &lastName},
        {"society", &company}, {"phone", &phone},       {"preferred_language", &language},
    };
    // An empty argument means "leave unchanged", so it is omitted rather than sent as an empty
    // value.
    for (const auto& field : fields)
        if (!field.second->isEmpty())
            body.insert(QLatin1String(field.first), *field.second);
    C_TRestRequest request(C_TRestRequest::Put, QStringLiteral("users"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0) {
        // With no new nickname the member keeps its value, and the store that follows writes that
        // value again instead of blanking the setting.
        if (!nickname.isEmpty())
            m_nickname = nickname;
        CoreStore(QStringLiteral("Pseudo"), m_nickname, true);
        if (!email.isEmpty())
            CoreStore(QStringLiteral("Login"), email, true);
    }
    return TranslateErrorCode(code, ReqUpdateAccount);
}

int C_TVorlBE::ResetPassword(const QString& email)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    // No token goes into this body, so the call does not depend on being signed in.
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("user"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_user_email"), email);
    body.insert(QStringLiteral("locale"), CoreText(QStringLiteral("Language")));
    C_TRestRequest request = PostRequest(QStringLiteral("users/password"), body);
    // Waits for the answer: the person is told whether the e-mail went out,
    // and a refused address is no success.
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, false, C_THttp::HTTP_DEFAULT_TIMEOUT));
    return TranslateErrorCode(result->GetResultCode(), ReqResetPassword);
}

int C_TVorlBE::UserExists(const QString& email, QString& nickname, QString& userId)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("email"), email);
    // The check also works signed out; the token is added only when there is one.
    if (!m_authToken.isEmpty())
        body.insert(QStringLiteral("auth_token"), m_authToken);
    C_TRestRequest request = PostRequest(QStringLiteral("users/exists"), body);
    // What is typed after the address's Return is its password when the
    // account exists: it must not land in the address field still open
    // while the answer is awaited.
    request.SetHoldsUserInput(true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    // On failure both outputs keep what the caller put in them.
    if (code == 0) {
        const C_TStringHash<QString> answer = Flatten(*result);
        nickname = answer.value(QStringLiteral("_meeting_owner_nickname"));
        userId = answer.value(QStringLiteral("_meeting_owner_id"));
    }
    // Returned raw, so a 401 here does not sign the user out as it would through
    // TranslateErrorCode.
    return code;
}

int C_TVorlBE::GetHalvernToken(QString& token)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    C_TRestRequest request = PostRequest(QStringLiteral("gettemptoken"), body);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    // The output is written on success only; otherwise the caller's text stays.
    if (code == 0)
        token = result->GetText(QStringLiteral("_user_temp_auth_token"));
    return code;
}

int C_TVorlBE::ResendConfirm()
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    C_TRestRequest request = PostRequest(QStringLiteral("reconfirm/"), body);
    // The temporary result lives until the end of the full expression, so its code can be read
    // without keeping it in a variable.
    return TranslateErrorCode(Send(*http, request)->GetResultCode(), ReqResendConfirm);
}

int C_TVorlBE::SendEmail(const QString& dest, const QString& emailType, const QString& message)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("dest"), dest);
    body.insert(QStringLiteral("emailType"), emailType);
    body.insert(QStringLiteral("message"), message);
    C_TRestRequest request = PostRequest(QStringLiteral("sendemail/"), body);
    return TranslateErrorCode(Send(*http, request)->GetResultCode(), ReqSendEmail);
}

int C_TVorlBE::Banned(unsigned long long roomId)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("device_uuid"), m_deviceUid);
    // Sent in decimal, unlike the user key, which travels in hexadecimal.
    body.insert(QStringLiteral("room_id"), QString::number(roomId));
    C_TRestRequest request = PostRequest(QStringLiteral("users/banish"), body);
    return Send(*http, request)->GetResultCode();
}

// Only the tokens go; login, password and profile stay in memory. An empty m_authToken is what
// marks the signed-out state, for instance in UserExists.
void C_TVorlBE::Logout()
{
    m_authToken.clear();
    m_deviceToken.clear();
}

// Tries the member, then the setting, then a new id, and stops at the first that is not empty.
// Later calls return at the first test, so the id does not change while the client holds it.
void C_TVorlBE::GenerateDeviceID()
{
    if (!m_deviceUid.isEmpty())
        return;
    m_deviceUid = CoreText(QStringLiteral("DeviceUID"));
    if (!m_deviceUid.isEmpty())
        return;
    m_deviceUid = GetAnUniqueID();
    CoreStore(QStringLiteral("DeviceUID"), m_deviceUid, false);
}

QString C_TVorlBE::AccountFields() const
{
    // Fields are told apart by position, so the order must not change and empty ones keep their
    // place: an empty company leaves two separators in a row.
    return QStringList{m_contactRoom, m_login, m_nickname, m_firstName, m_lastName, m_company, m_phone}.join(
        kFieldSeparator);
}
