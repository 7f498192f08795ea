#pragma once

#include "global/S_TMessage.h"

#include <QString>

// Server information; parsed and logged only.
class S_TInfo : public S_TMessage
{
public:
    S_TInfo();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_intInfo;
    QString m_stringInfo;
};
