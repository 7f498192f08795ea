/*
 * Runs a logical server and a file server on loopback for one session and keeps its own copy of
 * the table, the resources and the chat. OnData decodes each link's bytes and Handle routes the
 * records: log-ins to HoldLogin and Login, a file link's records to HandleFile, the others to the
 * method for that request. An accepted table change is applied to the copy first, then sent by
 * Relay inside a numbered frame; session and file records go straight through Write. File content
 * that comes before its item waits in m_held until AddResource. Drop takes a peer out of m_waiting
 * and m_tableAskers before freeing it.
 */
#include "support/C_TLoopbackLogicalRelay.h"

#include "global/S_TAllChat.h"
#include "global/S_TAllTable.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskRelease.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskResourceData.h"
#include "global/S_TAskTexture.h"
#include "global/S_TAskTryChangeItem.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TAskUploadResourceData.h"
#include "global/S_TClientSelfChangeInfo.h"
#include "global/S_TDeleteResourceData.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "global/S_TNewResourceData.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TReceiveTexture.h"
#include "global/S_TResourceData.h"
#include "global/S_TRetAcquire.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetRelease.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TRetTryChangeItem.h"
#include "global/S_TRetUpdateItem.h"
#include "global/S_TRtt.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionAllowUser.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSessionKick.h"
#include "global/S_TSessionUpdateByMaster.h"
#include "global/S_TSplittedTextureBuffer.h"
#include "global/S_TTextureBuffer.h"
#include "global/S_TUpdateTransfertResourceStatus.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSynchItem.h"
#include "synch/C_TSynchResource.h"
#include "synch/I_TSynchItem.h"
#include "utils/I_TSerialize.h"

#include <QDateTime>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// A u16-length block, as the acquire answer carries each item.
C_TByteArray ShortBlock(const C_TByteArray& bytes)
{
    // The block is sized for prefix and content before SetData fills it: 5 bytes of item give 7.
    // The prefix limits one item to 65535 bytes.
    C_TByteArray block(static_cast<int>(2 + bytes.size()), '\0');
    block.SetData(0U, bytes);
    return block;
}

// A u32-length block, as the table snapshot carries its two parts.
C_TByteArray BigBlock(const C_TByteArray& bytes)
{
    // The same shape with four bytes of prefix: 100 bytes of table give 104.
    C_TByteArray block(static_cast<int>(4 + bytes.size()), '\0');
    block.SetDataBigBuff(0U, bytes);
    return block;
}

// The snapshot's bytes of a table: version 3, u16 count, then each item as a
// u16-length record.
C_TByteArray TableBytes(const std::map<unsigned int, std::unique_ptr<C_TSynchItem>>& items)
{
    // Three bytes hold the version at 0 and the count from 1, where pos points after the first
    // write. The map hands out the items in rising id order.
    C_TByteArray table(3, '\0');
    unsigned int pos = table.SetData(0U, static_cast<unsigned char>(3));
    table.SetData(pos, static_cast<unsigned short>(items.size()));
    for (const auto& entry : items)
        table.append(ShortBlock(entry.second->Serialize()));
    return table;
}

// The resource a file record is about; 0 for a record that names none.
unsigned int ResourceOf(const S_TMessage* record)
{
    // The record id decides the cast. A record type newly handled on the file link needs a case
    // here, or its resource counts as 0.
    switch (record->m_id) {
    case MSG_TEXTURE_BUFFER: return static_cast<const S_TTextureBuffer*>(record)->m_resID;
    case MSG_SPLITTED_TEXTURE_BUFFER: return static_cast<const S_TSplittedTextureBuffer*>(record)->m_resID;
    case MSG_ASK_TEXTURE: return static_cast<const S_TAskTexture*>(record)->m_resID;
    case MSG_ASK_RESOURCE_DATA: return static_cast<const S_TAskResourceData*>(record)->m_resID;
    case MSG_UPDATE_TRANSFERT_RESOURCE_STATUS:
        return static_cast<const S_TUpdateTransfertResourceStatus*>(record)->m_resID;
    case MSG_NEW_RESOURCE_DATA: return static_cast<const S_TNewResourceData*>(record)->m_resID;
    case MSG_DELETE_RESOURCE_DATA: return static_cast<const S_TDeleteResourceData*>(record)->m_resID;
    case MSG_RESOURCE_DATA: return static_cast<const S_TResourceData*>(record)->m_resID;
    default: return 0;
    }
}

} // namespace

C_TLoopbackLogicalRelay::C_TLoopbackLogicalRelay(const QByteArray& hexKey, unsigned long long sessionId)
    : m_sessionId(sessionId)
{
    m_aes.SetAesSessionKey(hexKey);
}

C_TLoopbackLogicalRelay::~C_TLoopbackLogicalRelay()
{
    // With the list empty, a disconnected signal raised while the sockets are deleted finds no
    // peer in Drop, which then returns at once.
    m_peers.clear();
    // And the accepted sockets, their children.
    delete m_server;
    delete m_fileServer;
}

bool C_TLoopbackLogicalRelay::Start()
{
    m_server = new QTcpServer();
    m_fileServer = new QTcpServer();
    // Both listeners take a port chosen by the system, read back below. If either fails, no
    // connection is served and the destructor frees both servers.
    if (!m_server->listen(QHostAddress::LocalHost, 0) || !m_fileServer->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    m_filePort = m_fileServer->serverPort();
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(m_server, false); });
    QObject::connect(m_fileServer, &QTcpServer::newConnection, this, [this] { OnNewConnection(m_fileServer, true); });
    return true;
}

void C_TLoopbackLogicalRelay::AddParticipant(const QString& token, unsigned long long user, unsigned char slot,
                                             bool creator, const QString& name, const QString& email)
{
    // An empty name becomes the id in hexadecimal, 255 giving "user-ff", and an empty email the
    // lower-case name, "Ann" giving "ann". The slot is stored twice: as the current one, and as
    // the one Login returns to when another participant becomes creator.
    const QString shown = name.isEmpty() ? QStringLiteral("user-") + QString::number(user, 16) : name;
    m_participants.insert(token,
                          S_TParticipant{user, slot, slot, creator, shown, email.isEmpty() ? shown.toLower() : email});
}

void C_TLoopbackLogicalRelay::HoldItem(const C_TSynchItem& item)
{
    // The item is copied through its bytes, so the caller keeps its own. Unreadable bytes or id 0
    // hold nothing, while an id already held is replaced, unlike in Add.
    auto copy = std::make_unique<C_TSynchItem>(0, 0, QString());
    if (copy->Deserialize(item.Serialize()) && copy->GetID() != 0)
        m_items[copy->GetID()] = std::move(copy);
}

unsigned long long C_TLoopbackLogicalRelay::Owner(unsigned int id) const
{
    const C_TSynchItem* item = Copy(id);
    // 0 stands for a free item and for an unknown one alike.
    return item ? item->GetOwner() : 0;
}

unsigned long long C_TLoopbackLogicalRelay::ResourceOwner(unsigned int id) const
{
    const auto found = m_resources.find(id);
    if (found == m_resources.end())
        return 0;
    // Property 1 of a shared file or image: its u16-length path, then its
    // owner's id.
    const C_TByteArray bytes = found->second->GetProperty(1);
    unsigned short length = 0;
    unsigned long long owner = 0;
    // The owner is read only if its 8 bytes are all there: after a path of 10 bytes it starts at
    // 12 and needs 20 bytes in total.
    if (bytes.GetData(0U, length) != 0 && bytes.Fits(2U + length, 8))
        bytes.GetData(2U + length, owner);
    // Without an owner in the property, the item's own owner counts, unless it is only the
    // placeholder. 0 means nobody is known.
    if (owner == 0 && found->second->GetOwner() != C_TSynchResource::kPlaceholderOwner)
        owner = found->second->GetOwner();
    return owner;
}

int C_TLoopbackLogicalRelay::Connected(bool file) const
{
    int count = 0;
    // Counts logged-in links of one kind; an excluded participant whose link is still open is
    // among them.
    for (const auto& peer : m_peers)
        count += peer->user != 0 && peer->file == file ? 1 : 0;
    return count;
}

C_TSynchItem* C_TLoopbackLogicalRelay::Copy(unsigned int id) const
{
    const auto found = m_items.find(id);
    return found != m_items.end() ? found->second.get() : nullptr;
}

void C_TLoopbackLogicalRelay::OnNewConnection(QTcpServer* server, bool file)
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        auto peer = std::make_unique<S_TPeer>();
        peer->socket = socket;
        peer->file = file;
        S_TPeer* raw = peer.get();
        m_peers.push_back(std::move(peer));
        // The captured pointer stays right while the vector grows, since each peer has its own
        // allocation, and Drop cuts both connections before freeing it.
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnData(raw); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
        // The socket is the timer's context, so the call dies with it. The socket outlives its
        // peer until deleteLater acts, which is why CloseIfSilent looks the peer up first.
        QTimer::singleShot(kSilentMs, socket, [this, raw] { CloseIfSilent(raw); });
    }
}

void C_TLoopbackLogicalRelay::CloseIfSilent(S_TPeer* peer)
{
    // Only addresses are compared here, because the peer may already be freed; peer->spoke is read
    // after it was found.
    const bool present = std::any_of(m_peers.cbegin(), m_peers.cend(),
                                     [peer](const std::unique_ptr<S_TPeer>& entry) { return entry.get() == peer; });
    if (!present || peer->spoke)
        return;
    QTcpSocket* socket = peer->socket;
    // Drop goes first: it cuts the signals, so the abort does not come back here. The socket
    // pointer was copied because Drop frees the peer.
    Drop(peer);
    socket->abort();
}

void C_TLoopbackLogicalRelay::Drop(S_TPeer* peer)
{
    const auto found = std::find_if(m_peers.begin(), m_peers.end(),
                                    [peer](const std::unique_ptr<S_TPeer>& entry) { return entry.get() == peer; });
    if (found == m_peers.end())
        return;
    // A download ends with its downloader's file link.
    if (peer->file) {
        // The key is (user, resource), so the first half finds all of this user's paused
        // downloads. Erasing hands back the next position, which keeps the loop valid.
        for (auto paused = m_paused.begin(); paused != m_paused.end();)
            paused = paused->first.first == peer->user ? m_paused.erase(paused) : std::next(paused);
        // What the server asked of a participant who left will not come.
        for (auto& entry : m_store) {
            if (entry.second.owner != peer->user)
                continue;
            // With both flags down, a later notice or announcement from a returned owner starts a
            // new pull instead of relying on the lost one.
            entry.second.pullingLow = false;
            entry.second.pullingFull = false;
            entry.second.waitingLow.clear();
            entry.second.waitingFull.clear();
        }
    }
    // Both containers hold plain pointers to peers and must forget this one before it is erased.
    m_waiting.erase(peer);
    m_tableAskers.erase(std::remove(m_tableAskers.begin(), m_tableAskers.end(), peer), m_tableAskers.end());
    if (!peer->file)
        m_informations.erase(peer->user);
    // A participant whose client closed leaves the others' lists at once.
    const bool seated = !peer->file && peer->user != 0 && !peer->excluded;
    // The peer is freed below: what is read of it afterwards is kept here.
    const unsigned long long user = peer->user;
    QTcpSocket* socket = peer->socket;
    QObject::disconnect(socket, nullptr, this, nullptr);
    // The socket is inside its own signal: it goes once that returns.
    socket->deleteLater();
    m_peers.erase(found);
    if (!seated)
        return;
    // A creator gone before its table was whole will not finish it: those
    // who asked receive what it built, which their client judges.
    if (m_building && user == m_creator)
        TableBuilt();
    // This comes after the erase, so the descriptions already leave the departed participant out
    // of the count and the taken slots.
    bool anybodyLeft = false;
    for (const auto& other : m_peers)
        if (other->user != 0 && !other->file && !other->excluded) {
            anybodyLeft = true;
            DescribeSession(other.get());
        }
    // The last one out of an ordinary room ends its table.
    if (!anybodyLeft && m_firstInCreates && !m_permanent)
        ForgetTable();
}

void C_TLoopbackLogicalRelay::OnData(S_TPeer* peer)
{
    // Any bytes count, even part of a record, so CloseIfSilent spares a slow client.
    peer->spoke = true;
    peer->buffer.append(peer->socket->readAll());
    for (;;) {
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(peer->buffer, raw, &m_aes);
        // Ownership is taken before the result is checked, so no way out of the loop leaks a
        // record.
        std::unique_ptr<S_TMessage> record(raw);
        if (result == S_TMessage::eReadResult::NeedMore || result == S_TMessage::eReadResult::Error || !record)
            return;
        ++m_received[record->m_id];
        Handle(peer, record.get());
        if (result != S_TMessage::eReadResult::DoneMore)
            return;
    }
}

void C_TLoopbackLogicalRelay::Handle(S_TPeer* peer, S_TMessage* record)
{
    if (record->m_id == MSG_SERVER_ASK_CONNECT) {
        if (!HoldLogin(peer, record))
            Login(peer, record);
        return;
    }
    // Must stay ahead of the log-in check below: somebody waiting at the door has no user yet and
    // answers with the password through this record.
    if (record->m_id == MSG_ALLOW_USER_ENTER) {
        AnswerEntry(peer, record);
        return;
    }
    // Nothing counts before the log-in, and the sender is the connection's user.
    if (peer->user == 0)
        return;
    // Pings are answered on both kinds of link, so this stands before the file link's branch.
    if (record->m_id == MSG_RTT) {
        if (std::unique_ptr<S_TRtt> answer = peer->probes.Answer(*static_cast<S_TRtt*>(record)))
            Write(peer, answer.get());
        return;
    }
    if (peer->file) {
        HandleFile(peer, record);
        return;
    }
    // Dispatch must run before the sender is stamped: for a system message the client's m_sender
    // names the addressee.
    if (record->m_id == MSG_DISPATCH_MESSAGE) {
        Dispatch(peer, record);
        return;
    }
    record->m_sender = peer->user;
    switch (record->m_id) {
    case MSG_ASK_ADD_ITEM: Add(peer, record); break;
    case MSG_ASK_ACQUIRE: Acquire(peer, record); break;
    case MSG_ASK_RELEASE: Release(peer, record); break;
    case MSG_ASK_UPDATE_ITEM: Update(peer, record); break;
    case MSG_ASK_TRY_CHANGE_ITEM: TryChange(peer, record); break;
    case MSG_ASK_INIT_TABLE: AskTable(peer); break;
    // Only the creator can end the building; the same record from anyone else is ignored.
    case MSG_END_INIT_TABLE:
        if (peer->user == m_creator)
            TableBuilt();
        break;
    case MSG_ASK_ADD_RES: AddResource(record); break;
    case MSG_ASK_REMOVE_ITEM: RemoveItem(record); break;
    case MSG_ASK_REMOVE_RES: RemoveResource(record); break;
    case MSG_SESSION_UPDATE_BY_MASTER: ProtectionChanged(peer, record); break;
    case MSG_SESSION_KICK_BY_MASTER: Kick(peer, record); break;
    case MSG_CLIENT_SELF_CHANGE_INFO: SelfChanged(peer, record); break;
    default: break;
    }
}

void C_TLoopbackLogicalRelay::Login(S_TPeer* peer, S_TMessage* record)
{
    const auto found = m_participants.constFind(static_cast<S_TServerAskConnect*>(record)->m_tokenBO);
    S_TServerConnect answer;
    // A link that is already logged in gets the same refusal as an unknown token.
    if (found == m_participants.constEnd() || peer->user != 0) {
        answer.m_error_id = 8;
        Write(peer, &answer);
        return;
    }
    // Key and value are copied out because m_participants is changed further down.
    const QString token = found.key();
    S_TParticipant participant = found.value();
    // A seat holds one link of each kind: a second log-in with the token of a
    // participant still connected is refused, and the first keeps its seat.
    if ((peer->file ? FileLinkOf(participant.user) : LogicalLinkOf(participant.user)) != nullptr) {
        answer.m_error_id = kSeatTaken;
        Write(peer, &answer);
        return;
    }
    // The file server knows the session from the token alone. A session
    // nobody built a table in and nobody is left in is a new one.
    const bool empty = Connected() == 0 && m_items.empty();
    // Set only after empty was worked out, as Connected would otherwise count this very link.
    peer->user = participant.user;
    // A file link never creates. With m_firstInCreates, a logical log-in creates when no creator
    // is set, or when nobody is connected and there are no items; otherwise the flag given to
    // AddParticipant decides.
    const bool creates = !peer->file && (m_firstInCreates ? m_creator == 0 || empty : participant.creator);
    if (creates) {
        m_creator = participant.user;
        m_sessionClock.start();
        if (m_duration > 0) {
            // One timer serves every session of this relay; start sets it going anew for each
            // creator.
            if (m_timeOver == nullptr) {
                m_timeOver = new QTimer(this);
                m_timeOver->setSingleShot(true);
                QObject::connect(m_timeOver, &QTimer::timeout, this, [this] { SessionTimeOver(); });
            }
            m_timeOver->start(static_cast<int>(m_duration) * 1000);
        }
        if (m_firstInCreates) {
            // The session's creator holds slot 0, everybody else their own.
            for (S_TParticipant& other : m_participants)
                other.slot = other.ownSlot;
            // All slots went back first, so an earlier creator no longer holds 0. The local copy
            // is changed too, because the records below are built from it.
            m_participants[token].slot = 0;
            participant.slot = 0;
        }
    }
    const qint64 spent = m_sessionClock.isValid() ? m_sessionClock.elapsed() / 1000 : 0;
    // A limit of 600 seconds with 45 spent leaves 555. Once the limit has passed the result is 0,
    // as the unsigned subtraction would wrap.
    peer->secondsLeft = m_duration > spent ? m_duration - static_cast<unsigned int>(spent) : 0;
    answer.m_error_id = 0;
    answer.m_sender = participant.user;
    Write(peer, &answer);
    // A file link ends here: the other participants hear nothing of it, and it enters the session
    // only if m_fileJoinsSession is set.
    if (peer->file) {
        if (m_fileJoinsSession) {
            S_TSessionConnect connect;
            connect.session_id = m_sessionId;
            connect.slot_id = participant.slot;
            connect.error_id = 0;
            Write(peer, &connect);
            DescribeSession(peer);
        }
        return;
    }
    if (creates) {
        // From here until the creator's end record or its departure, AskTable queues those who ask
        // instead of showing them a half-built table.
        m_building = true;
        S_TSessionCreate create;
        create.session_id = m_sessionId;
        Write(peer, &create);
    } else {
        S_TSessionConnect connect;
        connect.session_id = m_sessionId;
        connect.slot_id = participant.slot;
        connect.error_id = 0;
        Write(peer, &connect);
    }
    // The others learn of the newcomer, and of the count of those seated.
    for (const auto& other : m_peers)
        if (other->user != 0 && !other->file && other.get() != peer) {
            WriteUser(other.get(), participant);
            DescribeSession(other.get());
        }
    // With OwnUserFirst the users come at once, ahead of the session's description. Otherwise the
    // description comes first, and everyone but the creator gets the users only behind the table,
    // through describeAfterTable.
    if (m_usersOrder == eUsers::OwnUserFirst) {
        DescribeUsers(peer);
        DescribeSession(peer);
        return;
    }
    DescribeSession(peer);
    if (creates)
        DescribeUsers(peer);
    else
        peer->describeAfterTable = true;
}

void C_TLoopbackLogicalRelay::DescribeSession(S_TPeer* peer)
{
    S_TSessionDescription description;
    description.session_id = m_sessionId;
    description.room_id = m_roomId;
    // The room's capacity, not who joined so far: a client keeps the lowest
    // maximum it was told, so the first one in would never find a later
    // participant's slot.
    description.max_user = kMaxUsers;
    // Count and slots are gathered from the logical links at each call, so there is no stored
    // total to keep in step with log-ins and departures.
    unsigned short logged = 0;
    for (const auto& other : m_peers) {
        if (other->user == 0 || other->file || other->excluded)
            continue;
        ++logged;
        if (const S_TParticipant* present = ParticipantOf(other->user))
            description.taken_slots << present->slot;
    }
    description.nb_user = logged;
    // An owner set explicitly goes before the creator; WriteUser and Kick use the same rule.
    description.owner_id = m_sessionOwner != 0 ? m_sessionOwner : m_creator;
    // With a limit this is the value worked out at the link's log-in, not the time left now.
    // Without one the description says 3600.
    description.duration = m_duration > 0 ? peer->secondsLeft : 3600;
    description.m_permanent = m_permanent;
    description.m_roomSecrecy = m_roomSecrecy;
    description.m_roomConfidential = m_roomConfidential;
    Write(peer, &description);
}

void C_TLoopbackLogicalRelay::DescribeUsers(S_TPeer* peer)
{
    // The receiver is not skipped, so it is told of itself too.
    for (const auto& other : m_peers) {
        if (other->user == 0 || other->file || other->excluded)
            continue;
        if (const S_TParticipant* present = ParticipantOf(other->user))
            WriteUser(peer, *present);
    }
}

const C_TLoopbackLogicalRelay::S_TParticipant* C_TLoopbackLogicalRelay::ParticipantOf(unsigned long long user) const
{
    // The result points into m_participants and is only for immediate use. Null means that no
    // token was registered for this user.
    for (const S_TParticipant& participant : m_participants)
        if (participant.user == user)
            return &participant;
    return nullptr;
}

void C_TLoopbackLogicalRelay::WriteUser(S_TPeer* to, const S_TParticipant& user)
{
    S_TNewUserDescription record;
    record.session_id = m_sessionId;
    record.m_user_ids = user.user;
    record.name = user.name;
    record.contact = user.contactRoom;
    record.slot = user.slot;
    Write(to, &record);
    // The room's owner leads the meeting: its rights say it is a master.
    if (user.user == (m_sessionOwner != 0 ? m_sessionOwner : m_creator)) {
        S_TUserRights rights;
        rights.slot = user.slot;
        rights.m_user_isMaster = true;
        Write(to, &rights);
    }
    // Comes after the description, which introduces the slot this information is about.
    if (const auto information = m_informations.find(user.user); information != m_informations.end())
        Write(to, information->second.get());
}

// A participant's own zones, webcam and hand reach the others as its
// information, and later arrivals with its description.
void C_TLoopbackLogicalRelay::SelfChanged(S_TPeer* peer, S_TMessage* record)
{
    const S_TParticipant* from = ParticipantOf(peer->user);
    if (from == nullptr)
        return;
    const auto* change = static_cast<const S_TClientSelfChangeInfo*>(record);
    auto information = std::make_unique<S_TUserInformations>();
    information->m_sender = peer->user;
    // The slot is taken from the relay's own list, not from the client's record.
    information->slot = from->slot;
    information->talkZone = change->talkZone;
    information->listenZone = change->listenZone;
    information->m_user_videoShowZone = change->m_user_videoShowZone;
    information->m_user_videoReceiveZone = change->m_user_videoReceiveZone;
    information->m_user_actionZone = change->actionZone;
    information->m_user_webcamId = change->webcamID;
    information->m_user_handUp = change->m_user_handUp;
    information->m_user_animator = change->m_user_animator;
    for (const auto& other : m_peers)
        if (other.get() != peer && other->user != 0 && !other->file && !other->excluded)
            Write(other.get(), information.get());
    // Moved only once the sends are done. It replaces the earlier information, and WriteUser
    // repeats it to later arrivals until this participant leaves.
    m_informations[peer->user] = std::move(information);
}

void C_TLoopbackLogicalRelay::Kick(S_TPeer* peer, S_TMessage* record)
{
    const unsigned long long target = static_cast<S_TSessionKick*>(record)->m_uidToKick;
    const unsigned long long owner = m_sessionOwner != 0 ? m_sessionOwner : m_creator;
    S_TPeer* excluded = LogicalLinkOf(target);
    // Only the meeting's master excludes, never itself, and only someone present.
    if (peer->user != owner || target == peer->user || excluded == nullptr || excluded->excluded) {
        // A refused kick is only counted; the asker gets no answer.
        ++m_refused[record->m_id];
        return;
    }
    EndSession(target, kKicked);
    // The link stays open. The flag takes it out of the descriptions and the relayed frames, and
    // keeps Drop from announcing the same departure again.
    excluded->excluded = true;
    // The others see the seat empty at once.
    for (const auto& other : m_peers)
        if (other->user != 0 && !other->file && !other->excluded)
            DescribeSession(other.get());
}

void C_TLoopbackLogicalRelay::Add(S_TPeer* /*peer*/, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskAddItem*>(record);
    if (!ask->m_item) {
        ++m_refused[record->m_id];
        return;
    }
    // Serialized once, so the copy is built from the very bytes that the others receive.
    const C_TByteArray bytes = ask->m_item->Serialize();
    auto copy = std::make_unique<C_TSynchItem>(0, 0, QString());
    // Unreadable bytes, id 0 and an id already on the table are refused, and nobody is told. An
    // accepted item is relayed to the asker as well, as its confirmation.
    if (!copy->Deserialize(bytes) || copy->GetID() == 0 || Copy(copy->GetID())) {
        ++m_refused[record->m_id];
        return;
    }
    const unsigned int id = copy->GetID();
    m_items[id] = std::move(copy);
    S_TRetAddItem answer(MSG_RET_ADD_ITEM);
    answer.m_sender = record->m_sender;
    answer.m_buff = bytes;
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::Acquire(S_TPeer* peer, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskAcquire*>(record);
    const unsigned long long asker = record->m_sender;
    // An empty list is refused. Otherwise it is all or nothing: if 5 is held by somebody else,
    // asking for 4 and 5 takes neither, so no item is touched before the whole list was checked.
    bool granted = !ask->m_itemsID.isEmpty();
    for (unsigned int id : ask->m_itemsID) {
        const C_TSynchItem* item = Copy(id);
        granted = granted && item && (item->GetOwner() == 0 || item->GetOwner() == asker);
    }
    S_TRetAcquire answer;
    answer.m_sender = asker;
    answer.m_itemsID = ask->m_itemsID;
    answer.m_OK = granted;
    if (!granted) {
        ++m_refused[record->m_id];
        // Only the asker hears of a refusal, while a grant goes to everybody.
        Relay(&answer, peer);
        return;
    }
    // The receivers visit the list backwards (board items of a table all sit
    // at the same depth) and read a block for each item not yet the asker's.
    for (int i = ask->m_itemsID.size() - 1; i >= 0; --i) {
        C_TSynchItem* item = Copy(ask->m_itemsID.at(i));
        // An item the asker already holds gets no block: for 4, 5 and 6 with 5 already its own,
        // the blocks are those of 6, then 4.
        if (item->GetOwner() == asker)
            continue;
        // Acquired before it is serialized, so the block shows the new owner.
        item->Acquire(asker);
        answer.m_buff.append(ShortBlock(item->Serialize()));
    }
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::Release(S_TPeer* /*peer*/, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskRelease*>(record);
    // The record carries the owner's whole item: the copy takes its last state.
    const auto* sent = dynamic_cast<const I_TSynchItem*>(ask->m_item);
    C_TSynchItem* item = sent ? Copy(sent->GetID()) : nullptr;
    // The owner is checked before Deserialize, so a stranger's state never reaches the copy. A
    // missing or foreign kind of item ends here too, since item is then null.
    if (!item || item->GetOwner() != record->m_sender || !item->Deserialize(ask->m_item->Serialize())) {
        ++m_refused[record->m_id];
        return;
    }
    // Released after the last state was taken in, so the answer carries that state as a free item.
    item->Release();
    S_TRetRelease answer;
    answer.m_sender = record->m_sender;
    answer.m_itemID = item->GetID();
    answer.m_buff = item->Serialize();
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::Update(S_TPeer* /*peer*/, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskUpdateItem*>(record);
    C_TSynchItem* item = Copy(ask->m_itemID);
    // The copy follows the owner's changes, so later grants and snapshots
    // carry them; a change the copy cannot take is not relayed either.
    if (!item || item->GetOwner() != record->m_sender || !item->Deserialize(ask->m_buff)) {
        ++m_refused[record->m_id];
        return;
    }
    S_TRetUpdateItem answer;
    answer.m_sender = record->m_sender;
    answer.m_itemID = ask->m_itemID;
    // The asker's own bytes go on here, not the whole item as in Release.
    answer.m_buff = ask->m_buff;
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::TryChange(S_TPeer* /*peer*/, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskUpdateItem*>(record);
    C_TSynchItem* item = Copy(ask->m_itemID);
    // Taken only when nobody else holds the item (the copy takes the bytes
    // of its owner only); it is free again after.
    if (!item || (item->GetOwner() != 0 && item->GetOwner() != record->m_sender)) {
        ++m_refused[record->m_id];
        return;
    }
    // Remembered so that a failed change puts back what was there: an item taken just for this is
    // freed, one the sender already held stays held.
    const bool wasFree = item->GetOwner() == 0;
    if (wasFree)
        item->Acquire(record->m_sender);
    if (!item->Deserialize(ask->m_buff)) {
        if (wasFree)
            item->Release();
        ++m_refused[record->m_id];
        return;
    }
    // Success frees the item even if the sender held it before, and the answer carries its whole
    // new state.
    item->Release();
    S_TRetTryChangeItem answer;
    answer.m_sender = record->m_sender;
    answer.m_itemID = ask->m_itemID;
    answer.m_buff = item->Serialize();
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::AskTable(S_TPeer* peer)
{
    if (!m_building) {
        Snapshot(peer);
        return;
    }
    // Somebody asking twice during the building is listed once and so gets one table.
    if (std::find(m_tableAskers.begin(), m_tableAskers.end(), peer) == m_tableAskers.end())
        m_tableAskers.push_back(peer);
}

void C_TLoopbackLogicalRelay::TableBuilt()
{
    // Cleared first, so a later request is answered directly. The swap empties the list before the
    // first snapshot is written.
    m_building = false;
    std::vector<S_TPeer*> askers;
    askers.swap(m_tableAskers);
    for (S_TPeer* asker : askers)
        Snapshot(asker);
}

void C_TLoopbackLogicalRelay::Snapshot(S_TPeer* peer)
{
    S_TAllTable snapshot;
    snapshot.m_buff = BigBlock(TableBytes(m_items));
    // Without resources the second part is an empty block, not a version with a count of 0.
    snapshot.m_buff.append(BigBlock(m_resources.empty() ? C_TByteArray() : TableBytes(m_resources)));
    Write(peer, &snapshot);
    S_TAllChat chat;
    chat.m_buff = m_chat.Serialize();
    Write(peer, &chat);
    // Done once per log-in: the flag is cleared, so asking for the table again does not repeat the
    // users.
    if (peer->describeAfterTable) {
        peer->describeAfterTable = false;
        DescribeUsers(peer);
    }
}

void C_TLoopbackLogicalRelay::AddResource(S_TMessage* record)
{
    auto* ask = static_cast<S_TAskAddItem*>(record);
    auto copy = std::make_unique<C_TSynchItem>(0, 0, QString());
    // Without an item the bytes stay empty and the check below refuses the record before it tries
    // to read them.
    const C_TByteArray bytes = ask->m_item ? ask->m_item->Serialize() : C_TByteArray();
    if (!ask->m_item || !copy->Deserialize(bytes) || copy->GetID() == 0 || m_resources.count(copy->GetID()) != 0) {
        ++m_refused[record->m_id];
        return;
    }
    const unsigned int id = copy->GetID();
    // Must be registered before the held records are replayed, or FileToOthers would hold them
    // again.
    m_resources[id] = std::move(copy);
    S_TRetAddItem answer(MSG_RET_ADD_RES);
    answer.m_sender = record->m_sender;
    answer.m_buff = bytes;
    Relay(&answer);
    // What the owner's file link sent about it meanwhile follows the item.
    std::vector<S_THeld> held;
    held.swap(m_held);
    // Records about other resources go back into m_held in their old order. If the uploader has
    // left, FileLinkOf gives null and the record goes to every logged-in file link.
    for (S_THeld& entry : held) {
        if (ResourceOf(entry.record.get()) == id)
            FileToOthers(FileLinkOf(entry.user), entry.record.get());
        else
            m_held.push_back(std::move(entry));
    }
}

// An item leaves the table when nobody else holds it: free, or the
// sender's own; the others hear of it.
void C_TLoopbackLogicalRelay::RemoveItem(S_TMessage* record)
{
    const unsigned int id = static_cast<S_TAskRemoveItem*>(record)->m_itemID;
    const auto found = m_items.find(id);
    if (found == m_items.end() || (found->second->GetOwner() != 0 && found->second->GetOwner() != record->m_sender)) {
        ++m_refused[record->m_id];
        return;
    }
    m_items.erase(found);
    S_TRetRemoveItem answer(MSG_RET_REMOVE_ITEM);
    answer.m_sender = record->m_sender;
    answer.m_itemID = id;
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::RemoveResource(S_TMessage* record)
{
    const unsigned int id = static_cast<S_TAskRemoveItem*>(record)->m_itemID;
    const auto found = m_resources.find(id);
    // Read before the erase, since ResourceOwner looks into m_resources. With no known owner,
    // anyone may remove the resource.
    const unsigned long long owner = ResourceOwner(id);
    if (found == m_resources.end() || (owner != 0 && owner != record->m_sender)) {
        ++m_refused[record->m_id];
        return;
    }
    m_resources.erase(found);
    // What was stored goes with the item, so the same id added later starts empty; clearing
    // m_unkept lets it be reported again.
    m_store.erase(id);
    m_unkept.erase(id);
    S_TRetRemoveItem answer(MSG_RET_REMOVE_RES);
    answer.m_sender = record->m_sender;
    answer.m_itemID = id;
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::HandleFile(S_TPeer* peer, S_TMessage* record)
{
    record->m_sender = peer->user;
    // A record the filter turns down stops here: it is neither stored, passed on nor answered.
    if (m_fileFilter && !m_fileFilter(record))
        return;
    switch (record->m_id) {
    // A picture (or an image stream's tiles) goes to the others; its sender
    // learns it went, and may send the next one.
    case MSG_TEXTURE_BUFFER:
    case MSG_SPLITTED_TEXTURE_BUFFER: {
        if (Keep(peer, record))
            FileToOthers(peer, record);
        // Sent whether or not the picture went on to the others, so a sender that waits for it can
        // continue after a picture the server pulled.
        S_TReceiveTexture received;
        received.m_resID = ResourceOf(record);
        Write(peer, &received);
        break;
    }
    case MSG_NEW_RESOURCE_DATA:
    case MSG_DELETE_RESOURCE_DATA:
    case MSG_RESOURCE_DATA:
        if (Keep(peer, record))
            FileToOthers(peer, record);
        break;
    case MSG_ASK_TEXTURE:
    case MSG_ASK_RESOURCE_DATA:
    case MSG_UPDATE_TRANSFERT_RESOURCE_STATUS: {
        // Requests for content try the store first; only what it cannot settle goes to the owner.
        if (record->m_id != MSG_UPDATE_TRANSFERT_RESOURCE_STATUS && AnswerFromStore(peer, record))
            break;
        S_TPeer* owner = FileLinkOf(ResourceOwner(ResourceOf(record)));
        // With the owner gone and the whole content stored, the packets come from the store, so
        // pausing and resuming must still work.
        if (record->m_id == MSG_UPDATE_TRANSFERT_RESOURCE_STATUS && owner == nullptr
            && KeepsContent(ResourceOf(record))) {
            ChangeDownload(peer, static_cast<S_TUpdateTransfertResourceStatus*>(record));
            break;
        }
        // Nobody is there to ask, or the asker is the owner itself.
        if (owner == nullptr || owner == peer) {
            ++m_refused[record->m_id];
            return;
        }
        // A status change is not forwarded: the relay holds back or releases that downloader's
        // packets itself.
        if (record->m_id == MSG_UPDATE_TRANSFERT_RESOURCE_STATUS)
            ChangeDownload(peer, static_cast<S_TUpdateTransfertResourceStatus*>(record));
        else
            Write(owner, record);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------
// What the file server keeps

namespace {

constexpr unsigned int kPacketBytes = 1400;
constexpr unsigned char kImageContent = 0;
constexpr unsigned char kFileContent = 1;

unsigned int PacketCount(unsigned int size)
{
    // Rounds up: 1400 bytes need 1 packet, 1401 need 2, and 0 need none.
    return (size + kPacketBytes - 1) / kPacketBytes;
}

} // namespace

bool C_TLoopbackLogicalRelay::S_TStored::Complete() const
{
    if (!announcement)
        return false;
    const auto* announced = static_cast<const S_TNewResourceData*>(announcement.get());
    const unsigned int count = PacketCount(announced->m_dataSize);
    // Keep stores only indexes below the count, and the keys are unique, so the right number of
    // packets means no gap. For 3000 bytes these are 0, 1 and 2. Content of size 0 is complete as
    // soon as it is announced.
    return packets.size() == count && (count == 0 || packets.rbegin()->first == count - 1);
}

bool C_TLoopbackLogicalRelay::KeepsLowResolution(unsigned int id) const
{
    const auto found = m_store.find(id);
    return found != m_store.end() && !found->second.lowRes.isEmpty();
}

bool C_TLoopbackLogicalRelay::KeepsContent(unsigned int id) const
{
    const auto found = m_store.find(id);
    return found != m_store.end() && found->second.Complete();
}

// The result tells whether the record still goes to the others, not whether it was stored. False
// means it came for something the server had asked for itself.
bool C_TLoopbackLogicalRelay::Keep(S_TPeer* peer, S_TMessage* record)
{
    if (!m_keepsContent || record->m_id == MSG_SPLITTED_TEXTURE_BUFFER)
        return true;
    const unsigned int id = ResourceOf(record);
    if (id == 0)
        return true;
    // The owner the item names uploads; before the item, the first uploader.
    const unsigned long long owner = ResourceOwner(id);
    if (owner != 0 && owner != peer->user)
        return true;
    // The limit stops new resources only; one that already has an entry goes on being updated.
    if (m_store.count(id) == 0 && m_store.size() >= m_storeEntries) {
        Unkept(id, 0);
        return true;
    }
    S_TStored& stored = m_store[id];
    // The first uploader is the owner until the item names one; from then on the named owner takes
    // the entry over.
    if (stored.owner == 0 || owner != 0)
        stored.owner = peer->user;
    if (stored.owner != peer->user)
        return true;
    switch (record->m_id) {
    case MSG_TEXTURE_BUFFER: {
        const auto* texture = static_cast<const S_TTextureBuffer*>(record);
        // Only low-resolution pictures are stored; a full one just passes through.
        if (texture->m_fullRes)
            return true;
        if (texture->m_buff.isEmpty()) {
            // A bare notice: the server asks for the picture itself.
            if (stored.lowRes.isEmpty() && !stored.pullingLow)
                Pull(id, stored, false);
            return true;
        }
        // The picture being replaced no longer counts: with 900 bytes stored, 200 of them the old
        // picture, a new one of 300 makes 1000.
        const bool fits =
            StoredBytes() - stored.lowRes.size() + static_cast<qint64>(texture->m_buff.size()) <= m_storeBytes;
        if (!fits)
            Unkept(id, texture->m_buff.size());
        // A picture the server asked for is put in even if it does not fit, because
        // SendLowResolution reads it from the entry for those waiting. It is taken out again right
        // after.
        if (fits || stored.pullingLow)
            stored.lowRes = texture->m_buff;
        if (!stored.pullingLow)
            return true;
        // Flag and waiting list are cleared before the answers go out, so the pull is finished and
        // nobody is served twice for one request.
        stored.pullingLow = false;
        std::vector<unsigned long long> waiting;
        waiting.swap(stored.waitingLow);
        // Those who asked get what the server asked for, kept or not.
        for (unsigned long long user : waiting)
            SendLowResolution(user, id);
        if (!fits)
            stored.lowRes = C_TByteArray();
        return false;
    }
    case MSG_NEW_RESOURCE_DATA: {
        const auto* announced = static_cast<const S_TNewResourceData*>(record);
        const auto* before = static_cast<const S_TNewResourceData*>(stored.announcement.get());
        // The same content announced again keeps the packets already received. A change of sum,
        // size or type makes them parts of something else.
        if (before == nullptr || before->m_md5 != announced->m_md5 || before->m_dataSize != announced->m_dataSize
            || before->m_type != announced->m_type) {
            stored.packets.clear();
            stored.pullingFull = false;
        }
        const bool pulled = stored.pullingLow;
        // The whole content is counted from its announcement on.
        const qint64 others = StoredBytes() - EntryBytes(stored);
        const qint64 content = static_cast<qint64>(PacketCount(announced->m_dataSize)) * kPacketBytes;
        if (others + stored.lowRes.size() + content > m_storeBytes) {
            Unkept(id, content);
            // Without an announcement the entry can never be complete, so later packets just pass
            // through. The low-resolution picture stays.
            stored.announcement.reset();
            stored.packets.clear();
            stored.pullingFull = false;
            return !pulled;
        }
        // Cloned, because OnData frees the record after Handle. Sender 0 marks it as the server's
        // own when it is sent from the store.
        stored.announcement.reset(record->Clone());
        stored.announcement->m_sender = 0;
        if ((announced->m_type == kImageContent || announced->m_type == kFileContent) && !stored.Complete()
            && !stored.pullingFull)
            Pull(id, stored, true);
        // The announcement that comes with a picture the server asked for is its own.
        return !pulled;
    }
    case MSG_RESOURCE_DATA: {
        const auto* data = static_cast<const S_TResourceData*>(record);
        const auto* announced = static_cast<const S_TNewResourceData*>(stored.announcement.get());
        // A packet without an announcement, past the end or too large is not stored. It still goes
        // to the others unless a pull is running.
        if (announced == nullptr || data->m_packetIndex >= PacketCount(announced->m_dataSize)
            || static_cast<unsigned int>(data->m_buff.size()) > kPacketBytes)
            return !stored.pullingFull;
        stored.packets[data->m_packetIndex] = data->m_buff;
        if (!stored.pullingFull)
            return true;
        // The packet that fills the last gap ends the pull, and those who asked meanwhile get the
        // whole content now.
        if (stored.Complete()) {
            stored.pullingFull = false;
            std::vector<unsigned long long> waiting;
            waiting.swap(stored.waitingFull);
            for (unsigned long long user : waiting)
                SendContent(user, id);
        }
        return false;
    }
    case MSG_DELETE_RESOURCE_DATA:
        // The content changed or went: what was kept of it is no longer true.
        stored.packets.clear();
        stored.announcement.reset();
        stored.pullingFull = false;
        // Those waiting for the old content get no answer from the store; the low-resolution
        // picture is not touched.
        stored.waitingFull.clear();
        return true;
    default: return true;
    }
}

qint64 C_TLoopbackLogicalRelay::EntryBytes(const S_TStored& stored)
{
    qint64 bytes = stored.lowRes.size();
    // Each packet weighs its full size, also the last one: content of 1401 bytes counts as 2800.
    if (const auto* announced = static_cast<const S_TNewResourceData*>(stored.announcement.get()))
        bytes += static_cast<qint64>(PacketCount(announced->m_dataSize)) * kPacketBytes;
    return bytes;
}

qint64 C_TLoopbackLogicalRelay::StoredBytes() const
{
    qint64 bytes = 0;
    // Summed afresh at each call, so no running total has to follow every change of the store.
    for (const auto& entry : m_store)
        bytes += EntryBytes(entry.second);
    return bytes;
}

void C_TLoopbackLogicalRelay::Unkept(unsigned int id, qint64 bytes)
{
    // Once per resource (a resource's several records say the same), and
    // no more resources remembered than the store holds.
    if (m_unkept.count(id) != 0 || m_unkept.size() >= m_storeEntries)
        return;
    m_unkept.insert(id);
    // Counts resources, not records, and does so even when no log is set.
    ++m_notKept;
    if (!m_log)
        return;
    m_log(QStringLiteral("table store full (%1 of %2 bytes in %3 of %4 resources): resource %5 (%6 bytes) not kept")
              .arg(StoredBytes())
              .arg(m_storeBytes)
              .arg(m_store.size())
              .arg(m_storeEntries)
              .arg(id)
              .arg(bytes));
}

void C_TLoopbackLogicalRelay::Pull(unsigned int id, S_TStored& stored, bool full)
{
    // With the owner's file link gone no flag is raised, so a later record can try the pull again.
    S_TPeer* owner = FileLinkOf(stored.owner);
    if (owner == nullptr)
        return;
    const auto* announced = static_cast<const S_TNewResourceData*>(stored.announcement.get());
    // File content is asked for by packets: 3000 bytes ask for 3 from offset 0. Everything else is
    // asked for as a texture, in full or low resolution.
    if (full && announced != nullptr && announced->m_type == kFileContent) {
        const unsigned int count = PacketCount(announced->m_dataSize);
        if (count == 0)
            return;
        S_TAskUploadResourceData ask;
        ask.m_resID = id;
        ask.m_offset = 0;
        ask.m_nbPacket = count;
        ask.m_sender = 0;
        Write(owner, &ask);
        // Raised once the request is written; from then on Keep takes the owner's packets as the
        // server's and does not pass them on.
        stored.pullingFull = true;
        return;
    }
    S_TAskTexture ask;
    ask.m_resID = id;
    ask.m_fullRes = full;
    ask.m_sender = 0;
    Write(owner, &ask);
    (full ? stored.pullingFull : stored.pullingLow) = true;
}

bool C_TLoopbackLogicalRelay::AnswerFromStore(S_TPeer* peer, S_TMessage* record)
{
    // True means the request is settled, either sent or queued for a running pull; false lets
    // HandleFile forward it to the owner.
    if (!m_keepsContent)
        return false;
    const unsigned int id = ResourceOf(record);
    const auto found = m_store.find(id);
    // Stored content is not given out before its item is on the table, the rule FileToOthers keeps
    // as well.
    if (found == m_store.end() || m_resources.count(id) == 0)
        return false;
    S_TStored& stored = found->second;
    // The order matters: the cast to S_TAskTexture is reached only when the record is not a
    // request for resource data.
    const bool full = record->m_id == MSG_ASK_RESOURCE_DATA || static_cast<const S_TAskTexture*>(record)->m_fullRes;
    // User ids are kept, not peers, so somebody who leaves while waiting is simply not found
    // later. Asking twice waits once.
    const auto waitFor = [peer](std::vector<unsigned long long>& waiting) {
        if (std::find(waiting.begin(), waiting.end(), peer->user) == waiting.end())
            waiting.push_back(peer->user);
    };
    if (!full) {
        if (!stored.lowRes.isEmpty()) {
            SendLowResolution(peer->user, id);
            return true;
        }
        // Waiting makes sense only while the owner is still connected to finish the pull.
        if (stored.pullingLow && FileLinkOf(stored.owner) != nullptr) {
            waitFor(stored.waitingLow);
            return true;
        }
        return false;
    }
    if (stored.Complete()) {
        SendContent(peer->user, id);
        return true;
    }
    if (stored.pullingFull && FileLinkOf(stored.owner) != nullptr) {
        waitFor(stored.waitingFull);
        return true;
    }
    return false;
}

void C_TLoopbackLogicalRelay::WriteFromServer(unsigned long long user, S_TMessage* record)
{
    // A user who left in the meantime is passed over without an error.
    S_TPeer* peer = FileLinkOf(user);
    if (peer == nullptr)
        return;
    record->m_sender = 0;
    Write(peer, record);
}

void C_TLoopbackLogicalRelay::SendLowResolution(unsigned long long user, unsigned int id)
{
    const auto found = m_store.find(id);
    if (found == m_store.end())
        return;
    ++m_answeredFromStore;
    if (found->second.announcement)
        WriteFromServer(user, found->second.announcement.get());
    S_TTextureBuffer low;
    low.m_resID = id;
    low.m_fullRes = false;
    low.m_buff = found->second.lowRes;
    WriteFromServer(user, &low);
}

void C_TLoopbackLogicalRelay::SendContent(unsigned long long user, unsigned int id)
{
    const auto found = m_store.find(id);
    if (found == m_store.end() || !found->second.announcement)
        return;
    ++m_answeredFromStore;
    // The announcement first: it makes the asker ready for the packets.
    WriteFromServer(user, found->second.announcement.get());
    const auto paused = m_paused.find({user, id});
    for (const auto& packet : found->second.packets) {
        S_TResourceData data;
        data.m_resID = id;
        data.m_packetIndex = packet.first;
        data.m_buff = packet.second;
        data.m_sender = 0;
        // A paused download gets the announcement at once, but its packets queue until
        // ChangeDownload resumes it.
        if (paused != m_paused.end()) {
            std::unique_ptr<S_TMessage> copy(data.Clone());
            copy->m_sender = 0;
            paused->second.push_back(std::move(copy));
            continue;
        }
        WriteFromServer(user, &data);
    }
}

void C_TLoopbackLogicalRelay::FileToOthers(S_TPeer* from, S_TMessage* record)
{
    // Nobody may read a resource's content before its item: what comes
    // first waits for it.
    if (m_resources.count(ResourceOf(record)) == 0) {
        std::unique_ptr<S_TMessage> copy(record->Clone());
        // Set on the clone explicitly, so the sender does not depend on what Clone carries over.
        copy->m_sender = record->m_sender;
        m_held.push_back({from ? from->user : 0, std::move(copy)});
        return;
    }
    for (const auto& other : m_peers) {
        if (!other->file || other->user == 0 || other.get() == from)
            continue;
        // A pause holds back content packets only; announcements, pictures and deletions still
        // arrive at once.
        if (record->m_id == MSG_RESOURCE_DATA) {
            const auto paused = m_paused.find({other->user, ResourceOf(record)});
            if (paused != m_paused.end()) {
                std::unique_ptr<S_TMessage> copy(record->Clone());
                copy->m_sender = record->m_sender;
                paused->second.push_back(std::move(copy));
                continue;
            }
        }
        Write(other.get(), record);
    }
}

void C_TLoopbackLogicalRelay::ChangeDownload(S_TPeer* peer, const S_TUpdateTransfertResourceStatus* record)
{
    constexpr unsigned char kCancel = 0;
    constexpr unsigned char kPause = 1;
    const std::pair<unsigned long long, unsigned int> download{peer->user, record->m_resID};
    if (record->m_status == kPause) {
        // The mere presence of the key is the pause, so an empty queue is created here. Pausing
        // again keeps what is already held.
        m_paused[download];
        return;
    }
    const auto paused = m_paused.find(download);
    if (paused == m_paused.end())
        return;
    // Taken out and erased before writing, so the download is no longer paused when its packets go
    // out in their order of arrival. A cancel drops them instead.
    std::vector<std::unique_ptr<S_TMessage>> held = std::move(paused->second);
    m_paused.erase(paused);
    if (record->m_status == kCancel)
        return;
    for (const auto& data : held)
        Write(peer, data.get());
}

C_TLoopbackLogicalRelay::S_TPeer* C_TLoopbackLogicalRelay::FileLinkOf(unsigned long long user) const
{
    for (const auto& peer : m_peers) {
        // There is at most one match, since Login refuses a second link of the same kind. User 0
        // finds nobody, as it marks links not logged in.
        if (peer->file && user != 0 && peer->user == user)
            return peer.get();
    }
    return nullptr;
}

C_TLoopbackLogicalRelay::S_TPeer* C_TLoopbackLogicalRelay::LogicalLinkOf(unsigned long long user) const
{
    for (const auto& peer : m_peers) {
        // An excluded participant is still found; Kick checks the flag itself.
        if (!peer->file && user != 0 && peer->user == user)
            return peer.get();
    }
    return nullptr;
}

bool C_TLoopbackLogicalRelay::EndSession(unsigned long long user, unsigned int info)
{
    S_TPeer* peer = LogicalLinkOf(user);
    if (peer == nullptr)
        return false;
    // Only tells the client that the session is over; the link stays open and the peer stays
    // listed.
    S_TSessionDisconnect record;
    record.session_id = m_sessionId;
    record.info = info;
    Write(peer, &record);
    return true;
}

void C_TLoopbackLogicalRelay::SessionTimeOver()
{
    for (const auto& peer : m_peers)
        if (peer->user != 0 && !peer->file && !peer->excluded)
            EndSession(peer->user, kTimeOver);
    ForgetTable();
}

void C_TLoopbackLogicalRelay::ForgetTable()
{
    m_items.clear();
    m_resources.clear();
    m_store.clear();
    m_unkept.clear();
    m_held.clear();
    m_chat.Clear();
    // With no creator set, the next logical log-in under m_firstInCreates starts a new session.
    m_creator = 0;
    m_building = false;
    m_tableAskers.clear();
    m_sessionClock.invalidate();
    // Otherwise the old session's limit could end the next one. The timer is null if no limit was
    // ever started.
    if (m_timeOver != nullptr)
        m_timeOver->stop();
}

bool C_TLoopbackLogicalRelay::CloseLink(unsigned long long user)
{
    // A gentle close: the socket first sends what is still waiting to be written, unlike the abort
    // in CloseIfSilent.
    S_TPeer* peer = LogicalLinkOf(user);
    if (peer == nullptr)
        return false;
    // The socket's disconnection takes the peer out of the session.
    peer->socket->disconnectFromHost();
    return true;
}

bool C_TLoopbackLogicalRelay::SendToFileLink(unsigned long long user, S_TMessage* record)
{
    S_TPeer* peer = FileLinkOf(user);
    if (peer == nullptr)
        return false;
    record->m_sender = 0;
    Write(peer, record);
    return true;
}

// A system message's header names its addressee, who alone receives it;
// every other dispatch goes to everybody from its sender.
void C_TLoopbackLogicalRelay::Dispatch(S_TPeer* peer, S_TMessage* record)
{
    constexpr unsigned char kChatText = 1;
    constexpr unsigned char kSystemMessage = 2;
    constexpr unsigned char kClearChat = 4;
    auto* dispatch = static_cast<S_TDispatchMessage*>(record);
    // Kept with the relay's own clock, so that a later Snapshot shows the text to those who were
    // not there.
    if (dispatch->m_messageID == kChatText)
        m_chat.AddMessage(peer->user, static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch()),
                          dispatch->m_zone, dispatch->m_buff);
    if (dispatch->m_messageID == kClearChat) {
        // Rebuilt from the entries that stay. Zone 0 clears everything; zone 2 over entries of
        // kinds 1, 2 and 1 leaves the two of kind 1.
        C_TSynchChat kept;
        for (const C_TSynchChat::S_TEntry& entry : m_chat.Entries())
            if (dispatch->m_zone != 0 && entry.m_kind != dispatch->m_zone)
                kept.AddMessage(entry.m_from, entry.m_to, entry.m_kind, entry.m_text);
        m_chat = kept;
    }
    if (dispatch->m_messageID != kSystemMessage) {
        record->m_sender = peer->user;
        Relay(record);
        return;
    }
    // Here m_sender is still what the client wrote. If nobody with that id is connected, the
    // message goes nowhere.
    record->m_deliveryFilter = S_TMessage::DeliverSenderOnly;
    for (const auto& other : m_peers)
        if (other->user != 0 && !other->file && other->user == record->m_sender)
            Relay(record, other.get());
}

void C_TLoopbackLogicalRelay::Relay(S_TMessage* record, S_TPeer* only)
{
    // The number goes up once per relayed record and all receivers see the same one; an answer to
    // a single link uses up a number too. The frame takes a clone, so callers may pass a local
    // record.
    auto* frame = new C_TFrame(++m_frame);
    frame->AddMessage(record->Clone());
    S_TLogicalFrameServer carrier;
    carrier.m_frame = frame;
    carrier.m_mustDelete = true;
    for (const auto& peer : m_peers) {
        if (peer->user != 0 && !peer->file && !peer->excluded && (!only || only == peer.get()))
            Write(peer.get(), &carrier);
    }
}

void C_TLoopbackLogicalRelay::Write(S_TPeer* peer, S_TMessage* record)
{
    // While garbage is being sent, logical links get no real records and none are counted; file
    // links go on as usual.
    if (m_garbage != nullptr && m_garbage->isActive() && !peer->file)
        return;
    // A relayed record is counted under the id of its carrier, not under its own.
    ++m_sent[{peer->user, record->m_id}];
    record->SetAesCrypto(&m_aes);
    peer->probes.Sent(peer->socket->write(record->ToByte()));
}

void C_TLoopbackLogicalRelay::SetSpeaksGarbage(bool on)
{
    if (m_garbage == nullptr) {
        m_garbage = new QTimer(this);
        QObject::connect(m_garbage, &QTimer::timeout, this, [this] {
            // Left uninitialized because it is refilled for each link. The filling works in words
            // of 4 bytes, so a length that is not a multiple of 4 would leave its last bytes
            // unset.
            QByteArray bytes(kGarbageBytes, Qt::Uninitialized);
            for (const auto& peer : m_peers) {
                // A link that has not yet taken the last bytes is skipped, so a slow reader does
                // not pile up memory.
                if (peer->user == 0 || peer->file || peer->socket->bytesToWrite() > 0)
                    continue;
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                                      bytes.size() / static_cast<int>(sizeof(quint32)));
                m_garbageSent += peer->socket->write(bytes);
            }
        });
    }
    if (on)
        m_garbage->start(kGarbageMs);
    else
        m_garbage->stop();
}

void C_TLoopbackLogicalRelay::SetKeepAlive(int intervalMs)
{
    // The timer is made at first use and then kept. A new interval restarts it, and 0 or less
    // stops the pings.
    if (m_keepAlive == nullptr) {
        m_keepAlive = new QTimer(this);
        QObject::connect(m_keepAlive, &QTimer::timeout, this, [this] { Ping(); });
    }
    if (intervalMs > 0)
        m_keepAlive->start(intervalMs);
    else
        m_keepAlive->stop();
}

void C_TLoopbackLogicalRelay::Ping()
{
    for (const auto& peer : m_peers) {
        // Both kinds of link are pinged once they are logged in, each through its own probes.
        if (peer->user == 0)
            continue;
        std::unique_ptr<S_TRtt> ping = peer->probes.NextPing();
        Write(peer.get(), ping.get());
        ++m_pingsSent;
    }
}

// ---------------------------------------------------------------------------
// Room protection

bool C_TLoopbackLogicalRelay::HoldLogin(S_TPeer* peer, S_TMessage* record)
{
    const auto* ask = static_cast<S_TServerAskConnect*>(record);
    const auto found = m_participants.constFind(ask->m_tokenBO);
    // These cases are left to Login, which refuses an unknown token or a second log-in and lets a
    // file link in without asking at the door.
    if (peer->file || peer->user != 0 || found == m_participants.constEnd())
        return false;
    const bool empty = Connected() == 0 && m_items.empty();
    // The same test as in Login. The two must agree, or a creator could be held at its own door.
    const bool creates = m_firstInCreates ? m_creator == 0 || empty : found.value().creator;
    if (creates) {
        // The creator's log-in request brings the room's protection along, and false then lets
        // Login carry on with it.
        m_doorOpen = ask->m_roomOpen;
        m_passwordLock = ask->m_roomPwdLock;
        m_password = ask->m_roomPwd;
        return false;
    }
    if (!m_passwordLock && m_doorOpen)
        return false;
    // Only the token is kept, since the request is freed after Handle; Admit builds a new one from
    // it.
    m_waiting[peer] = ask->m_tokenBO;
    S_TServerConnect answer;
    answer.m_error_id = m_passwordLock ? 29 : 28;
    Write(peer, &answer);
    // With a password lock the visitor answers for itself, so the owner is not asked.
    if (!m_passwordLock)
        if (S_TPeer* owner = LogicalLinkOf(m_creator)) {
            // Bare, as the room's server sends it: the owner reads it outside the frames.
            record->m_sender = found.value().user;
            Write(owner, record);
        }
    return true;
}

void C_TLoopbackLogicalRelay::AnswerEntry(S_TPeer* peer, S_TMessage* record)
{
    const auto* allow = static_cast<S_TSessionAllowUser*>(record);
    // The same record comes from both sides of the door. From the waiting side a wrong password,
    // or any answer while no password is set, refuses the visitor and ends the wait.
    if (m_waiting.count(peer) != 0) {
        // Only a password opens the door from the waiting side.
        Admit(peer, m_passwordLock && QByteArray(allow->extra_data) == m_password);
        return;
    }
    if (peer->user == 0 || peer->user != m_creator)
        return;
    for (const auto& waiting : m_waiting) {
        const auto participant = m_participants.constFind(waiting.second);
        if (participant != m_participants.constEnd() && participant.value().user == allow->user_id) {
            Admit(waiting.first, allow->answer == 1);
            // Must leave the loop here: Admit erased the entry that the iteration stands on.
            return;
        }
    }
}

void C_TLoopbackLogicalRelay::ProtectionChanged(S_TPeer* peer, S_TMessage* record)
{
    if (peer->user != m_creator)
        return;
    const auto* update = static_cast<S_TSessionUpdateByMaster*>(record);
    // Counts for log-ins from now on. Those already waiting stay there, and a password they send
    // is compared with the new one.
    m_doorOpen = update->m_roomOpen;
    m_passwordLock = update->m_roomPwdLock;
    m_password = update->m_roomPwd;
}

void C_TLoopbackLogicalRelay::Admit(S_TPeer* peer, bool admitted)
{
    const auto waiting = m_waiting.find(peer);
    if (waiting == m_waiting.end())
        return;
    S_TServerAskConnect ask;
    ask.m_tokenBO = waiting->second;
    // Erased once the token was copied, and before Login runs. Login is called directly, so
    // HoldLogin cannot stop the same visitor again.
    m_waiting.erase(waiting);
    if (admitted) {
        Login(peer, &ask);
        return;
    }
    S_TServerConnect answer;
    // A refused visitor keeps its link but is no longer waiting, so it has to log in again to ask
    // once more.
    answer.m_error_id = 99;
    Write(peer, &answer);
}
