#pragma once

#include "global/S_TMessage.h"

// End of a resource's data or transfer: cause 1 the data changed, 0 it is gone.
class S_TDeleteResourceData : public S_TMessage
{
public:
    S_TDeleteResourceData();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    unsigned char m_cause;
};
