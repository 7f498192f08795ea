#pragma once

#include "global/S_TRecord.h"

// Asks a server for its item table. No payload.
class S_TAskInitTable : public S_TRecord<S_TAskInitTable>
{
public:
    S_TAskInitTable();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
