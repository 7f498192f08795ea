#pragma once

#include "global/S_TMessage.h"

// Removes a contact.
class S_TRemoveContact : public S_TMessage
{
public:
    S_TRemoveContact();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_uid;
};
