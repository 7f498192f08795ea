#pragma once

#include "global/S_TMessage.h"

// Between room servers; parsed only.
class S_TServerAskNewSession : public S_TMessage
{
public:
    S_TServerAskNewSession();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    C_TByteArray session_data;
    unsigned long long m_room_ID;
    unsigned long long m_session_ID;
};
