#pragma once

#include "global/S_TMessage.h"

#include <array>

// One bandwidth report: the full-TCP flag, then five slots of two u8 and two
// float values (slot k is entry k of each of the four arrays).
class S_TSendBWStatus : public S_TMessage
{
public:
    static constexpr int SlotCount = 5;
    // Wire bytes of one report (the flag and the five slots).
    static constexpr unsigned int ReportSize = 1 + SlotCount * 10;

    S_TSendBWStatus();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    bool m_fullTcp;
    std::array<unsigned char, SlotCount> m_value1;
    std::array<unsigned char, SlotCount> m_value2;
    std::array<float, SlotCount> m_value3;
    std::array<float, SlotCount> m_value4;
};
