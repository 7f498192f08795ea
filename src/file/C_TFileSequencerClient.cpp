#include "file/C_TFileSequencerClient.h"

#include "global/S_TMessage.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "manager/C_TMain.h"
#include "manager/I_TMessageEmitter.h"
#include "network/C_TRtt.h"
#include "network/I_TNetworkMessaging.h"
#include "network/NetworkMessageLog.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

#include <memory>

C_TFileSequencerClient::C_TFileSequencerClient(I_TNetworkMessaging* link)
    : C_TSequencerClientConnect(link, false)
{
}

C_TFileSequencerClient::~C_TFileSequencerClient() = default;

void C_TFileSequencerClient::ReceiveMessage(S_TMessage* message)
{
    LOG3(QStringLiteral("C_TFileSequencerClient::ReceiveMessage() > Receive ") + MessageToString(message));
}

unsigned int C_TFileSequencerClient::GetFrameID(unsigned int& msSinceFrame)
{
    msSinceFrame = m_offlineTime != 0
                       ? static_cast<unsigned int>(C_TDatetime::currentTimestamp() - m_offlineTime)
                       : 0;
    return m_frameID;
}

long long C_TFileSequencerClient::GetEllapsedMsec()
{
    unsigned int ms = 0;
    const unsigned int frame = GetFrameID(ms);
    return static_cast<long long>(frame) * FrameDurationMs + ms;
}

void C_TFileSequencerClient::SetOffline()
{
    m_offlineTime = C_TDatetime::currentTimestamp();
}

bool C_TFileSequencerClient::UpdateFrame(bool /*byLink*/)
{
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    // Never waits: a busy link keeps its bytes for the next tick.
    link->ReadMessageTCP(m_buffer);
    for (;;) {
        link = GetLink();
        if (link == nullptr)
            break;
        S_TMessage* raw = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(m_buffer, raw, link->GetCrypto());
        std::unique_ptr<S_TMessage> record(raw);
        if (result == S_TMessage::eReadResult::NeedMore)
            break;
        if (result == S_TMessage::eReadResult::Error || !record) {
            // The reader has dropped the bad bytes: the next tick starts at the following record.
            LOG_WARNING(QStringLiteral("C_TFileSequencerClient::UpdateFrame() > READ_INVALID_FORMAT"));
            break;
        }
        LogLinkMessage(link, link->GetStringID(), record.get(), true);
        Dispatch(record.get());
        if (result != S_TMessage::eReadResult::DoneMore)
            break;
    }
    Ping();
    return true;
}

void C_TFileSequencerClient::Dispatch(S_TMessage* message)
{
    switch (message->m_id) {
    case MSG_SERVER_CONNECT:
        ServerConnect(static_cast<S_TServerConnect*>(message));
        break;
    case MSG_SESSION_CONNECT:
        SessionConnect(static_cast<S_TSessionConnect*>(message));
        break;
    case MSG_SESSION_DESCRIPTION:
        SessionDescription(static_cast<S_TSessionDescription*>(message));
        break;
    case MSG_SESSION_CREATE:
        SessionCreate(static_cast<S_TSessionCreate*>(message));
        break;
    case MSG_SESSION_DISCONNECT:
        SessionDisconnect(static_cast<S_TSessionDisconnect*>(message));
        break;
    case MSG_RTT:
        if (I_TNetworkMessaging* link = GetLink()) {
            if (C_TRtt* rtt = link->GetRtt())
                rtt->receive(static_cast<S_TRtt*>(message));
        }
        break;
    default:
        // Resource and texture transfers, and the session ids this client does not handle (61, 63...).
        if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
            bus->Emit(message);
        break;
    }
}

void C_TFileSequencerClient::Ping()
{
    I_TNetworkMessaging* link = GetLink();
    const C_TMain* core = C_TMain::getInstance();
    if (link == nullptr || core == nullptr || !core->m_tableStarted)
        return;
    if (C_TRtt* rtt = link->GetRtt())
        rtt->Send(0);
}
