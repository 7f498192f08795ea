#pragma once

#include "global/S_TRecord.h"

#include <QString>

// Adds a contact: m_uid is the contact, m_contactName the sender's own name.
class S_TAddContact : public S_TRecord<S_TAddContact>
{
public:
    S_TAddContact();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_uid);
        v.Field(m_contactName);
        v.Field(m_flag1);
        v.Field(m_flag2);
    }

    unsigned long long m_uid;
    QString m_contactName;
    bool m_flag1;
    bool m_flag2;
};
