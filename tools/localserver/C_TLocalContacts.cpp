/*
 * Answers the contact, friendship and picture requests of the local accounts and keeps a loopback
 * contact relay informed of who knows whom. The constructor makes one token per account and loads
 * the kept friendships; Start then fills the relay from both and must succeed before friendships
 * are added, because TellRelay posts to that relay. Answer is the way in for requests: it changes
 * the friendship map under the mutex, saves it and queues the news for the relay. Accounts are
 * handled by their index in the account list, and by address in the file.
 */
#include "C_TLocalContacts.h"

#include "support/C_TLoopbackContactRelay.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// Draws from the system's random source; the upper bound is exclusive, so each byte is 0 to 255.
// The text has two digits per byte: 16 bytes give 32 characters.
QString RandomContactHex(int bytes)
{
    QByteArray value(bytes, '\0');
    for (char& byte : value)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(value.toHex());
}

// Pads to 16 lowercase hex digits, so user 255 becomes "00000000000000ff". Answer parses the same
// form back when a picture is asked for.
QString ContactUserKey(unsigned long long user)
{
    return QStringLiteral("%1").arg(user, 16, 16, QLatin1Char('0'));
}

void ContactJson(C_TLoopbackBackend::S_TAnswer& answer, int status, const QJsonObject& body)
{
    answer.status = status;
    answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray C_TLocalContacts::Avatar(unsigned long long user)
{
    QImage image(32, 32, QImage::Format_RGB32);
    // The hue depends on the user number alone, so a user keeps the same colour across restarts:
    // user 10 gives 470 % 360 = 110. The remainder stays within the 0 to 359 that fromHsv accepts.
    image.fill(QColor::fromHsv(static_cast<int>(user * 47 % 360), 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

C_TLocalContacts::C_TLocalContacts(const QList<C_TLocalRooms::S_TAccount>& accounts, const QString& friendshipsFile,
                                   std::function<void(const QString&)> log)
    : m_accounts(accounts)
    , m_file(friendshipsFile)
    , m_log(std::move(log))
    , m_hexKey(RandomContactHex(16).toLatin1())
{
    // Tokens run parallel to the accounts, index for index. They and the key are new for each
    // object, so a client has to fetch them again through joincontact after a restart.
    for (int account = 0; account < m_accounts.size(); ++account)
        m_tokens << RandomContactHex(16);
    Load();
}

// Defined where C_TLoopbackContactRelay is a complete type, which deleting it through a unique_ptr
// requires.
C_TLocalContacts::~C_TLocalContacts() = default;

unsigned short C_TLocalContacts::RelayPort() const
{
    return m_relayPort;
}

bool C_TLocalContacts::Start(QString* reason)
{
    m_relay = std::make_unique<C_TLoopbackContactRelay>(m_hexKey);
    // The lambda holds its own copy of the log function and does not refer back to this object.
    if (m_log)
        m_relay->SetLog([log = m_log](const QString& line) { log(QStringLiteral("contact server: ") + line); });
    // Accounts and contacts go in before the relay listens, so no client can meet a half-filled
    // one.
    for (int account = 0; account < m_accounts.size(); ++account)
        m_relay->AddAccount(m_tokens.at(account), m_accounts.at(account).user, m_accounts.at(account).email);
    // Pending pairs are added too, as Answer does for new requests; clients learn the pending
    // state from JoinContactJson.
    for (const auto& friendship : m_friendships)
        m_relay->AddContacts(m_accounts.at(friendship.first.first).user, m_accounts.at(friendship.first.second).user);
    if (!m_relay->Start()) {
        *reason = QStringLiteral("the contact server cannot listen");
        return false;
    }
    m_relayPort = m_relay->Port();
    return true;
}

// Returns the index of the first account with this address, ignoring case, or -1 if there is none.
int C_TLocalContacts::AccountOfEmail(const QString& email) const
{
    for (int account = 0; account < m_accounts.size(); ++account)
        if (m_accounts.at(account).email.compare(email, Qt::CaseInsensitive) == 0)
            return account;
    return -1;
}

void C_TLocalContacts::Load()
{
    QFile file(m_file);
    // No file name, or a file that cannot be opened, means starting without friendships.
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : list) {
        const QJsonObject entry = value.toObject();
        const int a = AccountOfEmail(entry.value(QStringLiteral("a")).toString());
        const int b = AccountOfEmail(entry.value(QStringLiteral("b")).toString());
        // Skips pairs whose address matches no account, or whose two sides are the same account.
        // Since Save writes only the map, the next save drops them from the file as well.
        if (a < 0 || b < 0 || a == b)
            continue;
        // The smaller index comes first, so a pair has one key whichever side is named first:
        // accounts 5 and 2 are stored under {2, 5}.
        S_TFriendship& friendship = m_friendships[{std::min(a, b), std::max(a, b)}];
        friendship.pending = entry.value(QStringLiteral("pending")).toBool();
        // An asker that matches no account becomes -1. Save then leaves the field out, and
        // JoinContactJson shows such a pending request to both sides.
        friendship.asker = AccountOfEmail(entry.value(QStringLiteral("asker")).toString());
    }
}

void C_TLocalContacts::Save() const
{
    if (m_file.isEmpty())
        return;
    QJsonArray list;
    for (const auto& friendship : m_friendships) {
        // Addresses are written instead of indexes, so the file still fits when the account list
        // is reordered.
        QJsonObject entry{{QStringLiteral("a"), m_accounts.at(friendship.first.first).email},
                          {QStringLiteral("b"), m_accounts.at(friendship.first.second).email},
                          {QStringLiteral("pending"), friendship.second.pending}};
        if (friendship.second.asker >= 0)
            entry.insert(QStringLiteral("asker"), m_accounts.at(friendship.second.asker).email);
        list.append(entry);
    }
    // QSaveFile replaces the old file only on commit, so an interrupted write leaves the previous
    // list intact.
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(list).toJson());
        file.commit();
    }
}

void C_TLocalContacts::TellRelay(int a, int b)
{
    C_TLoopbackContactRelay* relay = m_relay.get();
    const unsigned long long first = m_accounts.at(a).user;
    const unsigned long long second = m_accounts.at(b).user;
    // The call is queued to the relay's own thread and runs once its event loop gets to it. It
    // carries the user numbers by value, so it touches neither the friendship map nor the account
    // list there.
    QMetaObject::invokeMethod(
        relay, [relay, first, second] { relay->AddContacts(first, second); }, Qt::QueuedConnection);
}

// Reads the friendship map, so the caller must hold m_mutex, as Answer does. If account 1 has
// asked account 4, the entry appears in 1's list with pending "1" and is absent from 4's until it
// is confirmed.
QJsonObject C_TLocalContacts::JoinContactJson(int account) const
{
    QJsonArray contacts;
    for (const auto& friendship : m_friendships) {
        const Pair& pair = friendship.first;
        if (pair.first != account && pair.second != account)
            continue;
        // A request waits in the asker's list alone: in the other's it would
        // stand for one the other sent, which the other cannot answer.
        if (friendship.second.pending && friendship.second.asker >= 0 && friendship.second.asker != account)
            continue;
        const C_TLocalRooms::S_TAccount& other = m_accounts.at(pair.first == account ? pair.second : pair.first);
        contacts.append(QJsonObject{
            {QStringLiteral("pending"), friendship.second.pending ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("blacklist"), QStringLiteral("0")},
            {QStringLiteral("user"), QJsonObject{{QStringLiteral("contact_room"), other.email},
                                                 {QStringLiteral("contact_id"), ContactUserKey(other.user)},
                                                 {QStringLiteral("nickname"), other.nickname}}}});
    }
    return QJsonObject{
        {QStringLiteral("contact_token"), m_tokens.at(account)},
        {QStringLiteral("contact_cryptkey"), QString::fromLatin1(m_hexKey)},
        {QStringLiteral("contact_server"), QJsonObject{{QStringLiteral("ip_address"), QStringLiteral("127.0.0.1")},
                                                       {QStringLiteral("port"), QString::number(m_relayPort)}}},
        {QStringLiteral("contacts"), contacts}};
}

// Returns false, with the answer untouched, for a path that belongs to someone else; true means
// the answer is filled in, errors included. A negative account stands for a caller who is not
// signed in.
bool C_TLocalContacts::Answer(const QByteArray& path, const QJsonObject& body, int account,
                              C_TLoopbackBackend::S_TAnswer& answer)
{
    const bool friendship =
        path == "/api/friendships/add" || path == "/api/friendships/confirm" || path == "/api/friendships/delete";
    const bool picture = path.startsWith("/api/users/avatar/") || path.startsWith("/api/users/webcam/")
                         || path == "/api/rooms/getuseravatar";
    // Comes before the sign-in check, so foreign paths are passed on even for callers without an
    // account.
    if (path != "/api/users/joincontact" && !friendship && !picture)
        return false;
    if (account < 0) {
        ContactJson(answer, 401, QJsonObject{{QStringLiteral("error"), QStringLiteral("You need to sign in.")}});
        return true;
    }
    // Held until the return, so the map and the file written from it change together.
    QMutexLocker lock(&m_mutex);
    if (path == "/api/users/joincontact") {
        ContactJson(answer, 200, JoinContactJson(account));
        return true;
    }
    if (picture) {
        // No camera picture is kept here: a webcam still is empty.
        const QString user = path == "/api/rooms/getuseravatar"
                                 ? body.value(QStringLiteral("user_code")).toString()
                                 : QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
        bool ok = false;
        // The user is read as hex, from the body or from the last part of the path:
        // ".../avatar/00000000000000ff" gives 255. Text that is not hex leads to 404 with no
        // picture.
        const unsigned long long id = user.toULongLong(&ok, 16);
        answer.status = ok ? 200 : 404;
        if (ok && !path.startsWith("/api/users/webcam/"))
            answer.body = Avatar(id);
        return true;
    }
    const int other = AccountOfEmail(body.value(QStringLiteral("email")).toString());
    if (other < 0 || other == account) {
        ContactJson(answer, 404,
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("No account for this address.")}});
        return true;
    }
    const Pair pair{std::min(account, other), std::max(account, other)};
    if (path == "/api/friendships/delete") {
        // Either side can delete, and erasing a pair that is not there does nothing and still
        // answers 200.
        m_friendships.erase(pair);
    } else {
        // Only the JSON string "true" counts; a JSON boolean turns into empty text here and leaves
        // the request pending.
        const bool confirmed = path == "/api/friendships/confirm"
                               || body.value(QStringLiteral("autoconfirm")).toString() == QLatin1String("true");
        const auto found = m_friendships.find(pair);
        // When account 1 adds 4, {1, 4} becomes pending with asker 1. Adding again from 1 changes
        // nothing, while an add from 4 clears the pending flag.
        if (found == m_friendships.end()) {
            m_friendships[pair].pending = !confirmed;
            m_friendships[pair].asker = account;
        } else if (confirmed || (found->second.pending && found->second.asker != account)) {
            // Asked by both: the second request answers the first.
            found->second.pending = false;
        }
        // Only queues work, so the mutex is not held while the relay handles it.
        TellRelay(account, other);
    }
    Save();
    ContactJson(answer, 200, QJsonObject{});
    return true;
}
