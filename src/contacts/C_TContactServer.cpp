#include "contacts/C_TContactServer.h"

#include "contacts/C_TContactManager.h"
#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/S_TAddContact.h"
#include "global/S_TContactMessage.h"
#include "global/S_TContactStatus.h"
#include "global/S_TRemoveContact.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "network/C_TNetworkState.h"
#include "network/C_TRestResult.h"
#include "network/C_TRtt.h"
#include "network/C_TVorlBE.h"
#include "network/NetworkMessageLog.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// Milliseconds between the NTP epoch of the process clock and the Unix epoch
// of the contact records.

C_TContactServer::S_THooks& ContactServerHooks()
{
    static C_TContactServer::S_THooks hooks;
    return hooks;
}

// The error code the main window shows for a refused log-in.
int RefusalCode(int errorId)
{
    switch (errorId) {
    case 1: return 209;
    case 4: return 207;
    case 6: return 210;
    case 7: return 208;
    default: return 200;
    }
}

void CallGUI(int id, long long value, const QString& text)
{
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(id, value, text);
}

} // namespace

void C_TContactServer::SetHooks(const S_THooks& hooks)
{
    ContactServerHooks() = hooks;
}

const C_TContactServer::S_THooks& C_TContactServer::GetHooks()
{
    return ContactServerHooks();
}

C_TContactServer::C_TContactServer(const QString& ownerName)
    : m_ownerName(ownerName)
{
    SetServerType(SERVER_CONTACT);
}

C_TContactServer::~C_TContactServer()
{
    LOG1(QStringLiteral("C_TContactServer destructor thread stopped ?"));
    if (m_myContactInstance == this)
        m_myContactInstance = nullptr;
}

C_TContactServer* C_TContactServer::CreateMyContactServer(const QString& ownerName, unsigned int ipv4,
                                                          const C_TList<unsigned short>& ports)
{
    if (m_myContactInstance != nullptr)
        return m_myContactInstance;
    auto* link = new C_TContactServer(ownerName);
    m_myContactInstance = link;
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    link->Configure(ipv4, ports, backend != nullptr ? backend->m_contactCryptKey : QString());
    link->Start();
    LOG1(QStringLiteral("C_TContactServer::CreateMyContactServer thread start"));
    return link;
}

void C_TContactServer::DestroyAll()
{
    C_TContactServer* link = m_myContactInstance;
    m_myContactInstance = nullptr;
    delete link;
}

void C_TContactServer::UpdateReadAll()
{
    if (m_myContactInstance != nullptr)
        m_myContactInstance->ProcessReadMessages();
}

void C_TContactServer::UpdateSendAll()
{
    if (m_myContactInstance != nullptr)
        m_myContactInstance->ProcessTSendMessages();
}

void C_TContactServer::Configure(unsigned int ipv4, const C_TList<unsigned short>& ports, const QString& cipherKey)
{
    C_TThreadedNetworkClientTCP::Configure(ipv4, ports, SERVER_CONTACT);
    SetCryptKey(cipherKey.toUtf8());
    if (cipherKey.isEmpty())
        LOG1(CORVALE_FUNC + QStringLiteral(" session Vorl-encrypted"));
    else
        LOG1(CORVALE_FUNC + QStringLiteral(" session encrypted in AES ") + QString::number(4 * cipherKey.size()));
}

void C_TContactServer::SetOwner(const QString& nickname, const QString& idText)
{
    m_ownerNickname = nickname;
    if (idText.isEmpty())
        return;
    bool ok = false;
    const unsigned long long id = (idText.left(8) + idText.right(8)).toULongLong(&ok, 16);
    if (ok) {
        m_ownerId = id;
        // The socket side stamps every record with this id as its sender.
        SetUserID(id);
    } else
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > the owner id is no hexadecimal text, kept"));
}

QString C_TContactServer::GetStringID()
{
    return QStringLiteral("serverContact#") + m_ownerNickname;
}

void C_TContactServer::RefreshNetworkState()
{
    I_TCore* core = I_TCore::getInstance();
    C_TNetworkState* state = core != nullptr ? core->NetworkState() : nullptr;
    if (state == nullptr)
        return;
    const int status = GetStatus();
    state->SetHostStatus({ServerIPPortToString(*this), status == eConnected || status == eLogged});
}

// ---------------------------------------------------------------------------
// Read side

void C_TContactServer::ProcessReadMessages()
{
    // An idle link costs less than a hand-off: the pumps run on every tick
    // and in every long wait of the GUI thread. The hand-off's lock is taken
    // only when the socket side stored bytes, the socket side's own hand-off
    // is called without the virtual dispatch, and the reading of records
    // lies out of line, so that the idle road saves no registers.
    const bool received = HasTcpReceived() && C_TThreadedNetworkClientTCP::ReadMessageTCP(m_readBuffer);
    if (!received && m_readBuffer.isEmpty())
        return;
    ReadRecords();
}

void C_TContactServer::ReadRecords()
{
    for (;;) {
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(m_readBuffer, raw, GetCrypto());
        const std::unique_ptr<S_TMessage> record(raw);
        if (result == S_TMessage::eReadResult::NeedMore || result == S_TMessage::eReadResult::Error)
            return;
        if (record) {
            LogLinkMessage(this, GetStringID(), record.get(), true);
            LOG3(QStringLiteral("C_TContactServer::Update() > Receive ") + MessageToString(record.get()));
            Dispatch(record.get());
        }
        if (result != S_TMessage::eReadResult::DoneMore)
            return;
    }
}

void C_TContactServer::Dispatch(S_TMessage* record)
{
    const int id = record->m_id;
    if (id == MSG_SERVER_CONNECT) {
        ServerConnect(*static_cast<S_TServerConnect*>(record));
        return;
    }
    if (id == MSG_RTT) {
        if (C_TRtt* rtt = GetRtt())
            rtt->receive(static_cast<S_TRtt*>(record));
        return;
    }
    const bool known =
        id == MSG_ADD_CONTACT || id == MSG_REMOVE_CONTACT || id == MSG_CONTACT_STATUS || id == MSG_CHAT_MESSAGE;
    if (!known) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > record %1 ignored").arg(id));
        return;
    }
    // Until the server accepted the log-in, nothing it says about contacts
    // comes from a session of the user's.
    if (GetStatus() != eLogged) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > record %1 before the log-in ignored").arg(id));
        return;
    }
    switch (id) {
    case MSG_ADD_CONTACT: ContactAdded(*static_cast<S_TAddContact*>(record)); break;
    case MSG_REMOVE_CONTACT: ContactRemoved(*static_cast<S_TRemoveContact*>(record)); break;
    case MSG_CONTACT_STATUS: ContactStatus(*static_cast<S_TContactStatus*>(record)); break;
    default: ContactMessage(*static_cast<S_TContactMessage*>(record)); break;
    }
}

void C_TContactServer::ServerConnect(const S_TServerConnect& record)
{
    const int error = record.m_error_id;
    if (error == 0) {
        SetStatus(eLogged);
        // A room's join that started the network report again while this
        // answer was on its way listed the server as unreachable, and nothing
        // else would correct it for the rest of the meeting.
        RefreshNetworkState();
        CallGUI(CORE_MSG_CONTACT_STATUS, 1, m_ownerName);
        return;
    }
    CallGUI(CORE_MSG_CONTACT_SERVER_CONNECT, RefusalCode(error), QString());
    if (ContactServerHooks().leaveMeetingChat)
        ContactServerHooks().leaveMeetingChat();
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" Server refused connection with error ")
              + C_TRestResult::ServerRTResCodetoString(error));
    if (C_TVorlBE* backend = C_TVorlBE::getInstance())
        backend->LogInfo(QStringLiteral("CONTACT_CONNECTION_REFUSED"), QString::number(error), false, true, false);
}

void C_TContactServer::ContactAdded(const S_TAddContact& record)
{
    C_TContactManager* table = C_TContactManager::getInstance();
    if (table == nullptr)
        return;
    const QString name = record.m_contactName.isEmpty() ? table->GetContactName(record.m_uid) : record.m_contactName;
    if (name.isEmpty())
        return;
    if (table->Exists(name))
        table->Validate(name);
    else if (record.m_flag1 && record.m_sender != 0)
        // A person's request (pending) waits for the user's answer; the
        // automatic additions of people met at a table do not ask.
        table->AskedBy(record.m_sender, name);
    else
        table->AutoAdd(name);
}

void C_TContactServer::ContactRemoved(const S_TRemoveContact& record)
{
    C_TContactManager* table = C_TContactManager::getInstance();
    if (table == nullptr)
        return;
    const QString name = table->GetContactName(record.m_uid);
    if (!name.isEmpty() && table->Exists(name))
        table->RemovedBy(name);
}

void C_TContactServer::ContactStatus(const S_TContactStatus& record)
{
    C_TContactManager* table = C_TContactManager::getInstance();
    if (table == nullptr)
        return;
    LOG2(CORVALE_FUNC + QStringLiteral(" : CONTACT_STATUS ") + table->GetContactName(record.m_uid)
         + QStringLiteral(" : ") + QString::number(record.m_status));
    table->SetContactStatus(record.m_uid, record.m_status);
    CallGUI(CORE_MSG_CONTACT_STATUS, table->GetContactStatus(record.m_uid), table->GetContactName(record.m_uid));
}

void C_TContactServer::ContactMessage(const S_TContactMessage& record)
{
    if (record.m_contacts.size() > kMaxChatRecipients || record.m_text.size() > kMaxChatText) {
        LOG_WARNING(CORVALE_FUNC
                    + QStringLiteral(" > chat record of %1 recipients and %2 characters dropped")
                          .arg(record.m_contacts.size())
                          .arg(record.m_text.size()));
        return;
    }
    const int action = record.m_action;
    if (action != 0 && action != 2 && action != 3 && action != 4) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > chat action %1 ignored").arg(action));
        return;
    }
    // The room chat is everybody's at the table: only its owner may end it,
    // and nobody speaks in it through the contact server.
    const bool roomChat = record.m_chatID == 0;
    if (roomChat) {
        const unsigned long long roomOwner = ContactServerHooks().roomOwnerId ? ContactServerHooks().roomOwnerId() : 0;
        if (action != 4 || roomOwner == 0 || record.m_sender != roomOwner) {
            LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > room chat action %1 from a non-owner ignored").arg(action));
            return;
        }
    }
    const QDateTime sent = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(record.m_timestamp), Qt::UTC);
    emit ContactChatReceived(record.m_chatID, record.m_owner, record.m_sender, record.m_contacts, action, record.m_text,
                             sent);
    if (roomChat) {
        if (I_TCore* core = I_TCore::getInstance())
            core->SetEndTable(I_TCore::ENDTABLE_KICK_BY_OWNER, false);
    }
}

// ---------------------------------------------------------------------------
// Write side

void C_TContactServer::Queue(std::unique_ptr<S_TMessage> record)
{
    record->m_sender = m_ownerId;
    m_outgoing.push_back(std::move(record));
}

void C_TContactServer::SendAddContact(unsigned long long uid, bool pending, bool blacklist)
{
    auto record = std::make_unique<S_TAddContact>();
    record->m_uid = uid;
    record->m_contactName = m_ownerName;
    record->m_flag1 = pending;
    record->m_flag2 = blacklist;
    Queue(std::move(record));
}

void C_TContactServer::SendRemoveContact(unsigned long long uid)
{
    auto record = std::make_unique<S_TRemoveContact>();
    record->m_uid = uid;
    Queue(std::move(record));
}

void C_TContactServer::SendContactMessage(const QList<unsigned long long>& recipients, unsigned long long chatId,
                                          unsigned long long owner, unsigned char action, const QString& text)
{
    auto record = std::make_unique<S_TContactMessage>();
    record->m_owner = owner;
    record->m_chatID = chatId;
    record->m_timestamp = C_TDatetime::currentTimestamp() - C_TDatetime::kNtpToUnixMs;
    record->m_contacts = recipients;
    record->m_text = text;
    record->m_action = action;
    Queue(std::move(record));
}

void C_TContactServer::SendContactStatus(unsigned char status)
{
    auto record = std::make_unique<S_TContactStatus>();
    record->m_uid = m_ownerId;
    record->m_status = status;
    Queue(std::move(record));
    CallGUI(CORE_MSG_CONTACT_STATUS, status, m_ownerName);
}

void C_TContactServer::ProcessTSendMessages()
{
    // The status as the socket thread last stored it: the tick checks the
    // socket itself (GetStatus) before it pumps.
    if (C_TThreadedNetworkClientTCP::GetStatusValue() == eDisconnected)
        return;
    // The ping's clock is read on one pump in kPingCheckEvery, which on the
    // 30 ms tick (about once a second) is still below the ping delay; a ping goes out with the
    // records of the same pump.
    if (++m_pumps % kPingCheckEvery == 0) {
        if (C_TRtt* rtt = C_TThreadedNetworkClientTCP::GetRtt())
            rtt->Send(0);
        if (!m_current && m_outgoing.empty()) {
            SendAll();
            return;
        }
    }
    if (!m_current) {
        if (m_outgoing.empty())
            return;
        m_current = std::move(m_outgoing.front());
        m_outgoing.pop_front();
    }
    // A write that fails keeps the record for the next tick, and the others
    // wait behind it.
    if (TSendMessage(m_current.get()) && SendAll() && WaitForSend())
        m_current.reset();
}

QString ServerIPPortToString(const C_TThreadedNetworkClientTCP& link)
{
    return link.AddressText();
}
