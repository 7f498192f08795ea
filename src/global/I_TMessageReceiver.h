#pragma once

class S_TMessage;

// A component that takes room-protocol records of the ids it registered for
// with the message emitter. Called on the emitting thread, inside Emit; the
// record stays the sender's.
class I_TMessageReceiver
{
public:
    virtual ~I_TMessageReceiver() = default;
    virtual void ReceiveMessage(S_TMessage* message) = 0;
};
