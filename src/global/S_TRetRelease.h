#pragma once

#include "global/S_TBuffMessage.h"

// The answer to a release: the released item's full bytes and its id.
class S_TRetRelease : public S_TBuffMessage
{
public:
    S_TRetRelease();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;
};
