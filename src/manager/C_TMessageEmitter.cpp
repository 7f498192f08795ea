/*
 * Routes messages to the receivers registered for their id. Create and Destroy manage the one
 * shared emitter; RegisterReceiver fills a map from message id to receiver list, and Emit calls
 * the receivers found there, in order, on the caller's own thread. The map holds plain pointers it
 * does not own, so a receiver has to be removed before it is destroyed. Nothing here takes a lock.
 */
#include "manager/C_TMessageEmitter.h"

#include "global/I_TMessageReceiver.h"
#include "global/S_TMessage.h"
#include "utils/LogMacros.h"

#include <algorithm>

I_TMessageEmitter* I_TMessageEmitter::_instance = nullptr;

void I_TMessageEmitter::Create()
{
    if (_instance == nullptr)
        _instance = new C_TMessageEmitter();
}

void I_TMessageEmitter::Destroy()
{
    if (_instance == nullptr)
        return;
    I_TMessageEmitter* emitter = _instance;
    // Cleared before the delete, so code run by the destructor already finds no emitter.
    _instance = nullptr;
    delete emitter;
}

C_TMessageEmitter::~C_TMessageEmitter()
{
    LOG3(QStringLiteral("C_TMessageEmitter::~C_TMessageEmitter()"));
    m_receivers.clear();
}

void C_TMessageEmitter::RegisterReceiver(I_TMessageReceiver* receiver, int messageId)
{
    if (receiver == nullptr)
        return;
    // operator[] makes the entry for a new id; a receiver already listed is not added twice.
    std::vector<I_TMessageReceiver*>& list = m_receivers[static_cast<unsigned int>(messageId)];
    if (std::find(list.begin(), list.end(), receiver) == list.end())
        list.push_back(receiver);
}

void C_TMessageEmitter::RemoveReceiver(I_TMessageReceiver* receiver)
{
    for (auto it = m_receivers.begin(); it != m_receivers.end();) {
        std::vector<I_TMessageReceiver*>& list = it->second;
        const auto found = std::find(list.begin(), list.end(), receiver);
        if (found != list.end())
            list.erase(found);
        // An emptied list takes its map entry with it; erase returns the next iterator, as the
        // erased one is invalid.
        it = list.empty() ? m_receivers.erase(it) : std::next(it);
    }
}

void C_TMessageEmitter::Emit(S_TMessage* message)
{
    // Receivers may change the registry (even of this id) during their call:
    // the list is looked up again around every call and walked by position.
    const auto current = [this, message]() -> const std::vector<I_TMessageReceiver*>* {
        const auto it = m_receivers.find(message->m_id);
        return it == m_receivers.end() ? nullptr : &it->second;
    };
    for (std::size_t position = 0;; ++position) {
        const std::vector<I_TMessageReceiver*>* list = current();
        // The size is read anew each round, so a receiver appended during a call is still reached
        // by this message.
        if (list == nullptr || position >= list->size())
            return;
        (*list)[position]->ReceiveMessage(message);
    }
}

std::vector<I_TMessageReceiver*> C_TMessageEmitter::GetReceivers(unsigned int messageId) const
{
    const auto it = m_receivers.find(messageId);
    return it == m_receivers.end() ? std::vector<I_TMessageReceiver*>() : it->second;
}
