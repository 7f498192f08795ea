#pragma once

#include "global/S_TMessage.h"

#include <QString>

// The login again of a connection already in a table: the session token alone.
class S_TSessionUpdateFromToken : public S_TMessage
{
public:
    S_TSessionUpdateFromToken();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QString client_token;
};
