#pragma once

#include "global/S_TMessage.h"

#include <QString>

// Between room servers; parsed only. Always plain; the token shows masked.
class S_TServerAskServerConnect : public S_TMessage
{
public:
    S_TServerAskServerConnect();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QString m_tokenBO;
    QString m_ip;
    unsigned short m_port;
};
