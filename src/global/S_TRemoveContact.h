#pragma once

#include "global/S_TRecord.h"

// Removes a contact.
class S_TRemoveContact : public S_TRecord<S_TRemoveContact>
{
public:
    S_TRemoveContact();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_uid);
    }

    unsigned long long m_uid;
};
