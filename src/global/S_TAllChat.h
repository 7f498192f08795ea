#pragma once

#include "global/S_TBuffMessage.h"

// The room's chat in its synchronised form.
class S_TAllChat : public S_TBuffMessage
{
public:
    S_TAllChat();

    QString ToString() override;
};
