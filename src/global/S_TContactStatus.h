#pragma once

#include "global/S_TMessage.h"

// A user's presence status (3 in a room, 1 outside any room).
class S_TContactStatus : public S_TMessage
{
public:
    S_TContactStatus();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_uid;
    unsigned char m_status;
};
