#pragma once

#include "global/S_TMessage.h"

// The file server asks the owner to (re)send m_nbPacket packets from m_offset.
class S_TAskUploadResourceData : public S_TMessage
{
public:
    S_TAskUploadResourceData();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    unsigned int m_offset;
    unsigned int m_nbPacket;
};
