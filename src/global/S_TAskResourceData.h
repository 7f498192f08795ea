#pragma once

#include "global/S_TMessage.h"

// A downloader asks for a resource's data.
class S_TAskResourceData : public S_TMessage
{
public:
    S_TAskResourceData();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
};
