#pragma once

#include "global/S_TMessage.h"

#include <QList>

// Voice-activity flags, one byte each.
class S_TSoundVAD : public S_TMessage
{
public:
    S_TSoundVAD();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<unsigned char> m_vad;
};
