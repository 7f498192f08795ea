#pragma once

#include "global/S_TBuffMessage.h"

// The whole-table snapshot: two big byte arrays, the item table then the
// resource table.
class S_TAllTable : public S_TBuffMessage
{
public:
    S_TAllTable();

    QString ToString() override;
};
