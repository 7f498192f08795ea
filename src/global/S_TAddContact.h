#pragma once

#include "global/S_TMessage.h"

#include <QString>

// Adds a contact: m_uid is the contact, m_contactName the sender's own name.
class S_TAddContact : public S_TMessage
{
public:
    S_TAddContact();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_uid;
    QString m_contactName;
    bool m_flag1;
    bool m_flag2;
};
