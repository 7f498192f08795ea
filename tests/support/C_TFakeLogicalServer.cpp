/*
 * Plays the item part of a logical server on byte streams: Process has Read split the stream into
 * records, passes each to Answer and appends the framed answers to one output. Answer keeps no
 * state; only Process touches the two counters. Records read before a broken one are still
 * answered.
 */
#include "support/C_TFakeLogicalServer.h"

#include "global/S_TAskAddItem.h"
#include "global/S_TAskRemoveItem.h"
#include "global/S_TAskUpdateItem.h"
#include "global/S_TRetAddItem.h"
#include "global/S_TRetRemoveItem.h"
#include "global/S_TRetUpdateItem.h"
#include "utils/I_TSerialize.h"

std::unique_ptr<S_TMessage> C_TFakeLogicalServer::Answer(S_TMessage* request)
{
    if (!request)
        return nullptr;
    std::unique_ptr<S_TMessage> answer;
    switch (request->m_id) {
    case MSG_ASK_UPDATE_ITEM: {
        // The casts in this switch rest on m_id alone, so a request's id must match its real type.
        auto* ask = static_cast<S_TAskUpdateItem*>(request);
        auto ret = std::make_unique<S_TRetUpdateItem>();
        ret->m_itemID = ask->m_itemID;
        ret->m_buff = ask->m_buff;
        answer = std::move(ret);
        break;
    }
    case MSG_ASK_ADD_ITEM: {
        auto* ask = static_cast<S_TAskAddItem*>(request);
        if (!ask->m_item)
            return nullptr;
        auto ret = std::make_unique<S_TRetAddItem>(MSG_RET_ADD_ITEM);
        ret->m_buff = ask->m_item->Serialize();
        answer = std::move(ret);
        break;
    }
    case MSG_ASK_REMOVE_ITEM: {
        auto* ask = static_cast<S_TAskRemoveItem*>(request);
        auto ret = std::make_unique<S_TRetRemoveItem>(MSG_RET_REMOVE_ITEM);
        ret->m_itemID = ask->m_itemID;
        answer = std::move(ret);
        break;
    }
    default: return nullptr;
    }
    // Set once for every answer kind, so participants can tell whose request it was.
    answer->m_sender = request->m_sender;
    return answer;
}

std::vector<std::unique_ptr<S_TMessage>> C_TFakeLogicalServer::Read(const C_TByteArray& stream, int* errors)
{
    std::vector<std::unique_ptr<S_TMessage>> records;
    C_TByteArray buffer = stream;
    // Each call takes one record off the front: bounded by the stream length.
    for (int guard = 0; !buffer.isEmpty() && guard <= stream.size(); ++guard) {
        S_TMessage* message = nullptr;
        const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(buffer, message, nullptr);
        // Taken over before the result is looked at, so a record handed out together with Done or
        // an error is neither lost nor leaked.
        if (message)
            records.emplace_back(message);
        if (result == S_TMessage::eReadResult::Error || result == S_TMessage::eReadResult::NeedMore) {
            // At most one error per call, because reading stops here; a truncated last record
            // counts too.
            if (errors)
                ++*errors;
            break;
        }
        if (result == S_TMessage::eReadResult::Done)
            break;
    }
    return records;
}

C_TByteArray C_TFakeLogicalServer::Process(const C_TByteArray& stream)
{
    C_TByteArray out;
    for (const auto& request : Read(stream, &m_readErrors)) {
        std::unique_ptr<S_TMessage> answer = Answer(request.get());
        if (!answer) {
            ++m_ignored;
            continue;
        }
        out.append(answer->ToByte());
    }
    return out;
}
