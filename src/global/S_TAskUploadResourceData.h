#pragma once

#include "global/S_TRecord.h"

// The file server asks the owner to (re)send m_nbPacket packets from m_offset.
class S_TAskUploadResourceData : public S_TRecord<S_TAskUploadResourceData>
{
public:
    S_TAskUploadResourceData();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
        v.Field(m_offset);
        v.Field(m_nbPacket);
    }

    unsigned int m_resID;
    unsigned int m_offset;
    unsigned int m_nbPacket;
};
