#pragma once

#include "global/S_TMessage.h"

// Asks the server for the description of a session.
class S_TSessionAskDescription : public S_TMessage
{
public:
    S_TSessionAskDescription();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
};
