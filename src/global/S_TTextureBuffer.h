#pragma once

#include "global/S_TBuffMessage.h"

// An encoded image of a resource; receivers accept only the low-resolution one
// (m_fullRes 0): full resolution travels as packets.
class S_TTextureBuffer : public S_TBuffMessage
{
public:
    S_TTextureBuffer();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    bool m_fullRes;
};
