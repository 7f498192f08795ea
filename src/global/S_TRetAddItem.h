#pragma once

#include "global/S_TBuffMessage.h"

// The answer to an item's (111) or resource's (141) addition: m_buff holds the
// added item's bytes exactly as the request carried them.
class S_TRetAddItem : public S_TBuffMessage
{
public:
    explicit S_TRetAddItem(unsigned short id);

    QString ToString() override;
};
