/*
 * Accepts loopback TCP links, turns each link's byte stream into records and passes them between
 * logged accounts. OnData collects bytes in the peer's buffer and hands each decoded record to
 * Handle, which sends a log-in to Login and drops the rest while the peer's user is 0. Answers and
 * relayed records all leave through Write, which frames them and holds them back while a record
 * written in parts is open. Peers belong to m_peers and are found through LinkOf; a pointer to one
 * is good only until Drop erases it. An account must be added before its token can log in.
 */
#include "support/C_TLoopbackContactRelay.h"

#include "global/RecordIds.h"
#include "global/S_TAddContact.h"
#include "global/S_TContactMessage.h"
#include "global/S_TContactStatus.h"
#include "global/S_TMessage.h"
#include "global/S_TRemoveContact.h"
#include "global/S_TRtt.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

std::pair<unsigned long long, unsigned long long> Pair(unsigned long long a, unsigned long long b)
{
    // One entry stands for both directions: (7, 3) and (3, 7) both become (3, 7), so insert,
    // lookup and erase agree whoever asks.
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

} // namespace

C_TLoopbackContactRelay::C_TLoopbackContactRelay(const QByteArray& hexKey)
{
    m_aes.SetAesSessionKey(hexKey);
}

C_TLoopbackContactRelay::~C_TLoopbackContactRelay()
{
    // The accepted sockets are children of the server and may still signal while it is deleted;
    // cutting their connections first keeps Drop from running on a list that is being torn down.
    for (const auto& peer : m_peers)
        QObject::disconnect(peer->socket, nullptr, this, nullptr);
    m_peers.clear();
    delete m_server;
}

bool C_TLoopbackContactRelay::Start(unsigned short port)
{
    m_server = new QTcpServer();
    // Port 0 lets the system choose a free port, which is why the real one is read back
    // afterwards. On failure m_port stays 0 and the destructor frees the server.
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server->serverPort();
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
}

void C_TLoopbackContactRelay::AddAccount(const QString& token, unsigned long long user, const QString& name)
{
    // A second call with the same token replaces the account.
    m_accounts.insert(token, S_TAccount{user, name});
}

void C_TLoopbackContactRelay::AddContacts(unsigned long long a, unsigned long long b)
{
    if (a != b)
        m_contacts.insert(Pair(a, b));
}

bool C_TLoopbackContactRelay::AreContacts(unsigned long long a, unsigned long long b) const
{
    return m_contacts.count(Pair(a, b)) != 0;
}

int C_TLoopbackContactRelay::ReceivedFrom(unsigned long long user, unsigned short id) const
{
    // Looked up with find, so asking about a pair never seen leaves no zero entry behind.
    const auto found = m_receivedFrom.find({user, id});
    return found == m_receivedFrom.end() ? 0 : found->second;
}

QString C_TLoopbackContactRelay::NameOf(unsigned long long user) const
{
    for (const S_TAccount& account : m_accounts)
        if (account.user == user)
            return account.name;
    // An id without an account is shown in hexadecimal: 255 gives "ff".
    return QString::number(user, 16);
}

C_TLoopbackContactRelay::S_TPeer* C_TLoopbackContactRelay::LinkOf(unsigned long long user) const
{
    // User 0 marks the links not logged in yet, so asking for 0 finds nothing instead of some
    // newcomer.
    for (const auto& peer : m_peers)
        if (user != 0 && peer->user == user)
            return peer.get();
    return nullptr;
}

void C_TLoopbackContactRelay::OnNewConnection()
{
    // One newConnection signal may stand for several pending sockets, so the queue is drained.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto peer = std::make_unique<S_TPeer>();
        peer->socket = socket;
        // The peer sits behind a unique_ptr, so its address stays the same when the vector grows
        // and the captures below hold until Drop cuts them.
        S_TPeer* raw = peer.get();
        m_peers.push_back(std::move(peer));
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnData(raw); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
    }
}

void C_TLoopbackContactRelay::Drop(S_TPeer* peer)
{
    const auto found = std::find_if(m_peers.begin(), m_peers.end(),
                                    [peer](const std::unique_ptr<S_TPeer>& entry) { return entry.get() == peer; });
    if (found == m_peers.end())
        return;
    // Both values are copied because the erase below frees the peer.
    const unsigned long long user = peer->user;
    QTcpSocket* socket = peer->socket;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    m_peers.erase(found);
    // The account has left only if no other link carries it. A link replaced in Login has user 0
    // by now and goes without a word.
    if (user != 0 && LinkOf(user) == nullptr) {
        if (m_log)
            m_log(QStringLiteral("left ") + NameOf(user));
        // The 2 stays the last status after a new log-in too, until the account sends another one.
        m_lastStatus.insert(user, 2);
        StatusToContacts(user, 2);
    }
}

void C_TLoopbackContactRelay::OnData(S_TPeer* peer)
{
    peer->buffer.append(peer->socket->readAll());
    // One readyRead may bring several records or part of one: only DoneMore runs the loop again,
    // and an unfinished record waits in the buffer for more bytes.
    for (;;) {
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(peer->buffer, raw, &m_aes);
        // Owned before the result is looked at, so the early return frees it as well.
        std::unique_ptr<S_TMessage> record(raw);
        if (result == S_TMessage::eReadResult::NeedMore || result == S_TMessage::eReadResult::Error || !record)
            return;
        // Counted before Handle decides, so Received includes records ignored ahead of the log-in
        // while ReceivedFrom does not.
        ++m_received[record->m_id];
        Handle(peer, record.get());
        if (result != S_TMessage::eReadResult::DoneMore)
            return;
    }
}

void C_TLoopbackContactRelay::Handle(S_TPeer* peer, S_TMessage* record)
{
    if (record->m_id == MSG_SERVER_ASK_CONNECT) {
        Login(peer, record);
        return;
    }
    const unsigned long long from = peer->user;
    if (from == 0)
        return;
    ++m_receivedFrom[{from, record->m_id}];
    // Whatever sender the client wrote is overwritten before anything is passed on.
    record->m_sender = from;
    switch (record->m_id) {
    case MSG_RTT:
        if (std::unique_ptr<S_TRtt> answer = peer->probes.Answer(*static_cast<S_TRtt*>(record)))
            Write(peer, answer.get());
        break;
    case MSG_ADD_CONTACT: {
        const unsigned long long to = static_cast<S_TAddContact*>(record)->m_uid;
        if (to == 0 || to == from)
            break;
        AddContacts(from, to);
        // An absent addressee gets a clone, since OnData frees the record once Handle returns. The
        // clones wait in order of arrival.
        if (S_TPeer* link = LinkOf(to))
            Write(link, record);
        else
            m_waitingAdds[to].emplace_back(record->Clone());
        // ShareStatus sends nothing unless both are connected, so both calls do nothing while the
        // added account is away.
        ShareStatus(to, from);
        ShareStatus(from, to);
        break;
    }
    case MSG_REMOVE_CONTACT: {
        auto* remove = static_cast<S_TRemoveContact*>(record);
        // The field names the removed account on the way in and the remover on the way out, so it
        // is read before it is overwritten. Unlike an add, a removal is not kept for an absent
        // account.
        const unsigned long long to = remove->m_uid;
        m_contacts.erase(Pair(from, to));
        remove->m_uid = from;
        if (S_TPeer* link = LinkOf(to))
            Write(link, record);
        break;
    }
    case MSG_CONTACT_STATUS: {
        if (static_cast<S_TContactStatus*>(record)->m_uid != from) {
            ++m_forgedStatuses;
            break;
        }
        const int status = static_cast<S_TContactStatus*>(record)->m_status;
        m_lastStatus.insert(from, status);
        m_statusHistory[from].append(status);
        StatusToContacts(from, static_cast<unsigned char>(status));
        break;
    }
    case MSG_CHAT_MESSAGE: {
        auto* chat = static_cast<S_TContactMessage*>(record);
        // Noted once per record, even when no recipient is connected; an absent recipient does not
        // get the text later.
        m_chats[from].append(chat->m_text);
        for (unsigned long long to : chat->m_contacts)
            if (S_TPeer* link = to != from ? LinkOf(to) : nullptr)
                Write(link, record);
        break;
    }
    default: break;
    }
}

void C_TLoopbackContactRelay::Login(S_TPeer* peer, S_TMessage* record)
{
    const auto found = m_accounts.constFind(static_cast<S_TServerAskConnect*>(record)->m_tokenBO);
    S_TServerConnect answer;
    // A link that already has an account gets the same refusal as an unknown token.
    if (found == m_accounts.constEnd() || peer->user != 0) {
        answer.m_error_id = kUnknownToken;
        Write(peer, &answer);
        return;
    }
    // Checked after the token, so an unknown token still gets its own error. The link stays
    // without an account.
    if (m_loginError != 0) {
        answer.m_error_id = m_loginError;
        Write(peer, &answer);
        return;
    }
    const unsigned long long user = found->user;
    // A newer link of the account takes the place of an older one.
    if (S_TPeer* older = LinkOf(user))
        older->user = 0;
    // Bound before the statuses are shared, because ShareStatus finds this link through LinkOf.
    // The client sees the accepted log-in first, then the waiting adds, then the statuses.
    peer->user = user;
    ++m_logins[user];
    answer.m_error_id = 0;
    answer.m_sender = user;
    Write(peer, &answer);
    if (m_log)
        m_log(QStringLiteral("log-in ") + found->name);
    // What others asked while the account was away reaches it now.
    if (const auto waiting = m_waitingAdds.find(user); waiting != m_waitingAdds.end()) {
        for (const std::unique_ptr<S_TMessage>& add : waiting->second)
            Write(peer, add.get());
        m_waitingAdds.erase(waiting);
    }
    // The user may be either half of a pair: with (3, 5) and (5, 9), user 5 is sent the statuses
    // of 3 and 9.
    for (const auto& contact : m_contacts) {
        if (contact.first == user)
            ShareStatus(contact.second, user);
        else if (contact.second == user)
            ShareStatus(contact.first, user);
    }
}

void C_TLoopbackContactRelay::ShareStatus(unsigned long long of, unsigned long long to)
{
    S_TPeer* link = LinkOf(to);
    const auto last = m_lastStatus.constFind(of);
    // A contact that is away, or that never sent a status, is left out rather than reported.
    if (link == nullptr || LinkOf(of) == nullptr || last == m_lastStatus.constEnd())
        return;
    S_TContactStatus status;
    status.m_sender = of;
    status.m_uid = of;
    status.m_status = static_cast<unsigned char>(last.value());
    Write(link, &status);
}

void C_TLoopbackContactRelay::StatusToContacts(unsigned long long user, unsigned char status)
{
    // The user itself need not be connected: Drop calls this after its peer is erased.
    for (const auto& peer : m_peers) {
        if (peer->user == 0 || peer->user == user || !AreContacts(user, peer->user))
            continue;
        S_TContactStatus record;
        record.m_sender = user;
        record.m_uid = user;
        record.m_status = status;
        Write(peer.get(), &record);
    }
}

bool C_TLoopbackContactRelay::SendTo(unsigned long long user, S_TMessage* record)
{
    S_TPeer* link = LinkOf(user);
    if (link == nullptr)
        return false;
    Write(link, record);
    return true;
}

bool C_TLoopbackContactRelay::WriteRaw(unsigned long long user, const QByteArray& bytes)
{
    S_TPeer* link = LinkOf(user);
    if (link == nullptr)
        return false;
    link->socket->write(bytes);
    // The first call after WriteRecordStart counts as the whole remainder, so the caller must pass
    // all the missing bytes at once. What was held back then follows in its order.
    if (link->recordOpen) {
        link->recordOpen = false;
        link->socket->write(link->heldBack);
        link->heldBack.clear();
    }
    return true;
}

bool C_TLoopbackContactRelay::WriteRecordStart(unsigned long long user, const QByteArray& bytes)
{
    S_TPeer* link = LinkOf(user);
    if (link == nullptr)
        return false;
    link->socket->write(bytes);
    link->recordOpen = true;
    return true;
}

int C_TLoopbackContactRelay::WriteToNewcomers(const QByteArray& bytes)
{
    int written = 0;
    for (const auto& peer : m_peers)
        if (peer->user == 0) {
            peer->socket->write(bytes);
            ++written;
        }
    return written;
}

QByteArray C_TLoopbackContactRelay::Frame(S_TMessage* record)
{
    // The cipher must be set before ToByte, which builds the framed bytes.
    record->SetAesCrypto(&m_aes);
    return record->ToByte();
}

void C_TLoopbackContactRelay::Write(S_TPeer* peer, S_TMessage* record)
{
    const QByteArray bytes = Frame(record);
    if (peer->recordOpen) {
        peer->heldBack += bytes;
        // Counted when held back, and WriteRaw does not count these bytes again.
        peer->probes.Sent(bytes.size());
        return;
    }
    peer->probes.Sent(peer->socket->write(bytes));
}
