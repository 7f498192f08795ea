#pragma once

#include "global/S_TAskUpdateItem.h"

// An update request under its own id (122); same payload and text as 112.
class S_TAskTryChangeItem : public S_TAskUpdateItem
{
public:
    S_TAskTryChangeItem();

    QString ToString() override;
};
