#pragma once

#include "global/S_TRecord.h"

// Tells a server that its table has been created. No payload.
class S_TEndInitTable : public S_TRecord<S_TEndInitTable>
{
public:
    S_TEndInitTable();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
