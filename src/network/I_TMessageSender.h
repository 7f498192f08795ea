#pragma once

class S_TMessage;

// Something records can be handed to for sending; the caller keeps the record.
class I_TMessageSender
{
public:
    virtual ~I_TMessageSender() = default;
    virtual bool TSendMessage(S_TMessage* message) = 0;
};
