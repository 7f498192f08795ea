// The join calls of the backend client: entering a room or a meeting, the
// contact server's link, invitation links, and the port policy that turns
// the offered server ports into the ports to try.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString kJoinProtocol = QStringLiteral("5.2");
// The text has no time zone in it, so dates have to be turned to UTC before they are formatted:
// 14:30 in a zone two hours ahead is sent as 12:30:00.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Reads a whole decimal number; an empty text, "12a" or a value too large for int gives 0. A 0 can
// therefore mean that the field was missing.
int JoinDecimal(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

C_TStringHash<QString> FlattenJoin(const C_TRestResult& result)
{
    return result.GetJSONResult() != nullptr ? JsonToMap(result.GetJSONResult()) : C_TStringHash<QString>();
}

// Empties the port lists of all six servers and leaves their addresses. The join calls need this
// first, because ApplyBEPort appends: without it, ports of the previous session would still be
// tried.
void ClearPorts(s_TSessionServers& servers)
{
    for (s_TServerEntry* entry :
         {&servers.logical, &servers.audio, &servers.video, &servers.application, &servers.file, &servers.contact})
        entry->ports.clear();
}

} // namespace

// Reads one server's address and port text: the prefix "_audio_" selects _audio_ip_address and
// _audio_port. A configured redirection then replaces both. Its key is the address, a colon and
// the whole port text, so a server offered as "host" with "443@80" is matched by "host:443@80" and
// not by "host:443".
void C_TVorlBE::GetBEIPPort(const C_TStringHash<QString>& answer, const QString& prefix, QString& address,
                            QString& ports) const
{
    address = answer.value(prefix + QStringLiteral("ip_address"));
    ports = answer.value(prefix + QStringLiteral("port"));
    const auto redirection = m_addressRedirections.constFind(address + QLatin1Char(':') + ports);
    if (redirection == m_addressRedirections.constEnd())
        return;
    const QStringList parts = redirection->split(QLatin1Char(':'));
    // A replacement has to be exactly one address and one port text; with any other number of
    // parts the backend's own values stand.
    if (parts.size() != 2)
        return;
    address = parts.at(0);
    ports = parts.at(1);
}

// Turns the offered port text into the ports to try and appends them to target, which the caller
// must have emptied. Take "443@80". If 80 is allowed and 443 is not, 80 alone is appended. If
// neither is allowed, a forced port of 8443 is appended in their place. With no forced port
// either, 443 and 80 are both appended.
void C_TVorlBE::ApplyBEPort(QList<unsigned short>& target, const QString& ports)
{
    // A part that is no port number (empty, not decimal, 0 or above 65535) is dropped.
    QList<unsigned short> offered;
    for (const QString& part : ports.split(QLatin1Char('@'))) {
        bool ok = false;
        const unsigned int value = part.toUInt(&ok, 10);
        if (ok && value > 0 && value <= 65535)
            offered.append(static_cast<unsigned short>(value));
    }
    // Done before the policy is applied, so m_knownPorts also holds ports that are then left out.
    // Each port is kept once, in the order first seen.
    for (const unsigned short port : offered)
        if (!m_knownPorts.contains(port))
            m_knownPorts.append(port);

    // False as well when nothing usable was offered or no port is allowed; both cases go on to the
    // forced port or the unfiltered list.
    const bool allowedOffered = std::any_of(offered.cbegin(), offered.cend(),
                                            [this](unsigned short port) { return m_allowedPorts.contains(port); });
    if (allowedOffered) {
        // Keeps the order in which the backend offered the ports.
        for (const unsigned short port : offered)
            if (m_allowedPorts.contains(port))
                target.append(port);
    } else if (m_forcedPort != 0) {
        // The forced port is used although it is not among the allowed offers, and even if the
        // offer was empty; 0 means that none is set.
        target.append(m_forcedPort);
    } else {
        target.append(offered);
    }
}

// Fills the address and ports of the six session servers from one answer. The redirection comes
// before the port policy, so the policy judges the redirected ports. Addresses are overwritten,
// with an empty text if the answer lacks that server, while ports are appended, which is why the
// join calls run ClearPorts beforehand.
void C_TVorlBE::ReadSessionServers(const C_TStringHash<QString>& answer)
{
    const struct
    {
        const char* prefix;
        s_TServerEntry* entry;
    } kinds[] = {
        {"_logical_", &m_sessionServers.logical}, {"_audio_", &m_sessionServers.audio},
        {"_video_", &m_sessionServers.video},     {"_application_", &m_sessionServers.application},
        {"_file_", &m_sessionServers.file},       {"_contact_", &m_sessionServers.contact},
    };
    for (const auto& kind : kinds) {
        QString ports;
        GetBEIPPort(answer, QLatin1String(kind.prefix), kind.entry->address, ports);
        ApplyBEPort(kind.entry->ports, ports);
    }
}

// Copies a room join's answer into the session members and the caller's output arguments. It does
// not judge the answer: SendRoomJoin tests m_sessionToken afterwards, and by then the former
// session's values are already replaced.
void C_TVorlBE::ParseJoinResult(const C_TRestResult& result, QString& packageKey, QString& roomName, int& kind,
                                QString& sessionKey)
{
    const C_TStringHash<QString> answer = FlattenJoin(result);
    m_sessionToken = result.GetText(QStringLiteral("token"));
    m_sessionKey = answer.value(QStringLiteral("_session_key"));
    m_sessionCode = answer.value(QStringLiteral("_session_code"));
    m_sessionGuests = JoinDecimal(answer.value(QStringLiteral("_session_guests")));
    m_sessionServers.ownerId = answer.value(QStringLiteral("_session_owner_id"));
    packageKey = answer.value(QStringLiteral("_session_package_key"));
    roomName = answer.value(QStringLiteral("_room_name"));
    kind = JoinDecimal(answer.value(QStringLiteral("_room_kind")));
    sessionKey = m_sessionKey;
    ReadSessionServers(answer);
    const auto roomConf = answer.constFind(QStringLiteral("_room_r_conf"));
    // Without this field the configuration in force stays as it is.
    if (roomConf != answer.constEnd())
        ApplyBEConf(*roomConf, true);
    // Assigned even when the field is missing, so the key of an earlier session is not carried
    // over into this one.
    m_cryptKey = answer.value(QStringLiteral("cryptkey"));
    if (m_cryptKey.isEmpty())
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > no cryptkey: the room links are scrambled, not enciphered"));
}

// Shared end of the three room joins. The caller puts what identifies the room into body; this
// method adds the token, protocol and device id to that same map, sends it, and stores the answer.
// The output arguments are written only if the request succeeded, so after a failed request they
// hold what the caller passed in.
int C_TVorlBE::SendRoomJoin(const QString& api, C_TStringHash<QString>& body, e_TAPIRequest request,
                            const QString& logKey, const QString* meetingCode, QString& packageKey, QString& roomName,
                            int& kind, QString& sessionKey)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("protocol"), kJoinProtocol);
    body.insert(QStringLiteral("device_uuid"), m_deviceUid);
    C_TRestRequest rest(C_TRestRequest::Post, api, MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, rest);
    int outcome = result->GetResultCode();
    if (outcome == 0) {
        ParseJoinResult(*result, packageKey, roomName, kind, sessionKey);
        // A good code without a session token is no usable join and is reported as 422.
        // ParseJoinResult has to run first, since it sets the token tested here.
        if (m_sessionToken.isEmpty()) {
            outcome = 422;
        } else {
            // Null for joins by link or code, where the caller does not know the room's id;
            // m_currentMeetingCode then keeps its former value.
            if (meetingCode != nullptr)
                m_currentMeetingCode = *meetingCode;
            LogInfo(logKey, roomName, true, true, false);
        }
    }
    // After a failed request roomName is still the caller's own text; after a 422 it is the name
    // from the answer.
    if (outcome != 0)
        LogInfo(logKey + QStringLiteral("_FAILED"), roomName + QStringLiteral(" err ") + QString::number(outcome), true,
                true, false);
    return TranslateErrorCode(outcome, request);
}

// Joins a room by its id, which becomes m_currentMeetingCode on success. packageKey works both
// ways: a text that is not empty is sent as the wanted package, and a successful answer replaces
// it. The ports are cleared before the request, so a failed join leaves none of the old ones
// behind.
int C_TVorlBE::RoomJoin(const QString& roomId, const QString& password, QString& packageKey, QString& roomName,
                        int& kind, QString& sessionKey)
{
    ClearPorts(m_sessionServers);
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("room_id"), roomId);
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    if (!packageKey.isEmpty())
        body.insert(QStringLiteral("package_key"), packageKey);
    return SendRoomJoin(QStringLiteral("rooms/join"), body, ReqJoin, QStringLiteral("ROOM/JOIN"), &roomId, packageKey,
                        roomName, kind, sessionKey);
}

// Joins by an invitation link. Here packageKey is an output alone: what the caller put in it is
// not sent. An empty password is left out of the body rather than sent as an empty field.
int C_TVorlBE::RoomJoinByLink(const QString& link, const QString& password, QString& packageKey, QString& roomName,
                              int& kind, QString& sessionKey)
{
    ClearPorts(m_sessionServers);
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("link"), link);
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    return SendRoomJoin(QStringLiteral("rooms/linkjoin"), body, ReqJoinByLink, QStringLiteral("ROOM/JOIN_BY_LINK"),
                        nullptr, packageKey, roomName, kind, sessionKey);
}

// Same course as RoomJoinByLink with a code in place of the link. Its errors are translated as
// ReqJoinByLink too, so only the log key tells the two apart.
int C_TVorlBE::RoomJoinByCode(const QString& code, const QString& password, QString& packageKey, QString& roomName,
                              int& kind, QString& sessionKey)
{
    ClearPorts(m_sessionServers);
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("code"), code);
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    return SendRoomJoin(QStringLiteral("rooms/sessioncodejoin"), body, ReqJoinByLink,
                        QStringLiteral("ROOM/JOIN_BY_CODE"), nullptr, packageKey, roomName, kind, sessionKey);
}

// Joins or rejoins a meeting, depending on rejoin, which picks the path. asMeeting does not change
// the request: it decides whether the room configuration is applied, whether m_currentMeetingCode
// is set, and which log key is used. m_sessionKey and m_sessionCode, which the room joins fill,
// are left alone here.
int C_TVorlBE::JoinMeeting(const QString& meetingId, const QString& packageVersion, bool crypt, bool rejoin,
                           bool asMeeting)
{
    ClearPorts(m_sessionServers);
    // Unplugged, the servers are on this machine and nothing is sent. The ports are appended
    // directly, so neither redirections nor the port policy touch them. The logical and
    // application servers share 12742, and the contact server gets no port. The session token and
    // key keep their former values.
    if (CoreUnplugged()) {
        const QString local = QStringLiteral("127.0.0.1");
        const struct
        {
            s_TServerEntry* entry;
            unsigned short port;
        } servers[] = {
            {&m_sessionServers.logical, 12742},     {&m_sessionServers.audio, 12743}, {&m_sessionServers.video, 12744},
            {&m_sessionServers.application, 12742}, {&m_sessionServers.file, 12745},
        };
        for (const auto& server : servers) {
            server.entry->address = local;
            server.entry->ports.append(server.port);
        }
        return 0;
    }
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("package_version"), packageVersion);
    body.insert(QStringLiteral("protocol"), kJoinProtocol);
    body.insert(QStringLiteral("crypt"), crypt ? QStringLiteral("1") : QStringLiteral("0"));
    // The id is one path segment whatever it holds.
    const QString api = QStringLiteral("meetings/") + QString::fromLatin1(QUrl::toPercentEncoding(meetingId))
                        + (rejoin ? QStringLiteral("/rejoin") : QStringLiteral("/join"));
    C_TRestRequest request(C_TRestRequest::Post, api, MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    int outcome = result->GetResultCode();
    if (outcome == 0) {
        const C_TStringHash<QString> answer = FlattenJoin(*result);
        // This answer uses other field names than the room joins: _session_token and
        // _session_cryptkey, where those read token and cryptkey.
        m_sessionToken = result->GetText(QStringLiteral("_session_token"));
        m_sessionGuests = JoinDecimal(answer.value(QStringLiteral("_session_guests")));
        m_sessionServers.ownerId = answer.value(QStringLiteral("_session_owner_id"));
        m_sessionServers.ownerNickname = answer.value(QStringLiteral("_session_owner_nickname"));
        ReadSessionServers(answer);
        const auto roomConf = answer.constFind(QStringLiteral("_room_r_conf"));
        if (asMeeting && roomConf != answer.constEnd())
            ApplyBEConf(*roomConf, true);
        m_cryptKey = answer.value(QStringLiteral("_session_cryptkey"));
        if (m_cryptKey.isEmpty())
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > no cryptkey: the room links are scrambled, not enciphered"));
        // Tested last, so on a 422 the session members already hold this answer's values, but
        // m_currentMeetingCode below is not changed.
        if (m_sessionToken.isEmpty())
            outcome = 422;
    }
    // A failed rejoin as a meeting is logged as REJOIN_FAILED; with asMeeting false the key is
    // JOIN_CONTACT for joins and rejoins alike.
    const QString key =
        asMeeting ? (rejoin ? QStringLiteral("REJOIN") : QStringLiteral("JOIN")) : QStringLiteral("JOIN_CONTACT");
    if (outcome == 0) {
        if (asMeeting)
            m_currentMeetingCode = meetingId;
        LogInfo(key, meetingId, true, true, false);
    } else {
        LogInfo(key + QStringLiteral("_FAILED"), meetingId + QStringLiteral(" err ") + QString::number(outcome), true,
                true, false);
    }
    return TranslateErrorCode(outcome, ReqJoin);
}

// Asks for an invitation link to a room, valid between two dates. link is written only on code 0,
// and becomes empty if the answer has no such field.
int C_TVorlBE::RoomCreateLink(const QString& roomId, const QString& comment, const QDateTime& begin, bool beginNow,
                              const QDateTime& end, QString& link)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("room_id"), roomId);
    body.insert(QStringLiteral("comment"), comment);
    // With beginNow the word NOW is sent and begin is ignored, so this machine's clock plays no
    // part in the start.
    body.insert(QStringLiteral("begin"), beginNow ? QStringLiteral("NOW") : begin.toUTC().toString(kDateFormat));
    body.insert(QStringLiteral("end"), end.toUTC().toString(kDateFormat));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("rooms/linkcreate"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    const int code = result->GetResultCode();
    if (code == 0)
        link = FlattenJoin(*result).value(QStringLiteral("link"));
    return TranslateErrorCode(code, ReqRoomLink);
}

// Opens the link to the contact server: it stores that server's token, key, address and ports, and
// passes the contact list in the same answer to the hooks.
int C_TVorlBE::JoinContact(bool crypt)
{
    // Just the contact ports are cleared, not all six as in the other joins: m_sessionServers is
    // shared, and a session's remaining servers must keep their ports.
    m_sessionServers.contact.ports.clear();
    // Unplugged, this is a success that leaves the contact server without ports.
    if (CoreUnplugged())
        return 0;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("protocol"), kJoinProtocol);
    body.insert(QStringLiteral("crypt"), crypt ? QStringLiteral("1") : QStringLiteral("0"));
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("users/joincontact"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> answer = FlattenJoin(*result);
        m_contactToken = result->GetText(QStringLiteral("contact_token"));
        m_contactCryptKey = answer.value(QStringLiteral("contact_cryptkey"));
        // The owner fields are set to the user's own id and nickname; they do not come from the
        // answer.
        m_sessionServers.ownerId = m_userKeyText;
        m_sessionServers.ownerNickname = m_nickname;
        QString ports;
        // The prefix is _contact_server_ here, where ReadSessionServers uses _contact_ for the
        // same entry.
        GetBEIPPort(answer, QStringLiteral("_contact_server_"), m_sessionServers.contact.address, ports);
        ApplyBEPort(m_sessionServers.contact.ports, ports);
        // Runs before the token is tested, so the hooks receive the contacts even when the call
        // then ends with 422.
        GetContactsList(result->GetJSONResult());
        if (m_contactToken.isEmpty())
            code = 422;
        else
            LogInfo(QStringLiteral("JOIN_CONTACT"), QStringLiteral("OK ") + m_sessionServers.contact.address, true,
                    true, false);
    }
    if (code != 0)
        LogInfo(QStringLiteral("JOIN_CONTACT_FAILED"), QStringLiteral("Err ") + QString::number(code), true, true,
                false);
    return TranslateErrorCode(code, ReqJoin);
}
