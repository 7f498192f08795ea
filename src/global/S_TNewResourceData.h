#pragma once

#include "global/S_TMessage.h"

// Announces data its owner can upload as packets: its length, its type (0 a
// full-resolution image, 1 a file) and the raw MD5 digest of the whole data.
class S_TNewResourceData : public S_TMessage
{
public:
    S_TNewResourceData();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    unsigned char m_type;
    unsigned int m_dataSize;
    C_TByteArray m_md5;
};
