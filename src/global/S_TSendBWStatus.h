#pragma once

#include "global/S_TRecord.h"

#include <array>

// One bandwidth report: the full-TCP flag, then five slots of two u8 and two
// float values (slot k is entry k of each of the four arrays).
class S_TSendBWStatus : public S_TRecord<S_TSendBWStatus>
{
public:
    static constexpr int SlotCount = 5;
    // Wire bytes of one report (the flag and the five slots).
    static constexpr unsigned int ReportSize = 1 + SlotCount * 10;

    S_TSendBWStatus();

    QString ToString() override;

    // The payload, in wire order: the flag, then slot by slot.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_fullTcp);
        for (int k = 0; k < SlotCount; ++k)
            v.Field(m_value1[k]).Field(m_value2[k]).Field(m_value3[k]).Field(m_value4[k]);
    }

    bool m_fullTcp;
    std::array<unsigned char, SlotCount> m_value1;
    std::array<unsigned char, SlotCount> m_value2;
    std::array<float, SlotCount> m_value3;
    std::array<float, SlotCount> m_value4;
};
