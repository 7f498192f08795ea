#pragma once

#include "global/S_TMessage.h"

// The server's answer to the session login: error_id 0 accepts it and slot_id
// is then the local user's slot; any other code (or session 0) refuses it.
class S_TSessionConnect : public S_TMessage
{
public:
    S_TSessionConnect();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned char error_id;
    unsigned char slot_id;
};
