#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// A short notice to every participant (table chat line, user-system message,
// end of a screen sharing, clearing of a zone's chat): m_messageID is its kind,
// m_buff its UTF-8 text, m_zone its chat zone (255: every zone).
class S_TDispatchMessage : public S_TRecord<S_TDispatchMessage, S_TBuffMessage>
{
public:
    S_TDispatchMessage();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_messageID);
        v.Field(m_zone);
    }

    unsigned char m_messageID;
    unsigned char m_zone;
};
