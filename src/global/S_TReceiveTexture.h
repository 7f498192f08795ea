#pragma once

#include "global/S_TMessage.h"

// The file server has received a resource's image.
class S_TReceiveTexture : public S_TMessage
{
public:
    S_TReceiveTexture();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
};
