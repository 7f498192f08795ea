#pragma once

#include "global/S_TMessage.h"

// A dummy probe; parsed only.
class S_TAskDummy : public S_TMessage
{
public:
    S_TAskDummy();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_dummy;
};
