/*
 * Polls the link to the logical server and hands what arrives to the rest of the program.
 * UpdateFrame() reads bytes into m_buffer, ProcessMessageList() has them cut into records, and
 * Dispatch() routes each record by its id: to the server manager, to a handler here, to the base
 * class's session handling, or to the message bus. A logical frame is a record that carries
 * further messages, which ProcessLogicalFrame() puts on the same bus in their order. The frame id
 * and arrival time kept here drive both the refusal of old frames and the session clock.
 */
#include "synch/C_TLogicalSequencerClient.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TServerAskConnect.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSocketStatus.h"
#include "global/S_TUserInformations.h"
#include "global/S_TUserRights.h"
#include "network/I_TNetworkMessaging.h"
#include "network/I_TServersManager.h"
#include "synch/C_TFrame.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <memory>

C_TLogicalSequencerClient::C_TLogicalSequencerClient(I_TNetworkMessaging* link)
    : C_TSequencerClientConnect(link, true)
{
}

C_TLogicalSequencerClient::~C_TLogicalSequencerClient() = default;

// Logs only: a message passed in here is not dispatched, since records come in through the polling
// in UpdateFrame().
void C_TLogicalSequencerClient::ReceiveMessage(S_TMessage* message)
{
    LOG3(CORVALE_FUNC + QStringLiteral(" > Receive ") + MessageToString(message));
}

bool C_TLogicalSequencerClient::UpdateFrame(bool /*byLink*/)
{
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    link->ReadMessageTCP(m_buffer);
    bool newFrame = false;
    const bool result = ProcessMessageList(m_buffer, newFrame);
    // Comes after the records, so it works on the state that this tick's records have left.
    AskTableWhenDue();
    Ping();
    return result;
}

void C_TLogicalSequencerClient::Ping()
{
    SendRttProbe();
}

bool C_TLogicalSequencerClient::ProcessMessageList(C_TByteArray& buffer, bool& newFrame)
{
    if (GetLink() == nullptr)
        return false;
    // Set again by Dispatch() when a newer frame is taken; one such frame among many records is
    // enough to leave it true.
    newFrame = false;
    // A bad record ends this tick quietly; the reader has dropped its bytes.
    ReadRecords(buffer, [this, &newFrame](S_TMessage* record) { Dispatch(record, newFrame); });
    return true;
}

void C_TLogicalSequencerClient::Dispatch(S_TMessage* message, bool& newFrame)
{
    // Without a manager the records meant for it are dropped silently, while the other cases still
    // work.
    I_TServersManager* manager = I_TServersManager::getInstance();
    switch (message->m_id) {
    case MSG_SERVER_ASK_CONNECT: SessionAskConnect(static_cast<S_TServerAskConnect*>(message)); break;
    // On the logical link the server manager hears the description, and the
    // creator builds its table at the first one.
    case MSG_SESSION_DESCRIPTION: LogicalSessionDescription(static_cast<S_TSessionDescription*>(message)); break;
    case MSG_NEW_USER_DESCRIPTION:
        if (manager != nullptr)
            manager->NewUserDescription(static_cast<S_TNewUserDescription*>(message));
        break;
    case MSG_USER_SELF_INFOS:
        if (manager != nullptr)
            manager->UserInformation(static_cast<S_TUserInformations*>(message));
        break;
    case MSG_USER_RIGHTS:
        if (manager != nullptr)
            manager->UserRights(static_cast<S_TUserRights*>(message));
        break;
    case MSG_SOCKET_STATUS: SocketStatus(static_cast<S_TSocketStatus*>(message)); break;
    case MSG_LOGICAL_FRAME_SERVER: {
        auto* carrier = static_cast<S_TLogicalFrameServer*>(message);
        // The cast gives null both for a carrier without a frame and for a frame of another class,
        // so one test covers the two.
        auto* frame = dynamic_cast<C_TFrame*>(carrier->m_frame);
        if (frame == nullptr) {
            LOG_ERROR(QStringLiteral("C_TLogicalSequencerClient::ProcessMessageList() > NULL frame"));
            break;
        }
        // Strictly newer frames pass: after frame 12, a second 12 or a late 11 is dropped, while
        // 14 is taken at once without waiting for 13.
        if (frame->GetID() > m_lastFrameID) {
            // Id and arrival time change together and before the messages go out, so a receiver
            // that reads the session clock already gets this frame's time: frame 100 stands for
            // 6000 ms.
            m_lastFrameID = frame->GetID();
            m_frameTime = C_TDatetime::currentTimestamp();
            LOG3(QStringLiteral("C_TLogicalSequencerClient::ProcessMessageList() frame ")
                 + QString::number(m_lastFrameID));
            ProcessLogicalFrame(frame);
            newFrame = true;
        }
        break;
    }
    case MSG_RTT: ReceiveRtt(message); break;
    default:
        // The base class has the first say; the bus gets the record when it answers false.
        if (DispatchSessionRecord(message))
            break;
        if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
            bus->Emit(message);
        break;
    }
}

bool C_TLogicalSequencerClient::ProcessLogicalFrame(C_TFrame* frame)
{
    I_TMessageEmitter* bus = I_TMessageEmitter::getInstance();
    if (frame == nullptr || bus == nullptr)
        return true;
    // By index: a receiver may not change the frame, but the list is read live.
    for (int i = 0; i < frame->Count(); ++i)
        bus->Emit(frame->GetMessage(i));
    return true;
}

void C_TLogicalSequencerClient::SocketStatus(S_TSocketStatus* message)
{
    if (message->socket_status == 2)
        DetachLink();
}

void C_TLogicalSequencerClient::SessionAskConnect(S_TServerAskConnect* message)
{
    // The token is a lookup key only: the owner sees who asks, never the token.
    const S_TSessionHooks hooks = GetSessionHooks();
    // Without the hook, or when it has no nick to give, the sender id in hex stands in: 255 is
    // shown as "ff".
    QString nick = hooks.contactNickByToken ? hooks.contactNickByToken(message->m_tokenBO) : QString();
    if (nick.isEmpty())
        nick = QString::number(message->m_sender, 16);
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_ASK_TO_ENTER, static_cast<long long>(message->m_sender), nick);
}

void C_TLogicalSequencerClient::LogicalSessionDescription(S_TSessionDescription* message)
{
    // The manager hears each description, whether or not a table is built from it.
    if (I_TServersManager* manager = I_TServersManager::getInstance())
        manager->SessionDescription(message);
    const S_TSessionHooks hooks = GetSessionHooks();
    // While the package is not there yet m_createTable stays set, so a later description tries
    // again. A missing hasPackage hook does not hold the table back.
    if (!m_createTable || (hooks.hasPackage && !hooks.hasPackage()))
        return;
    // Cleared before the table is made: there is one attempt, even if the hook is missing or
    // returns null.
    m_createTable = false;
    if (!hooks.createTable)
        return;
    // The hook hands over ownership; the message is deleted on leaving this function, after the
    // sending.
    std::unique_ptr<S_TMessage> chat(hooks.createTable());
    if (chat)
        TSendMessage(chat.get());
}
