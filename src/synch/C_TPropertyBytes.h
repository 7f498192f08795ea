#pragma once

#include <vector>

#include "synch/S_TItemRecord.h"
#include "utils/C_TByteArray.h"

// The raw property values of a plain synchronised item, kept flat: one byte
// buffer holding every value and a list of (id, length, offset) sorted by id.
// A record read from the room is taken over with one copy of its property
// list; a value changed to another length is appended and the old bytes are
// reclaimed once they outweigh the live ones. Values hold at most 65,535 bytes
// (their length field has 16 bits).
class C_TPropertyBytes
{
public:
    using S_TSlot = S_TItemRecord::S_TPropertySlot;

    bool Contains(unsigned short id) const;
    unsigned int Count() const { return static_cast<unsigned int>(m_slots.size()); }
    // A copy of the value; empty when absent.
    C_TByteArray Value(unsigned short id) const;
    // Sets or replaces a value (the caller checked its length).
    void Set(unsigned short id, const char* data, unsigned int length);
    // Takes the values of a record parsed with value slots from the bytes at
    // data (the record's slots move here); false (nothing taken) unless the
    // ids ascend strictly and nothing is held yet.
    bool Adopt(const char* data, S_TItemRecord& record);
    void Clear();

    // The property list as item bytes write it: (u16 id, u16 length, value)
    // for each value in ascending id, without the count.
    unsigned int EncodedSize() const { return m_encodedSize; }
    // Writes EncodedSize() bytes at out and returns the byte behind them.
    char* Write(char* out) const;

private:
    std::vector<S_TSlot>::iterator Find(unsigned short id);
    std::vector<S_TSlot>::const_iterator Find(unsigned short id) const;
    void Compact();

    std::vector<S_TSlot> m_slots;
    C_TByteArray m_bytes;
    unsigned int m_liveBytes = 0;
    unsigned int m_encodedSize = 0;
};
