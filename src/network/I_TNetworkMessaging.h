#pragma once

#include "network/I_TClient.h"
#include "network/I_TMessageReader.h"
#include "network/I_TMessageSender.h"
#include "network/I_TNetwork.h"

#include <QByteArray>
#include <QString>

class C_TByteArray;
class C_TCryptoAES;
class C_TRtt;

// A room-server link as the sequencer clients, the message logger and the
// round-trip meter see it: framing, sending, reading, and its cipher.
class I_TNetworkMessaging : public I_TNetwork, public I_TMessageSender, public I_TClient, public I_TMessageReader
{
public:
    ~I_TNetworkMessaging() override = default;

    // Frames the record into the send buffer; the caller keeps the record.
    virtual bool AddMessage(S_TMessage* message) = 0;
    // Appends bytes that are already framed.
    virtual bool AddData(const C_TByteArray& bytes) = 0;
    // Asks the link's thread to write the send buffer.
    virtual bool SendAll() = 0;
    // A buffer size hint kept for the servers' shape; nothing reads it.
    virtual void SetBufferHint(int bytes) = 0;
    virtual void SetCryptKey(const QByteArray& hexKey) = 0;
    virtual C_TCryptoAES* GetCrypto() = 0;
    // A value the interface keeps for whoever drives the link.
    void SetDriverValue(int value) { m_driverValue = value; }
    int GetDriverValue() const { return m_driverValue; }
    virtual QString GetStringID() = 0;
    // The link's round-trip meter; null when the link has none.
    virtual C_TRtt* GetRtt() { return nullptr; }

private:
    int m_driverValue = 0;
};
