#pragma once

#include "global/S_TRecord.h"

// A downloader cancels (0), pauses (1) or resumes (2) its download.
class S_TUpdateTransfertResourceStatus : public S_TRecord<S_TUpdateTransfertResourceStatus>
{
public:
    S_TUpdateTransfertResourceStatus();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
        v.Field(m_status);
    }

    unsigned int m_resID;
    unsigned char m_status;
};
