#pragma once

#include "global/S_TRecord.h"

// Acknowledges the table when the room starts. No payload.
class S_TAckAllTable : public S_TRecord<S_TAckAllTable>
{
public:
    S_TAckAllTable();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
