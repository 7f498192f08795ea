/*
 * Moves the table's chat between the logical server, the room chat's history and a buffer that
 * callers empty. Outgoing calls each build one dispatch record and hand it to SendToLogical, which
 * drops it when there is no session or no client. Incoming records reach ReceiveMessage, which
 * sorts them by kind into a chat text, an event or a cleared history. Two bounded lists are shared
 * between these paths: texts received, and texts sent whose returning copy must not be recorded
 * twice.
 */
#include "manager/C_TTableChatManager.h"

#include "contacts/C_TChatInstance.h"
#include "contacts/C_TChatManager.h"
#include "global/I_TMessageEmitter.h"
#include "global/RecordIds.h"
#include "global/S_TDispatchMessage.h"
#include "manager/C_TMain.h"
#include "network/I_TServersManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TEventManager.h"
#include "zek/S_TEvent.h"

namespace {

C_TChatInstance* RoomChatOfTheTable()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr && core->m_chatManager != nullptr ? core->m_chatManager->GetCurrentRoomChat() : nullptr;
}

// The record is serialised by the client during the call.
void SendToLogical(S_TDispatchMessage& record)
{
    I_TServersManager* session = I_TServersManager::getInstance();
    I_TSequencerClient* client = session != nullptr ? session->GetSequencerClient(SERVER_LOGICAL) : nullptr;
    if (client != nullptr)
        client->TSendMessage(&record);
}

// The payload's UTF-8 text up to its first NUL byte.
QString PayloadText(const C_TByteArray& payload)
{
    const QByteArray bytes = payload;
    // A payload without a NUL is taken whole; the bytes "ab", NUL, "c" give "ab".
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

} // namespace

C_TTableChatManager::C_TTableChatManager()
{
    if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
        bus->RegisterReceiver(this, MSG_DISPATCH_MESSAGE);
}

C_TTableChatManager::~C_TTableChatManager()
{
    if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
        bus->RemoveReceiver(this);
}

void C_TTableChatManager::TSendMessage(signed char zone, const QString& text)
{
    S_TDispatchMessage record;
    record.m_messageID = kChatText;
    record.m_zone = static_cast<unsigned char>(zone);
    record.m_buff = C_TByteArray(text.toUtf8());
    SendToLogical(record);
}

void C_TTableChatManager::SendRecordedText(signed char zone, const QString& text)
{
    // Noted before the send, so that the copy finds its entry whenever it comes back. At 101
    // waiting texts the oldest entry goes, and its copy, if it still comes, is recorded like any
    // other text.
    m_awaitedEchoes.append(qMakePair(static_cast<unsigned char>(zone), text));
    while (m_awaitedEchoes.size() > kMaxKeptMessages)
        m_awaitedEchoes.removeFirst();
    TSendMessage(zone, text);
}

void C_TTableChatManager::TSendUserSystemMessage(unsigned long long userId, const QString& text)
{
    S_TDispatchMessage record;
    record.m_messageID = kSystemMessage;
    // The addressee is put in the sender field because the delivery filter selects the recipient
    // by that field.
    record.m_sender = userId;
    record.m_deliveryFilter = S_TMessage::DeliverSenderOnly;
    record.m_buff = C_TByteArray(text.toUtf8());
    SendToLogical(record);
}

void C_TTableChatManager::CleanAllChat(signed char zone)
{
    S_TDispatchMessage record;
    record.m_messageID = kClearHistory;
    record.m_zone = static_cast<unsigned char>(zone);
    SendToLogical(record);
    if (C_TChatInstance* chat = RoomChatOfTheTable())
        chat->ClearHistory(static_cast<unsigned char>(zone));
}

void C_TTableChatManager::ReceiveMessage(S_TMessage* message)
{
    if (message == nullptr || message->m_id != MSG_DISPATCH_MESSAGE)
        return;
    auto* dispatch = static_cast<S_TDispatchMessage*>(message);
    switch (dispatch->m_messageID) {
    case kChatText: {
        if (dispatch->m_buff.isEmpty())
            return;
        const QString text = PayloadText(dispatch->m_buff);
        // Kept before the echo test below, so TakeLastMessages also returns the user's own texts.
        m_lastMessages.append(qMakePair(dispatch->m_sender, text));
        while (m_lastMessages.size() > kMaxKeptMessages)
            m_lastMessages.removeFirst();
        // An echo must match in sender, zone and text. removeOne takes out a single entry, so the
        // same text sent twice leaves two entries and each copy uses up one. A text sent through
        // TSendMessage alone has no entry and is recorded when it comes back.
        const I_TServersManager* session = I_TServersManager::getInstance();
        if (session != nullptr && dispatch->m_sender == session->GetUserID()
            && m_awaitedEchoes.removeOne(qMakePair(dispatch->m_zone, text)))
            return;
        if (C_TChatInstance* chat = RoomChatOfTheTable()) {
            // The time recorded is that of reception, in UTC.
            C_TDatetime now(QDateTime::currentDateTimeUtc());
            chat->AddMessage(dispatch->m_sender, text, now, dispatch->m_zone);
        }
        return;
    }
    case kSystemMessage: {
        if (dispatch->m_buff.isEmpty())
            return;
        const C_TMain* core = C_TMain::getInstance();
        if (core == nullptr || core->m_eventManager == nullptr)
            return;
        S_TEvent event(static_cast<S_TEvent::eventsType>(S_TEvent::SystemMessage));
        event.m_text = PayloadText(dispatch->m_buff);
        core->m_eventManager->AddEvent(event);
        return;
    }
    case kClearHistory:
        if (C_TChatInstance* chat = RoomChatOfTheTable())
            chat->ClearHistory(dispatch->m_zone);
        return;
    default: return;
    }
}

QList<QPair<unsigned long long, QString>> C_TTableChatManager::TakeLastMessages()
{
    QList<QPair<unsigned long long, QString>> messages;
    // The swap leaves the member list empty, so no text is handed over twice.
    messages.swap(m_lastMessages);
    return messages;
}
