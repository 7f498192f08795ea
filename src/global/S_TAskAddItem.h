#pragma once

#include "global/S_TItemMessage.h"

// Adds a new board item (id 110) or a resource's synchronised item (id 140),
// carried whole.
class S_TAskAddItem : public S_TItemMessage
{
public:
    explicit S_TAskAddItem(unsigned short id);

    QString ToString() override;
};
