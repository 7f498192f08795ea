#pragma once

#include "global/S_TRecord.h"

// Announces data its owner can upload as packets: its length, its type (0 a
// full-resolution image, 1 a file) and the raw MD5 digest of the whole data.
class S_TNewResourceData : public S_TRecord<S_TNewResourceData>
{
public:
    S_TNewResourceData();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
        v.Field(m_dataSize);
        v.Field(m_type);
        v.Bytes(m_md5);
    }

    unsigned int m_resID;
    unsigned char m_type;
    unsigned int m_dataSize;
    C_TByteArray m_md5;
};
