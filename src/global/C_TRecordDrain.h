#pragma once

#include "global/S_TMessage.h"

// Takes the records off the front of a receive buffer one after the other
// without cutting the buffer per record: the drain keeps a read offset and
// removes what it read once, when it ends (or on Compact()), so draining N
// records costs the bytes once instead of once per record. The buffer must
// not be changed by anyone else while the drain lives.
class C_TRecordDrain
{
public:
    explicit C_TRecordDrain(C_TByteArray& buffer)
        : m_buffer(buffer)
    {
    }
    ~C_TRecordDrain() { Compact(); }
    C_TRecordDrain(const C_TRecordDrain&) = delete;
    C_TRecordDrain& operator=(const C_TRecordDrain&) = delete;

    // S_TMessage::ReadFromByte on what is left: Done when nothing is left.
    S_TMessage::eReadResult Next(S_TMessage*& message, C_TCryptoAES* aes);
    // Bytes not read yet.
    int Remaining() const { return m_buffer.size() - m_offset; }
    // Removes the bytes read so far from the buffer.
    void Compact();

private:
    C_TByteArray& m_buffer;
    int m_offset = 0;
};
