#pragma once

#include "global/S_TMessage.h"

// Tells a participant that it created the session, so it builds the table itself.
class S_TSessionCreate : public S_TMessage
{
public:
    S_TSessionCreate();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
};
