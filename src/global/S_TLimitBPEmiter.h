#pragma once

#include "global/S_TMessage.h"

// The bit rate the server allows the client to send; -1 until set.
class S_TLimitBPEmiter : public S_TMessage
{
public:
    S_TLimitBPEmiter();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    double m_targetBP;
};
