#pragma once

#include "global/S_TMessage.h"

// Between room servers; parsed only.
class S_TServerRemoveSession : public S_TMessage
{
public:
    S_TServerRemoveSession();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_session_ID;
};
