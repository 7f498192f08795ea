#pragma once

class C_TByteArray;

// Where a sequencer client takes a link's received bytes from. The reads
// never wait: a busy buffer answers false and the caller tries again later.
class I_TMessageReader
{
public:
    virtual ~I_TMessageReader() = default;
    // Moves every received TCP byte to the end of out; false when none moved.
    virtual bool ReadMessageTCP(C_TByteArray& out) = 0;
    // Moves the oldest datagram received from the link's server to the end
    // of out; false when none is waiting. One datagram per call, so that a
    // reader parses each on its own: a bad one cannot spoil the next.
    virtual bool ReadMessageUDP(C_TByteArray& out) = 0;
    // Empties the send buffer.
    virtual void ClearMessage() = 0;
};
