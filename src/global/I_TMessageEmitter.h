#pragma once

class I_TMessageReceiver;
class S_TMessage;

// The in-process bus that hands each received room-protocol record to the
// receivers registered for its id. Not thread-safe: registrations, removals
// and emissions happen on one thread at a time (receivers may register and
// remove during their own call). The bus owns neither receivers nor records.
class I_TMessageEmitter
{
public:
    static void Create();
    static I_TMessageEmitter* getInstance() { return _instance; }
    static void Destroy();

    virtual ~I_TMessageEmitter() = default;
    // Ignores a null receiver; a receiver is listed at most once per id.
    virtual void RegisterReceiver(I_TMessageReceiver* receiver, int messageId) = 0;
    // Removes the receiver from every id and drops ids left without receivers.
    virtual void RemoveReceiver(I_TMessageReceiver* receiver) = 0;
    virtual void Emit(S_TMessage* message) = 0;

private:
    static I_TMessageEmitter* _instance;
};
