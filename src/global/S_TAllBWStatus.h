#pragma once

#include "global/S_TMessage.h"

#include <QList>

#include <array>

// The bandwidth reports of several participants: a u16 count, then per entry
// the report of S_TSendBWStatus (51 bytes), kept as five parallel lists. Lists
// of different lengths are refused when sending.
class S_TAllBWStatus : public S_TMessage
{
public:
    using Bytes5 = std::array<unsigned char, 5>;
    using Floats5 = std::array<float, 5>;

    S_TAllBWStatus();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    QList<bool> m_fullTcp;
    QList<Bytes5> m_value1;
    QList<Bytes5> m_value2;
    QList<Floats5> m_value3;
    QList<Floats5> m_value4;
};
