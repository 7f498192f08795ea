#pragma once

#include "global/S_TRecord.h"

// A record whose payload is one byte array that its user fills and reads.
// m_bigBuff (set by each record class for its id, never on the wire) picks a
// u32 length prefix instead of a u16 one; a short-form record refuses to send
// 65,536 bytes or more instead of wrapping its length.
// Records with fields behind the array start their field list with this one's.
class S_TBuffMessage : public S_TRecord<S_TBuffMessage>
{
public:
    S_TBuffMessage(unsigned int id);

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Bytes(m_buff, m_bigBuff);
    }

    C_TByteArray m_buff;
    bool m_bigBuff;
};
