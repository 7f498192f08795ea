#pragma once

#include "global/S_TItemMessage.h"

// Gives an item's ownership back; carries the whole item (the sender's, not owned).
class S_TAskRelease : public S_TItemMessage
{
public:
    S_TAskRelease();

    QString ToString() override;
};
