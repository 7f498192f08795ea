#pragma once

#include "synch/C_TSequencerClientConnect.h"
#include "utils/C_TByteArray.h"

// The client of the file server's link: once per core tick it takes the bytes
// the link's thread received, cuts them into records, handles the session
// records through its base and hands every other record (texture and
// resource transfers) to the message emitter, in arrival order. It has no
// logical frames: its frame id stays 0 and its clock only counts the time
// since SetOffline. Runs on the GUI thread only; the link is not owned.
class C_TFileSequencerClient : public C_TSequencerClientConnect
{
public:
    explicit C_TFileSequencerClient(I_TNetworkMessaging* link);
    ~C_TFileSequencerClient() override;

    void ReceiveMessage(S_TMessage* message) override;
    bool IsUpdatedByLink() override { return false; }
    // Reads and dispatches what arrived; false only without a link. An
    // incomplete record waits for a later tick; an invalid one ends the tick.
    bool UpdateFrame(bool byLink) override;
    void Reconnect() override {}
    void Stop() override { DetachLink(); }
    QString GetStringID() override { return QStringLiteral("C_TFileSequencerClient"); }
    bool TSendMessage(S_TMessage* message) override { return SendOnLink(message); }

    // Sends a round-trip probe (when the meter's interval has passed) while
    // the table is started and the link has a meter.
    virtual void Ping();

    // Bytes taken from the link and not yet cut into records.
    const C_TByteArray& PendingBytes() const { return m_buffer; }

private:
    void Dispatch(S_TMessage* message);

    C_TByteArray m_buffer;
};
