#pragma once

#include "global/S_TMessage.h"

// The server manager's request to destroy its session (m_info 0).
class S_TSessionAskDestroy : public S_TMessage
{
public:
    S_TSessionAskDestroy();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned int m_info;
};
