#pragma once

#include "resources/I_TPacketizer.h"

class S_TResourceData;

// The receiving side of a transfer: stores packets in place in any order,
// reports the lowest missing range, and checks the digest once nothing is
// missing.
class I_TUnPacketizer : public I_TPacketizer
{
public:
    // Stores one received packet; false for a null, out-of-range or badly
    // sized one.
    virtual bool AddPacket(const S_TResourceData* message) = 0;
    // Some packet was accepted since the holder was made.
    virtual bool hasPacket() const = 0;
    // The lowest missing range; false when nothing is missing or after an error.
    virtual bool getMissingPart(unsigned int& first, unsigned int& count) const = 0;
};
