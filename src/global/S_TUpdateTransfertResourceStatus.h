#pragma once

#include "global/S_TMessage.h"

// A downloader cancels (0), pauses (1) or resumes (2) its download.
class S_TUpdateTransfertResourceStatus : public S_TMessage
{
public:
    S_TUpdateTransfertResourceStatus();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    unsigned char m_status;
};
