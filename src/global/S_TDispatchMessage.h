#pragma once

#include "global/S_TBuffMessage.h"

// A short notice to every participant (table chat line, user-system message,
// end of a screen sharing, clearing of a zone's chat): m_messageID is its kind,
// m_buff its UTF-8 text, m_zone its chat zone (255: every zone).
class S_TDispatchMessage : public S_TBuffMessage
{
public:
    S_TDispatchMessage();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char m_messageID;
    unsigned char m_zone;
};
