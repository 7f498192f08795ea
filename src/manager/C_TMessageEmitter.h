#pragma once

#include "global/I_TMessageEmitter.h"

#include <map>
#include <vector>

// The message emitter: an ordered map from message id to the receivers in
// registration order. Delivery walks the live list by position, so changes a
// receiver makes during its call take effect for the rest of that delivery;
// it copies nothing and allocates nothing.
class C_TMessageEmitter : public I_TMessageEmitter
{
public:
    C_TMessageEmitter() = default;
    ~C_TMessageEmitter() override;

    void RegisterReceiver(I_TMessageReceiver* receiver, int messageId) override;
    void RemoveReceiver(I_TMessageReceiver* receiver) override;
    void Emit(S_TMessage* message) override;

    // The receivers of an id in delivery order (empty when the id has none),
    // and whether the id has an entry at all: for inspection and tests.
    std::vector<I_TMessageReceiver*> GetReceivers(unsigned int messageId) const;
    bool HasEntry(unsigned int messageId) const { return m_receivers.count(messageId) != 0; }
    std::size_t EntryCount() const { return m_receivers.size(); }

private:
    std::map<unsigned int, std::vector<I_TMessageReceiver*>> m_receivers;
};
