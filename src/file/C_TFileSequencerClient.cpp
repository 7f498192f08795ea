#include "file/C_TFileSequencerClient.h"

#include "global/I_TMessageEmitter.h"
#include "global/S_TMessage.h"
#include "global/S_TServerConnect.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionCreate.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSessionDisconnect.h"
#include "network/I_TNetworkMessaging.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

C_TFileSequencerClient::C_TFileSequencerClient(I_TNetworkMessaging* link)
    : C_TSequencerClientConnect(link, false)
{
}

C_TFileSequencerClient::~C_TFileSequencerClient() = default;

void C_TFileSequencerClient::ReceiveMessage(S_TMessage* message)
{
    LOG3(QStringLiteral("C_TFileSequencerClient::ReceiveMessage() > Receive ") + MessageToString(message));
}

bool C_TFileSequencerClient::UpdateFrame(bool /*byLink*/)
{
    I_TNetworkMessaging* link = GetLink();
    if (link == nullptr)
        return false;
    // Never waits: a busy link keeps its bytes for the next tick.
    link->ReadMessageTCP(m_buffer);
    // After a bad record the next tick starts at the following one.
    if (!ReadRecords(m_buffer, [this](S_TMessage* record) { Dispatch(record); }))
        LOG_WARNING(QStringLiteral("C_TFileSequencerClient::UpdateFrame() > READ_INVALID_FORMAT"));
    Ping();
    return true;
}

void C_TFileSequencerClient::Dispatch(S_TMessage* message)
{
    if (DispatchSessionRecord(message))
        return;
    switch (message->m_id) {
    case MSG_RTT: ReceiveRtt(message); break;
    default:
        // Resource and texture transfers, and the session ids this client does not handle (61, 63...).
        if (I_TMessageEmitter* bus = I_TMessageEmitter::getInstance())
            bus->Emit(message);
        break;
    }
}

void C_TFileSequencerClient::Ping()
{
    SendRttProbe();
}
