#pragma once

#include "global/S_TMessage.h"

#include <QString>

// The server's answer to the login: m_error_id 0 accepts it; the header's sender
// carries the user's id. The text travels first although declared second.
class S_TServerConnect : public S_TMessage
{
public:
    S_TServerConnect();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char m_error_id;
    QString m_authorization;
};
