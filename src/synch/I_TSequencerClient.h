#pragma once

#include "global/I_TMessageReceiver.h"
#include "network/I_TMessageSender.h"
#include "network/I_TNetwork.h"

#include <QString>

class S_TServerConnect;
class S_TSessionConnect;
class S_TSessionCreate;
class S_TSessionDescription;
class S_TSessionDisconnect;

// The reader of one room-server link: it takes the link's received bytes,
// decodes them into records and handles the session handshake. Logical and
// file clients are pumped by the core tick; media clients by their link's
// thread (IsUpdatedByLink).
class I_TSequencerClient : public I_TMessageReceiver, public I_TMessageSender
{
public:
    ~I_TSequencerClient() override = default;

    virtual bool IsUpdatedByLink() = 0;
    // Current logical frame id; msSinceFrame: milliseconds since it arrived.
    virtual unsigned int GetFrameID(unsigned int& msSinceFrame) = 0;
    virtual long long GetEllapsedMsec() = 0;
    // Reads the link and dispatches what arrived.
    virtual bool UpdateFrame(bool byLink) = 0;
    virtual void Reconnect() = 0;
    // Detaches from the link.
    virtual void Stop() = 0;
    virtual void AskTable() = 0;
    // The table that came is not whole (no referencer): asks for it again
    // after a pause; false once the session's asks are spent (the
    // participant then leaves the session), when the caller ends the table.
    virtual bool AskTableAgain() = 0;
    virtual void SetOffline() = 0;
    virtual void ServerConnect(S_TServerConnect* message) = 0;
    virtual void SessionCreate(S_TSessionCreate* message) = 0;
    virtual void SessionConnect(S_TSessionConnect* message) = 0;
    virtual void SessionDisconnect(S_TSessionDisconnect* message) = 0;
    virtual void SessionDescription(S_TSessionDescription* message) = 0;
    virtual QString GetStringID() = 0;
    // The status of the link this client reads (eDisconnected once detached);
    // any thread: the audio capture reads it before each send.
    virtual I_TNetwork::eStatus GetLinkStatus() = 0;
};
