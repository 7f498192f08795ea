#pragma once

#include "synch/C_TSequencerClientConnect.h"
#include "utils/C_TByteArray.h"

class C_TFrame;
class S_TServerAskConnect;
class S_TSessionDescription;
class S_TSocketStatus;

// The client of the logical server: decodes the link's byte stream, handles
// the session handshake, dispatches logical frames in increasing id order
// (frame 0 never) and keeps the session clock: frame id × 60 ms plus the
// time since that frame arrived. Runs on the GUI thread only.
class C_TLogicalSequencerClient : public C_TSequencerClientConnect
{
public:
    explicit C_TLogicalSequencerClient(I_TNetworkMessaging* link);
    ~C_TLogicalSequencerClient() override;

    void ReceiveMessage(S_TMessage* message) override;
    bool IsUpdatedByLink() override { return false; }
    bool UpdateFrame(bool byLink) override;
    void Reconnect() override { m_sessionCreator = false; }
    void Stop() override { DetachLink(); }
    QString GetStringID() override { return QStringLiteral("C_TLogicalSequencerClient"); }
    bool TSendMessage(S_TMessage* message) override { return SendOnLink(message); }

    // Decodes and dispatches; false only without a link (newFrame untouched).
    bool ProcessMessageList(C_TByteArray& buffer, bool& newFrame);
    bool ProcessLogicalFrame(C_TFrame* frame);
    virtual void Ping();

    // Bytes taken from the link and not yet decoded.
    const C_TByteArray& PendingBytes() const { return m_buffer; }

private:
    void SessionAskConnect(S_TServerAskConnect* message);
    void LogicalSessionDescription(S_TSessionDescription* message);
    void SocketStatus(S_TSocketStatus* message);
    void Dispatch(S_TMessage* message, bool& newFrame);

    C_TByteArray m_buffer;
};
