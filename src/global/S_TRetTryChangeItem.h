#pragma once

#include "global/S_TRetUpdateItem.h"

// An update answer under its own id (123); same payload and text as 113.
class S_TRetTryChangeItem : public S_TRetUpdateItem
{
public:
    S_TRetTryChangeItem();

    QString ToString() override;
};
