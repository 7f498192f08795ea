#include "support/C_TLoopbackLogicalRelay.h"

#include "global/S_TAllTable.h"
#include "global/S_TAskAcquire.h"
#include "global/S_TAskAddItem.h"
#include "global/S_TAskRelease.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TDispatchMessage.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "global/S_TRetAcquire.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetRelease.h"
#include "global/S_TRetUpdateItem.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSynchItem.h"
#include "synch/I_TSynchItem.h"
#include "utils/I_TSerialize.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A u16-length block, as the acquire answer carries each item.
C_TByteArray ShortBlock(const C_TByteArray& bytes)
{
    C_TByteArray block(static_cast<int>(2 + bytes.size()), '\0');
    block.SetData(0U, bytes);
    return block;
}

// A u32-length block, as the table snapshot carries its two parts.
C_TByteArray BigBlock(const C_TByteArray& bytes)
{
    C_TByteArray block(static_cast<int>(4 + bytes.size()), '\0');
    block.SetDataBigBuff(0U, bytes);
    return block;
}

} // namespace

C_TLoopbackLogicalRelay::C_TLoopbackLogicalRelay(const QByteArray& hexKey, unsigned long long sessionId)
    : m_sessionId(sessionId)
{
    m_aes.SetAesSessionKey(hexKey);
}

C_TLoopbackLogicalRelay::~C_TLoopbackLogicalRelay()
{
    m_peers.clear();
    delete m_server;  // and the accepted sockets, its children
}

bool C_TLoopbackLogicalRelay::Start()
{
    m_server = new QTcpServer();
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
}

void C_TLoopbackLogicalRelay::AddParticipant(const QString& token, unsigned long long user, unsigned char slot,
                                             bool creator)
{
    m_participants.insert(token, S_TParticipant{user, slot, creator});
}

unsigned long long C_TLoopbackLogicalRelay::Owner(unsigned int id) const
{
    const C_TSynchItem* item = Copy(id);
    return item ? item->GetOwner() : 0;
}

C_TSynchItem* C_TLoopbackLogicalRelay::Copy(unsigned int id) const
{
    const auto found = m_items.find(id);
    return found != m_items.end() ? found->second.get() : nullptr;
}

void C_TLoopbackLogicalRelay::OnNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto peer = std::make_unique<S_TPeer>();
        peer->socket = socket;
        S_TPeer* raw = peer.get();
        m_peers.push_back(std::move(peer));
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnData(raw); });
    }
}

void C_TLoopbackLogicalRelay::OnData(S_TPeer* peer)
{
    peer->buffer.append(peer->socket->readAll());
    for (;;) {
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(peer->buffer, raw, &m_aes);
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
        Login(peer, record);
        return;
    }
    // Nothing counts before the log-in, and the sender is the connection's user.
    if (peer->user == 0)
        return;
    if (record->m_id == MSG_DISPATCH_MESSAGE) {
        Dispatch(peer, record);
        return;
    }
    record->m_sender = peer->user;
    switch (record->m_id) {
    case MSG_ASK_ADD_ITEM:
        Add(peer, record);
        break;
    case MSG_ASK_ACQUIRE:
        Acquire(peer, record);
        break;
    case MSG_ASK_RELEASE:
        Release(peer, record);
        break;
    case MSG_ASK_UPDATE_ITEM:
        Update(peer, record);
        break;
    case MSG_ASK_INIT_TABLE:
        Snapshot(peer);
        break;
    default:
        break;
    }
}

void C_TLoopbackLogicalRelay::Login(S_TPeer* peer, S_TMessage* record)
{
    const auto found = m_participants.constFind(static_cast<S_TServerAskConnect*>(record)->m_tokenBO);
    S_TServerConnect answer;
    if (found == m_participants.constEnd() || peer->user != 0) {
        answer.m_error_id = 8;
        Write(peer, &answer);
        return;
    }
    const S_TParticipant participant = found.value();
    peer->user = participant.user;
    if (participant.creator)
        m_creator = participant.user;
    answer.m_error_id = 0;
    answer.m_sender = participant.user;
    Write(peer, &answer);
    if (participant.creator) {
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
    S_TSessionDescription description;
    description.session_id = m_sessionId;
    description.max_user = static_cast<unsigned short>(m_participants.size());
    unsigned short logged = 0;
    for (const auto& other : m_peers)
        logged += other->user != 0 ? 1 : 0;
    description.nb_user = logged;
    description.owner_id = m_creator;
    description.duration = 3600;
    Write(peer, &description);
}

void C_TLoopbackLogicalRelay::Add(S_TPeer* /*peer*/, S_TMessage* record)
{
    auto* ask = static_cast<S_TAskAddItem*>(record);
    if (!ask->m_item) {
        ++m_refused[record->m_id];
        return;
    }
    const C_TByteArray bytes = ask->m_item->Serialize();
    auto copy = std::make_unique<C_TSynchItem>(0, 0, QString());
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
        Relay(&answer, peer);
        return;
    }
    // The receivers visit the list backwards (board items of a table all sit
    // at the same depth) and read a block for each item not yet the asker's.
    for (int i = ask->m_itemsID.size() - 1; i >= 0; --i) {
        C_TSynchItem* item = Copy(ask->m_itemsID.at(i));
        if (item->GetOwner() == asker)
            continue;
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
    if (!item || item->GetOwner() != record->m_sender || !item->Deserialize(ask->m_item->Serialize())) {
        ++m_refused[record->m_id];
        return;
    }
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
    answer.m_buff = ask->m_buff;
    Relay(&answer);
}

void C_TLoopbackLogicalRelay::Snapshot(S_TPeer* peer)
{
    // Table bytes: version 3, u16 count, then each item as a u16-length record.
    C_TByteArray table(3, '\0');
    unsigned int pos = table.SetData(0U, static_cast<unsigned char>(3));
    table.SetData(pos, static_cast<unsigned short>(m_items.size()));
    for (const auto& entry : m_items)
        table.append(ShortBlock(entry.second->Serialize()));
    S_TAllTable snapshot;
    snapshot.m_buff = BigBlock(table);
    snapshot.m_buff.append(BigBlock(C_TByteArray()));
    Write(peer, &snapshot);
}

// A system message's header names its addressee, who alone receives it;
// every other dispatch goes to everybody from its sender.
void C_TLoopbackLogicalRelay::Dispatch(S_TPeer* peer, S_TMessage* record)
{
    constexpr unsigned char kSystemMessage = 2;
    if (static_cast<S_TDispatchMessage*>(record)->m_messageID != kSystemMessage) {
        record->m_sender = peer->user;
        Relay(record);
        return;
    }
    record->m_deliveryFilter = S_TMessage::DeliverSenderOnly;
    for (const auto& other : m_peers)
        if (other->user != 0 && other->user == record->m_sender)
            Relay(record, other.get());
}

void C_TLoopbackLogicalRelay::Relay(S_TMessage* record, S_TPeer* only)
{
    auto* frame = new C_TFrame(++m_frame);
    frame->AddMessage(record->Clone());
    S_TLogicalFrameServer carrier;
    carrier.m_frame = frame;
    carrier.m_mustDelete = true;
    for (const auto& peer : m_peers) {
        if (peer->user != 0 && (!only || only == peer.get()))
            Write(peer.get(), &carrier);
    }
}

void C_TLoopbackLogicalRelay::Write(S_TPeer* peer, S_TMessage* record)
{
    record->SetAesCrypto(&m_aes);
    peer->socket->write(record->ToByte());
}
