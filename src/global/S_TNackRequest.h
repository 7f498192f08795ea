#pragma once

#include "global/S_TMessage.h"

#include <vector>

// Asks a media source to send packets again: the packet numbers (u16 each)
// after a u32 count. The count is m_samples' length; a received count is
// trusted only once the entries it announces are all present.
class S_TNackRequest : public S_TMessage
{
public:
    S_TNackRequest();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_source;
    std::vector<unsigned short> m_samples;
};
