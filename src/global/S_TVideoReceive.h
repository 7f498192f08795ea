#pragma once

#include "global/S_TMessage.h"

// Whether the client wants to receive video.
class S_TVideoReceive : public S_TMessage
{
public:
    S_TVideoReceive();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    bool m_receive;
};
